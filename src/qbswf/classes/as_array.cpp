/*
 * Keeps a script array's elements in a dense vector beside the named members of an ordinary
 * object. Both push and the named set_member lead to the indexed set_member, where grow_to
 * enforces the length limit and charges the script budget. Names that aren't indices go to the
 * base object, and the collector's walks cover its members as well as the elements.
 */
#include "qbswf/classes/as_array.h"

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/script_budget.h"

#include <algorithm>

namespace qbswf {

as_array::as_array(player* owner) : as_object(owner) {
    set_ctor(as_c_function::make_sealed(as_global_array_ctor));
}

bool as_array::grow_to(int length) {
    if (length > MAX_LENGTH) {
        log_error("error: an array can't have more than %d elements\n", MAX_LENGTH);
        return false;
    }
    // Never shrinks, and charges only the difference: going from 3 elements to 10 pays for 7.
    if (length <= size()) return true;
    if (!script_budget::pay_for_elements(length - size())) return false;
    m_elements.resize(length);
    return true;
}

bool as_array::push(const as_value& value) {
    // Copying comes before size() is read, because a getter behind the value may change the
    // length.
    if (value.get_property_target()) return push(as_value(value));
    return set_member(size(), value);
}

void as_array::pop(as_value* out) {
    if (m_elements.empty()) return;
    *out = m_elements.back();
    m_elements.pop_back();
}

qb_string as_array::join(const qb_string& separator) const {
    qb_string text;
    if (!script_budget::pay_for_elements(size())) return text;
    for (int i = 0; i < size(); ++i) {
        if (i > 0) text += separator;
        text += m_elements[i].to_qb_string();
    }
    return text;
}

bool as_array::is_index(const qb_string& name) {
    return name.view().find_first_not_of("0123456789") == name.view().npos;
}

const char* as_array::to_string() {
    // The returned pointer refers to m_text, so the next call on the same array invalidates it.
    m_text = join(",");
    return m_text.c_str();
}

bool as_array::set_member(const qb_string& name, const as_value& value) {
    // An index that is refused still becomes an ordinary member: "2000000" is over the limit, so
    // it is stored by name.
    if (is_index(name) && set_member(platform::parseInt(name.c_str()), value)) return true;
    return as_object::set_member(name, value);
}

bool as_array::get_member(const qb_string& name, as_value* out) {
    // Built-ins come first, so a script's member of the same name doesn't hide them. Ordinary
    // members in turn come before elements.
    if (get_builtin(METHODS_ARRAY, name, out)) {
        out->set_property_target(this);
        return true;
    }
    return as_object::get_member(name, out) || (is_index(name) && get_member(platform::parseInt(name.c_str()), out));
}

bool as_array::set_member(int index, const as_value& value) {
    if (index < 0) return false;
    // Copied first: the value may be one of the elements, or have a getter that changes them.
    const as_value element(value);
    // Clamping before adding 1 keeps the largest int from overflowing; the result is still one
    // over the limit, so grow_to refuses it.
    if (!grow_to(std::min(index, MAX_LENGTH) + 1)) return false;
    m_elements[index] = element;
    return true;
}

bool as_array::get_member(int index, as_value* out) {
    if (index < 0 || index >= size()) return false;
    *out = m_elements[index];
    return true;
}

void as_array::enumerate(as_environment* env) {
    as_object::enumerate(env);
    // When the budget can't pay, the named members are already on the stack and only the indices
    // are left out.
    if (!script_budget::pay_for_elements(size())) return;
    for (int index = 0; index < size(); ++index) env->push(index);
}

void as_array::clear_refs(visited_set* visited, as_object* target) {
    // An array may contain itself, directly or through other objects, so the walk has to stop at
    // one it has visited.
    if (visited->contains(this)) return;
    as_object::clear_refs(visited, target);
    for (as_value& element : m_elements) element.clear_refs(visited, target);
}

void as_array::this_alive() {
    if (!needs_marking()) return;
    as_object::this_alive();
    for (const as_value& element : m_elements) element.this_alive();
}

}  // namespace qbswf
