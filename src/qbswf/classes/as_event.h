#pragma once

#include "qbswf/script/as_object.h"

/// The event-name constants of the flash package.
namespace qbswf {

class as_event : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_EVENT;
    explicit as_event(player* owner) : as_object(owner) {}
    bool is(int class_id) const override { return class_id == CLASS_ID || as_object::is(class_id); }
};

/// The flash package's "Events": an object whose hidden member MouseEvent holds CLICK = "click".
as_object* event_init(player* owner);

}  // namespace qbswf
