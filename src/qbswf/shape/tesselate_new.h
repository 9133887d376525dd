#pragma once

#include "qbswf/base/array.h"
#include "qbswf/swf/geometry.h"

#include <cstddef>
#include <vector>

/// The ear-clipping way from paths to fills: each fill style's edge chains are joined into closed polygons, holes
/// and islands together, and cut into triangles. Each tessellation keeps its state in its own `tessellator`.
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

/// One tessellation's state: the paths of the shape being walked, each a chain of points with its styles.
class tessellator {
public:
    tessellator() = default;
    tessellator(const tessellator&) = delete;
    tessellator& operator=(const tessellator&) = delete;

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

private:
    struct path_part {
        int left_style = -1;
        int right_style = -1;
        int line_style = -1;
        bool closed = false;
        bool processed = false;
        std::vector<point> points;
    };

    void normalise_sides();
    bool try_to_combine_path(std::size_t index);
    static array<float> polygon_of(const path_part& part);

    mesh_accepter* m_accepter = nullptr;
    float m_tolerance = 1.0f;
    std::vector<path_part> m_path_parts;
    point m_last_point;
};

}  // namespace qbswf::tesselate_new
