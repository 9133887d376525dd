/*
 * Turns a shape's paths into meshes, one set of point chains per style. A path is replayed into
 * the chains of the fills on both its sides and of its line; chains of a fill that share an end
 * are spliced, so that edges scattered over several paths become closed outlines. Flushing feeds
 * the chains to an accepter and stores what comes back in the last layer of the mesh set. Fills
 * therefore wait until their layer's last path has been seen, and must be flushed before the next
 * layer is opened.
 */
#include "qbswf/shape/execute_tesselate.h"

#include "qbswf/render/triangle_intersector.h"
#include "qbswf/shape/mesh.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/shape/tesselate.h"

#include <algorithm>

namespace qbswf {
namespace {

// Exact comparison, with no tolerance: ends that differ in the last bit neither join nor count as
// closing a chain.
bool same_point(const point& a, const point& b) {
    return a.x == b.x && a.y == b.y;
}

array<point> reversed(const array<point>& chain) {
    array<point> out;
    for (int i = chain.size() - 1; i >= 0; --i) out.push_back(chain[i]);
    return out;
}

/// `a` without its last `drop_last` points, then `b` from index `skip_first`.
array<point> joined(const array<point>& a, int drop_last, const array<point>& b, int skip_first) {
    array<point> out;
    for (int i = 0; i < a.size() - drop_last; ++i) out.push_back(a[i]);
    for (int i = skip_first; i < b.size(); ++i) out.push_back(b[i]);
    return out;
}

// The size test keeps a lone point, which equals itself, from passing as a closed outline.
bool is_closed(const array<point>& chain) {
    return chain.size() > 1 && same_point(chain[0], chain.back());
}

void end_shape(tesselator_accepter* accepter, mesh_set* meshes, int style, bool boundary_only) {
    array<point> points;
    array<std::uint16_t> indices;
    accepter->end_shape(&points, &indices);
    if (boundary_only) {
        // A strip needs two points to show a line, so a single point is dropped.
        if (points.size() > 1) meshes->add_line_strip(style, points.data(), points.size());
        return;
    }
    if (points.empty()) return;
    array<float> coords;
    for (const point& p : points) {
        coords.push_back(p.x);
        coords.push_back(p.y);
    }
    // The count passed is in points, half the number of floats in `coords`.
    meshes->get_mutable_mesh(style)->set_triangles(coords.data(), points.size(), indices.data(), indices.size());
}

}  // namespace

void final_shape::begin(const point& start) {
    current_segment.truncate(0);
    current_segment.push_back(start);
    last_point = start;
}

void final_shape::add_point(const point& p) {
    current_segment.push_back(p);
    last_point = p;
}

void final_shape::add_curve(const point& start, const point& control, const point& anchor) {
    tesselate::flatten_curve(start, control, anchor, tolerance, [this](point p) { add_point(p); });
}

void final_shape::end_path() {
    // A fill chain is stored separately only when it could not be spliced onto another; a line
    // chain skips merging and stays as drawn.
    if (!current_segment.empty() && !(!is_line && merge_segment(current_segment))) segments.push_back(current_segment);
    current_segment.truncate(0);
}

bool final_shape::merge_segment(const array<point>& segment) {
    if (segment.empty()) return false;
    for (array<point>& existing : segments) {
        if (existing.empty()) continue;
        // The four cases cover which ends meet, and the shared point is kept once. Here segment A
        // B and chain B C give A B C.
        if (same_point(existing[0], segment.back())) {
            existing = joined(segment, 1, existing, 0);
        } else if (same_point(existing.back(), segment.back())) {
            // Both chains end at the shared point, so the new one is turned round: A B and C B
            // give A B C.
            existing = joined(existing, 0, reversed(segment), 1);
        } else if (same_point(existing.back(), segment[0])) {
            existing = joined(existing, 1, segment, 0);
        } else if (same_point(existing[0], segment[0])) {
            existing = joined(reversed(segment), 1, existing, 0);
        } else {
            continue;
        }
        return true;
    }
    return false;
}

void final_shape::flush(mesh_set* meshes, tesselator_accepter* accepter) {
    accepter->init();
    accepter->begin_polygon();
    if (is_line) accepter->start_line_strip();
    accepter->begin_contour();
    for (const array<point>& chain : segments) {
        const bool closed = is_closed(chain);
        // A closed fill chain repeats its first point at the end, which the contour implies: a
        // square of 5 points sends 4. A line keeps the repeat, or its last side would be missing.
        const int count = closed && !is_line ? chain.size() - 1 : chain.size();
        for (int i = 0; i < count; ++i) accepter->add_point(chain[i]);
        if (closed) {
            accepter->end_contour();
            accepter->begin_contour();
        }
    }
    accepter->end_contour();
    end_shape(accepter, meshes, style, is_line);
    // Emptied so that the next layer starts afresh; the caller also skips styles without chains.
    segments.clear();
}

void execute_tesselate(mesh_set* meshes, const shape_character_def* shape, float tolerance) {
    // Written as a negation so that NaN falls back to 1 too, along with zero and negative values.
    if (!(tolerance > 0)) tolerance = 1;
    tesselator_accepter fills_accepter(false, false, false);
    tesselator_accepter lines_accepter(false, true, false);

    // There is at least one fill slot, so paths with fill 1 are still tessellated when the shape
    // lists no fill styles.
    array<final_shape> fills(std::max(1, shape->get_fill_styles().size()));
    array<final_shape> lines(shape->get_line_styles().size());
    for (int i = 0; i < fills.size(); ++i) fills[i] = {.is_line = false, .style = i, .tolerance = tolerance};
    for (int i = 0; i < lines.size(); ++i) lines[i] = {.is_line = true, .style = i, .tolerance = tolerance};
    meshes->new_layer();

    const array<path>& paths = shape->get_paths();
    for (int p = 0; p < paths.size(); ++p) {
        const path& each = paths[p];
        if (!each.is_empty()) {
            const auto draw = [&](final_shape& target) {
                point pen{each.start_x, each.start_y};
                target.begin(pen);
                for (const edge& e : each.edges) {
                    const point anchor{e.anchor_x, e.anchor_y};
                    if (e.is_straight())
                        target.add_point(anchor);
                    else
                        target.add_curve(pen, {e.control_x, e.control_y}, anchor);
                    pen = anchor;
                }
                target.end_path();
            };
            for (const int style : {each.fill0, each.fill1}) {
                // Path styles count from 1 and 0 means none: fill 3 goes to `fills[2]`. Numbers
                // beyond the table are skipped.
                if (style >= 1 && style <= fills.size()) draw(fills[style - 1]);
            }
            if (each.line >= 1 && each.line <= lines.size()) draw(lines[each.line - 1]);
        }
        const bool last = p + 1 == paths.size();
        const bool next_is_new_shape = !last && paths[p + 1].new_shape;
        if (last || next_is_new_shape) {
            for (final_shape& fill : fills) {
                if (!fill.segments.empty()) fill.flush(meshes, &fills_accepter);
            }
        }
        if (!each.is_empty()) {
            for (final_shape& line : lines) {
                if (!line.segments.empty()) line.flush(meshes, &lines_accepter);
            }
        }
        if (next_is_new_shape) meshes->new_layer();
    }
}

}  // namespace qbswf
