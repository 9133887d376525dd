#pragma once

#include <cstdint>

namespace qbswf {

/// A count of the changes that can alter what a plain name resolves to through the target, its prototypes and
/// `_global`: a member stored, a prototype replaced, an object destroyed, a child named or unnamed in a display list,
/// a table of built-in methods filled. A call site keeps the function that its name found while the count stands.
///
/// Script code runs on one thread, as the interpreter's own counters assume.
class scope_version {
public:
    static std::uint64_t current() { return s_count; }
    static void advance() { ++s_count; }

private:
    /// 0 is never current, so that it can stand for a look-up that was never made.
    static inline std::uint64_t s_count = 1;
};

}  // namespace qbswf
