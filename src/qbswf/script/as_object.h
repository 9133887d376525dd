#pragma once

#include "qbswf/base/string_hash.h"
#include "qbswf/script/as_object_interface.h"
#include "qbswf/script/as_value.h"
#include "qbswf/script/cycle_breaker.h"
#include "qbswf/script/scope_version.h"

#include <memory>

namespace qbswf {

class as_environment;
class player;
class root;
struct event_id;

/// A script object: named members, a prototype and a constructor. Member names ignore case.
///
/// An object made with a player joins that player's heap, which holds it until a collection finds it unreachable. A
/// subclass that holds other objects overrides `this_alive`, or the collector takes them, and `clear_refs`, or cycles
/// through them leak.
class as_object : public as_object_interface {
public:
    static constexpr as_class_id CLASS_ID = AS_OBJECT;
    using member_table = stringi_pointer_hash<as_value>;

    /// `owner` may be null: the object then lives by its reference count alone.
    explicit as_object(player* owner);
    as_object(const as_object&) = delete;
    as_object& operator=(const as_object&) = delete;
    ~as_object() override;

    bool is(int class_id) const override { return class_id == AS_OBJECT; }
    /// Valid until the next call on any object.
    virtual const char* to_string() { return "[object Object]"; }
    virtual double to_number();
    virtual bool to_bool() { return true; }
    virtual const char* _typeof() { return "object"; }

    /// Runs the setter of a property, or else the member's watch, and stores the value unless the member is read-only.
    virtual bool set_member(const qb_string& name, const as_value& value);
    /// Looks in the methods of all objects, the own members and the prototype, in that order. A property comes back
    /// bound to this object. `out` is left alone when nothing is found.
    virtual bool get_member(const qb_string& name, as_value* out);
    /// Only subclasses have numbered members.
    virtual bool set_member(int /*index*/, const as_value& /*value*/) { return false; }
    virtual bool get_member(int /*index*/, as_value* /*out*/) { return false; }

    /// Calls the member that is named after the event. False when there is none.
    virtual bool on_event(const event_id& event);
    /// Pushes the names that `for..in` sees.
    virtual void enumerate(as_environment* env);
    virtual as_object* get_proto() const { return m_prototype.get_ptr(); }
    /// `callback` sees (name, old value, new value, user value) before each write, and cannot change what is stored.
    virtual bool watch(const qb_string& name, as_function* callback, const as_value& user_value);
    virtual bool unwatch(const qb_string& name);

    /// Cuts every link to `target` that can be reached from here. An override starts with
    /// `if (visited->contains(this)) return;` and then calls its base.
    virtual void clear_refs(visited_set* visited, as_object* target);
    /// Marks this object and what it reaches. An override starts with `if (!needs_marking()) return;` and then calls
    /// its base.
    virtual void this_alive();

    /// Sets every own member on `target`, which may be null.
    virtual void copy_to(as_object* target);
    /// Prints the members to standard output.
    virtual void dump(qb_string& indent);
    virtual void dump();

    virtual root* get_root() const;
    virtual as_environment* get_environment() { return nullptr; }
    virtual void advance(float /*seconds*/) {}
    /// Called just before a plain value is stored.
    virtual void notify_set_member(const qb_string& /*name*/, const as_value& /*value*/) {}

    /// These two give null once the player is gone.
    player* get_player() const { return m_player.get_ptr(); }
    as_object* get_global() const;

    /// The text of the own member `name`, when reading and storing `name` both reach it under this object's own rules
    /// (no built-in method answers the name, no getter, watch or read-only flag stands in the way) and it alone holds
    /// it; null otherwise. A script's append may grow it in place and then call `own_text_grown`, which does what
    /// storing the grown text would have done besides.
    qb_string* own_text_member(const qb_string& name);
    void own_text_grown(const qb_string& name);

    /// The own member `name`, when reading it and storing over it are plain copies of a value: no built-in method
    /// answers the name, and no getter, setter, watch or read-only flag stands in the way. Null otherwise. Only for an
    /// object of this class itself, whose reads and writes no subclass redefines.
    as_value* plain_member(const qb_string& name);
    /// Whether a write to some member may run a watch.
    bool has_watches() const { return m_watches != nullptr; }

    /// Sets a member that `for..in` does not see.
    void builtin_member(const qb_string& name, as_value value);
    void builtin_member(const qb_string& name, as_c_function_ptr native);
    /// The own members. The keys are permanent strings.
    member_table& get_members() { return m_members; }
    /// Sizes the table for the many members of a built-in object.
    void reserve_builtin_members();
    /// Drops the members, watches, prototype, constructor and bound `this`, so that a pooled object starts afresh.
    void clear_script_state();

    void set_proto(as_object* prototype) {
        scope_version::advance();
        m_prototype = prototype;
    }
    void set_ctor(const as_value& constructor) { m_constructor = constructor; }
    /// True, with `out` set, only when the constructor is a function.
    bool get_ctor(as_value* out) const;
    /// Whether `get_ctor` would answer true.
    bool has_ctor() const { return m_constructor.to_object() && m_constructor.is_function(); }
    /// What stands for this object as `this` in a script function called on it; null for most objects.
    as_object* get_bound_this() const { return m_bound_this.get_ptr(); }
    void set_bound_this(as_object* object) { m_bound_this = object; }

    /// Makes this object an instance of `constructor`: copies in the members of the constructor's "prototype", keeping
    /// the values it already has, and gives it a new prototype that leads to the base class. Returns that prototype.
    as_object* create_proto(const as_value& constructor);
    bool is_instance_of(const as_function* constructor) const;

    /// Follows a path such as "a.b" or "/a/b"; null when it leads to no object.
    as_object* find_target(const char* path);
    as_object* find_target(const as_value& path_or_object);

    /// The player's collection number when the object was last marked.
    int get_stamp() const { return m_stamp; }
    void set_stamp(int stamp) { m_stamp = stamp; }
    /// Lets this object alone count as marked until the next collection starts.
    void stamp_alive();
    /// False when the object is already marked, or has no player to mark it for, and also while it waits for its turn:
    /// a collection marks one object at a time.
    bool needs_marking();

private:
    struct as_watch {
        as_value function;
        as_value user_value;
    };

    void run_watch(const qb_string& name, const as_value& value);
    void store_member(const qb_string& name, const as_value& value);
    void inherit_members(as_object& prototype);

    member_table m_members;
    as_value m_constructor;
    std::unique_ptr<stringi_hash<as_watch>> m_watches;  ///< Null until the first `watch`.
    weak_ptr<as_object> m_bound_this;
    smart_ptr<as_object> m_prototype;
    weak_ptr<player> m_player;
    int m_stamp = 0;
    bool m_mark_waiting = false;
};

/// The permanent copy of a text: in the player's cache, or in that of the process when `owner` is null.
const qb_string& intern_string(player* owner, const qb_string& text);

/// One step of `clear_refs` for a counted link: cuts it when it leads to `target`, or else passes the call on.
template <class T>
void clear_link(smart_ptr<T>& link, visited_set* visited, as_object* target) {
    if (!link) return;
    if (visited->is_target(link.get_ptr(), target))
        link = nullptr;
    else
        link->clear_refs(visited, target);
}

}  // namespace qbswf
