#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/memory.h"
#include "qbswf/swf/geometry.h"

#include <cstddef>
#include <cstdint>

namespace qbswf {

class mesh_set;

/// Stitches trapezoids of one style, which arrive from top to bottom, into triangle strips.
class tri_stripper : public swf_allocated {
public:
    void add_trapezoid(const point& ul, const point& ur, const point& ll, const point& lr);
    /// Joins every strip into one and gives it to `style` of the set's last layer.
    void flush(mesh_set* target, int style) const;

    /// Each strip's points, in the order they were made.
    array<array<point>> get_strips() const;

private:
    /// The bits of a strip's last two points, by which the next trapezoid of its column finds it.
    struct strip_end {
        std::uint64_t left = 0;
        std::uint64_t right = 0;
        /// Of the two, for the table.
        std::size_t hash = 0;
        bool operator==(const strip_end& other) const { return left == other.left && right == other.right; }
    };
    static strip_end end_of(const point& left, const point& right);

    /// Two points of a strip: the left and right ends of one edge across it. The strips of a shape share one pool,
    /// each a chain through it, so that a trapezoid costs no allocation of its own.
    struct edge {
        point left, right;
        int next = -1;
    };
    struct strip {
        int first_edge = -1;
        int last_edge = -1;
        /// The next strip that ends in the same pair of points; -1 for none.
        int next_ending_alike = -1;
    };
    /// An open-addressed table from the pair of points where strips end to the first of them; a slot whose strip is
    /// -1 is free.
    struct end_slot {
        strip_end end;
        int strip = -1;
    };

    void add_edge(int strip_index, const point& left, const point& right);
    int slot_of(const strip_end& end) const;
    /// Adds the strip to those that end at `end`.
    void note_end(const strip_end& end, int strip_index);
    /// Takes from those that end at the slot's pair the strip after `previous` (-1 for the first).
    void forget_end(int slot, int previous, int strip_index);

    array<edge> m_edges;
    array<strip> m_strips;
    /// The table's size is a power of two, at least twice the strips it holds.
    array<end_slot> m_ends;
    int m_ends_used = 0;
    int m_last_strip_used = -1;
};

}  // namespace qbswf
