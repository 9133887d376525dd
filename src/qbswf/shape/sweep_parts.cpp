#include "qbswf/shape/sweep_parts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qbswf::tesselate {
namespace {

/// A chain of outlines side by side whose boxes overlap their neighbours' (touching, kerned or italic glyphs) gives
/// no run of its own by width, and swept whole, every height of each outline would cut a slab through all the others.
/// Its outlines are found as the loops that its segments close, and those that stay wholly to the left of the next
/// at every height are swept apart. Two parts swept apart give what one sweep over both would when, at every height
/// where both have pieces, every piece of the left one lies at or left of every piece of the right one: each slab of
/// the whole then holds the left part's pieces and then the right one's, and a part that stands alone leaves no style
/// entered past its last piece. Only the pieces where their boxes overlap need a look, so a chain costs its overlaps.

/// Of a chain's splitting: the segments looked at, beyond which the chain is swept whole as before.
constexpr std::int64_t CHAIN_LOOKS_PER_SEGMENT = 16;

/// Every segment's loop: segments that share an end, bit for bit, lie in one.
struct loop_finder {
    array<int> parent;

    int root(int k) {
        while (parent[k] != k) {
            parent[k] = parent[parent[k]];
            k = parent[k];
        }
        return k;
    }
    void join(int a, int b) {
        a = root(a);
        b = root(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

/// A height's bits, mixed so that the exclusive or of distinct heights is seldom 0; -0 and 0 are one height.
std::uint64_t mixed_height(float y) {
    const float normal = y + 0.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &normal, sizeof bits);
    std::uint64_t z = bits + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/// A point as a key: -0 and 0 are one place.
std::uint64_t point_key(const point& p) {
    const float x = p.x + 0.0f, y = p.y + 0.0f;
    std::uint32_t bx = 0, by = 0;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return std::uint64_t{bx} << 32 | by;
}

/// A segment of a chain part's zone, top to bottom, and whether it belongs to the part on the right.
struct zone_edge {
    float y0, y1, x0, x1;
    bool right_side;
    float x_at(float y) const { return y1 > y0 ? x0 + (x1 - x0) * ((y - y0) / (y1 - y0)) : x0; }
};

/// Where a loop's slanted segment begins (step 1) or ends (step -1).
struct loop_crossing {
    int loop;
    float y;
    int step;
};

/// A segment's extent along the splitting's axis.
struct run_extent {
    float low, high;
    int index;
};

struct segment_end {
    std::uint64_t key;
    int segment;
};

struct loop_extent {
    float low, high;
    int root;
};

}  // namespace

/// Empties `scratch` and makes room for `count` entries at once, so that a tessellation's first split grows it once.
template <class T>
void empty_with_room(array<T>& scratch, int count) {
    scratch.truncate(0);
    if (scratch.capacity() < count) scratch.reserve(count);
}

struct split_scratch::arrays {
    array<zone_edge> edges;
    array<float> heights;
    array<int> active;
    array<loop_crossing> crossings;
    array<std::uint64_t> heights_met;
    array<run_extent> run_extents;
    array<int> run_of;
    array<segment_end> ends;
    loop_finder loops;
    array<loop_extent> loop_extents;
    array<int> extent_of_root;
    array<int> part_of_root;
};

split_scratch::split_scratch() = default;
split_scratch::~split_scratch() = default;

split_scratch::arrays& split_scratch::get() {
    if (!m_arrays) m_arrays = std::make_unique<arrays>();
    return *m_arrays;
}

namespace {

/// A group of loops: the segments, by index, and the width they span.
struct chain_part {
    array<int> members;
    float low = 0, high = 0;
};

/// Whether every piece of `left` lies at or left of every piece of `right` at every height where both have one,
/// looking only at the segments that reach into the width both span. `looks` is what the chain may still spend.
bool stays_left_of(const array<fill_segment>& segments, const chain_part& left, const chain_part& right,
                   std::int64_t* looks, split_scratch::arrays* scratch) {
    array<zone_edge>& edges = scratch->edges;
    array<float>& heights = scratch->heights;
    array<int>& active = scratch->active;
    edges.truncate(0);
    *looks -= left.members.size() + right.members.size();
    if (*looks < 0) return false;
    bool any_left = false, any_right = false;
    for (const int k : left.members) {
        const fill_segment& s = segments[k];
        if (right_of(s) >= right.low && s.end.y > s.begin.y) {
            edges.push_back({s.begin.y, s.end.y, s.begin.x, s.end.x, false});
            any_left = true;
        }
    }
    for (const int k : right.members) {
        const fill_segment& s = segments[k];
        if (left_of(s) <= left.high && s.end.y > s.begin.y) {
            edges.push_back({s.begin.y, s.end.y, s.begin.x, s.end.x, true});
            any_right = true;
        }
    }
    if (!any_left || !any_right) return true;
    std::sort(edges.begin(), edges.end(), [](const zone_edge& a, const zone_edge& b) { return a.y0 < b.y0; });
    heights.truncate(0);
    for (const zone_edge& e : edges) {
        heights.push_back(e.y0);
        heights.push_back(e.y1);
    }
    std::sort(heights.begin(), heights.end());
    // At each height where a zone edge begins or ends, the rightmost piece of the left part against the leftmost of
    // the right one. Between two such heights the first is a maximum of straight pieces and the second a minimum, so
    // an order that holds at both holds between them.
    active.truncate(0);
    int next = 0;
    for (int h = 0; h < heights.size(); ++h) {
        const float y = heights[h];
        if (h > 0 && heights[h - 1] == y) continue;
        while (next < edges.size() && edges[next].y0 <= y) active.push_back(next++);
        *looks -= active.size();
        if (*looks < 0) return false;
        float rightmost = -std::numeric_limits<float>::infinity();
        float leftmost = std::numeric_limits<float>::infinity();
        int kept = 0;
        for (const int a : active) {
            const zone_edge& e = edges[a];
            const float x = e.x_at(y);
            if (std::isnan(x)) return false;
            if (e.right_side) {
                leftmost = std::min(leftmost, x);
            } else {
                rightmost = std::max(rightmost, x);
            }
            if (e.y1 > y) active[kept++] = a;
        }
        active.truncate(kept);
        if (!(rightmost <= leftmost)) return false;
    }
    return true;
}

/// Whether every height crosses an even number of each loop's slanted segments, as it crosses a closed outline. A part
/// cut from outlines by height (a band of their sides) holds loops that do not close, and no part of them could stand
/// alone: such a part is swept whole at once.
bool every_loop_closes(const array<fill_segment>& segments, loop_finder* loops, split_scratch::arrays* scratch) {
    // A height crosses an even number of a loop's slanted segments everywhere just when every height at which they
    // begin or end is met an even number of times. Each loop first gathers its heights by exclusive or of a mix of
    // their bits: a loop left with bits has a height met an odd number of times, and does not close, found without a
    // sort (a loop cut open by a split). Only where every loop is left with none is the count below made.
    array<std::uint64_t>& heights_met = scratch->heights_met;
    empty_with_room(heights_met, segments.size());
    for (int k = 0; k < segments.size(); ++k) heights_met.push_back(0);
    for (int k = 0; k < segments.size(); ++k) {
        const fill_segment& s = segments[k];
        if (!(s.end.y > s.begin.y)) continue;
        heights_met[loops->root(k)] ^= mixed_height(s.begin.y) ^ mixed_height(s.end.y);
    }
    for (const std::uint64_t left : heights_met) {
        if (left != 0) return false;
    }
    array<loop_crossing>& crossings = scratch->crossings;
    crossings.truncate(0);
    for (int k = 0; k < segments.size(); ++k) {
        const fill_segment& s = segments[k];
        if (!(s.end.y > s.begin.y)) continue;
        const int loop = loops->root(k);
        crossings.push_back({loop, s.begin.y, 1});
        crossings.push_back({loop, s.end.y, -1});
    }
    std::sort(crossings.begin(), crossings.end(), [](const loop_crossing& a, const loop_crossing& b) {
        return a.loop != b.loop ? a.loop < b.loop : a.y < b.y;
    });
    int inside = 0;
    for (int c = 0; c < crossings.size(); ++c) {
        inside += crossings[c].step;
        const bool last_here = c + 1 == crossings.size() || crossings[c + 1].loop != crossings[c].loop ||
                               crossings[c + 1].y != crossings[c].y;
        if (last_here && inside % 2 != 0) return false;
    }
    return true;
}

}  // namespace

bool split_into_runs(const array<fill_segment>& segments, bool by_height, array<array<fill_segment>>* runs,
                     split_scratch* scratch) {
    array<run_extent>& extents = scratch->get().run_extents;
    array<int>& run_of = scratch->get().run_of;
    empty_with_room(extents, segments.size());
    for (int k = 0; k < segments.size(); ++k) {
        const fill_segment& s = segments[k];
        const run_extent e = by_height ? run_extent{s.begin.y, s.end.y, k} : run_extent{left_of(s), right_of(s), k};
        if (!(e.low <= e.high)) return false;
        extents.push_back(e);
    }
    std::sort(extents.begin(), extents.end(), [](const run_extent& a, const run_extent& b) {
        return a.low != b.low ? a.low < b.low : a.index < b.index;
    });
    empty_with_room(run_of, segments.size());
    for (int k = 0; k < segments.size(); ++k) run_of.push_back(0);
    int run = 0;
    float reach = extents[0].high;
    for (const run_extent& e : extents) {
        // Side by side, parts must not even touch: pieces at one x could cancel or meet across them. Stacked, a part
        // may begin where the last ends, since no slab has both.
        if (e.index != extents[0].index && (by_height ? e.low >= reach : e.low > reach)) ++run;
        reach = std::max(reach, e.high);
        run_of[e.index] = run;
    }
    if (run == 0) return false;
    for (int r = 0; r <= run; ++r) runs->emplace_back();
    for (int k = 0; k < segments.size(); ++k) (*runs)[run_of[k]].push_back(segments[k]);
    return true;
}

namespace {

/// Beyond this many chains the look below is left to the whole search.
constexpr int MOST_CHAINS_JOINED = 16;

/// Whether the segments, in runs that follow each other round a path, are a few such chains that meet end to end
/// (a loop that a split by height cut open where a few of its edges went apart). Chains that meet share a segment's
/// end, so the loops that the whole search finds join at least these: one here is one there, and so one part.
template <class SharesAnEnd>
bool few_chains_in_one(const array<fill_segment>& segments, const SharesAnEnd& shares_an_end) {
    struct chain {
        int first, last;
        int root;
    };
    chain chains[MOST_CHAINS_JOINED];
    int count = 0;
    for (int k = 0; k < segments.size(); ++k) {
        if (k > 0 && shares_an_end(segments[k - 1], segments[k])) {
            chains[count - 1].last = k;
            continue;
        }
        if (count == MOST_CHAINS_JOINED) return false;
        chains[count] = {k, k, count};
        ++count;
    }
    const auto root = [&chains](int c) {
        while (chains[c].root != c) c = chains[c].root;
        return c;
    };
    int parts = count;
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            const int ra = root(a), rb = root(b);
            if (ra == rb) continue;
            bool meet = false;
            for (const int x : {chains[a].first, chains[a].last}) {
                for (const int y : {chains[b].first, chains[b].last}) meet |= shares_an_end(segments[x], segments[y]);
            }
            if (!meet) continue;
            chains[std::max(ra, rb)].root = std::min(ra, rb);
            --parts;
        }
    }
    return parts == 1;
}

}  // namespace

bool split_into_chain(const array<fill_segment>& segments, array<array<fill_segment>>* runs, split_scratch* scratch) {
    split_scratch::arrays& kept = scratch->get();
    const int count = segments.size();
    // Segments that follow each other round one path share an end: a part that is one such run is one loop.
    const auto shares_an_end = [](const fill_segment& a, const fill_segment& b) {
        const std::uint64_t a0 = point_key(a.begin), a1 = point_key(a.end);
        const std::uint64_t b0 = point_key(b.begin), b1 = point_key(b.end);
        return a0 == b0 || a0 == b1 || a1 == b0 || a1 == b1;
    };
    int first_break = 1;
    while (first_break < count && shares_an_end(segments[first_break - 1], segments[first_break])) ++first_break;
    if (first_break >= count) return false;
    if (few_chains_in_one(segments, shares_an_end)) return false;
    array<segment_end>& ends = kept.ends;
    loop_finder& loops = kept.loops;
    empty_with_room(ends, 2 * count);
    empty_with_room(loops.parent, count);
    for (int k = 0; k < count; ++k) {
        const fill_segment& s = segments[k];
        if (!std::isfinite(s.begin.x) || !std::isfinite(s.end.x) || !std::isfinite(s.begin.y) ||
            !std::isfinite(s.end.y)) {
            return false;
        }
        ends.push_back({point_key(s.begin), k});
        ends.push_back({point_key(s.end), k});
        loops.parent.push_back(k);
    }
    std::sort(ends.begin(), ends.end(), [](const segment_end& a, const segment_end& b) {
        return a.key != b.key ? a.key < b.key : a.segment < b.segment;
    });
    for (int e = 1; e < ends.size(); ++e) {
        if (ends[e].key == ends[e - 1].key) loops.join(ends[e].segment, ends[e - 1].segment);
    }
    if (!every_loop_closes(segments, &loops, &kept)) return false;

    // Each loop's width, then the loops from left to right; a loop within the width of the part before it (a hole,
    // the dot of an i) joins that part.
    array<loop_extent>& extents = kept.loop_extents;
    array<int>& extent_of_root = kept.extent_of_root;
    extents.truncate(0);
    empty_with_room(extent_of_root, count);
    for (int k = 0; k < count; ++k) extent_of_root.push_back(-1);
    for (int k = 0; k < count; ++k) {
        const int r = loops.root(k);
        int& index = extent_of_root[r];
        if (index < 0) {
            index = extents.size();
            extents.push_back({left_of(segments[k]), right_of(segments[k]), r});
        } else {
            extents[index].low = std::min(extents[index].low, left_of(segments[k]));
            extents[index].high = std::max(extents[index].high, right_of(segments[k]));
        }
    }
    if (extents.size() < 2) return false;
    std::sort(extents.begin(), extents.end(), [](const loop_extent& a, const loop_extent& b) {
        return a.low != b.low ? a.low < b.low : a.root < b.root;
    });
    array<int>& part_of_root = kept.part_of_root;
    empty_with_room(part_of_root, count);
    for (int k = 0; k < count; ++k) part_of_root.push_back(-1);
    array<chain_part> parts;
    for (const loop_extent& e : extents) {
        if (parts.empty() || e.high > parts.back().high) {
            chain_part& made = parts.emplace_back();
            made.low = e.low;
            made.high = e.high;
        }
        part_of_root[e.root] = parts.size() - 1;
    }
    if (parts.size() < 2) return false;
    for (int k = 0; k < count; ++k) parts[part_of_root[loops.root(k)]].members.push_back(k);

    // Parts in the order of their left ends, each checked against the groups before it whose width reaches it; one
    // that does not stay clear of such a group joins it, with every group after it, and is checked again.
    std::int64_t looks = CHAIN_LOOKS_PER_SEGMENT * count + 1024;
    array<chain_part> groups;
    /// The greatest right end of the groups up to each.
    array<float> reach;
    for (chain_part& part : parts) {
        chain_part joined = std::move(part);
        for (;;) {
            int clash = -1;
            for (int g = groups.size() - 1; g >= 0 && reach[g] >= joined.low; --g) {
                if (groups[g].high < joined.low) continue;
                if (!stays_left_of(segments, groups[g], joined, &looks, &kept)) {
                    if (looks < 0) return false;
                    clash = g;
                    break;
                }
            }
            if (clash < 0) break;
            for (int g = groups.size() - 1; g >= clash; --g) {
                for (const int k : groups[g].members) joined.members.push_back(k);
                joined.low = std::min(joined.low, groups[g].low);
                joined.high = std::max(joined.high, groups[g].high);
                groups.pop_back();
                reach.pop_back();
            }
        }
        reach.push_back(reach.empty() ? joined.high : std::max(reach.back(), joined.high));
        groups.push_back(std::move(joined));
    }
    if (groups.size() < 2) return false;
    for (chain_part& group : groups) {
        std::sort(group.members.begin(), group.members.end());
        array<fill_segment>& run = runs->emplace_back();
        run.reserve(group.members.size());
        for (const int k : group.members) run.push_back(segments[k]);
    }
    return true;
}

}  // namespace qbswf::tesselate
