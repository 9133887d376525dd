#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/membuf.h"
#include "qbswf/base/ref_counted.h"

namespace qbswf {

class qb_string;

/// Byte code and its constants, shared by an action buffer and the functions that it defines. Held by smart_ptr.
struct counted_buffer : ref_counted {
    membuf bytes;
    /// Strings of the player's permanent cache.
    array<const qb_string*> dictionary;
};

}  // namespace qbswf
