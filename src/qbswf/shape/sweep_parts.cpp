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

/// A point as a key: -0 and 0 are one place.
std::uint64_t point_key(const point& p) {
    const float x = p.x + 0.0f, y = p.y + 0.0f;
    std::uint32_t bx = 0, by = 0;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return std::uint64_t{bx} << 32 | by;
}

/// A group of loops: the segments, by index, and the width they span.
struct chain_part {
    array<int> members;
    float low = 0, high = 0;
};

/// Whether every piece of `left` lies at or left of every piece of `right` at every height where both have one,
/// looking only at the segments that reach into the width both span. `looks` is what the chain may still spend.
bool stays_left_of(const array<fill_segment>& segments, const chain_part& left, const chain_part& right,
                   std::int64_t* looks) {
    struct edge {
        float y0, y1, x0, x1;
        bool right_side;
        float x_at(float y) const { return y1 > y0 ? x0 + (x1 - x0) * ((y - y0) / (y1 - y0)) : x0; }
    };
    static array<edge> edges;
    static array<float> heights;
    static array<int> active;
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
    std::sort(edges.begin(), edges.end(), [](const edge& a, const edge& b) { return a.y0 < b.y0; });
    heights.truncate(0);
    for (const edge& e : edges) {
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
            const edge& e = edges[a];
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
bool every_loop_closes(const array<fill_segment>& segments, loop_finder* loops) {
    struct crossing {
        int loop;
        float y;
        int step;
    };
    static array<crossing> crossings;
    crossings.truncate(0);
    for (int k = 0; k < segments.size(); ++k) {
        const fill_segment& s = segments[k];
        if (!(s.end.y > s.begin.y)) continue;
        const int loop = loops->root(k);
        crossings.push_back({loop, s.begin.y, 1});
        crossings.push_back({loop, s.end.y, -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const crossing& a, const crossing& b) { return a.loop != b.loop ? a.loop < b.loop : a.y < b.y; });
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

bool split_into_runs(const array<fill_segment>& segments, bool by_height, array<array<fill_segment>>* runs) {
    struct extent {
        float low, high;
        int index;
    };
    static array<extent> extents;
    static array<int> run_of;
    extents.truncate(0);
    for (int k = 0; k < segments.size(); ++k) {
        const fill_segment& s = segments[k];
        const extent e = by_height ? extent{s.begin.y, s.end.y, k} : extent{left_of(s), right_of(s), k};
        if (!(e.low <= e.high)) return false;
        extents.push_back(e);
    }
    std::sort(extents.begin(), extents.end(),
              [](const extent& a, const extent& b) { return a.low != b.low ? a.low < b.low : a.index < b.index; });
    run_of.truncate(0);
    for (int k = 0; k < segments.size(); ++k) run_of.push_back(0);
    int run = 0;
    float reach = extents[0].high;
    for (const extent& e : extents) {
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

bool split_into_chain(const array<fill_segment>& segments, array<array<fill_segment>>* runs) {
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
    struct end_of_segment {
        std::uint64_t key;
        int segment;
    };
    static array<end_of_segment> ends;
    static loop_finder loops;
    ends.truncate(0);
    loops.parent.truncate(0);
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
    std::sort(ends.begin(), ends.end(), [](const end_of_segment& a, const end_of_segment& b) {
        return a.key != b.key ? a.key < b.key : a.segment < b.segment;
    });
    for (int e = 1; e < ends.size(); ++e) {
        if (ends[e].key == ends[e - 1].key) loops.join(ends[e].segment, ends[e - 1].segment);
    }
    if (!every_loop_closes(segments, &loops)) return false;

    // Each loop's width, then the loops from left to right; a loop within the width of the part before it (a hole,
    // the dot of an i) joins that part.
    struct loop_extent {
        float low, high;
        int root;
    };
    static array<loop_extent> extents;
    static array<int> extent_of_root;
    extents.truncate(0);
    extent_of_root.truncate(0);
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
    static array<int> part_of_root;
    part_of_root.truncate(0);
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
                if (!stays_left_of(segments, groups[g], joined, &looks)) {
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
