#pragma once

#include "qbswf/script/action_buffer.h"
#include "qbswf/script/as_function.h"
#include "qbswf/timeline/character.h"

namespace qbswf {

/// A function written in byte code. It captures its code, the open `with` blocks and, weakly, the clip that defined
/// it; the variables of an enclosing function are not captured.
class as_s_function : public as_function {
public:
    static constexpr as_class_id CLASS_ID = AS_S_FUNCTION;

    /// The body is empty until `set_length`.
    as_s_function(player* owner, const action_buffer* buffer, int body_start, with_scope with_stack = {});

    void set_length(int body_length);
    int get_length() const { return m_body_length; }
    /// Register 0 makes the parameter a named variable.
    void add_arg(int register_number, const qb_string& name) { m_parameters.push_back({register_number, name}); }
    /// Gives the body registers of its own. `flags` are `function2_flag` bits.
    void set_function2(std::uint8_t register_count, std::uint16_t flags);
    void set_defining_target(character* target);
    /// Whether the body is the one that starts at this place.
    bool starts_at(const action_buffer& buffer, int body_start) const;
    /// Whether a call binds nothing but the parameters: a function2 body that names neither `this`, nor `arguments`,
    /// nor `super`, preloads nothing and opens no `with` block of its definition.
    bool binds_only_parameters() const;

    bool is(int class_id) const override { return class_id == AS_S_FUNCTION || as_function::is(class_id); }
    using as_function::get_member;
    bool get_member(const qb_string& name, as_value* out) override;
    void clear_refs(visited_set* visited, as_object* target) override;
    void this_alive() override;
    void operator()(const fn_call& call) override;

private:
    /// Which runs such a light call itself, from the same steps.
    friend class interpreter;

    struct arg_spec {
        int register_number;
        qb_string name;
    };

    /// That of the defining clip, else that of the receiver, else the caller's.
    as_environment& environment_for(const fn_call& call, character* definer) const;
    /// A function runs in the environment of the clip that defined it, unless that is a clip which was never given a
    /// depth; only a root clip rightly has none.
    static as_environment* environment_of_definer(character* definer) {
        if (!definer) return nullptr;
        const bool is_unplaced = definer->get_depth() == 0 && (definer->get_id() != -1 || definer->get_parent());
        return is_unplaced ? nullptr : definer->get_environment();
    }
    /// A function2 call with nothing to bind but its parameters.
    void run_body(as_environment& env, const fn_call& call) const;
    /// From the parameter `first` on.
    void bind_parameters(as_environment& env, const fn_call& call, int first = 0) const;
    void bind_function2_names(as_environment& env, const fn_call& call, as_object* self) const;

    action_buffer m_action_buffer;
    array<with_stack_entry> m_with_stack;
    int m_body_start;
    int m_body_length = 0;
    array<arg_spec> m_parameters;
    bool m_is_function2 = false;
    std::uint8_t m_register_count = 0;
    std::uint16_t m_function2_flags = 0;
    /// Whether the body holds a loop: a jump or a branch back to an action at or before its own.
    bool m_jumps_back = false;
    weak_ptr<character> m_defining_target;
};

/// `f.call(this, arguments...)`.
void as_s_function_call(const fn_call& call);

}  // namespace qbswf
