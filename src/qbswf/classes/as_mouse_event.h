/*
 * Declares the script object that holds mouse event names, and the function that makes it and
 * fills in its member.
 */
#pragma once

#include "qbswf/classes/as_event.h"

namespace qbswf {

class as_mouse_event : public as_event {
public:
    static constexpr as_class_id CLASS_ID = AS_MOUSE_EVENT;
    explicit as_mouse_event(player* owner) : as_event(owner) {}
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }
};

/// MouseEvent, whose CLICK is "click".
as_object* mouse_event_init(player* owner);

}  // namespace qbswf
