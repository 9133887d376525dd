#include "qbswf/classes/as_key.h"

#include "qbswf/base/log.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/timeline/character.h"

namespace qbswf {
namespace {

struct key_constant {
    const char* name;
    int code;
};

constexpr key_constant KEY_CODES[] = {
    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
    {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 33},
    {"PGUP", 34},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38},
};

as_key* this_key(const fn_call& call) {
    return cast_to<as_key>(call.this_object);
}

void key_is_down(const fn_call& call) {
    as_key* keys = this_key(call);
    if (!keys) return;
    if (call.arg_count < 1) return log_error("key_is_down needs one argument (the key code)\n");
    call.result->set_bool(keys->is_key_down(call.arg(0).to_int()));
}

void key_is_toggled(const fn_call& call) {
    if (this_key(call)) call.result->set_bool(false);
}

void key_get_code(const fn_call& call) {
    if (as_key* keys = this_key(call)) call.result->set_int(keys->get_last_key_pressed());
}

void key_get_ascii(const fn_call& call) {
    as_key* keys = this_key(call);
    if (!keys) return;
    *call.result = as_value();
    if (keys->get_last_key_pressed() < 1) return;
    const char text[2] = {static_cast<char>(keys->get_last_key_pressed() & 0xFF), 0};
    call.result->set_string(text);
}

void key_add_listener(const fn_call& call) {
    as_key* keys = this_key(call);
    if (!keys) return;
    if (call.arg_count < 1) return log_error("key_add_listener needs one argument (the listener object)\n");
    as_object* listener_object = call.arg(0).to_object();
    if (!listener_object) return log_error("key_add_listener passed a NULL object; ignored\n");
    keys->get_listeners().add(listener_object);
}

void key_remove_listener(const fn_call& call) {
    as_key* keys = this_key(call);
    if (!keys) return;
    if (call.arg_count < 1) return log_error("key_remove_listener needs one argument (the listener object)\n");
    keys->get_listeners().remove(call.arg(0).to_object());
}

}  // namespace

as_key::as_key(player* owner) : key_receiver(owner) {
    reserve_builtin_members();
    for (const auto& [name, code] : KEY_CODES) set_member(name, as_value(code));
    builtin_member("addListener", key_add_listener);
    builtin_member("getAscii", key_get_ascii);
    builtin_member("getCode", key_get_code);
    builtin_member("isDown", key_is_down);
    builtin_member("isToggled", key_is_toggled);
    builtin_member("removeListener", key_remove_listener);
}

void as_key::set_key(int code, bool down) {
    if (code < 0 || code > HIGHEST_CODE) return;
    m_last_key = code;
    const auto bit = static_cast<std::uint8_t>(1u << (code % 8));
    if (down)
        m_keys[code / 8] |= bit;
    else
        m_keys[code / 8] &= static_cast<std::uint8_t>(~bit);
    const smart_ptr<as_key> held = this;
    m_listeners.notify(event_id(down ? event_id::KEY_DOWN : event_id::KEY_UP));
}

void as_key::set_key_down(key::code code) {
    set_key(code, true);
}

void as_key::set_key_up(key::code code) {
    set_key(code, false);
}

bool as_key::is_key_down(int code) const {
    return code >= 0 && code <= HIGHEST_CODE && (m_keys[code / 8] & (1u << (code % 8))) != 0;
}

as_object* key_init(player* owner) {
    return new as_key(owner);
}

}  // namespace qbswf
