/*
 * Collects each path as a chain of points and passes its outline to the accepter when the path
 * ends. The fills wait for end_shape(), which turns every fill to the right of its chain, joins
 * chains of one style end to start until nothing changes, and triangulates the closed ones style
 * by style. Chains that never close give no triangles. Outlines must go out in end_path(), because
 * the later steps reverse and merge the same points.
 */
#include "qbswf/shape/tesselate_new.h"

#include "qbswf/base/array.h"
#include "qbswf/shape/ear_clip_triangulate.h"
#include "qbswf/shape/tesselate.h"

#include <algorithm>
#include <vector>

namespace qbswf::tesselate_new {
namespace {

// Exact comparison suffices for ends that carry the same coordinates: flattening a curve emits its
// anchor unchanged as the last point.
bool same_point(const point& a, const point& b) {
    return a.x == b.x && a.y == b.y;
}

}  // namespace

/// Gives every fill to the right side of a part, reversing what lies to the left.
void tessellator::normalise_sides() {
    // The count is taken before copies are appended; those have no left style and need no visit.
    const std::size_t count = m_path_parts.size();
    for (std::size_t i = 0; i < count; ++i) {
        path_part& part = m_path_parts[i];
        if (part.left_style < 0) continue;
        if (part.right_style < 0) {
            std::reverse(part.points.begin(), part.points.end());
            part.right_style = part.left_style;
            part.left_style = -1;
        } else {
            // A part filled on both sides becomes two: with left 1 and right 2, the original keeps
            // 2 and a reversed copy carries 1 on its right.
            path_part copy = part;
            std::reverse(copy.points.begin(), copy.points.end());
            copy.right_style = part.left_style;
            copy.left_style = -1;
            copy.line_style = -1;
            m_path_parts[i].left_style = -1;
            // This may move the vector's storage, so `part` must not be used after it.
            m_path_parts.push_back(std::move(copy));
        }
    }
}

// Makes at most one change, closing the part or joining it to another, and returns whether it did.
// Each change closes or retires a part, so repeated calls come to an end.
bool tessellator::try_to_combine_path(std::size_t index) {
    path_part& part = m_path_parts[index];
    if (part.closed || part.right_style < 0 || part.points.empty()) return false;
    if (same_point(part.points.front(), part.points.back())) {
        part.closed = true;
        return true;
    }
    for (std::size_t k = 0; k < m_path_parts.size(); ++k) {
        path_part& other = m_path_parts[k];
        if (k == index || other.closed || other.right_style != part.right_style || other.points.empty()) continue;
        if (same_point(part.points.back(), other.points.front())) {
            // The shared point is skipped: A B C and C D give A B C D. The part joined on loses
            // its style, which keeps it out of later joins and fills.
            part.points.insert(part.points.end(), other.points.begin() + 1, other.points.end());
            other.right_style = -1;
            return true;
        }
        if (same_point(part.points.front(), other.points.back())) {
            other.points.insert(other.points.end(), part.points.begin() + 1, part.points.end());
            part.right_style = -1;
            return true;
        }
    }
    return false;
}

array<float> tessellator::polygon_of(const path_part& part) {
    array<float> polygon;
    // Leaves out the last point, which in a closed part repeats the first: A B C A gives six
    // floats.
    for (std::size_t i = 0; i + 1 < part.points.size(); ++i) {
        polygon.push_back(part.points[i].x);
        polygon.push_back(part.points[i].y);
    }
    return polygon;
}

void tessellator::begin_shape(mesh_accepter* accepter, float tolerance) {
    m_accepter = accepter;
    m_tolerance = tolerance > 0 ? tolerance : 1.0f;
    m_path_parts.clear();
}

void tessellator::begin_path(int left_style, int right_style, int line_style, float x, float y) {
    path_part part;
    part.left_style = left_style;
    part.right_style = right_style;
    part.line_style = line_style;
    part.points.push_back({x, y});
    m_path_parts.push_back(std::move(part));
    m_last_point = {x, y};
}

void tessellator::add_line_segment(float x, float y) {
    if (m_path_parts.empty()) return;
    m_path_parts.back().points.push_back({x, y});
    m_last_point = {x, y};
}

void tessellator::add_curve_segment(float control_x, float control_y, float anchor_x, float anchor_y) {
    // A shape's straight edges arrive here too, with the control point on the anchor.
    if (control_x == anchor_x && control_y == anchor_y) {
        add_line_segment(anchor_x, anchor_y);
        return;
    }
    tesselate::flatten_curve(m_last_point, {control_x, control_y}, {anchor_x, anchor_y}, m_tolerance,
                             [this](point p) { add_line_segment(p.x, p.y); });
}

void tessellator::end_path() {
    if (m_path_parts.empty() || !m_accepter) return;
    const path_part& part = m_path_parts.back();
    if (part.line_style >= 0 && part.points.size() > 1) {
        m_accepter->accept_polyline(part.line_style, part.points.data(), static_cast<int>(part.points.size()));
    }
}

void tessellator::end_shape() {
    normalise_sides();
    for (bool changed = true; changed;) {
        changed = false;
        // The call stands before `||` so that an earlier change does not skip it.
        for (std::size_t i = 0; i < m_path_parts.size(); ++i) changed = try_to_combine_path(i) || changed;
    }

    for (std::size_t i = 0; i < m_path_parts.size(); ++i) {
        path_part& part = m_path_parts[i];
        if (!part.closed || part.processed || part.right_style < 0 || part.points.empty()) continue;
        std::vector<array<float>> polygons;
        polygons.push_back(polygon_of(part));
        part.processed = true;
        // Every closed outline of the style goes into one call, so that holes are cut together
        // with what surrounds them.
        for (std::size_t k = i + 1; k < m_path_parts.size(); ++k) {
            path_part& other = m_path_parts[k];
            if (!other.closed || other.processed || other.right_style != part.right_style || other.points.empty())
                continue;
            polygons.push_back(polygon_of(other));
            other.processed = true;
        }
        array<float> triangles;
        ear_clip_triangulate::compute(&triangles, static_cast<int>(polygons.size()), polygons.data());
        if (triangles.size() > 0 && m_accepter) {
            // Twelve floats, for example, are two triangles and six points.
            m_accepter->begin_triangles(part.right_style, triangles.size() / 6);
            m_accepter->accept_triangles(triangles.data(), triangles.size() / 2);
            m_accepter->end_triangles();
        }
    }
    if (m_accepter) m_accepter->finish_shape();
    m_accepter = nullptr;
    m_path_parts.clear();
}

}  // namespace qbswf::tesselate_new
