/*
 * Calls functions whose bodies are byte code. A call picks an environment, opens a frame, binds
 * the parameters and then the implicit names, and hands the body to the interpreter's fast path or
 * to the action buffer. Function2 bodies can take values in numbered registers; the others find
 * them as named locals. `set_length`, and `set_function2` where it applies, must come before the
 * first call, since they decide what a call runs and binds.
 */
#include "qbswf/script/as_s_function.h"

#include "qbswf/classes/as_array.h"
#include "qbswf/script/action_code.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/interpreter/action_payload.h"
#include "qbswf/script/interpreter/interpreter.h"
#include "qbswf/timeline/character.h"

#include <algorithm>

namespace qbswf {
namespace {

/// The flags of most functions.
constexpr int NO_IMPLICIT_NAMES = SUPPRESS_THIS | SUPPRESS_ARGUMENTS | SUPPRESS_SUPER;

// Without a receiver, `this` is the environment's target. A receiver's bound object, if it has
// one, takes its place.
as_object* this_for(const fn_call& call) {
    if (!call.this_object) return call.env->get_target();
    as_object* stand_in = call.this_object->get_bound_this();
    return stand_in ? stand_in : call.this_object;
}

as_object* super_for(const fn_call& call) {
    return call.this_object ? call.this_object->get_proto() : nullptr;
}

as_value arguments_array(player* owner, const fn_call& call) {
    const smart_ptr<as_array> arguments = new as_array(owner);
    for (int i = 0; i < call.arg_count; ++i) arguments->set_member(i, call.arg(i));
    return arguments.get_ptr();
}

void set_register(as_environment& env, int number, const as_value& value) {
    // The copy reads a bound property before the slot is looked up: its getter may run script, and
    // a slot found earlier could have moved. The copy is no longer bound, so this recurses once.
    if (value.get_property_target()) return set_register(env, number, as_value(value));
    if (as_value* slot = env.get_registers(true).find(number)) *slot = value;
}

}  // namespace

as_s_function::as_s_function(player* owner, const action_buffer* buffer, int body_start, with_scope with_stack)
    : as_function(owner), m_action_buffer(*buffer), m_body_start(body_start) {
    for (const with_stack_entry& entry : with_stack) m_with_stack.push_back(entry);
    // Bound to itself, the function can be found by `as_s_function_call` through its receiver.
    set_bound_this(this);
}

// Walks the body action by action to learn whether it loops. Codes below `FIRST_LONG_ACTION` take
// one byte; the others carry a length, and a header cut off by the end stops the walk.
void as_s_function::set_length(int body_length) {
    m_body_length = body_length;
    m_jumps_back = false;
    const std::span<const std::uint8_t> bytes = m_action_buffer.get_bytes();
    // Clipped to the buffer, so that a body length beyond the code does not make the walk read
    // past it.
    const int stop = static_cast<int>(std::min<std::size_t>(bytes.size(), std::size_t(m_body_start) + body_length));
    for (int pc = m_body_start; pc < stop;) {
        if (bytes[pc] < FIRST_LONG_ACTION) {
            ++pc;
            continue;
        }
        if (pc + LONG_ACTION_HEADER_SIZE > stop) return;
        const int length = u16_at(&bytes[pc + 1]);
        const int next = pc + LONG_ACTION_HEADER_SIZE + length;
        const auto code = action_code{bytes[pc]};
        // The offset is signed and counts from the next action. With a header of 3 bytes, a jump
        // at 20 with a 2-byte payload has `next` 25: offset -5 lands on 20 and is a loop, -4 lands
        // on 21 and is not.
        if ((code == action_code::jump || code == action_code::branch_if_true) && length >= 2 && next <= stop &&
            next + static_cast<std::int16_t>(u16_at(&bytes[pc + LONG_ACTION_HEADER_SIZE])) <= pc) {
            m_jumps_back = true;
            return;
        }
        pc = next;
    }
}

void as_s_function::set_function2(std::uint8_t register_count, std::uint16_t flags) {
    m_is_function2 = true;
    m_register_count = register_count;
    m_function2_flags = flags;
}

void as_s_function::set_defining_target(character* target) {
    m_defining_target = target;
}

bool as_s_function::starts_at(const action_buffer& buffer, int body_start) const {
    return m_action_buffer.shares_bytes_with(buffer) && m_body_start == body_start;
}

bool as_s_function::binds_only_parameters() const {
    return m_is_function2 && m_function2_flags == NO_IMPLICIT_NAMES && m_with_stack.empty();
}

bool as_s_function::get_member(const qb_string& name, as_value* out) {
    // A built-in method wins over a member stored under the same name.
    return get_builtin(METHODS_FUNCTION, name, out) || as_function::get_member(name, out);
}

void as_s_function::clear_refs(visited_set* visited, as_object* target) {
    if (visited->contains(this)) return;
    as_function::clear_refs(visited, target);
    // The captured `with` objects are strong links and can close a cycle. The defining clip is
    // held weakly and needs no clearing.
    for (with_stack_entry& entry : m_with_stack) clear_link(entry.object, visited, target);
}

void as_s_function::this_alive() {
    if (!needs_marking()) return;
    as_function::this_alive();
    for (const with_stack_entry& entry : m_with_stack) {
        if (entry.object) entry.object->this_alive();
    }
}

[[gnu::flatten]] void as_s_function::operator()(const fn_call& call) {
    if (!call.env) return;
    // The function holds its clip weakly, so this reference keeps the clip alive while the body
    // runs.
    const smart_ptr<character> definer = m_defining_target.get_ptr();
    as_environment& env = environment_for(call, definer.get_ptr());
    // A body that names neither `this`, nor `arguments`, nor `super`, and preloads nothing, needs only its registers.
    if (m_is_function2 && m_function2_flags == NO_IMPLICIT_NAMES) return run_body(env, call);

    const smart_ptr<as_object> self = this_for(call);
    const as_environment::call_frame frame(env, m_is_function2 ? m_register_count + 1 : 0);
    // Parameters go first, so a preloaded name wins a shared register: with `PRELOAD_THIS`, a
    // parameter in register 1 is overwritten by `this`.
    bind_parameters(env, call);
    if (m_is_function2) {
        // A method's body that preloads its `this` alone, and names nothing else, takes it in its first register.
        if (m_function2_flags == (NO_IMPLICIT_NAMES | PRELOAD_THIS)) {
            if (as_value* slot = env.get_registers(true).find(1)) slot->set_as_object(self.get_ptr());
        } else {
            bind_function2_names(env, call, self.get_ptr());
        }
        // Its names bound, the body runs as one that binds only its parameters does.
        if (m_with_stack.empty() && interpreter::has_fast_paths())
            return interpreter::run_body_of(*this, env, call.result);
    } else {
        env.set_local("this", self.get_ptr());
        if (call.this_object) env.add_local("super", super_for(call));
    }
    m_action_buffer.execute(&env, m_body_start, m_body_length, call.result, m_with_stack, m_is_function2);
}

as_environment& as_s_function::environment_for(const fn_call& call, character* definer) const {
    // A clip with id 5 at depth 0 counts as unplaced, so the receiver's environment is tried next.
    if (as_environment* own = environment_of_definer(definer)) return *own;
    as_environment* receivers = call.this_object ? call.this_object->get_environment() : nullptr;
    return receivers ? *receivers : *call.env;
}

void as_s_function::run_body(as_environment& env, const fn_call& call) const {
    const as_environment::call_frame frame(env, m_register_count + 1);
    bind_parameters(env, call);
    if (m_with_stack.empty() && interpreter::has_fast_paths()) return interpreter::run_body_of(*this, env, call.result);
    m_action_buffer.execute(&env, m_body_start, m_body_length, call.result, m_with_stack, true);
}

void as_s_function::bind_parameters(as_environment& env, const fn_call& call, int first) const {
    // Only parameters that got an argument are bound: with three parameters and two arguments, the
    // third gets neither a local nor a register write.
    const int count = std::min(m_parameters.size(), call.arg_count);
    for (int i = first; i < count; ++i) {
        const arg_spec& parameter = m_parameters[i];
        if (parameter.register_number == 0)
            env.add_local(parameter.name, call.arg(i));
        else
            set_register(env, parameter.register_number, call.arg(i));
    }
}

[[gnu::noinline]] void as_s_function::bind_function2_names(as_environment& env, const fn_call& call,
                                                           as_object* self) const {
    const auto has = [this](function2_flag flag) { return (m_function2_flags & flag) != 0; };
    // Preloads fill registers from 1 upwards in the order of the tests below, and an absent one
    // leaves no gap: `PRELOAD_THIS` with `PRELOAD_ROOT` alone puts `this` in 1 and the root in 2.
    // Reordering the tests would change which register holds what.
    int next_register = 1;
    const auto preload = [&](const as_value& value) { set_register(env, next_register++, value); };

    if (has(PRELOAD_THIS)) preload(self);
    if (!has(SUPPRESS_THIS)) env.add_local("this", self);
    if (has(PRELOAD_ARGUMENTS) || !has(SUPPRESS_ARGUMENTS)) {
        // Built once, so that the register and the local share one array.
        const as_value arguments = arguments_array(env.get_player(), call);
        if (has(PRELOAD_ARGUMENTS)) preload(arguments);
        if (!has(SUPPRESS_ARGUMENTS)) env.add_local("arguments", arguments);
    }
    // Without a receiver this stores null and still uses up its register, while the local below is
    // not made.
    if (has(PRELOAD_SUPER)) preload(super_for(call));
    if (!has(SUPPRESS_SUPER) && call.this_object) env.add_local("super", super_for(call));
    if (has(PRELOAD_ROOT)) preload(env.get_root_movie());
    if (has(PRELOAD_PARENT)) preload(env.get_variable("_parent"));
    if (has(PRELOAD_GLOBAL)) preload(get_global());
}

void as_s_function_call(const fn_call& call) {
    if (call.arg_count < 1 || !call.this_object) return;
    as_environment env(call.get_player());
    // Pushed last to first, which leaves the first argument on top: `f.call(o, 7, 8)` pushes 8,
    // then 7, and passes a count of 2.
    for (int i = call.arg_count - 1; i >= 1; --i) env.push(call.arg(i));
    *call.result = call_method(call.this_object->get_bound_this(), &env, call.arg(0).to_object(), call.arg_count - 1,
                               env.get_top_index(), "call");
}

}  // namespace qbswf
