#include "qbswf/shape/tesselate.h"

#include "qbswf/base/array.h"
#include "qbswf/base/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qbswf::tesselate {
namespace {

/// One straight piece of a fill boundary, stored top to bottom.
struct fill_segment {
    point begin;
    point end;
    int left_style = -1;
    int right_style = -1;
    int line_style = -1;

    float height() const { return end.y - begin.y; }
};

trapezoid_accepter* s_accepter = nullptr;
float s_tolerance = 1.0f;
array<fill_segment> s_current_segments;
array<point> s_current_path;
point s_last_point;
int s_current_left_style = -1;
int s_current_right_style = -1;
int s_current_line_style = -1;
bool s_shape_has_fill = false;
bool s_shape_has_line = false;
rect s_window;
bool s_has_window = false;
bool s_window_cut = false;

/// Scratch for one slab, kept so that a steady stream of shapes allocates nothing.
array<fill_segment> s_slab;

/// What the sweeps made, in order, until end_shape() hands it over: a part that turns out not to stand alone is
/// taken back and swept again with its neighbours.
struct made_trapezoid {
    int style;
    trapezoid shape;
};
array<made_trapezoid> s_made;

/// The pieces that the slabs of one shape may cut, and what they have cut. Most shapes cut a few thousand; one whose
/// edges all cross each other cuts the square of their number, and drawing it would take longer than a frame has.
/// Past the bound, the rest of the shape is left out.
constexpr std::int64_t MAX_SLAB_PIECES = 1 << 18;
std::int64_t s_slab_pieces = 0;

bool past_the_bound() {
    return s_slab_pieces > MAX_SLAB_PIECES;
}

/// Whether the part being swept would give the same trapezoids swept together with parts wholly to its left or
/// right that stand alone on the same side: no two of its pieces cross, every slab takes its styles from one side of
/// its pieces (the side of its first piece), and past its last piece every style is left again and none begins.
bool s_part_stands_alone = true;
enum class side { NONE, RIGHT, LEFT };
side s_part_side = side::NONE;

/// Two parts side by side agree on a side when either has none or both have the same.
side agreeing(side a, side b, bool* agree) {
    if (a != side::NONE && b != side::NONE && a != b) *agree = false;
    return a != side::NONE ? a : b;
}

// The orders are objects rather than functions, so that the sorts call them inline.
constexpr auto compare_segment_y = [](const fill_segment& a, const fill_segment& b) {
    if (a.begin.y != b.begin.y) return a.begin.y < b.begin.y;
    return a.height() < b.height();
};

constexpr auto compare_segment_x = [](const fill_segment& a, const fill_segment& b) {
    if (a.begin.x != b.begin.x) return a.begin.x < b.begin.x;
    return a.end.x < b.end.x;
};

/// Puts a run of segments in compare_segment_y order, as a stable sort would. After a slab the segments that go on
/// all begin at its bottom and keep their order by height, and those that join the run there are in order among
/// themselves: merging the two costs the run's length where sorting it again cost its length times its logarithm.
void sort_run(fill_segment* first, fill_segment* last) {
    fill_segment* const middle = std::is_sorted_until(first, last, compare_segment_y);
    if (middle == last) return;
    if (std::is_sorted(middle, last, compare_segment_y)) {
        std::inplace_merge(first, middle, last, compare_segment_y);
    } else {
        std::stable_sort(first, last, compare_segment_y);
    }
}

/// Untangles pieces that cross inside the slab and drops coincident pairs that cancel. One pass from left to right:
/// each piece is compared with the one after it, and what is kept is written back over what was read, so that a slab
/// of many cancelling pairs costs its length, not the square of it.
void clean_slab(array<fill_segment>& pieces) {
    const int count = pieces.size();
    int kept = 0;
    int k = 0;
    while (k + 1 < count) {
        fill_segment& a = pieces[k];
        fill_segment& b = pieces[k + 1];
        if (a.end.x > b.end.x) {
            s_part_stands_alone = false;
            if (std::fabs(a.begin.x - b.begin.x) < std::fabs(a.end.x - b.end.x)) {
                std::swap(a.begin.x, b.begin.x);
                std::swap(a, b);
            } else {
                std::swap(a.end.x, b.end.x);
            }
            pieces[kept++] = pieces[k++];
        } else if (a.begin.x == b.begin.x && a.end.x == b.end.x && a.left_style == b.right_style &&
                   a.right_style == b.left_style) {
            k += 2;
        } else {
            pieces[kept++] = pieces[k++];
        }
    }
    while (k < count) pieces[kept++] = pieces[k++];
    pieces.truncate(kept);
}

/// For each style, the pieces of the slab crossed so far from left to right into it, less those crossed out of it.
/// Outlines that meet only at shared edges, as drawing tools write them, leave it at 0 wherever the piece to the
/// left of a region names no style; outlines of one fill that overlap, as a writer that draws a long line in
/// pieces lays them out, do not.
struct style_crossings {
    int style;
    int count;
    /// The last piece crossed so far that names the style on either side; -1 for none.
    int latest;
};
array<style_crossings> s_crossings;
/// The styles whose count is not 0.
int s_styles_inside = 0;

style_crossings& crossings_of(int style) {
    for (style_crossings& each : s_crossings) {
        if (each.style == style) return each;
    }
    return s_crossings.emplace_back(style_crossings{style, 0, -1});
}

void add_crossing(int style, int step) {
    if (style < 0) return;
    style_crossings& entry = crossings_of(style);
    const bool was_inside = entry.count != 0;
    entry.count += step;
    s_styles_inside += (entry.count != 0) - was_inside;
}

/// Crossing piece k from left to right enters its left style and leaves its right one.
void count_crossing(const fill_segment& piece, int k) {
    for (const int style : {piece.left_style, piece.right_style}) {
        if (style >= 0) crossings_of(style).latest = k;
    }
    if (piece.left_style == piece.right_style) return;
    add_crossing(piece.left_style, 1);
    add_crossing(piece.right_style, -1);
}

/// The style of the region right of piece k, in which some path of the shape still lies though the piece names none
/// there: that of the nearest piece to the left that leads into it, its left style before its right. -1 when the
/// region lies in no path. The nearest such piece is the latest to name a style that is still entered, so the
/// answer costs a look at each style, not a walk back over the slab.
int style_still_inside(int /*k*/) {
    if (s_styles_inside == 0) return -1;
    int nearest = -1;
    for (const style_crossings& each : s_crossings) {
        if (each.count != 0) nearest = std::max(nearest, each.latest);
    }
    if (nearest < 0) return -1;
    const auto inside = [](int style) { return style >= 0 && crossings_of(style).count != 0; };
    const fill_segment& piece = s_slab[nearest];
    return inside(piece.left_style) ? piece.left_style : piece.right_style;
}

/// Emits the trapezoids between y0 and y1 of segments [first, last), which all begin at y0, and moves their begins
/// down to y1.
void peel_off_slab(array<fill_segment>& segments, int first, int last, float y0, float y1) {
    if (y0 == y1) return;
    s_slab_pieces += last - first;
    s_slab.truncate(0);
    for (int k = first; k < last; ++k) {
        fill_segment& segment = segments[k];
        const float dy = segment.height();
        const float t = dy > 0 ? (y1 - segment.begin.y) / dy : 1.0f;
        const point cut{segment.begin.x + (segment.end.x - segment.begin.x) * t, y1};
        fill_segment piece = segment;
        piece.end = cut;
        s_slab.push_back(piece);
        segment.begin = cut;
    }
    std::stable_sort(s_slab.begin(), s_slab.end(), compare_segment_x);
    clean_slab(s_slab);
    if (s_slab.empty()) return;

    const bool use_right = s_slab[0].left_style == -1 && s_slab[0].right_style >= 0;
    s_crossings.truncate(0);
    s_styles_inside = 0;
    for (int k = 0; k + 1 < s_slab.size(); ++k) {
        const fill_segment& left = s_slab[k];
        const fill_segment& right = s_slab[k + 1];
        int style = use_right ? left.right_style : left.left_style;
        count_crossing(left, k);
        if (style < 0) style = style_still_inside(k);
        if (style < 0) continue;
        const trapezoid slab{left.begin.y, left.end.y, left.begin.x, left.end.x, right.begin.x, right.end.x};
        s_made.push_back({style, slab});
    }
    const fill_segment& last_piece = s_slab.back();
    count_crossing(last_piece, s_slab.size() - 1);
    const side taken = use_right ? side::RIGHT : side::LEFT;
    const int past_last = use_right ? last_piece.right_style : last_piece.left_style;
    s_part_side = agreeing(s_part_side, taken, &s_part_stands_alone);
    if (past_last >= 0 || s_styles_inside != 0) s_part_stands_alone = false;
}

/// The plain sweep, slab by slab, over every segment of a part.
void sweep(array<fill_segment>& segments) {
    std::stable_sort(segments.begin(), segments.end(), compare_segment_y);
    const int count = segments.size();
    int i = 0;
    while (i < count && !past_the_bound()) {
        const float y0 = segments[i].begin.y;
        int j = i + 1;
        while (j < count && segments[j].begin.y <= y0) ++j;
        sort_run(segments.begin() + i, segments.begin() + j);

        float y1 = segments[i].end.y;
        if (j < count && y1 > segments[j].begin.y) {
            // Another segment starts inside this slab: stop the slab there, and let it join the run.
            peel_off_slab(segments, i, j, y0, segments[j].begin.y);
            continue;
        }
        peel_off_slab(segments, i, j, y0, y1);
        const int before = i;
        while (i < j && segments[i].end.y <= y1) ++i;
        // Only a coordinate that is not a number leaves the run as it was.
        if (i == before) ++i;
    }
}

/// Every slab cuts every segment that it crosses, so a shape of many small outlines side by side, each a little
/// higher than the last (a line of glyphs), would cost the square of its edges. Parts that share no height, or that
/// stand apart side by side, are swept apart instead, so that the slabs of one cut only its own segments.
constexpr int MAX_SPLIT_DEPTH = 16;
/// Parts this small are not worth splitting further.
constexpr int SMALLEST_SPLIT = 32;

float left_of(const fill_segment& s) {
    return std::min(s.begin.x, s.end.x);
}
float right_of(const fill_segment& s) {
    return std::max(s.begin.x, s.end.x);
}

/// The segments in runs that share no height (by_height) or no width with the next run, each run in the order that
/// its segments had; false when there is one run. A coordinate that is not a number keeps the part whole.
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

/// The segments as the parts of a chain that may be swept apart, each in the order its segments had; false when
/// there is one part, or the chain costs more to split than it is worth.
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

/// How a part was swept: whether it stands alone, and on which side.
struct part_sweep {
    bool alone = true;
    side taken = side::NONE;
};

/// Sweeps a part, apart from the rest where it can.
part_sweep sweep_part(array<fill_segment>& segments, int depth) {
    if (depth < MAX_SPLIT_DEPTH && segments.size() > SMALLEST_SPLIT) {
        // Side by side first, as the glyphs of a line stand.
        array<array<fill_segment>> runs;
        if (split_into_runs(segments, false, &runs)) {
            // Side by side, the parts give what one sweep over them all would only when each stands alone, all on
            // one side; otherwise what they made is taken back.
            const int made_before = s_made.size();
            part_sweep whole;
            for (array<fill_segment>& run : runs) {
                const part_sweep each = sweep_part(run, depth + 1);
                whole.alone &= each.alone;
                whole.taken = agreeing(whole.taken, each.taken, &whole.alone);
                if (!whole.alone) break;
            }
            if (whole.alone || past_the_bound()) return whole;
            s_made.truncate(made_before);
            runs.clear();
        }
        if (split_into_runs(segments, true, &runs)) {
            part_sweep whole;
            for (array<fill_segment>& run : runs) {
                const part_sweep each = sweep_part(run, depth + 1);
                whole.alone &= each.alone;
                whole.taken = agreeing(whole.taken, each.taken, &whole.alone);
            }
            return whole;
        }
        if (split_into_chain(segments, &runs)) {
            // As side by side: each part must stand alone, all on one side, or what they made is taken back.
            const int made_before = s_made.size();
            part_sweep whole;
            for (array<fill_segment>& run : runs) {
                const part_sweep each = sweep_part(run, depth + 1);
                whole.alone &= each.alone;
                whole.taken = agreeing(whole.taken, each.taken, &whole.alone);
                if (!whole.alone) break;
            }
            if (whole.alone || past_the_bound()) return whole;
            s_made.truncate(made_before);
        }
    }
    s_part_stands_alone = true;
    s_part_side = side::NONE;
    sweep(segments);
    return {s_part_stands_alone, s_part_side};
}

void output_segments() {
    s_made.truncate(0);
    s_slab_pieces = 0;
    sweep_part(s_current_segments, 0);
    if (past_the_bound()) {
        log_error("error: a shape's edges cross more often than can be drawn; the rest of it is left out\n");
    }
    for (const made_trapezoid& each : s_made) s_accepter->accept_trapezoid(each.style, each.shape);
    s_made.truncate(0);
    s_current_segments.truncate(0);
}

}  // namespace

void set_window(const rect* window) {
    s_has_window = window != nullptr;
    if (window) s_window = *window;
    s_window_cut = false;
}

bool curves_cut_at_window() {
    return s_window_cut;
}

void begin_shape(trapezoid_accepter* accepter, float tolerance) {
    s_accepter = accepter;
    s_current_segments.truncate(0);
    s_current_path.truncate(0);
    s_tolerance = tolerance > 0 ? tolerance : 1.0f;
    s_current_left_style = s_current_right_style = s_current_line_style = -1;
    s_shape_has_fill = s_shape_has_line = false;
}

void begin_path(int left_style, int right_style, int line_style, float x, float y) {
    s_last_point = {x, y};
    s_current_path.truncate(0);
    s_current_path.push_back(s_last_point);
    s_current_left_style = left_style;
    s_current_right_style = right_style;
    s_current_line_style = line_style;
    if (left_style != -1 || right_style != -1) s_shape_has_fill = true;
    if (line_style != -1) s_shape_has_line = true;
}

void add_line_segment(float x, float y) {
    fill_segment segment;
    const point to{x, y};
    if (y >= s_last_point.y) {
        segment.begin = s_last_point;
        segment.end = to;
        segment.left_style = s_current_left_style;
        segment.right_style = s_current_right_style;
    } else {
        segment.begin = to;
        segment.end = s_last_point;
        segment.left_style = s_current_right_style;
        segment.right_style = s_current_left_style;
    }
    segment.line_style = s_current_line_style;
    s_current_segments.push_back(segment);
    s_current_path.push_back(to);
    s_last_point = to;
}

void add_curve_segment(float control_x, float control_y, float anchor_x, float anchor_y) {
    if (control_x == anchor_x && control_y == anchor_y) {
        add_line_segment(anchor_x, anchor_y);
        return;
    }
    const bool cut = flatten_curve(
        s_last_point, {control_x, control_y}, {anchor_x, anchor_y}, s_tolerance,
        [](point p) { add_line_segment(p.x, p.y); }, s_has_window ? &s_window : nullptr);
    s_window_cut |= cut;
}

void end_path() {
    if (s_current_line_style >= 0 && s_current_path.size() > 1 && s_accepter) {
        s_accepter->accept_line_strip(s_current_line_style, s_current_path.data(), s_current_path.size());
    }
    s_current_path.truncate(0);
}

void end_shape() {
    if (s_shape_has_fill && s_accepter) output_segments();
    s_current_segments.truncate(0);
    s_accepter = nullptr;
    s_current_path.truncate(0);
}

}  // namespace qbswf::tesselate
