#pragma once

#include "qbswf/script/as_environment.h"

namespace qbswf {

/// An object that can be called. Its member "prototype" is the object whose members `new` copies.
class as_function : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_FUNCTION;

    bool is(int class_id) const override { return class_id == AS_FUNCTION || class_id == AS_OBJECT; }
    /// Held by the function, until its next call.
    const char* to_string() override;
    const char* _typeof() override { return "function"; }
    using as_object::get_member;
    using as_object::set_member;
    bool set_member(const qb_string& name, const as_value& value) override;
    bool get_member(const qb_string& name, as_value* out) override;
    void clear_refs(visited_set* visited, as_object* target) override;
    void this_alive() override;

    /// The caller keeps the function alive; `call_method` does.
    virtual void operator()(const fn_call& call) = 0;

protected:
    /// With a new, empty prototype object.
    explicit as_function(player* owner) : as_function(owner, new as_object(owner)) {}
    as_function(player* owner, as_object* prototype_object) : as_object(owner), m_prototype_object(prototype_object) {}

private:
    smart_ptr<as_object> m_prototype_object;
    qb_string m_text;
};

/// A function of the player or the game.
class as_c_function : public as_function {
public:
    static constexpr as_class_id CLASS_ID = AS_C_FUNCTION;

    /// With a null callback, calls do nothing.
    as_c_function(player* owner, as_c_function_ptr callback) : as_function(owner), m_callback(callback) {}

    /// A native that all players can share. Neither it nor its prototype object takes members, so that no movie leaves
    /// its objects behind in it.
    static as_value make_sealed(as_c_function_ptr callback);

    bool is(int class_id) const override { return class_id == AS_C_FUNCTION || as_function::is(class_id); }
    void operator()(const fn_call& call) override {
        if (m_callback) m_callback(call);
    }
    as_c_function_ptr get_callback() const { return m_callback; }

protected:
    as_c_function(as_c_function_ptr callback, as_object* prototype_object)
        : as_function(nullptr, prototype_object), m_callback(callback) {}

private:
    as_c_function_ptr m_callback;
};

/// The callback of a native function; null for a script function and for null.
as_c_function_ptr native_callback_of(const as_object* function);

}  // namespace qbswf
