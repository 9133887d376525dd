#pragma once

#include "qbswf/base/array.h"
#include "qbswf/swf/geometry.h"

/// The GLU way from a shape to meshes: each style's edges are closed into contours, and the GLU tessellator fills
/// them by the odd winding rule into indexed triangle lists; lines become strips.
namespace qbswf {

class mesh_set;
class shape_character_def;
class tesselator_accepter;

/// The chains of one fill or line style.
struct final_shape {
    bool is_line = false;
    int style = 0;  ///< 0-based.
    float tolerance = 1;
    array<array<point>> segments;
    array<point> current_segment;
    point last_point;

    void begin(const point& start);
    void add_point(const point& p);
    void add_curve(const point& start, const point& control, const point& anchor);
    void end_path();
    /// Joins the chain to one that shares an end with it; false when none does.
    bool merge_segment(const array<point>& segment);
    void flush(mesh_set* meshes, tesselator_accepter* accepter);
};

void execute_tesselate(mesh_set* meshes, const shape_character_def* shape, float tolerance);

}  // namespace qbswf
