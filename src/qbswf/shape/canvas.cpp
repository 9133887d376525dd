/*
 * Records drawing calls as paths of edges, with the pen position and the current fill, line and
 * path as state between calls. A change of style or a pen move opens a new path, and an edge goes
 * to the open path or opens one itself. The bounds widen with each path and edge.
 */
#include "qbswf/shape/canvas.h"

namespace qbswf {

canvas::canvas(player* owner) : shape_character_def(owner) {
    set_bound(rect::empty);
}

void canvas::begin_fill(rgba color) {
    fill_style& style = fill_styles().emplace_back();
    style.type = fill_style::SOLID;
    style.color = color;
    // Taken after the append, so style indices count from 1 and 0 means no fill.
    m_current_fill = fill_styles().size();
    add_path(true);
}

void canvas::end_fill() {
    // Must come before the reset, since `close_path` works on `m_current_path`.
    if (m_current_path >= 0) close_path();
    m_current_path = -1;
    m_current_fill = 0;
}

void canvas::set_line_style(std::uint16_t width, rgba color) {
    line_style& style = line_styles().emplace_back();
    style.width = width;
    style.color = color;
    m_current_line = line_styles().size();
    add_path(false);
}

void canvas::move_to(float x, float y) {
    // A move to where the pen already is keeps the current path open.
    if (x == m_pen_x && y == m_pen_y) return;
    m_pen_x = x;
    m_pen_y = y;
    add_path(false);
}

void canvas::line_to(float x, float y) {
    // A straight edge is a curve whose control point equals its anchor.
    add_edge(edge{x, y, x, y});
}

void canvas::curve_to(float control_x, float control_y, float anchor_x, float anchor_y) {
    add_edge(edge{control_x, control_y, anchor_x, anchor_y});
}

void canvas::add_edge(const edge& e) {
    if (m_current_path < 0) add_path(true);
    m_pen_x = e.anchor_x;
    m_pen_y = e.anchor_y;
    paths()[m_current_path].edges.push_back(e);
    // The box grows with the drawing, so that hit tests and bounds see it.
    rect bound = get_bound_value();
    bound.expand_to_point({e.anchor_x, e.anchor_y});
    bound.expand_to_point({e.control_x, e.control_y});
    set_bound(bound);
    flush_cache();
}

void canvas::add_path(bool new_shape) {
    // A fill needs a closed outline; without one, the path stays open as drawn.
    if (m_current_path >= 0 && m_current_fill != 0) close_path();
    path& opened = paths().emplace_back();
    opened.start_x = m_pen_x;
    opened.start_y = m_pen_y;
    opened.fill0 = m_current_fill;
    opened.fill1 = 0;
    opened.line = m_current_line;
    opened.new_shape = new_shape;
    m_current_path = paths().size() - 1;
    rect bound = get_bound_value();
    bound.expand_to_point({m_pen_x, m_pen_y});
    set_bound(bound);
    flush_cache();
}

void canvas::close_path() {
    if (m_current_path < 0) return;
    path& open = paths()[m_current_path];
    if (open.edges.empty()) return;
    const edge& last = open.edges.back();
    if (last.anchor_x == open.start_x && last.anchor_y == open.start_y) return;
    // After (0,0), (10,0), (10,10) this adds the edge back to (0,0). The pen stays where it was.
    open.edges.push_back(edge{open.start_x, open.start_y, open.start_x, open.start_y});
}

}  // namespace qbswf
