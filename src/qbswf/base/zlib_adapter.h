#pragma once

#include "qbswf/base/qb_file.h"

#include <memory>

namespace qbswf::zlib_adapter {

/// A read-only file of what the zlib stream at `source`'s position inflates to. Corrupt or missing data ends it early.
/// Seeking backwards inflates again from the start. `source` must outlive the file; on closing it is left just after
/// the compressed bytes.
std::unique_ptr<qb_file> make_inflater(qb_file* source);

}  // namespace qbswf::zlib_adapter
