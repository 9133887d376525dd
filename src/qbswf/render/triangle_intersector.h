#pragma once

#include "qbswf/base/array.h"
#include "qbswf/swf/geometry.h"

#include <cstdint>
#include <memory>

namespace qbswf {

/// Runs the GLU polygon tessellator and collects what it makes: in strip mode one triangle strip joined with
/// degenerate triangles, otherwise an indexed triangle list.
class tesselator_accepter {
public:
    /// `abs_geq_two` keeps only the area that two contours of the same winding cover.
    tesselator_accepter(bool strip_mode, bool boundary_only, bool abs_geq_two);
    ~tesselator_accepter();
    tesselator_accepter(const tesselator_accepter&) = delete;
    tesselator_accepter& operator=(const tesselator_accepter&) = delete;

    void init();
    void begin_polygon();
    void begin_contour();
    void add_point(const point& p);
    void end_contour();
    /// For an accepter that keeps the boundary only: what follows is one line strip.
    void start_line_strip();
    /// Ends the polygon; the output replaces `points` (and `indices` in list mode).
    void end_shape(array<point>* points, array<std::uint16_t>* indices);

private:
    struct callbacks;
    struct pool;

    int m_primitive_type = 0;
    array<point> m_primitive;
    array<point> m_output_points;
    array<std::uint16_t> m_output_indices;
    bool m_boundary_only;
    bool m_strip_mode;
    void* m_tesselator;
    std::unique_ptr<pool> m_pool;
};

/// The overlap of two triangles, as a triangle strip.
class triangle_intersector {
public:
    triangle_intersector();
    /// `out` becomes the strip of the common area of triangles t and u (three points each); empty when they do not
    /// overlap.
    void process(const point* t, const point* u, array<point>* out);

private:
    std::unique_ptr<tesselator_accepter> m_accepter;
    array<std::uint16_t> m_scratch_indices;
};

}  // namespace qbswf
