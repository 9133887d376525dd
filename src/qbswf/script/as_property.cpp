/*
 * Runs a property's getter or setter as a call on the target object, or, for reads, on a plain
 * value. Both accessors are held as values, which the collector's passes walk.
 */
#include "qbswf/script/as_property.h"

#include "qbswf/script/as_function.h"
#include "qbswf/script/call_method.h"

namespace qbswf {

// Whatever is not a function becomes null here, which the tests in `get` rely on.
as_property::as_property(const as_value& getter, const as_value& setter)
    : m_getter(getter.to_function()), m_setter(setter.to_function()) {}

void as_property::get(as_object* target, as_value* out) const {
    if (!m_getter.to_object()) return;
    as_environment env(target ? target->get_player() : nullptr);
    *out = call_with_arguments(m_getter, &env, target, {}, "get");
}

void as_property::get(const as_value& this_value, as_value* out) const {
    if (m_getter.to_object()) *out = call_method(m_getter, nullptr, this_value, 0, 0, "get");
}

void as_property::set(as_object* target, const as_value& value) const {
    as_environment env(target ? target->get_player() : nullptr);
    call_with_arguments(m_setter, &env, target, {&value, 1}, "set");
}

void as_property::this_alive() const {
    m_getter.this_alive();
    m_setter.this_alive();
}

void as_property::clear_refs(visited_set* visited, as_object* target) {
    // A getter that is the target itself becomes undefined, so later reads do nothing.
    m_getter.clear_refs(visited, target);
    m_setter.clear_refs(visited, target);
}

}  // namespace qbswf
