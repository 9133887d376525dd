/*
 * Lets a script object broadcast messages to a list of listeners. Initializing an object stores
 * the list in its `_listeners` member, and the add, remove and send functions look it up there at
 * each call. A message sent while the same list is delivering waits in a bounded queue, which the
 * outer broadcast works through in order, so one list's deliveries don't nest.
 */
#include "qbswf/classes/as_broadcaster.h"

#include "qbswf/base/log.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"

#include <cstdlib>
#include <utility>

namespace qbswf {
namespace {

// Null when there is no object or no such member, which a script can cause by calling these
// functions on something else; the callers then do nothing.
as_listener* listeners_of(const fn_call& call) {
    if (!call.this_object) return nullptr;
    as_value list;
    if (!call.this_object->get_member("_listeners", &list)) return nullptr;
    return cast_to<as_listener>(list.to_object());
}

}  // namespace

// Answers true for every name and never asks the base object, so ordinary members can't be read
// through here.
bool as_listener::get_member(const qb_string& name, as_value* out) {
    if (qb_string::stricmp(name.c_str(), "length") == 0)
        out->set_int(m_listeners.size());
    else
        out->set_as_object(m_listeners[name]);
    return true;
}

bool as_listener::get_member(int index, as_value* out) {
    out->set_as_object(m_listeners[index]);
    return true;
}

// Needs at least one value: the first is the message's name, the rest are its arguments.
void as_listener::deliver(as_environment* env, const as_value* values, int count) {
    qb_string scratch;
    const qb_string name = values[0].to_qb_string();
    // Pushed last to first, which leaves the first argument on top, where the call's first index
    // points. For a name and two arguments, values[2] goes first, then values[1].
    for (int i = count - 1; i >= 1; --i) env->push(values[i]);
    as_value result;
    const fn_call call{&result, nullptr, nullptr, env, count - 1, env->get_top_index(), "broadcastMessage"};
    m_listeners.notify(name, call);
    env->drop(count - 1);
}

void as_listener::broadcast(const fn_call& call) {
    // Copied because a queued message outlives the call that its arguments came with.
    array<as_value> values;
    for (int i = 0; i < call.arg_count; ++i) values.push_back(call.arg(i));
    // A broadcast without arguments still needs a name for deliver to read.
    if (values.empty()) values.push_back(as_value());
    if (m_busy) {
        if (m_pending.size() < MAX_PENDING) return m_pending.push(values);
        // The flag is set at the first drop, so a flood of messages doesn't flood the log.
        if (!std::exchange(m_dropped_logged, true)) {
            log_error("error: a broadcaster has %d messages waiting; the next are dropped\n", MAX_PENDING);
        }
        return;
    }
    // A listener may replace `_listeners` and release the last other reference; this one keeps the
    // queue and flags valid until the end.
    const smart_ptr<as_listener> held = this;
    m_busy = true;
    deliver(call.env, values.data(), values.size());
    // Once the script's budget is spent, the remaining messages are discarded below, so that none
    // is left over for a later broadcast.
    while (m_pending.size() > 0 && !script_budget::running_is_spent()) {
        // The message leaves the queue only after its delivery. Until then it takes up one of the
        // MAX_PENDING places, and this_alive still reaches its values.
        const array<as_value> next = m_pending.front();
        deliver(call.env, next.data(), next.size());
        m_pending.pop();
    }
    while (m_pending.size() > 0) m_pending.pop();
    m_busy = false;
}

void as_listener::this_alive() {
    if (!needs_marking()) return;
    as_object::this_alive();
    // Only the waiting messages: the listeners themselves are held weakly.
    m_pending.for_each([](const array<as_value>& values) {
        for (const as_value& value : values) value.this_alive();
    });
}

void as_listener::clear_refs(visited_set* visited, as_object* target) {
    if (visited->contains(this)) return;
    as_object::clear_refs(visited, target);
    m_pending.for_each([&](array<as_value>& values) {
        for (as_value& value : values) value.clear_refs(visited, target);
    });
}

as_object* broadcaster_init(player* owner) {
    auto* broadcaster = new as_object(owner);
    broadcaster->builtin_member("initialize", as_broadcaster_initialize);
    return broadcaster;
}

void as_broadcaster_initialize(const fn_call& call) {
    as_object* object = call.arg_count == 1 ? call.arg(0).to_object() : nullptr;
    if (!object) return;
    player* owner = call.get_player();
    // A second call installs a new list, so listeners added before it no longer hear the object.
    object->set_member("_listeners", as_value(new as_listener(owner)));
    object->set_member("addListener", as_value(new as_c_function(owner, as_broadcast_addlistener)));
    object->set_member("removeListener", as_value(new as_c_function(owner, as_broadcast_removelistener)));
    object->set_member("broadcastMessage", as_value(new as_c_function(owner, as_broadcast_sendmessage)));
}

void as_broadcast_addlistener(const fn_call& call) {
    if (as_listener* list = listeners_of(call)) list->add(call.arg(0).to_object());
}

void as_broadcast_removelistener(const fn_call& call) {
    if (as_listener* list = listeners_of(call)) list->remove(call.arg(0).to_object());
}

void as_broadcast_sendmessage(const fn_call& call) {
    if (const smart_ptr<as_listener> list = listeners_of(call)) list->broadcast(call);
}

}  // namespace qbswf
