/*
 * Turns the mouse and key states reported by the host into events for characters.
 * generate_mouse_button_events() compares the present button and topmost character with what the
 * same state object remembers, so one object has to be kept from call to call. Its topmost_entity
 * and button_down are only read here and must be up to date beforehand; the other fields are
 * rewritten as the events go out.
 */
#include "qbswf/render/render_handler.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"

namespace qbswf {
namespace {

/// By value, since the handler may drop the caller's reference.
bool send(smart_ptr<character> receiver, event_id::id_code event) {
    return receiver && receiver->on_event(event);
}

bool tracks_as_menu(const smart_ptr<character>& entity) {
    return entity && entity->get_track_as_menu();
}

}  // namespace

void root::notify_mouse_state(int x, int y, int buttons) {
    m_mouse_x = x;
    m_mouse_y = y;
    m_mouse_buttons = buttons;
}

void root::get_mouse_state(int* x, int* y, int* buttons) const {
    *x = m_mouse_x;
    *y = m_mouse_y;
    *buttons = m_mouse_buttons;
}

void root::notify_key_event(player* owner, key::code code, bool down) {
    const smart_ptr<player> held_owner = owner;
    const smart_ptr<root> self = this;
    owner->notify_key_object(code, down);
    // Listeners hear of presses only, and after the player's key object has been told, which
    // learns of releases too.
    if (down) m_key_listeners.notify(event_id(event_id::KEY_PRESS, code));
}

void root::start_drag(character* dragged, bool lock_center, bool bounded, const rect& bound) {
    m_drag = {.dragged = dragged, .lock_center = lock_center, .bounded = bounded, .bound = bound, .offset = {}};
    if (dragged) dragged->notify_need_advance();
}

void root::generate_mouse_button_events(mouse_button_state* state) {
    const smart_ptr<player> owner = get_player();
    const smart_ptr<root> self = this;
    if (render_handler* handler = render_handler_of(owner.get_ptr())) {
        const bool active = state->active_entity && state->active_entity->can_handle_mouse_event();
        handler->set_cursor(active ? render_handler::ACTIVE_CURSOR : render_handler::SYSTEM_CURSOR);
    }
    if (state->button_was_down) track_held_button(*state);
    // Not an else: a release clears button_was_down, so the same call goes on to send the roll
    // events for what now lies under the mouse.
    if (!state->button_was_down) track_free_mouse(*state);
}

void root::track_held_button(mouse_button_state& state) {
    const bool inside = state.topmost_entity == state.active_entity;
    const bool may_leave = !state.active_entity || tracks_as_menu(state.active_entity);
    // While the button is held, the active character changes only here: from nothing or from a
    // menu item to another menu item.
    if (!inside && may_leave && tracks_as_menu(state.topmost_entity)) {
        state.active_entity = state.topmost_entity;
        state.was_inside = true;
        send(state.active_entity, event_id::DRAG_OVER);
    } else if (inside != state.was_inside) {
        state.was_inside = inside;
        send(state.active_entity, inside ? event_id::DRAG_OVER : event_id::DRAG_OUT);
    }

    if (state.button_down) return;
    state.button_was_down = false;
    if (state.was_inside) {
        send(state.active_entity, event_id::RELEASE);
    } else if (!tracks_as_menu(state.active_entity)) {
        send(state.active_entity, event_id::RELEASE_OUTSIDE);
    }
}

void root::track_free_mouse(mouse_button_state& state) {
    if (state.topmost_entity != state.active_entity) {
        send(state.active_entity, event_id::ROLL_OUT);
        state.active_entity = state.topmost_entity;
        send(state.active_entity, event_id::ROLL_OVER);
        state.was_inside = true;
    }
    if (!state.button_down) return;
    // The focus moves first, so a PRESS handler already sees the new one.
    move_focus_to(state.active_entity.get_ptr());
    send(state.active_entity, event_id::PRESS);
    state.was_inside = true;
    state.button_was_down = true;
}

void root::move_focus_to(character* pressed) {
    if (m_focus == pressed) return;
    const smart_ptr<character> next = pressed;
    send(m_focus, event_id::KILL_FOCUS);
    m_focus = nullptr;
    // The pressed character gets the focus only if it handles SET_FOCUS. Otherwise, or after a
    // press on nothing, no character has it.
    if (send(next, event_id::SET_FOCUS)) m_focus = next;
}

}  // namespace qbswf
