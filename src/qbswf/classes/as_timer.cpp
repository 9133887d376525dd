/*
 * Runs setInterval's timers on the time that the root movie hands to its frame listeners. The
 * global function sorts out its two argument forms and creates a timer, which registers itself
 * with the root; advance() then adds up seconds and calls the function when the interval is
 * reached. clearInterval takes the timer off the listeners again.
 */
#include "qbswf/classes/as_timer.h"

#include "qbswf/script/as_environment.h"
#include "qbswf/script/call_method.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"

namespace qbswf {

as_timer::as_timer(player* owner, const as_value& this_value, const as_value& function, float milliseconds,
                   std::span<const as_value> arguments)
    : as_object(owner), m_interval(milliseconds / 1000.0f), m_this(this_value), m_function(function) {
    for (const as_value& argument : arguments) m_arguments.push_back(argument);
    if (root* movie = get_root()) movie->get_frame_listeners().add(this);
}

void as_timer::advance(float seconds) {
    m_elapsed += seconds;
    if (m_elapsed < m_interval) return;
    // At most one call is made per advance, and the excess is dropped: with 100 ms and steps of
    // 0.04 s, the call comes at 0.12 s and counting restarts from 0.
    m_elapsed = 0;
    const smart_ptr<player> owner = get_player();
    if (!owner) return;
    // Keeps the timer alive through the call, as the script may clear it and let go of it.
    const smart_ptr<as_timer> held = this;
    as_environment environment(owner.get_ptr());
    // Pushed from last to first, so that the first argument ends on top, at the index passed to
    // the call.
    for (int i = m_arguments.size() - 1; i >= 0; --i) environment.push(m_arguments[i]);
    call_method(m_function, &environment, m_this, m_arguments.size(), environment.get_top_index(), "timer");
    environment.drop(m_arguments.size());
}

void as_timer::clear() {
    if (root* movie = get_root()) movie->get_frame_listeners().remove(this);
}

void as_timer::this_alive() {
    // Stops the marking when values refer back to this timer.
    if (!needs_marking()) return;
    as_object::this_alive();
    m_this.this_alive();
    m_function.this_alive();
    for (const as_value& argument : m_arguments) argument.this_alive();
}

void as_timer::clear_refs(visited_set* visited, as_object* target) {
    if (visited->contains(this)) return;
    as_object::clear_refs(visited, target);
    m_this.clear_refs(visited, target);
    m_function.clear_refs(visited, target);
    for (as_value& argument : m_arguments) argument.clear_refs(visited, target);
}

void as_global_setinterval(const fn_call& call) {
    // Set first, so that each early return answers null.
    call.result->set_null();
    as_value this_value;
    as_value function;
    int interval_index = 1;
    if (call.arg(0).is_function()) {
        function = call.arg(0);
    } else {
        this_value = call.arg(0);
        if (as_object* object = this_value.to_object()) {
            as_value member;
            if (object->get_member(qb_string(call.arg(1).to_string()), &member)) function = member;
        }
        interval_index = 2;
    }
    if (!function.is_function() || call.arg_count <= interval_index) return;
    array<as_value> extra;
    // What follows the interval is passed on: setInterval(obj, "tick", 50, 7) has its interval at
    // index 2 and one extra argument, 7.
    for (int i = interval_index + 1; i < call.arg_count; ++i) extra.push_back(call.arg(i));
    const auto milliseconds = static_cast<float>(call.arg(interval_index).to_number());
    call.result->set_as_object(new as_timer(call.get_player(), this_value, function, milliseconds,
                                            std::span<const as_value>(extra.data(), extra.size())));
}

void as_global_clearinterval(const fn_call& call) {
    if (call.arg_count != 1) return;
    if (auto* timer = cast_to<as_timer>(call.arg(0).to_object())) timer->clear();
}

}  // namespace qbswf
