/*
 * Connects a clip to its scripts: it resolves member names, finds and runs event handlers, and
 * supplies the environment in which paths and calls are evaluated. Reads try children, inherited
 * members, built-in methods and standard properties in that order. Writes to handler names raise
 * flags that advance() and the mouse code test in place of a lookup. The marking and clearing at
 * the end follow the references that the clip holds, so a new counted field has to be considered
 * there too.
 */
#include "qbswf/base/log.h"
#include "qbswf/classes/as_color_transform.h"
#include "qbswf/classes/as_matrix.h"
#include "qbswf/classes/as_transform.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <cstdio>

namespace qbswf {
namespace {

bool is_mouse_handler_name(const qb_string& name) {
    static constexpr const char* HANDLERS[] = {"onKeyPress", "onRelease",        "onDragOver", "onDragOut",
                                               "onPress",    "onReleaseOutside", "onRollout",  "onRollover"};
    // The prefix is compared exactly and rules out other names cheaply; the rest ignores case. So
    // "onpress" matches and "OnPress" does not.
    return name.view().starts_with("on") &&
           std::any_of(std::begin(HANDLERS), std::end(HANDLERS),
                       [&](const char* handler) { return qb_string::stricmp(name.c_str(), handler) == 0; });
}

}  // namespace

bool sprite_instance::get_member(const qb_string& name, as_value* out) {
    // A child hides whatever member has its name, so find_handler() must rule out such a child
    // before it keeps a member.
    if (character* child = m_display_list.get_character_by_name_i(name)) {
        out->set_as_object(child);
        return true;
    }
    if (character::get_member(name, out) || get_builtin(METHODS_MOVIECLIP, name, out)) return true;

    switch (get_standard_member(name)) {
    // Scripts count from 1, so a play head on frame 0 reads as 1.
    case M_CURRENTFRAME: out->set_int(m_current_frame + 1); break;
    case M_TOTALFRAMES: out->set_int(get_frame_count()); break;
    case M_FRAMESLOADED: out->set_int(get_loading_frame()); break;
    case M_ENABLED: out->set_bool(m_enabled); break;
    case M_TRANSFORM: {
        as_transform* transform = get_transform();
        transform->init();
        out->set_as_object(transform);
        break;
    }
    default: return false;
    }
    return true;
}

bool sprite_instance::set_member(const qb_string& name, const as_value& value) {
    switch (get_standard_member(name)) {
    case M_ENABLED: m_enabled = value.to_bool(); return true;
    case M_TRANSFORM: {
        auto* given = cast_to<as_transform>(value.to_object());
        // Any other value is dropped, but the name still counts as handled and does not become an
        // ordinary member.
        if (!given) return true;
        const smart_ptr<as_transform> own = get_transform();
        given->copy_to(own.get_ptr());
        // The clip keeps its own Transform object and only takes over the contents of the given
        // one. Setting the target after the copy ties that object to this clip, whatever the copy
        // brought along.
        own->set_target(this);
        as_value member;
        // The copied parts take effect on the clip only here. Each is skipped on its own when it
        // is absent or of another type, which leaves that part of the clip as it was.
        if (own->get_member("matrix", &member)) {
            if (auto* m = cast_to<as_matrix>(member.to_object())) set_matrix(m->m_matrix);
        }
        if (own->get_member("colorTransform", &member)) {
            if (auto* cx = cast_to<as_color_transform>(member.to_object())) set_cxform(cx->m_transform);
        }
        return true;
    }
    default: return character::set_member(name, value);
    }
}

// The value is not looked at, so assigning null raises a flag as well. Nothing here lowers one
// again: a raised flag means that a handler may exist, and the lookup decides.
void sprite_instance::notify_set_member(const qb_string& name, const as_value&) {
    if (name.view() == "onEnterFrame") {
        m_has_enter_frame_handler = true;
        notify_need_advance();
    } else if (is_mouse_handler_name(name)) {
        m_has_mouse_handler = true;
    }
}

void sprite_instance::enumerate(as_environment* env) {
    character::enumerate(env);
    for (const smart_ptr<character>& child : m_display_list) {
        if (!child->get_name().empty()) env->push(child->get_name());
    }
}

bool sprite_instance::find_handler(const qb_string& name, as_value* out) {
    // Names are compared by address, not by text, so another string with the same letters takes
    // the full lookup. The version is tested before the pointer is followed, because the member
    // may have moved once names have changed. An empty entry has a null name, which no address
    // equals, so its null value is not read.
    if (m_kept_handler.version == scope_version::of_names() && m_kept_handler.name == &name &&
        !m_kept_handler.value->is_property()) {
        *out = *m_kept_handler.value;
        return true;
    }
    if (!get_member(name, out)) return false;
    // An own member that no child's name stands before, and that is read as it lies.
    if (!out->is_property() && !m_display_list.get_character_by_name_i(name)) {
        if (as_value* own = plain_member(name)) m_kept_handler = {scope_version::of_names(), &name, own};
    }
    return true;
}

bool sprite_instance::on_event(const event_id& event) {
    const hold held(this);
    return run_handler(event);
}

// The handler is copied into a local value, so it survives a script that overwrites or deletes the
// member while it runs. True means that a handler was found, and says nothing about what it
// returned.
bool sprite_instance::run_handler(const event_id& event) {
    const qb_string& name = event.get_function_name();
    as_value handler;
    if (!find_handler(name, &handler)) return false;
    std::span<const as_value> arguments;
    if (event.arguments) arguments = {event.arguments->begin(), event.arguments->end()};
    call_with_arguments(handler, get_environment(), this, arguments, name.c_str());
    return true;
}

as_transform* sprite_instance::get_transform() {
    if (!m_transform) m_transform = new as_transform(get_player(), this);
    return m_transform.get_ptr();
}

as_environment* sprite_instance::get_environment() {
    if (!m_environment) m_environment = std::make_unique<as_environment>(get_player());
    // Tested at every call, not just on creation: an environment that has no target gets one as
    // soon as there is a player. Without a player it is returned with no target.
    if (!m_environment->get_target_object()) [[unlikely]] {
        // The target is a cycle that only the collector can break, so it must be watching.
        if (player* owner = get_player()) {
            owner->return_to_heap(this);
            m_environment->set_target(this);
        }
    }
    return m_environment.get();
}

qb_string sprite_instance::call_method(const char* name, const as_value* arguments, int count) {
    const hold held(this);
    return qbswf::call_method(get_environment(), this, name, arguments, count);
}

qb_string sprite_instance::call_method_args(const char* name, const char* format, va_list arguments) {
    const hold held(this);
    return call_method_parsed(get_environment(), this, name, format, arguments);
}

template <class Text>
void sprite_instance::set_text_variable(const char* path, const Text* text) {
    // A null path or text is logged and changes nothing. The path is tested first because the
    // second message prints it.
    if (!path) return log_error("error: NULL path_to_var passed to set_variable()\n");
    if (!text) return log_error("error: NULL passed to set_variable('%s', NULL)\n", path);
    const hold held(this);
    get_environment()->set_variable(path, as_value(text));
}

void sprite_instance::set_variable(const char* path, const char* text) {
    set_text_variable(path, text);
}

void sprite_instance::set_variable(const char* path, const wchar_t* text) {
    set_text_variable(path, text);
}

qb_string sprite_instance::get_variable(const char* path) {
    const hold held(this);
    qb_string scratch;
    // The returned string is built before the scratch buffer and the hold are destroyed, so it may
    // be read from either.
    return get_environment()->get_variable(path).to_string(scratch);
}

void sprite_instance::this_alive() {
    // Children, environment and transform can lead back to this clip; the test ends the walk when
    // it comes round again.
    if (!needs_marking()) return;
    character::this_alive();
    for (const smart_ptr<character>& child : m_display_list) child->this_alive();
    if (m_environment) m_environment->this_alive();
    for (const auto& [frame, script] : m_frame_scripts) {
        // add_script() stores what it is given, so an entry can be null.
        if (script) script->this_alive();
    }
    if (m_transform) m_transform->this_alive();
    if (m_canvas) m_canvas->this_alive();
}

void sprite_instance::clear_refs(visited_set* visited, as_object* target) {
    // The same cycles are cut here by the set of visited objects.
    if (visited->contains(this)) return;
    character::clear_refs(visited, target);
    m_display_list.clear_refs(visited, target);
    if (m_environment) m_environment->clear_refs(visited, target);
    for (auto& [frame, script] : m_frame_scripts) clear_link(script, visited, target);
    clear_link(m_pending_frame_script, visited, target);
    clear_link(m_transform, visited, target);
    clear_link(m_canvas, visited, target);
}

void sprite_instance::dump(qb_string& indent) {
    std::printf("%s*** movieclip 0x%p ***\n", indent.c_str(), static_cast<void*>(this));
    qb_string inner = indent + "  ";
    character::dump(inner);
    m_display_list.dump(inner);
}

}  // namespace qbswf
