#pragma once

#include "qbswf/swf/geometry.h"

/// The ear-clipping way from paths to fills: each fill style's edge chains are joined into closed polygons, holes
/// and islands together, and cut into triangles. One shape at a time.
namespace qbswf::tesselate_new {

class mesh_accepter {
public:
    virtual ~mesh_accepter() = default;
    virtual void begin_triangles(int style, int triangle_count) = 0;
    /// Six floats a triangle; `point_count` counts the points, three a triangle.
    virtual void accept_triangles(const float* coordinates, int point_count) = 0;
    virtual void end_triangles() = 0;
    virtual void accept_polyline(int style, const point* points, int point_count) = 0;
    virtual void finish_shape() = 0;
};

/// Zero or a negative tolerance means 1.
void begin_shape(mesh_accepter* accepter, float tolerance);
/// A style of -1 means none.
void begin_path(int left_style, int right_style, int line_style, float x, float y);
void add_line_segment(float x, float y);
void add_curve_segment(float control_x, float control_y, float anchor_x, float anchor_y);
/// Hands the path's polyline to the accepter when it has a line style.
void end_path();
/// Joins and triangulates the fills of every path since begin_shape().
void end_shape();

}  // namespace qbswf::tesselate_new
