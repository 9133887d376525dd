#pragma once

#include "qbswf/base/array.h"
#include "qbswf/shape/sweep_parts.h"
#include "qbswf/swf/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qbswf::tesselate_new {
class mesh_accepter;
}

/// Turns the paths of a shape into horizontal trapezoids for each fill style and polylines for each line style.
///
/// A scan-line sweep with no winding rule: between two neighbouring edges of a slab lies the fill style that one of
/// them carries. Each tessellation keeps its state in its own `tessellator`, so any number may run at once.
namespace qbswf::tesselate {

struct trapezoid {
    float y0 = 0, y1 = 0;
    /// The left edge's x at y0 and at y1.
    float lx0 = 0, lx1 = 0;
    /// The right edge's x at y0 and at y1.
    float rx0 = 0, rx1 = 0;
};

/// Receives what the tessellator makes. Styles are 0-based; nothing arrives for a style below 0.
class trapezoid_accepter {
public:
    virtual ~trapezoid_accepter() = default;
    virtual void accept_trapezoid(int style, const trapezoid& shape) = 0;
    virtual void accept_line_strip(int style, const point* points, int count) = 0;
};

class tessellator;

/// Something that can walk its paths through the tessellators.
class tesselating_shape {
public:
    virtual ~tesselating_shape() = default;
    /// Walks the paths through `work`. Curves deviate from the true outline by less than `tolerance`, in shape units.
    virtual void tesselate(tessellator& work, float tolerance, trapezoid_accepter* accepter) const = 0;
    /// The same walk through the ear-clipping tessellator.
    virtual void tesselate_new(float tolerance, tesselate_new::mesh_accepter* accepter) const = 0;
};

/// The box of a curve's control triangle, which holds the curve.
inline rect triangle_bound(const point& p0, const point& p1, const point& p2) {
    return {std::min({p0.x, p1.x, p2.x}), std::max({p0.x, p1.x, p2.x}), std::min({p0.y, p1.y, p2.y}),
            std::max({p0.y, p1.y, p2.y})};
}

/// Beyond this many halvings a curve is taken as straight; only coordinates far beyond any stage get there.
inline constexpr int MAX_CURVE_DEPTH = 16;

/// Halves a quadratic curve from `p0` until each piece is within `tolerance` of its chord, and passes `emit` every
/// point after the start, the anchor `p2` last. A curve whose deviation is not a finite number (a coordinate that is
/// infinite or not a number) never comes within the tolerance, and halving it only makes pieces of nothing, so it is
/// taken as straight at once.
///
/// With a `window`, a piece whose control triangle lies wholly outside it is taken as its chord: a piece of a curve
/// lies inside its control triangle, and so does its chord, so what lies between them is outside the window too. The
/// pieces of a curve are then bounded by what the window holds, however far its control point lies. Returns whether
/// any piece was so taken before it came within the tolerance.
template <class Emit>
bool flatten_curve(point p0, point p1, point p2, float tolerance, Emit emit, const rect* window = nullptr,
                   int depth = 0) {
    bool cut = false;
    for (;;) {
        const point chord_middle{(p0.x + p2.x) * 0.5f, (p0.y + p2.y) * 0.5f};
        const point middle{(chord_middle.x + p1.x) * 0.5f, (chord_middle.y + p1.y) * 0.5f};
        const float deviation = std::fabs(chord_middle.x - middle.x) + std::fabs(chord_middle.y - middle.y);
        if (deviation < tolerance || depth >= MAX_CURVE_DEPTH || !std::isfinite(deviation)) {
            emit(p2);
            return cut;
        }
        if (window && !window->overlaps(triangle_bound(p0, p1, p2))) {
            emit(p2);
            return true;
        }
        ++depth;
        cut |= flatten_curve(p0, {(p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f}, middle, tolerance, emit, window, depth);
        p0 = middle;
        p1 = {(p1.x + p2.x) * 0.5f, (p1.y + p2.y) * 0.5f};
    }
}

/// One tessellation's state: the segments and polylines of the shape being walked, the window, and the sweep's
/// scratch. A shape's walk goes begin_shape(), then begin_path() ... end_path() for each path, then end_shape(); a
/// tessellator may walk any number of shapes one after the other.
class tessellator {
public:
    tessellator() = default;
    tessellator(const tessellator&) = delete;
    tessellator& operator=(const tessellator&) = delete;

    /// Curves are flattened finely only where they may show: inside `window`, in shape units, or everywhere while it
    /// is null. It holds until it is set again.
    void set_window(const rect* window);
    /// Whether a curve since set_window() was taken as straight outside the window.
    bool curves_cut_at_window() const { return m_window_cut; }

    /// Zero or a negative tolerance means 1.
    void begin_shape(trapezoid_accepter* accepter, float tolerance);
    /// A style of -1 (or any negative value) means none.
    void begin_path(int left_style, int right_style, int line_style, float x, float y);
    void add_line_segment(float x, float y);
    void add_curve_segment(float control_x, float control_y, float anchor_x, float anchor_y);
    /// Hands the path's polyline to the accepter when it has a line style.
    void end_path();
    /// Hands over the trapezoids of every path since begin_shape().
    void end_shape();

private:
    enum class side { NONE, RIGHT, LEFT };
    /// How a part was swept: whether it stands alone, and on which side.
    struct part_sweep {
        bool alone = true;
        side taken = side::NONE;
    };
    struct made_trapezoid {
        int style;
        trapezoid shape;
    };
    /// For each style, the pieces of the slab crossed so far from left to right into it, less those crossed out of
    /// it. Outlines that meet only at shared edges, as drawing tools write them, leave it at 0 wherever the piece to
    /// the left of a region names no style; outlines of one fill that overlap, as a writer that draws a long line in
    /// pieces lays them out, do not.
    struct style_crossings {
        int style;
        int count;
        /// The last piece crossed so far that names the style on either side; -1 for none.
        int latest;
    };

    static side agreeing(side a, side b, bool* agree);
    bool past_the_bound() const;
    void clean_slab(array<fill_segment>& pieces);
    style_crossings& crossings_of(int style);
    void add_crossing(int style, int step);
    void count_crossing(const fill_segment& piece, int k);
    int style_still_inside();
    void peel_off_slab(array<fill_segment>& segments, int first, int last, float y0, float y1);
    void sweep(array<fill_segment>& segments);
    /// The axis along which a part is known to be one run (split_into_runs would find no gap along it).
    enum class split_axis { NONE, WIDTH, HEIGHT };
    part_sweep sweep_part(array<fill_segment>& segments, int depth, split_axis one_run_along);
    void output_segments();

    trapezoid_accepter* m_accepter = nullptr;
    float m_tolerance = 1.0f;
    array<fill_segment> m_current_segments;
    array<point> m_current_path;
    point m_last_point;
    int m_current_left_style = -1;
    int m_current_right_style = -1;
    int m_current_line_style = -1;
    bool m_shape_has_fill = false;
    rect m_window;
    bool m_has_window = false;
    bool m_window_cut = false;

    /// Scratch for one slab, kept so that the slabs of a shape allocate once.
    array<fill_segment> m_slab;
    /// What the sweeps made, in order, until end_shape() hands it over: a part that turns out not to stand alone is
    /// taken back and swept again with its neighbours.
    array<made_trapezoid> m_made;
    /// The pieces that the slabs of the shape have cut (bounded by MAX_SLAB_PIECES in tesselate.cpp).
    std::int64_t m_slab_pieces = 0;
    /// Whether the part being swept would give the same trapezoids swept together with parts wholly to its left or
    /// right that stand alone on the same side: no two of its pieces cross, every slab takes its styles from one side
    /// of its pieces (the side of its first piece), and past its last piece every style is left again and none
    /// begins.
    bool m_part_stands_alone = true;
    side m_part_side = side::NONE;
    array<style_crossings> m_crossings;
    /// The styles whose count is not 0.
    int m_styles_inside = 0;
    /// The splitting's scratch.
    split_scratch m_split;
};

}  // namespace qbswf::tesselate
