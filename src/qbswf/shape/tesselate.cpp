#include "qbswf/shape/tesselate.h"

#include "qbswf/base/array.h"

#include <algorithm>
#include <cmath>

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

bool compare_segment_y(const fill_segment& a, const fill_segment& b) {
    if (a.begin.y != b.begin.y) return a.begin.y < b.begin.y;
    return a.height() < b.height();
}

bool compare_segment_x(const fill_segment& a, const fill_segment& b) {
    if (a.begin.x != b.begin.x) return a.begin.x < b.begin.x;
    return a.end.x < b.end.x;
}

/// Untangles pieces that cross inside the slab and drops coincident pairs that cancel.
void clean_slab(array<fill_segment>& pieces) {
    int k = 0;
    while (k + 1 < pieces.size()) {
        fill_segment& a = pieces[k];
        fill_segment& b = pieces[k + 1];
        if (a.end.x > b.end.x) {
            if (std::fabs(a.begin.x - b.begin.x) < std::fabs(a.end.x - b.end.x)) {
                std::swap(a.begin.x, b.begin.x);
                std::swap(a, b);
            } else {
                std::swap(a.end.x, b.end.x);
            }
            ++k;
        } else if (a.begin.x == b.begin.x && a.end.x == b.end.x && a.left_style == b.right_style &&
                   a.right_style == b.left_style) {
            pieces.remove(k + 1);
            pieces.remove(k);
        } else {
            ++k;
        }
    }
}

/// For each style, the pieces of the slab crossed so far from left to right into it, less those crossed out of it.
/// Outlines that meet only at shared edges, as drawing tools write them, leave it at 0 wherever the piece to the
/// left of a region names no style; outlines of one fill that overlap, as a writer that draws a long line in
/// pieces lays them out, do not.
struct style_crossings {
    int style;
    int count;
};
array<style_crossings> s_crossings;
/// The styles whose count is not 0.
int s_styles_inside = 0;

void add_crossing(int style, int step) {
    if (style < 0) return;
    style_crossings* entry = nullptr;
    for (style_crossings& each : s_crossings) {
        if (each.style == style) entry = &each;
    }
    if (!entry) {
        s_crossings.push_back({style, 0});
        entry = &s_crossings.back();
    }
    const bool was_inside = entry->count != 0;
    entry->count += step;
    s_styles_inside += (entry->count != 0) - was_inside;
}

/// Crossing a piece from left to right enters its left style and leaves its right one.
void count_crossing(const fill_segment& piece) {
    if (piece.left_style == piece.right_style) return;
    add_crossing(piece.left_style, 1);
    add_crossing(piece.right_style, -1);
}

/// The style of the region right of piece k, in which some path of the shape still lies though the piece names none
/// there: that of the nearest piece to the left that leads into it. -1 when the region lies in no path.
int style_still_inside(int k) {
    if (s_styles_inside == 0) return -1;
    const auto inside = [](int style) {
        if (style < 0) return false;
        for (const style_crossings& each : s_crossings) {
            if (each.style == style) return each.count != 0;
        }
        return false;
    };
    for (int j = k; j >= 0; --j) {
        if (inside(s_slab[j].left_style)) return s_slab[j].left_style;
        if (inside(s_slab[j].right_style)) return s_slab[j].right_style;
    }
    return -1;
}

/// Emits the trapezoids between y0 and y1 of segments [first, last), which all begin at y0, and moves their begins
/// down to y1.
void peel_off_slab(int first, int last, float y0, float y1) {
    if (y0 == y1) return;
    s_slab.truncate(0);
    for (int k = first; k < last; ++k) {
        fill_segment& segment = s_current_segments[k];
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
        count_crossing(left);
        if (style < 0) style = style_still_inside(k);
        if (style < 0) continue;
        const trapezoid slab{left.begin.y, left.end.y, left.begin.x, left.end.x, right.begin.x, right.end.x};
        s_accepter->accept_trapezoid(style, slab);
    }
}

void output_segments() {
    array<fill_segment>& segments = s_current_segments;
    std::stable_sort(segments.begin(), segments.end(), compare_segment_y);
    const int count = segments.size();
    int i = 0;
    while (i < count) {
        const float y0 = segments[i].begin.y;
        int j = i + 1;
        while (j < count && segments[j].begin.y <= y0) ++j;
        std::stable_sort(segments.begin() + i, segments.begin() + j, compare_segment_y);

        float y1 = segments[i].end.y;
        if (j < count && y1 > segments[j].begin.y) {
            // Another segment starts inside this slab: stop the slab there, and let it join the run.
            peel_off_slab(i, j, y0, segments[j].begin.y);
            continue;
        }
        peel_off_slab(i, j, y0, y1);
        const int before = i;
        while (i < j && segments[i].end.y <= y1) ++i;
        // Only a coordinate that is not a number leaves the run as it was.
        if (i == before) ++i;
    }
    segments.truncate(0);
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
