#pragma once

#include "qbswf/timeline/character.h"

namespace qbswf {

/// The memory of root::generate_mouse_button_events(). The caller sets `topmost_entity` and `button_down` before
/// each call.
struct mouse_button_state {
    /// What the mouse is over or, while the button is down, what was pressed.
    smart_ptr<character> active_entity;
    smart_ptr<character> topmost_entity;
    bool button_was_down = false;
    bool button_down = false;
    bool was_inside = false;
};

}  // namespace qbswf
