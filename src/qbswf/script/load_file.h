#pragma once

#include "qbswf/base/qb_string.h"

namespace qbswf {

enum class file_type { other = 0, swf = 1, jpeg = 2, model_3ds = 3 };

/// An absolute URL as it is; any other directly behind the work folder.
qb_string get_full_url(const qb_string& workdir, const char* url);
/// By the extension, in either case.
file_type get_file_type(const char* name);
/// The first separator of a target path, or null. A pair of dots is a name, not a separator.
const char* next_slash_or_dot(const char* path);

}  // namespace qbswf
