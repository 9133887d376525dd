/*
 * Makes the object from which scripts read the name of the click event, interned by the player
 * when there is one.
 */
#include "qbswf/classes/as_mouse_event.h"

#include "qbswf/script/as_environment.h"
#include "qbswf/timeline/player.h"

namespace qbswf {

as_object* mouse_event_init(player* owner) {
    auto* mouse = new as_mouse_event(owner);
    mouse->builtin_member("CLICK", as_value(owner ? owner->intern("click") : get_static_string("click")));
    return mouse;
}

}  // namespace qbswf
