#include "qbswf/shape/tesselate.h"

#include "qbswf/shape/sweep_parts.h"

#include "qbswf/base/array.h"
#include "qbswf/base/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qbswf::tesselate {
namespace {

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
