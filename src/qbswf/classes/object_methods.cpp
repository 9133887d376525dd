/*
 * Implements the methods that scripts can call on objects: adding getter and setter properties,
 * tying a class to an exported resource, testing for members and watching them. Most check the
 * receiver and argument count, then pass the work to the object and answer with a boolean that
 * tells whether it was accepted.
 */
#include "qbswf/classes/object_methods.h"

#include "qbswf/base/log.h"
#include "qbswf/script/as_function.h"
#include "qbswf/swf/character_def.h"
#include "qbswf/timeline/character.h"

namespace qbswf {

void as_global_object_ctor(const fn_call& call) {
    call.result->set_as_object(new as_object(call.get_player()));
}

void as_object_addproperty(const fn_call& call) {
    const bool accepted = call.this_object && call.arg_count == 3;
    // The second and third arguments become the getter and setter of one property value.
    if (accepted) call.this_object->builtin_member(call.arg(0).to_qb_string(), as_value(call.arg(1), call.arg(2)));
    call.result->set_bool(accepted);
}

void as_object_registerclass(const fn_call& call) {
    // Every early return below leaves this false in place.
    call.result->set_bool(false);
    if (!call.this_object || call.arg_count != 2) return;

    character* target = call.env->get_target();
    character_def* definition = target ? target->find_exported_resource(call.arg(0).to_qb_string()) : nullptr;
    if (!definition) return log_error("can't find exported resource '%.*s'\n", LOG_TEXT, call.arg(0).to_string());
    if (!call.arg(1).is_function()) return;
    definition->set_registered_class_constructor(call.arg(1));
    call.result->set_bool(true);
}

void as_object_hasownproperty(const fn_call& call) {
    // Looks in the object's own member table, so the answer takes no account of inherited members.
    call.result->set_bool(call.this_object && call.arg_count == 1 &&
                          call.this_object->get_members().contains(&call.arg(0).to_qb_string()));
}

void as_object_watch(const fn_call& call) {
    // The third argument is optional and is handed along to the watcher.
    call.result->set_bool(call.this_object && call.arg_count >= 2 &&
                          call.this_object->watch(call.arg(0).to_qb_string(), call.arg(1).to_function(), call.arg(2)));
}

void as_object_unwatch(const fn_call& call) {
    call.result->set_bool(call.this_object && call.arg_count == 1 &&
                          call.this_object->unwatch(call.arg(0).to_qb_string()));
}

void as_object_add_event_listener(const fn_call&) {}

void as_object_dump(const fn_call& call) {
    if (call.this_object) call.this_object->dump();
}

}  // namespace qbswf
