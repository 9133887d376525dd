#pragma once

#include "qbswf/classes/as_string_methods.h"
#include "qbswf/script/as_object.h"
#include "qbswf/script/as_property.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/interpreter/decoded_actions.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/timeline/sprite_instance.h"

#include <typeinfo>

namespace qbswf {

// The members that the fast lane reads and writes itself, and where a read or a write of one keeps what it found
// until a change of names may lead it elsewhere (`scope_version::of_names`).

/// The own member `name` of a plain object or a clip, when the interpreter's read of it is a copy of its value; null
/// for any other. The types' own records are compared by address: an object of any other class never passes.
inline as_value* member_to_read(as_object* object, const qb_string& name) {
    const std::type_info& type = typeid(*object);
    if (&type == &typeid(as_object)) return object->plain_member(name);
    // A clip's children answer their names before its members do.
    if (&type == &typeid(sprite_instance) &&
        !static_cast<sprite_instance*>(object)->get_display_list().get_character_by_name_i(name))
        return object->plain_member(name);
    return nullptr;
}

/// The same for a write, which copies the value over the member's, once the object has been told of it.
inline as_value* member_to_write(as_object* object, const qb_string& name) {
    const std::type_info& type = typeid(*object);
    if (&type == &typeid(as_object)) return object->plain_member(name);
    // A clip sets its standard members, its properties, itself.
    if (&type == &typeid(sprite_instance) && get_standard_member(name) == M_INVALID_MEMBER)
        return object->plain_member(name);
    return nullptr;
}

/// The look-up that a site makes when what it kept no longer answers, out of the lane's way.
template <bool Writing>
[[gnu::noinline]] as_value* find_member(as_object* object, const qb_string& name, decoded_actions::member_site& site) {
    as_value* const found = Writing ? member_to_write(object, name) : member_to_read(object, name);
    if (found) site = {scope_version::of_names(), object, &name, found};
    return found;
}

/// The member as `member_to_read` or `member_to_write` finds it, or as the site kept it. What a kept member's flags
/// or its object's watches say now is checked again, since changing them moves no name.
template <bool Writing>
as_value* kept_member(as_object* object, const qb_string& name, decoded_actions::member_site& site) {
    if (site.version == scope_version::of_names() && site.object == object && site.name == &name) {
        as_value* const kept = site.value;
        if (kept->is_property() || (kept->get_flags() & as_value::READ_ONLY) || (Writing && object->has_watches()))
            return nullptr;
        return kept;
    }
    return find_member<Writing>(object, name, site);
}

/// The look-up that `reads_text_length` makes when its site kept no answer for the name: whether the texts' built-in
/// member that it names, case-blind as all of them, is the native getter of their length.
[[gnu::noinline]] inline bool find_text_length(const qb_string& name, decoded_actions::member_site& site) {
    as_value entry;
    if (!get_builtin(METHODS_STRING, name, &entry)) return false;
    const as_property* const property = entry.to_property();
    if (!property || native_callback_of(property->getter().to_object()) != string_length) return false;
    site = {scope_version::of_names(), nullptr, &name, nullptr};
    return true;
}

/// Whether reading `name` of a text gives its length in bytes, as the getter would without being called. The tables
/// of built-in methods change only with the names (`scope_version::of_names`), so that the site keeps the answer.
inline bool reads_text_length(const qb_string& name, decoded_actions::member_site& site) {
    if (site.version == scope_version::of_names() && !site.object && site.name == &name) return true;
    return find_text_length(name, site);
}

}  // namespace qbswf
