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

/// The pieces that the slabs of one shape may cut. Most shapes cut a few thousand; one whose edges all cross each
/// other cuts the square of their number, and drawing it would take longer than a frame has. Past the bound, the rest
/// of the shape is left out.
constexpr std::int64_t MAX_SLAB_PIECES = 1 << 18;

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

/// Every slab cuts every segment that it crosses, so a shape of many small outlines side by side, each a little
/// higher than the last (a line of glyphs), would cost the square of its edges. Parts that share no height, or that
/// stand apart side by side, are swept apart instead, so that the slabs of one cut only its own segments.
constexpr int MAX_SPLIT_DEPTH = 16;
/// Parts this small are not worth splitting further.
constexpr int SMALLEST_SPLIT = 32;

}  // namespace

tessellator::side tessellator::agreeing(side a, side b, bool* agree) {
    // Two parts side by side agree on a side when either has none or both have the same.
    if (a != side::NONE && b != side::NONE && a != b) *agree = false;
    return a != side::NONE ? a : b;
}

bool tessellator::past_the_bound() const {
    return m_slab_pieces > MAX_SLAB_PIECES;
}

/// Untangles pieces that cross inside the slab and drops coincident pairs that cancel. One pass from left to right:
/// each piece is compared with the one after it, and what is kept is written back over what was read, so that a slab
/// of many cancelling pairs costs its length, not the square of it.
void tessellator::clean_slab(array<fill_segment>& pieces) {
    const int count = pieces.size();
    int kept = 0;
    int k = 0;
    while (k + 1 < count) {
        fill_segment& a = pieces[k];
        fill_segment& b = pieces[k + 1];
        if (a.end.x > b.end.x) {
            m_part_stands_alone = false;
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

tessellator::style_crossings& tessellator::crossings_of(int style) {
    for (style_crossings& each : m_crossings) {
        if (each.style == style) return each;
    }
    return m_crossings.emplace_back(style_crossings{style, 0, -1});
}

void tessellator::add_crossing(int style, int step) {
    if (style < 0) return;
    style_crossings& entry = crossings_of(style);
    const bool was_inside = entry.count != 0;
    entry.count += step;
    m_styles_inside += (entry.count != 0) - was_inside;
}

/// Crossing piece k from left to right enters its left style and leaves its right one.
void tessellator::count_crossing(const fill_segment& piece, int k) {
    for (const int style : {piece.left_style, piece.right_style}) {
        if (style >= 0) crossings_of(style).latest = k;
    }
    if (piece.left_style == piece.right_style) return;
    add_crossing(piece.left_style, 1);
    add_crossing(piece.right_style, -1);
}

/// The style of the region right of the piece counted last, in which some path of the shape still lies though the piece
/// names none there: that of the nearest piece to the left that leads into it, its left style before its right. -1 when
/// the region lies in no path. The nearest such piece is the latest to name a style that is still entered, so the
/// answer costs a look at each style, not a walk back over the slab.
int tessellator::style_still_inside() {
    if (m_styles_inside == 0) return -1;
    int nearest = -1;
    for (const style_crossings& each : m_crossings) {
        if (each.count != 0) nearest = std::max(nearest, each.latest);
    }
    if (nearest < 0) return -1;
    const auto inside = [this](int style) { return style >= 0 && crossings_of(style).count != 0; };
    const fill_segment& piece = m_slab[nearest];
    return inside(piece.left_style) ? piece.left_style : piece.right_style;
}

/// Emits the trapezoids between y0 and y1 of segments [first, last), which all begin at y0, and moves their begins
/// down to y1.
void tessellator::peel_off_slab(array<fill_segment>& segments, int first, int last, float y0, float y1) {
    if (y0 == y1) return;
    m_slab_pieces += last - first;
    m_slab.truncate(0);
    for (int k = first; k < last; ++k) {
        fill_segment& segment = segments[k];
        const float dy = segment.height();
        const float t = dy > 0 ? (y1 - segment.begin.y) / dy : 1.0f;
        const point cut{segment.begin.x + (segment.end.x - segment.begin.x) * t, y1};
        fill_segment piece = segment;
        piece.end = cut;
        m_slab.push_back(piece);
        segment.begin = cut;
    }
    std::stable_sort(m_slab.begin(), m_slab.end(), compare_segment_x);
    clean_slab(m_slab);
    if (m_slab.empty()) return;

    const bool use_right = m_slab[0].left_style == -1 && m_slab[0].right_style >= 0;
    m_crossings.truncate(0);
    m_styles_inside = 0;
    // Neighbouring trapezoids of one style that share a piece are made as one, so that a slab cut by many pieces
    // inside one fill (edges that cross, or overlapping outlines) costs one trapezoid to draw. Only pieces that stay in
    // order across the slab are passed over: the trapezoids on either side then cover just what the one does.
    int open = -1;
    for (int k = 0; k + 1 < m_slab.size(); ++k) {
        const fill_segment& left = m_slab[k];
        const fill_segment& right = m_slab[k + 1];
        int style = use_right ? left.right_style : left.left_style;
        count_crossing(left, k);
        if (style < 0) style = style_still_inside();
        if (style < 0) {
            open = -1;
            continue;
        }
        const bool in_order = left.begin.x <= right.begin.x && left.end.x <= right.end.x;
        if (open >= 0 && in_order && m_made[open].style == style) {
            m_made[open].shape.rx0 = right.begin.x;
            m_made[open].shape.rx1 = right.end.x;
            continue;
        }
        const trapezoid slab{left.begin.y, left.end.y, left.begin.x, left.end.x, right.begin.x, right.end.x};
        m_made.push_back({style, slab});
        open = in_order ? m_made.size() - 1 : -1;
    }
    const fill_segment& last_piece = m_slab.back();
    count_crossing(last_piece, m_slab.size() - 1);
    const side taken = use_right ? side::RIGHT : side::LEFT;
    const int past_last = use_right ? last_piece.right_style : last_piece.left_style;
    m_part_side = agreeing(m_part_side, taken, &m_part_stands_alone);
    if (past_last >= 0 || m_styles_inside != 0) m_part_stands_alone = false;
}

/// The plain sweep, slab by slab, over every segment of a part.
void tessellator::sweep(array<fill_segment>& segments) {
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

/// Sweeps a part, apart from the rest where it can.
tessellator::part_sweep tessellator::sweep_part(array<fill_segment>& segments, int depth, split_axis one_run_along) {
    if (depth < MAX_SPLIT_DEPTH && segments.size() > SMALLEST_SPLIT) {
        // Side by side first, as the glyphs of a line stand. A run that a split by one axis made is one run along
        // it, whatever is taken from it, so that split is not tried on it again.
        array<array<fill_segment>> runs;
        if (one_run_along != split_axis::WIDTH && split_into_runs(segments, false, &runs, &m_split)) {
            // Side by side, the parts give what one sweep over them all would only when each stands alone, all on
            // one side; otherwise what they made is taken back.
            const int made_before = m_made.size();
            part_sweep whole;
            for (array<fill_segment>& run : runs) {
                const part_sweep each = sweep_part(run, depth + 1, split_axis::WIDTH);
                whole.alone &= each.alone;
                whole.taken = agreeing(whole.taken, each.taken, &whole.alone);
                if (!whole.alone) break;
            }
            if (whole.alone || past_the_bound()) return whole;
            m_made.truncate(made_before);
            runs.clear();
        }
        if (one_run_along != split_axis::HEIGHT && split_into_runs(segments, true, &runs, &m_split)) {
            part_sweep whole;
            for (array<fill_segment>& run : runs) {
                const part_sweep each = sweep_part(run, depth + 1, split_axis::HEIGHT);
                whole.alone &= each.alone;
                whole.taken = agreeing(whole.taken, each.taken, &whole.alone);
            }
            return whole;
        }
        if (split_into_chain(segments, &runs, &m_split)) {
            // As side by side: each part must stand alone, all on one side, or what they made is taken back.
            const int made_before = m_made.size();
            part_sweep whole;
            for (array<fill_segment>& run : runs) {
                const part_sweep each = sweep_part(run, depth + 1, split_axis::NONE);
                whole.alone &= each.alone;
                whole.taken = agreeing(whole.taken, each.taken, &whole.alone);
                if (!whole.alone) break;
            }
            if (whole.alone || past_the_bound()) return whole;
            m_made.truncate(made_before);
        }
    }
    m_part_stands_alone = true;
    m_part_side = side::NONE;
    sweep(segments);
    return {m_part_stands_alone, m_part_side};
}

void tessellator::output_segments() {
    m_made.truncate(0);
    m_slab_pieces = 0;
    sweep_part(m_current_segments, 0, split_axis::NONE);
    if (past_the_bound()) {
        log_error("error: a shape's edges cross more often than can be drawn; the rest of it is left out\n");
    }
    for (const made_trapezoid& each : m_made) m_accepter->accept_trapezoid(each.style, each.shape);
    m_made.truncate(0);
    m_current_segments.truncate(0);
}

void tessellator::set_window(const rect* window) {
    m_has_window = window != nullptr;
    if (window) m_window = *window;
    m_window_cut = false;
}

void tessellator::begin_shape(trapezoid_accepter* accepter, float tolerance) {
    m_accepter = accepter;
    m_current_segments.truncate(0);
    m_current_path.truncate(0);
    m_tolerance = tolerance > 0 ? tolerance : 1.0f;
    m_current_left_style = m_current_right_style = m_current_line_style = -1;
    m_shape_has_fill = false;
}

void tessellator::begin_path(int left_style, int right_style, int line_style, float x, float y) {
    m_last_point = {x, y};
    m_current_path.truncate(0);
    m_current_path.push_back(m_last_point);
    m_current_left_style = left_style;
    m_current_right_style = right_style;
    m_current_line_style = line_style;
    if (left_style != -1 || right_style != -1) m_shape_has_fill = true;
}

void tessellator::add_line_segment(float x, float y) {
    fill_segment segment;
    const point to{x, y};
    if (y >= m_last_point.y) {
        segment.begin = m_last_point;
        segment.end = to;
        segment.left_style = m_current_left_style;
        segment.right_style = m_current_right_style;
    } else {
        segment.begin = to;
        segment.end = m_last_point;
        segment.left_style = m_current_right_style;
        segment.right_style = m_current_left_style;
    }
    segment.line_style = m_current_line_style;
    m_current_segments.push_back(segment);
    m_current_path.push_back(to);
    m_last_point = to;
}

void tessellator::add_curve_segment(float control_x, float control_y, float anchor_x, float anchor_y) {
    if (control_x == anchor_x && control_y == anchor_y) {
        add_line_segment(anchor_x, anchor_y);
        return;
    }
    const bool cut = flatten_curve(
        m_last_point, {control_x, control_y}, {anchor_x, anchor_y}, m_tolerance,
        [this](point p) { add_line_segment(p.x, p.y); }, m_has_window ? &m_window : nullptr);
    m_window_cut |= cut;
}

void tessellator::end_path() {
    if (m_current_line_style >= 0 && m_current_path.size() > 1 && m_accepter) {
        m_accepter->accept_line_strip(m_current_line_style, m_current_path.data(), m_current_path.size());
    }
    m_current_path.truncate(0);
}

void tessellator::end_shape() {
    if (m_shape_has_fill && m_accepter) output_segments();
    m_current_segments.truncate(0);
    m_accepter = nullptr;
    m_current_path.truncate(0);
}

}  // namespace qbswf::tesselate
