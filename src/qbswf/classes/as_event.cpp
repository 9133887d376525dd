#include "qbswf/classes/as_event.h"

#include "qbswf/classes/as_mouse_event.h"

namespace qbswf {

as_object* event_init(player* owner) {
    auto* events = new as_event(owner);
    events->builtin_member("MouseEvent", as_value(mouse_event_init(owner)));
    return events;
}

}  // namespace qbswf
