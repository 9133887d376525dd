#pragma once

#include "qbswf/swf/geometry.h"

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

/// Something that can walk its paths through the tessellator.
class tesselating_shape {
public:
    virtual ~tesselating_shape() = default;
    /// Curves deviate from the true outline by less than `tolerance`, in shape units.
    virtual void tesselate(float tolerance, trapezoid_accepter* accepter) const = 0;
};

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
