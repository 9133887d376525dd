/*
 * Joins trapezoids into triangle strips by matching each one's top edge with the bottom edges
 * where strips currently end. add_trapezoid looks that edge up in a hash table, extends the strip
 * it picks and files it again under its new bottom edge; without a match it starts a strip of two
 * edges. Edges sit in one pool and are linked by index, and strips with the same end are linked
 * behind a single table slot. flush walks the strips in the order they were started and joins them
 * into one.
 */
#include "qbswf/shape/tri_stripper.h"

#include "qbswf/shape/mesh.h"

#include <algorithm>
#include <bit>

namespace qbswf {

// Ends are compared by their bits, not as numbers: 0.0 and -0.0 are different ends, and a NaN
// matches itself.
tri_stripper::strip_end tri_stripper::end_of(const point& left, const point& right) {
    const auto bits = [](const point& p) {
        return std::uint64_t{std::bit_cast<std::uint32_t>(p.x)} << 32 | std::bit_cast<std::uint32_t>(p.y);
    };
    const std::uint64_t l = bits(left), r = bits(right);
    const std::uint64_t mixed = l * 0x9E3779B97F4A7C15ull ^ (r + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    // The low bits of a product depend only on the low bits of its factors, which are zero in many
    // floats. The shift folds higher bits down to where slot_of masks the hash.
    return {l, r, static_cast<std::size_t>(mixed ^ mixed >> 29)};
}

// Gives the slot that holds `end`, or the free slot where it belongs. The table must not be empty,
// and the probe stops because note_end leaves at least half of the slots free.
int tri_stripper::slot_of(const strip_end& end) const {
    const std::size_t mask = static_cast<std::size_t>(m_ends.size()) - 1;
    std::size_t slot = end.hash & mask;
    while (m_ends[static_cast<int>(slot)].strip >= 0 && !(m_ends[static_cast<int>(slot)].end == end)) {
        slot = (slot + 1) & mask;
    }
    return static_cast<int>(slot);
}

void tri_stripper::note_end(const strip_end& end, int strip_index) {
    // The first call makes 64 slots. With 32 of them used, the next call finds 33 * 2 > 64 and
    // doubles the table, so slot numbers from before the call no longer hold.
    if ((m_ends_used + 1) * 2 > m_ends.size()) {
        const array<end_slot> old = std::move(m_ends);
        m_ends = array<end_slot>(std::max(64, old.size() * 2));
        for (const end_slot& each : old) {
            // Moving the slot moves its whole chain, because the links are in m_strips.
            if (each.strip >= 0) m_ends[slot_of(each.end)] = each;
        }
    }
    end_slot& slot = m_ends[slot_of(end)];
    if (slot.strip < 0) {
        slot.end = end;
        ++m_ends_used;
    }
    // The strip goes to the front of the chain. It has just one link, so it must not be in another
    // chain at this time.
    m_strips[strip_index].next_ending_alike = slot.strip;
    slot.strip = strip_index;
}

void tri_stripper::forget_end(int slot, int previous, int strip_index) {
    const int after = m_strips[strip_index].next_ending_alike;
    m_strips[strip_index].next_ending_alike = -1;
    if (previous >= 0) {
        m_strips[previous].next_ending_alike = after;
        return;
    }
    m_ends[slot].strip = after;
    if (after >= 0) return;
    // The slot is free again: move back the entries after it that a probe would no longer reach.
    --m_ends_used;
    const std::size_t mask = static_cast<std::size_t>(m_ends.size()) - 1;
    std::size_t hole = static_cast<std::size_t>(slot);
    for (std::size_t next = (hole + 1) & mask; m_ends[static_cast<int>(next)].strip >= 0; next = (next + 1) & mask) {
        const end_slot& entry = m_ends[static_cast<int>(next)];
        const std::size_t home = entry.end.hash & mask;
        // The entry may fill the hole when its home does not lie in the cyclic range (hole, next].
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            m_ends[static_cast<int>(hole)] = entry;
            m_ends[static_cast<int>(next)].strip = -1;
            hole = next;
        }
    }
}

void tri_stripper::add_edge(int strip_index, const point& left, const point& right) {
    strip& target = m_strips[strip_index];
    const int index = m_edges.size();
    m_edges.push_back({left, right, -1});
    if (target.last_edge >= 0) {
        m_edges[target.last_edge].next = index;
    } else {
        target.first_edge = index;
    }
    target.last_edge = index;
}

void tri_stripper::add_trapezoid(const point& ul, const point& ur, const point& ll, const point& lr) {
    // A trapezoid whose top is a single point has no edge to share and starts a strip.
    if (!ul.bitwise_equal(ur) && !m_ends.empty()) {
        const int slot = slot_of(end_of(ul, ur));
        if (m_ends[slot].strip >= 0) {
            // Of the strips that end where this trapezoid starts, the first after the last one used: trapezoids of
            // one slab arrive left to right.
            const int count = m_strips.size();
            // Counting on from the last strip used, with wrap-around: of 5 strips with 3 used
            // last, `first` is 4, so strip 4 has distance 0 and beats strip 1 with distance 2. The
            // last one used comes out farthest.
            const int first = (m_last_strip_used + 1) % count;
            int chosen = -1, chosen_previous = -1;
            for (int previous = -1, each = m_ends[slot].strip; each >= 0;
                 previous = each, each = m_strips[each].next_ending_alike) {
                if (chosen < 0 || (each - first + count) % count < (chosen - first + count) % count) {
                    chosen = each;
                    chosen_previous = previous;
                }
            }
            // This must come before note_end, which reuses the strip's link and may rebuild the
            // table that `slot` points into.
            forget_end(slot, chosen_previous, chosen);
            add_edge(chosen, ll, lr);
            note_end(end_of(ll, lr), chosen);
            m_last_strip_used = chosen;
            return;
        }
    }
    const int index = m_strips.size();
    m_strips.push_back({});
    add_edge(index, ul, ur);
    add_edge(index, ll, lr);
    note_end(end_of(ll, lr), index);
}

array<array<point>> tri_stripper::get_strips() const {
    array<array<point>> strips;
    for (const strip& each : m_strips) {
        array<point>& points = strips.emplace_back();
        for (int e = each.first_edge; e >= 0; e = m_edges[e].next) {
            points.push_back(m_edges[e].left);
            points.push_back(m_edges[e].right);
        }
    }
    return strips;
}

void tri_stripper::flush(mesh_set* target, int style) const {
    if (m_strips.empty()) return;
    array<point> result;
    // Two points for each edge, and at most two more to join a strip to the one before.
    result.reserve(m_edges.size() * 2 + m_strips.size() * 2);
    for (const strip& each : m_strips) {
        int e = each.first_edge;
        const edge& top = m_edges[e];
        if (!result.empty()) {
            const point last = result[result.size() - 1];
            const point prev = result[result.size() - 2];
            if (last == top.right && prev == top.left) {
                e = top.next;
            } else if (last == top.left && prev == top.right) {
                // The same edge in the opposite order: repeating one point leaves the left and
                // right ends last, as the next edge expects.
                result.push_back(prev);
                e = top.next;
            } else {
                // Strips that do not touch are joined by repeating the last point and the next
                // first one; the triangles in between have no area.
                result.push_back(last);
                result.push_back(top.left);
            }
        }
        for (; e >= 0; e = m_edges[e].next) {
            result.push_back(m_edges[e].left);
            result.push_back(m_edges[e].right);
        }
    }
    target->set_tri_strip(style, result.data(), result.size());
}

}  // namespace qbswf
