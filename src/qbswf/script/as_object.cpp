/*
 * Implements script objects: reads try the built-in methods, the own table and then the prototype,
 * while writes go to a property's setter or run a watch before they store. Setters, watches and
 * event handlers run script in the middle of an operation, so several methods copy names, values
 * or whole tables first. Changes to the members or links advance `scope_version`, which outdates
 * remembered look-ups. Collection works through `needs_marking` and `this_alive`, which share one
 * work list per thread, and `clear_refs` cuts links to a target with the help of a visited set.
 */
#include "qbswf/script/as_object.h"

#include "qbswf/base/permanent_string.h"
#include "qbswf/classes/object_methods.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/event_id.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace qbswf {
namespace {

/// Ends a walk along prototypes that form a cycle.
constexpr int MAX_PROTOTYPE_DEPTH = 256;
constexpr int BUILTIN_MEMBER_ESTIMATE = 32;

/// Counts the prototypes that the current walk has entered. They answer through virtual calls, so no loop can.
class prototype_step {
public:
    prototype_step() { ++s_depth; }
    ~prototype_step() { --s_depth; }
    // The constructor has already counted this step, so 256 nested steps pass and the 257th is
    // refused.
    bool is_allowed() const { return s_depth <= MAX_PROTOTYPE_DEPTH; }

private:
    // Shared by `get_member`, `is_instance_of` and `dump`, so a walk that starts inside another
    // counts on from its depth.
    static inline int s_depth = 0;
};

/// The members in table order, safe to walk while setters and watches change the table.
array<as_object::member_table::entry> snapshot_of(const as_object::member_table& members) {
    array<as_object::member_table::entry> snapshot;
    snapshot.reserve(members.size());
    for (const auto& member : members) snapshot.push_back(member);
    return snapshot;
}

/// Where the first segment of a target path ends, or null.
const char* find_separator(const char* path) {
    // A slash anywhere wins over a dot: "a.b/c" has "a.b" as its first segment. A dot followed by
    // another dot does not separate, so ".." stays whole.
    if (const char* slash = std::strchr(path, '/')) return slash;
    const char* dot = std::strchr(path, '.');
    return dot && dot[1] != '.' ? dot : nullptr;
}

/// One line of a dump for a member that holds an object, by the object's kind.
void dump_object_member(const char* indent, const char* name, const as_object& object) {
    const void* address = &object;
    // The specific script kinds are tested before AS_FUNCTION, the general kind, which would
    // otherwise claim any of them that answers to it too.
    if (object.is(AS_S_FUNCTION)) {
        std::printf("%s%s: <as_s_function 0x%p>\n", indent, name, address);
    } else if (object.is(AS_3_FUNCTION)) {
        std::printf("%s%s: <as_3_function 0x%p>\n", indent, name, address);
    } else if (object.is(AS_FUNCTION)) {
        std::printf("%s%s: <as_c_function 0x%p>\n", indent, name, address);
    } else {
        std::printf("%s%s: <as_object 0x%p>\n", indent, name, address);
    }
}

}  // namespace

const qb_string& intern_string(player* owner, const qb_string& text) {
    // A text that is already permanent comes back as the very same reference, without a look-up.
    if (!owner) return get_static_string(text);
    return text.is_permanent() ? text : owner->intern(text);
}

as_object::as_object(player* owner) : m_player(owner) {
    if (owner) owner->add_to_heap(this);
}

// A look-up that found this object, or went through it, must not be taken for one of a successor at its address.
as_object::~as_object() {
    scope_version::advance();
}

double as_object::to_number() {
    double number = 0;
    return string_to_number(&number, to_string()) ? number : std::numeric_limits<double>::quiet_NaN();
}

bool as_object::get_member(const qb_string& name, as_value* out) {
    // A built-in method wins over an own member of the same name, even one that a script has
    // stored.
    if (get_builtin(METHODS_OBJECT, name, out)) return true;
    if (!m_members.get(&name, out)) {
        if (!m_prototype) return false;
        const prototype_step step;
        if (!step.is_allowed() || !m_prototype->get_member(name, out)) return false;
    }
    // A property found through the prototype was bound to the prototype by the inner call. Binding
    // it again on the way out leaves it bound to the object that was first asked.
    if (out->is_property()) out->set_property_target(this);
    return true;
}

bool as_object::set_member(const qb_string& name, const as_value& value) {
    // Only an own property diverts the write. A property that just the prototype has is hidden by
    // a new own member instead.
    if (const as_value* stored = m_members.lookup(&name); stored && stored->is_property()) {
        as_value property;
        // Reading through `get_member` gives a copy bound to this object, so the setter gets the
        // right target and may change the table while it runs.
        if (get_member(name, &property)) property.set_property(value);
    } else if (m_watches || value.is_property()) {
        // Script code is about to run, and may change whatever the two arguments refer to.
        const qb_string& lasting_name = intern_string(get_player(), name);
        const as_value lasting_value(value);
        run_watch(lasting_name, lasting_value);
        store_member(lasting_name, lasting_value);
    } else {
        store_member(name, value);
    }
    // True even when the member is read-only and the old value stayed.
    return true;
}

qb_string* as_object::own_text_member(const qb_string& name) {
    as_value builtin;
    if (m_watches || get_builtin(METHODS_OBJECT, name, &builtin)) return nullptr;
    as_value* stored = m_members.lookup(&name);
    return stored && !(stored->get_flags() & as_value::READ_ONLY) ? stored->owned_text() : nullptr;
}

as_value* as_object::plain_member(const qb_string& name) {
    if (m_watches || get_builtin(METHODS_OBJECT, name, nullptr)) return nullptr;
    as_value* stored = m_members.lookup(&name);
    // The result points into the member table, so it must not be kept across anything that can add
    // members, resize the table or clear it.
    return stored && !stored->is_property() && !(stored->get_flags() & as_value::READ_ONLY) ? stored : nullptr;
}

void as_object::own_text_grown(const qb_string& name) {
    as_value* stored = m_members.lookup(&name);
    if (!stored) return;
    // The text has already grown in place, so here the notice follows the change, unlike in
    // `store_member`.
    notify_set_member(name, *stored);
    scope_version::value_stored();
}

void as_object::run_watch(const qb_string& name, const as_value& value) {
    const as_watch* entry = m_watches ? m_watches->lookup(name) : nullptr;
    if (!entry) return;
    const as_value* old_value = m_members.lookup(&name);
    // The arguments are copies, so the callback can change or remove the member without disturbing
    // them. A member that does not exist yet gives a default `as_value` as its old value.
    const as_value arguments[] = {name, old_value ? *old_value : as_value(), value, entry->user_value};
    as_environment env(get_player());
    call_with_arguments(entry->function, &env, this, arguments, name.c_str());
}

void as_object::store_member(const qb_string& name, const as_value& value) {
    // The notice comes before the look-up because an override may change the table, which could
    // leave an earlier pointer stale.
    notify_set_member(name, value);
    as_value* stored = m_members.lookup(&name);
    if (!stored) {
        // A new member can hide one that an earlier look-up found elsewhere, so remembered
        // look-ups must go; overwriting a value needs only the lighter `value_stored`.
        scope_version::advance();
        // The table keeps a pointer to the name, so the key must be the permanent copy and not the
        // caller's string.
        m_members.add(&intern_string(get_player(), name), value);
    } else {
        scope_version::value_stored();
        if (!(stored->get_flags() & as_value::READ_ONLY)) *stored = value;
    }
}

void as_object::builtin_member(const qb_string& name, as_value value) {
    value.set_flags(value.get_flags() | as_value::DONT_ENUM);
    set_member(name, value);
}

void as_object::builtin_member(const qb_string& name, as_c_function_ptr native) {
    builtin_member(name, new as_c_function(get_player(), native));
}

void as_object::reserve_builtin_members() {
    // The members move.
    scope_version::advance();
    // The estimate is a minimum, with half as much again for room: an empty table gets 32 * 3 / 2
    // = 48, one with 40 members gets 60.
    m_members.set_raw_capacity(std::max(m_members.size(), BUILTIN_MEMBER_ESTIMATE) * 3 / 2);
}

void as_object::clear_script_state() {
    // The link to the player and the collection stamp are kept, so the object stays in the same
    // heap.
    scope_version::advance();
    m_members.clear();
    m_watches.reset();
    m_constructor = as_value();
    m_prototype = nullptr;
    m_bound_this = nullptr;
}

bool as_object::on_event(const event_id& event) {
    const qb_string& name = event.get_function_name();
    as_value handler;
    if (name.empty() || !get_member(name, &handler)) return false;
    as_environment env(get_player());
    call_with_arguments(handler, &env, this, event.arguments ? *event.arguments : std::span<const as_value>());
    // True means that a member of that name was found, whatever kind of value it holds.
    return true;
}

void as_object::enumerate(as_environment* env) {
    // Covers own members only. Those of a class show up because `create_proto` has copied them
    // into the object.
    for (const auto& [name, value] : m_members) {
        if (!(value.get_flags() & as_value::DONT_ENUM)) env->stack.push_permanent(*name);
    }
}

bool as_object::watch(const qb_string& name, as_function* callback, const as_value& user_value) {
    if (!callback) return false;
    // Once made, the table stays until `clear_script_state`, even if `unwatch` empties it. From
    // then on `own_text_member` and `plain_member` answer null for every name.
    if (!m_watches) m_watches = std::make_unique<stringi_hash<as_watch>>();
    m_watches->set(name, {callback, user_value});
    return true;
}

bool as_object::unwatch(const qb_string& name) {
    if (!m_watches || !m_watches->contains(name)) return false;
    m_watches->erase(name);
    return true;
}

void as_object::copy_to(as_object* target) {
    if (!target) return;
    // Writing through `set_member` lets the target's own setters, watches and overrides apply.
    for (const auto& [name, value] : snapshot_of(m_members)) target->set_member(*name, value);
}

root* as_object::get_root() const {
    player* owner = get_player();
    return owner ? owner->get_root() : nullptr;
}

as_object* as_object::get_global() const {
    player* owner = get_player();
    return owner ? owner->get_global() : nullptr;
}

bool as_object::get_ctor(as_value* out) const {
    if (!has_ctor()) return false;
    *out = m_constructor;
    return true;
}

as_object* as_object::create_proto(const as_value& constructor) {
    // The counted link keeps the new prototype alive while `inherit_members` runs script code that
    // might replace it on this object.
    const smart_ptr<as_object> prototype = new as_object(get_player());
    prototype->m_bound_this = m_bound_this;
    set_proto(prototype.get_ptr());

    as_value class_prototype;
    if (as_object* function = constructor.to_object()) function->get_member("prototype", &class_prototype);
    if (as_object* source = class_prototype.to_object()) {
        inherit_members(*source);
        // The new prototype takes over the constructor of the class prototype, which is how
        // `is_instance_of` climbs to the base class. If B.prototype was itself made an instance of
        // A, an object made by B has B as its constructor and its prototype has A.
        source->get_ctor(&prototype->m_constructor);
    }
    set_ctor(constructor);
    return m_prototype.get_ptr();
}

void as_object::inherit_members(as_object& prototype) {
    // Taken before the copy, which overwrites members of the same name. With an own x of 1 and a
    // prototype x of 5, the copy stores 5 and the loop below puts 1 back.
    const auto own_members = snapshot_of(m_members);
    prototype.copy_to(this);
    for (const auto& [name, own_value] : own_members) {
        as_value current;
        // Where the prototype brought a property, the own plain value goes through its setter and
        // the property stays. Other members are written back only if they differ, which spares
        // needless watch calls.
        if (get_member(*name, &current) && current.is_property() && !own_value.is_property()) {
            current.set_property(own_value);
        } else if (current != own_value) {
            set_member(*name, own_value);
        }
    }
}

bool as_object::is_instance_of(const as_function* constructor) const {
    if (!constructor) return false;
    const as_function* own = m_constructor.to_function();
    // An object without a constructor function counts as made by the native Object constructor.
    const as_c_function_ptr own_native = own ? native_callback_of(own) : as_global_object_ctor;
    if (constructor->is(AS_S_FUNCTION) && own == constructor) return true;
    // Natives are compared by callback, because separate function objects can wrap the same one;
    // script functions must be the same object.
    if (own_native && own_native == native_callback_of(constructor)) return true;

    const prototype_step step;
    return m_prototype && step.is_allowed() && m_prototype->is_instance_of(constructor);
}

as_object* as_object::find_target(const char* path) {
    as_object* object = this;
    as_value holder;
    while (object && *path != '\0') {
        // Only a slash where a segment would begin gets here, since the one after a segment is
        // skipped with it. In "/a/b" the first slash moves to the root movie, then "a" and "b" are
        // looked up in turn.
        if (*path == '/') {
            root* movie = object->get_root();
            object = movie ? movie->get_root_movie() : nullptr;
            ++path;
            continue;
        }
        const char* separator = find_separator(path);
        const char* end = separator ? separator : path + std::strlen(path);
        // "this" in a path names the object that the path starts from, as it does in a script.
        if (end - path == 4 && std::strncmp(path, "this", 4) == 0) {
            path = separator ? separator + 1 : end;
            continue;
        }
        as_value member;
        object->get_member(qb_string(path, static_cast<int>(end - path)), &member);
        // A missing member leaves `member` without an object, so the loop ends and the result is
        // null.
        object = member.to_object();
        // `member` goes away at the end of this pass, so `holder` takes over the reference that
        // keeps the object alive for the next look-up.
        holder.set_as_object(object);
        path = separator ? separator + 1 : end;
    }
    return object;
}

as_object* as_object::find_target(const as_value& path_or_object) {
    return path_or_object.is_string() ? find_target(path_or_object.to_string()) : path_or_object.to_object();
}

void as_object::stamp_alive() {
    if (const player* owner = get_player()) m_stamp = owner->get_garbage_stamp();
}

namespace {

/// Marking takes objects from a list rather than following links on the stack, so that no chain of objects can
/// exhaust it: an object met while another is being marked waits on the list.
struct marking_work {
    // Objects met but not yet marked. `running` tells the outermost call, which empties the list,
    // from the nested ones, which only add to it.
    std::vector<as_object*> waiting;
    as_object* current = nullptr;
    bool running = false;
};
thread_local marking_work s_marking;

}  // namespace

// The outermost call puts its object on the list and works until the list is empty, then answers
// false because the marking is done. Inside the loop only the current object gets true. If A and B
// link to each other, A is taken and stamped, its link puts B on the list, and B then finds A
// already stamped.
bool as_object::needs_marking() {
    const player* owner = get_player();
    if (!owner || m_stamp == owner->get_garbage_stamp()) return false;
    // Each level of an override asks in turn before the innermost one stamps the object.
    if (this == s_marking.current) return true;
    // An object reached by several links waits on the list just once.
    if (m_mark_waiting) return false;
    m_mark_waiting = true;
    s_marking.waiting.push_back(this);
    if (s_marking.running) return false;
    s_marking.running = true;
    while (!s_marking.waiting.empty()) {
        as_object* next = s_marking.waiting.back();
        s_marking.waiting.pop_back();
        next->m_mark_waiting = false;
        // Must be set before the call below, whose own `needs_marking` would otherwise put the
        // object back on the list.
        s_marking.current = next;
        next->this_alive();
    }
    s_marking.current = nullptr;
    s_marking.running = false;
    return false;
}

void as_object::this_alive() {
    if (!needs_marking()) return;
    // The stamp comes before the links: an object that links to itself is still the current one,
    // and without the stamp would be entered again without end.
    stamp_alive();
    for (const auto& member : m_members) member.second.this_alive();
    if (m_prototype) m_prototype->this_alive();
    m_constructor.this_alive();
    if (!m_watches) return;
    for (const auto& [name, entry] : *m_watches) {
        entry.function.this_alive();
        entry.user_value.this_alive();
    }
}

void as_object::clear_refs(visited_set* visited, as_object* target) {
    if (visited->contains(this)) return;
    // Recorded before any link is followed, so that a cycle leading back here stops at the test
    // above.
    visited->add(this, true);
    scope_version::advance();
    for (auto& member : m_members) member.second.clear_refs(visited, target);
    clear_link(m_prototype, visited, target);
    m_constructor.clear_refs(visited, target);
    if (!m_watches) return;
    for (auto& [name, entry] : *m_watches) {
        entry.function.clear_refs(visited, target);
        entry.user_value.clear_refs(visited, target);
    }
}

void as_object::dump(qb_string& indent) {
    indent += "  ";
    std::printf("%s*** object 0x%p ***\n", indent.c_str(), static_cast<void*>(this));
    for (const auto& [name, value] : m_members) {
        if (as_object* object = value.to_object()) {
            dump_object_member(indent.c_str(), name->c_str(), *object);
        } else {
            std::printf("%s%s: %s\n", indent.c_str(), name->c_str(),
                        value.is_property() ? "<property>" : value.to_string());
        }
    }
    // The step lives as long as the nested call, so a prototype cycle stops printing at the depth
    // limit.
    if (const prototype_step step; m_prototype && step.is_allowed()) m_prototype->dump(indent);
    // Takes off the two spaces added above, so the caller gets its indent back unchanged.
    indent.resize(indent.size() - 2);
}

void as_object::dump() {
    qb_string indent;
    dump(indent);
}

}  // namespace qbswf
