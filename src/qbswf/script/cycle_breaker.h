#pragma once

#include <span>
#include <vector>

namespace qbswf {

class as_object;

/// The collector's view of one object's links while it walks them.
///
/// An object's `clear_refs` reports each object it links to, asking `is_target` before it cuts the link and
/// `contains` before it steps into the object at the other end. The answer to `contains` is true for every object but
/// the one under visit: the collector visits objects itself, one at a time, so that no chain of objects deepens the
/// stack.
class visited_set {
public:
    /// False only for the object under visit, until it enters itself with `add`.
    bool contains(const as_object* object);
    void add(const as_object* object, bool = true);
    /// Whether the link from the object under visit to `object` is to be cut. `target` is that of `clear_refs`, which
    /// the collector leaves null: it names the objects to cut off through the set.
    bool is_target(const as_object* object, const as_object* target);

private:
    friend class cycle_breaker;
    visited_set() = default;

    void note(const as_object* object);

    const as_object* m_visiting = nullptr;
    bool m_entered = false;
    std::vector<const as_object*> m_links;  ///< What the visited object links to, when listing.
    const class cycle_breaker* m_cutting = nullptr;
};

/// Cuts the links inside every cycle among the objects that `doomed` reach, so that dropping the heap's references
/// frees them. Objects that the current collection has marked are left alone, unless `everything` (a player being
/// destroyed) counts none as marked. Time and memory grow with the objects and links reached; nothing recurses.
void break_cycles(std::span<as_object* const> doomed, bool everything);

}  // namespace qbswf
