#pragma once

#include <cstdint>

namespace qbswf {

/// A count of the changes that can alter what a plain name resolves to through the target, its prototypes and
/// `_global`: a member stored, a prototype replaced, an object destroyed, a child named or unnamed in a display list,
/// a table of built-in methods filled. A call site keeps the function that its name found while the count stands.
///
/// A second count leaves out the values stored over members that were there already: while it stands, every name is
/// found where it was found before, or is still found nowhere, though a member's value may have changed. What a look-up
/// keeps on that count must read the values again.
///
/// Script code runs on one thread, as the interpreter's own counters assume.
class scope_version {
public:
    static std::uint64_t current() { return s_count; }
    static std::uint64_t of_names() { return s_names; }
    /// A change in which names exist or where they lead.
    static void advance() {
        ++s_count;
        ++s_names;
    }
    /// A value stored over a member that was there: what its name finds changes, but not where.
    static void value_stored() { ++s_count; }

private:
    /// 0 is never current, so that it can stand for a look-up that was never made.
    static inline std::uint64_t s_count = 1;
    static inline std::uint64_t s_names = 1;
};

}  // namespace qbswf
