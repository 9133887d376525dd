#pragma once

#include "qbswf/swf/geometry.h"

#include <algorithm>
#include <cmath>

namespace qbswf::tesselate_new {
class mesh_accepter;
}

/// Turns the paths of a shape into horizontal trapezoids for each fill style and polylines for each line style.
///
/// A scan-line sweep with no winding rule: between two neighbouring edges of a slab lies the fill style that one of
/// them carries. Its state is process-wide, so one shape is tessellated at a time.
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

/// Something that can walk its paths through the tessellators.
class tesselating_shape {
public:
    virtual ~tesselating_shape() = default;
    /// Curves deviate from the true outline by less than `tolerance`, in shape units.
    virtual void tesselate(float tolerance, trapezoid_accepter* accepter) const = 0;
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

/// Curves are flattened finely only where they may show: inside `window`, in shape units, or everywhere while it is
/// null. It holds until it is set again.
void set_window(const rect* window);
/// Whether a curve since set_window() was taken as straight outside the window.
bool curves_cut_at_window();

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

}  // namespace qbswf::tesselate
