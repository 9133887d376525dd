/*
 * Builds the file name a plug-in would have ("x" gives libx.so), prints that it can't be loaded,
 * and answers function look-ups with null.
 */
#include "qbswf/base/qb_loadlib.h"

#include "qbswf/base/qb_string.h"

#include <cstdio>

namespace qbswf {

qb_loadlib::qb_loadlib(const char* name) {
    const qb_string file_name = qb_string("lib") + name + ".so";
    std::printf("can't load shared library '%s'\n", file_name.c_str());
}

void* qb_loadlib::get_function(const char*) const {
    return nullptr;
}

}  // namespace qbswf
