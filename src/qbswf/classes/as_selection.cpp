/*
 * Offers scripts a setFocus method that finds a character and sends it the focus event, answering
 * whether one was found.
 */
#include "qbswf/classes/as_selection.h"

#include "qbswf/script/as_environment.h"
#include "qbswf/script/event_id.h"
#include "qbswf/timeline/character.h"

namespace qbswf {
namespace {

void as_selection_setfocus(const fn_call& call) {
    call.result->set_bool(false);
    if (!cast_to<as_selection>(call.this_object) || call.arg_count < 1) return;
    auto* target = cast_to<character>(call.env->find_target(call.arg(0)));
    if (!target) return;
    // Held because the event may run scripts that remove the character while it is still handling
    // it.
    const smart_ptr<character> held = target;
    target->on_event(event_id(event_id::SET_FOCUS));
    call.result->set_bool(true);
}

}  // namespace

as_selection::as_selection(player* owner) : as_object(owner) {
    builtin_member("setFocus", as_selection_setfocus);
}

as_object* selection_init(player* owner) {
    return new as_selection(owner);
}

}  // namespace qbswf
