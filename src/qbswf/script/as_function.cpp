/*
 * Implements the script engine's function objects. The member "prototype" is kept in a link of its
 * own beside the member table, so reads, writes, marking and link cutting handle it here and leave
 * the rest to the base. Sealed natives have no player and turn down writes and watches on
 * themselves and on their prototype object.
 */
#include "qbswf/script/as_function.h"

#include "platform/Numbers.h"

namespace qbswf {
namespace {

bool is_prototype_name(const qb_string& name) {
    return qb_string::stricmp(name.c_str(), "prototype") == 0;
}

/// The prototype object of a shared native: a movie can read it but store nothing in it.
class sealed_object : public as_object {
public:
    sealed_object() : as_object(nullptr) {}

    using as_object::set_member;
    bool set_member(const qb_string&, const as_value&) override { return false; }
    bool watch(const qb_string&, as_function*, const as_value&) override { return false; }
};

class sealed_native : public as_c_function {
public:
    // With no player there is no heap to join, so the prototype object lives by the function's
    // counted link alone.
    explicit sealed_native(as_c_function_ptr callback) : as_c_function(callback, new sealed_object) {}

    using as_c_function::set_member;
    bool set_member(const qb_string&, const as_value&) override { return false; }
    bool watch(const qb_string&, as_function*, const as_value&) override { return false; }
};

}  // namespace

const char* as_function::to_string() {
    char text[50];
    platform::formatTo(text, sizeof text, "<function 0x%p>", static_cast<void*>(this));
    m_text = text;
    return m_text.c_str();
}

bool as_function::set_member(const qb_string& name, const as_value& value) {
    if (!is_prototype_name(name)) return as_object::set_member(name, value);
    // The link is replaced directly, so no watch runs and `notify_set_member` is not called for
    // this name.
    m_prototype_object = value.to_object();
    return true;
}

bool as_function::get_member(const qb_string& name, as_value* out) {
    if (!is_prototype_name(name)) return as_object::get_member(name, out);
    out->set_as_object(m_prototype_object.get_ptr());
    return true;
}

void as_function::clear_refs(visited_set* visited, as_object* target) {
    // The base call records this object as visited, so the test must come first; after it, the
    // prototype link would never be followed.
    if (visited->contains(this)) return;
    as_object::clear_refs(visited, target);
    clear_link(m_prototype_object, visited, target);
}

void as_function::this_alive() {
    if (!needs_marking()) return;
    as_object::this_alive();
    // Reached only while this object is being marked; the prototype object then joins the waiting
    // list.
    if (m_prototype_object) m_prototype_object->this_alive();
}

as_value as_c_function::make_sealed(as_c_function_ptr callback) {
    return new sealed_native(callback);
}

as_c_function_ptr native_callback_of(const as_object* function) {
    const as_c_function* native = cast_to<as_c_function>(function);
    return native ? native->get_callback() : nullptr;
}

}  // namespace qbswf
