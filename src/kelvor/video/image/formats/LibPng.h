#pragma once

#include "kelvor/os/Printer.h"

#include <png.h>

#include <csetjmp>

namespace kelvor::video::formats {

[[noreturn]] inline void onPngError(png_structp png, png_const_charp message) {
    os::Printer::log("PNG FATAL ERROR", message, ELL_ERROR);
    png_longjmp(png, 1);
}

/// Runs calls into libpng; false when it gave up. It does so by jumping back here, past every destructor, so `calls`
/// must not have an object that needs one.
template <class Calls>
[[gnu::noinline]] bool tryPng(png_structp png, Calls calls) {
    if (setjmp(png_jmpbuf(png))) return false;
    calls();
    return true;
}

}  // namespace kelvor::video::formats
