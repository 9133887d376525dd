#pragma once

#include "qbswf/base/array.h"
#include "qbswf/script/as_object.h"

#include <span>

/// setInterval's timers.
namespace qbswf {

struct fn_call;

/// Calls a function every so many milliseconds of the root's time, until cleared.
class as_timer : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_TIMER;
    as_timer(player* owner, const as_value& this_value, const as_value& function, float milliseconds,
             std::span<const as_value> arguments);
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }

    void advance(float seconds) override;
    /// Stops the calls.
    void clear();

    void this_alive() override;
    void clear_refs(visited_set* visited, as_object* target) override;

private:
    float m_interval;
    as_value m_this;
    as_value m_function;
    float m_elapsed = 0;
    array<as_value> m_arguments;
};

/// setInterval(function, milliseconds, arguments...) or setInterval(object, method name, milliseconds, arguments...):
/// the timer, or null.
void as_global_setinterval(const fn_call& call);
void as_global_clearinterval(const fn_call& call);

}  // namespace qbswf
