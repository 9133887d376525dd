#pragma once

#include "qbswf/shape/shape_character_def.h"
#include "qbswf/swf/color.h"

#include <cstdint>

namespace qbswf {

/// The shape that a movie clip's drawing methods build at run time: its paths and styles grow with every call.
/// Coordinates are the clip's, in twips.
class canvas : public shape_character_def {
public:
    static constexpr as_class_id CLASS_ID = AS_CANVAS;
    bool is(int class_id) const override { return class_id == CLASS_ID || shape_character_def::is(class_id); }

    explicit canvas(player* owner);

    void begin_fill(rgba color);
    void end_fill();
    void set_line_style(std::uint16_t width, rgba color);
    void move_to(float x, float y);
    void line_to(float x, float y);
    void curve_to(float control_x, float control_y, float anchor_x, float anchor_y);

    /// Opens a new path at the pen with the current styles; `new_shape` draws it above what came before.
    void add_path(bool new_shape);
    /// Closes the open path back to its start.
    void close_path();

    float get_pen_x() const { return m_pen_x; }
    float get_pen_y() const { return m_pen_y; }
    int get_current_path() const { return m_current_path; }

private:
    void add_edge(const edge& e);

    float m_pen_x = 0;
    float m_pen_y = 0;
    int m_current_fill = 0;
    int m_current_line = 0;
    int m_current_path = -1;
};

}  // namespace qbswf
