#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/qb_string.h"

#include <cstdint>

namespace qbswf {

class as_value;

namespace key {

/// A key as scripts see it: letters and digits have their ASCII codes, in capitals.
enum code : std::int32_t { INVALID = 0 };

}  // namespace key

/// Something that happened to a clip, a button or a listener.
struct event_id {
    enum id_code : std::uint8_t {
        INVALID,
        PRESS,
        RELEASE,
        RELEASE_OUTSIDE,
        ROLL_OVER,
        ROLL_OUT,
        DRAG_OVER,
        DRAG_OUT,
        KEY_PRESS,
        INITIALIZE,
        LOAD,
        UNLOAD,
        ENTER_FRAME,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_MOVE,
        KEY_DOWN,
        KEY_UP,
        DATA,
        CONSTRUCT,
        SET_FOCUS,
        KILL_FOCUS,
        LOAD_COMPLETE,
        LOAD_ERROR,
        LOAD_INIT,
        LOAD_PROGRESS,
        LOAD_START,
        EVENT_COUNT
    };

    event_id(id_code code = INVALID, key::code key = key::INVALID)
        : id(code), key_code(static_cast<std::uint8_t>(key)) {}
    event_id(id_code code, const array<as_value>* event_arguments) : id(code), arguments(event_arguments) {}

    /// The member that handles the event, such as "onEnterFrame"; a permanent string.
    const qb_string& get_function_name() const;

    id_code id;
    std::uint8_t key_code = 0;
    const array<as_value>* arguments = nullptr;  ///< Not owned; null for none.
};

/// Frees the table of handler names; the next lookup builds it again.
void clear_standard_fnames();

}  // namespace qbswf
