#pragma once

#include "kelvor/os/Printer.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h expects <cstdio> before it, and jerror.h expects jpeglib.h.
#include <jpeglib.h>

#include <jerror.h>

namespace kelvor::video::formats {

/// Owns a libjpeg compressor or decompressor whose messages go to the log and whose errors do not end the program.
template <class Codec>
class CJpegSession : private jpeg_error_mgr {
public:
    CJpegSession() {
        codec.err = jpeg_std_error(this);
        output_message = logMessage;
        error_exit = giveUp;
    }
    ~CJpegSession() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&codec)); }
    CJpegSession(const CJpegSession&) = delete;
    CJpegSession& operator=(const CJpegSession&) = delete;

    /// Runs calls into libjpeg; false when it gave up. It does so by jumping back here, past every destructor, so
    /// `calls` must not have an object that needs one.
    template <class Calls>
    [[gnu::noinline]] bool run(Calls calls) {
        if (setjmp(m_return)) return false;
        calls();
        return true;
    }

    Codec codec{};

private:
    static void logMessage(j_common_ptr common) {
        char message[JMSG_LENGTH_MAX];
        common->err->format_message(common, message);
        os::Printer::log("JPEG FATAL ERROR", message, ELL_ERROR);
    }

    [[noreturn]] static void giveUp(j_common_ptr common) {
        logMessage(common);
        std::longjmp(static_cast<CJpegSession*>(common->err)->m_return, 1);
    }

    std::jmp_buf m_return;
};

}  // namespace kelvor::video::formats
