#include "qbswf/script/interpreter/interpreter.h"

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/script/as_s_function.h"
#include "qbswf/script/interpreter/action_operations.h"
#include "qbswf/script/interpreter/plain_action_loop.h"
#include "qbswf/script/interpreter/thrown_value.h"
#include "qbswf/timeline/character.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace qbswf {
namespace {

bool is_only_logged(action_code code) {
    using enum action_code;
    return code == toggle_quality || code == implements || code == multibyte_length || code == multibyte_substring ||
           code == multibyte_chr || code == target_path;
}

/// The outermost run and all that it calls: their budget, how deep they nest, and why they were given up.
///
/// Keeps script recursion from overflowing the native stack. Once the limit is hit, every run is refused until the
/// outermost ends: a function that calls itself twice would otherwise take 2^256 steps to fail.
class nested_run {
public:
    nested_run(const as_environment& env, script_budget::reported_handlers& handlers, int start) {
        if (++s_depth == 1) [[unlikely]]
            begin_outermost(env.get_player(), handlers, start);
        if (s_depth <= action_buffer::MAX_NESTED_RUNS || s_overflowed) return;
        s_overflowed = true;
        log_error("error: scripts nested more than %d deep; further calls are skipped\n",
                  action_buffer::MAX_NESTED_RUNS);
    }
    nested_run(const nested_run&) = delete;
    nested_run& operator=(const nested_run&) = delete;
    ~nested_run() {
        if (--s_depth > 0) return;
        if (thrown_value::is_pending()) {
            thrown_value::take();
            report(script_budget::refusal::UNCAUGHT_THROW);
        }
        s_overflowed = false;
        script_budget::set_running(nullptr);
        s_owner = nullptr;
    }
    bool is_allowed() const { return !s_overflowed && !s_budget->is_spent() && !thrown_value::is_pending(); }

    static script_budget& budget() { return *s_budget; }
    /// Gives up the outermost run and all that it calls, and logs why, once for each handler.
    static void give_up(script_budget::refusal reason) {
        s_budget->abandon();
        report(reason);
    }

private:
    static void report(script_budget::refusal reason) {
        if (std::exchange(s_given_up, true) || !s_handlers->first_time(s_handler_start, reason)) return;
        switch (reason) {
        case script_budget::refusal::SPENT:
            return log_error("error: a script spent its budget of %d actions; the rest of its run is abandoned\n",
                             s_budget->allowance());
        case script_budget::refusal::SKIPPED:
            return log_error(
                "error: the frame's scripts have spent their budget; a script waits for the next "
                "frame\n");
        case script_budget::refusal::TEXT_TOO_LONG:
            return log_error("error: a script made a text longer than %d bytes; the rest of its run is abandoned\n",
                             qb_string::MAX_SIZE);
        case script_budget::refusal::UNCAUGHT_THROW:
            return log_error(
                "error: a script threw a value that nothing caught; the rest of its run is "
                "abandoned\n");
        }
    }

    static void begin_outermost(player* owner, script_budget::reported_handlers& handlers, int start) {
        s_owner = owner;
        s_budget = owner ? &owner->get_script_budget() : &s_budget_of_no_player;
        s_handlers = &handlers;
        s_handler_start = start;
        s_given_up = false;
        s_budget->begin_run();
        script_budget::set_running(s_budget);
        if (s_budget->is_spent()) give_up(script_budget::refusal::SKIPPED);
    }

    static inline int s_depth = 0;
    static inline bool s_overflowed = false;
    /// Keeps the budget's player while the host might let it go from inside a script.
    static inline smart_ptr<player> s_owner;
    static inline script_budget s_budget_of_no_player;
    static inline script_budget* s_budget = &s_budget_of_no_player;
    /// The outermost run's bytes are held by its interpreter.
    static inline script_budget::reported_handlers* s_handlers = nullptr;
    static inline int s_handler_start = 0;
    static inline bool s_given_up = false;
};

/// The this of every light call.
const as_value s_no_this(nullptr);

/// Where a run of `length` bytes from `start` stops.
int stop_of(const counted_buffer& code, int start, int length) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + length, code.bytes.size()));
}

}  // namespace

interpreter::interpreter(const action_buffer& buffer, as_environment& env, as_value* retval, with_scope with_stack,
                         bool is_function2)
    : m_buffer(buffer),
      m_code(buffer.m_code),
      m_env(env),
      m_stack(env.stack),
      m_retval(retval),
      m_is_function2(is_function2),
      m_entry_target(env.get_target_object()),
      m_outer_floor(env.stack.raise_floor()) {
    for (const with_stack_entry& entry : with_stack) open_with_block(entry);
}

interpreter::interpreter(const action_buffer& buffer, as_environment& env, as_value* retval, int outer_floor,
                         smart_ptr<as_object>&& entry_target)
    : m_buffer(buffer),
      m_code(buffer.m_code),
      m_env(env),
      m_stack(env.stack),
      m_retval(retval),
      m_is_function2(true),
      m_entry_target(std::move(entry_target)),
      m_outer_floor(outer_floor) {}

void interpreter::open_with_block(const with_stack_entry& entry) {
    if (!m_held_scopes) m_held_scopes.emplace(m_env.get_player(), std::span<const as_value>(), nullptr, &m_with_stack);
    m_with_stack.push_back(entry);
}

interpreter::~interpreter() {
    m_stack.restore_floor(m_outer_floor);
    if (m_restores_target) m_env.set_target(m_entry_target.get_ptr());
}

void interpreter::run(int start, int length) {
    m_stop = stop_of(*m_code, start, length);
    run_from(start);
}

void interpreter::run_from(int pc) {
    const std::span<const std::uint8_t> bytes = m_code->bytes.bytes();
    // The budget's whole accounting: the fast lane takes its actions' weight from what is left, and every other
    // action is charged with the bytes that strings copied while it ran.
    script_budget& budget = nested_run::budget();
    int& left = budget.left();
    for (;;) {
        if (!m_try_blocks.empty()) pc = pass_try_blocks(pc);
        if (pc < 0 || pc >= m_stop) break;
        if (left <= 0) {
            nested_run::give_up(script_budget::refusal::SPENT);
            break;
        }
        while (!m_with_stack.empty() && pc >= m_with_stack.back().block_end) m_with_stack.pop_back();
        // The fast lane knows nothing of try blocks, and might jump out of one. Where it refused to start before,
        // the interpreter goes on by itself for a while.
        if (s_fast_paths && m_try_blocks.empty() && m_code->plain_lane.may_start_at(pc)) {
            const int limit = m_with_stack.empty() ? m_stop : std::min(m_stop, m_with_stack.back().block_end);
            const int entry = pc;
            pc = plain_action_loop(*m_code, m_code->plain_lane, m_env, m_is_function2, m_retval, this,
                                   !m_with_stack.empty())
                     .run(pc, limit, left);
            if (pc >= limit || left <= 0) continue;
            if (pc == entry) m_code->plain_lane.refused_start(pc);
        }

        const std::uint8_t code = bytes[static_cast<std::size_t>(pc)];
        pc = code >= FIRST_LONG_ACTION ? run_long_action(action_code{code}, pc)
                                       : run_short_action(action_code{code}, pc);
        if (!budget.charge_action()) nested_run::give_up(script_budget::refusal::TEXT_TOO_LONG);
        if (thrown_value::is_pending()) pc = catch_thrown();
    }
}

/// Runs the light calls at once, and stops the lane at any other call, which the body's interpreter then runs.
class interpreter::body_calls final : public lane_calls {
public:
    body_calls(as_environment& env, const counted_buffer& code, decoded_actions& decoded)
        : m_env(env), m_code(code), m_decoded(decoded) {}

    int call(int pc, bool& stays) override;

private:
    as_environment& m_env;
    const counted_buffer& m_code;
    decoded_actions& m_decoded;
};

template <bool Names>
[[gnu::always_inline]] inline void interpreter::run_light_body(const as_s_function& function, as_environment& env,
                                                               as_value* result) {
    const action_buffer& buffer = function.m_action_buffer;
    action_buffer::shared_code& code = *buffer.m_code;
    const nested_run nesting(env, code.given_up, function.m_body_start);
    if (!nesting.is_allowed()) return;

    // What the interpreter would do first: the lane runs from the start, with no try or `with` block open.
    smart_ptr<as_object> entry_target = env.get_target_object();
    const int outer_floor = env.stack.raise_floor();
    // A function2 body is at most 65,535 bytes long and starts inside its bytes, so that the sum cannot wrap.
    const int stop = std::min(function.m_body_start + function.m_body_length, code.bytes.size());
    int pc = function.m_body_start;
    // The run is allowed, so that the budget is not spent.
    if (pc < stop) {
        int& left = nested_run::budget().left();
        body_calls calls(env, code, code.plain_lane);
        pc = plain_action_loop(code, code.plain_lane, env, true, result, &calls, false).run<Names>(pc, stop, left);
        if (pc >= stop) {
            env.stack.restore_floor(outer_floor);
            env.set_target(entry_target.get_ptr());
            return;
        }
    }
    interpreter body(buffer, env, result, outer_floor, std::move(entry_target));
    body.m_stop = stop;
    body.run_from(pc);
}

// Flattened as `action_buffer::execute` is, whose work it does: the interpreter that takes over from the lane runs as
// fast as the one that `execute` makes. A body that loops runs the build of the lane that the scripts' own runs use,
// as its first call, which the interpreter runs, does; a straight one, a clip's handler, keeps the reads of names and
// the steps of members in its loop.
[[gnu::flatten]] void interpreter::run_body_of(const as_s_function& function, as_environment& env, as_value* result) {
    if (function.m_jumps_back)
        run_light_body<false>(function, env, result);
    else
        run_light_body<true>(function, env, result);
}

[[gnu::always_inline]] inline void interpreter::call_light(as_environment& env, player* owner, as_s_function& function,
                                                           const qb_string& name, double count) {
    value_stack& stack = env.stack;
    const int arg_count = count > 0 ? platform::toInt(std::min<double>(count, stack.size_above_floor())) : 0;
    // The steps of `call_method` and of the function's call operator, in their order.
    as_value result;
    const smart_ptr<as_function> held = &function;
    {
        const int first_arg_index = env.get_top_index();
        const player::held_values roots(owner, &function, nullptr, &env);
        const smart_ptr<character> definer = function.m_defining_target.get_ptr();
        // `environment_for` without a this object.
        as_environment* const own = as_s_function::environment_of_definer(definer.get_ptr());
        as_environment& body_env = own ? *own : env;
        const as_environment::call_frame frame(body_env, function.m_register_count + 1);
        // The parameters in registers, as `bind_parameters` binds them; from the first that is a variable, or whose
        // argument is a property, which may run a getter, that does the rest.
        const register_window registers = body_env.get_registers(true);
        const int bound = std::min(function.m_parameters.size(), arg_count);
        int parameter = 0;
        for (; parameter < bound; ++parameter) {
            const int number = function.m_parameters[parameter].register_number;
            const as_value& argument = stack[first_arg_index - parameter];
            if (number == 0 || argument.is_property()) [[unlikely]]
                break;
            if (as_value* slot = registers.find(number)) *slot = argument;
        }
        if (parameter < bound) [[unlikely]] {
            const fn_call call{&result, nullptr, &s_no_this, &env, arg_count, first_arg_index, name.c_str()};
            function.bind_parameters(body_env, call, parameter);
        }
        run_light_body<false>(function, body_env, &result);
    }
    result.resolve();
    stack.drop(arg_count);
    stack.push(std::move(result));
}

[[gnu::always_inline]] inline as_s_function* interpreter::light_callee(as_environment& env, const player* owner,
                                                                       decoded_actions& decoded, with_scope with_stack,
                                                                       int place, const qb_string& name) {
    if (place < 0) return nullptr;
    as_s_function* const function = decoded.call_sites[place].light;
    if (!function || env.kept_callee(name, with_stack, decoded.call_sites[place], owner) != function) return nullptr;
    // Calling an object calls its constructor.
    if (function->has_ctor()) return nullptr;
    return function;
}

bool interpreter::call_light_function(as_environment& env, decoded_actions& decoded, with_scope with_stack, int pc) {
    // The name on top, and a count that is a number, so that reading it runs no getter.
    value_stack& stack = env.stack;
    if (stack.size_above_floor() < 2 || !stack.top().is_string() || stack.top(1).get_type() != as_value::NUMBER)
        return false;
    const qb_string& name = stack.top().to_qb_string();
    player* const owner = env.get_player();
    as_s_function* const function = light_callee(env, owner, decoded, with_stack, decoded.call_site_at(pc), name);
    if (!function) return false;
    // The name is a permanent text, which the stack did not own.
    const double count = stack.top(1).to_number();
    stack.drop(2);
    call_light(env, owner, *function, name, count);
    return true;
}

[[gnu::always_inline]] inline interpreter::pushed_call interpreter::push_call(as_environment& env,
                                                                              const counted_buffer& code,
                                                                              decoded_actions& decoded,
                                                                              with_scope with_stack, int pc) {
    const decoded_actions::action& action = decoded.by_offset[pc];
    const decoded_actions::item& count = decoded.items[action.operand];
    const int name_index = decoded.items[action.operand + 1].index;
    if (name_index >= code.dictionary.size()) return pushed_call::REFUSED;
    const qb_string& name = *code.dictionary[name_index];
    // The push's weight, as the lane takes it, before the call runs.
    --nested_run::budget().left();
    player* const owner = env.get_player();
    // The call after the push is decoded with it; a site that was never looked up keeps nothing.
    const int place = decoded.by_offset[action.next - 1].operand - 1;
    if (as_s_function* const function = light_callee(env, owner, decoded, with_stack, place, name)) {
        call_light(env, owner, *function, name, count.number);
        return pushed_call::CALLED;
    }
    env.stack.push_number(count.number);
    env.stack.push_permanent(name);
    return pushed_call::PUSHED;
}

int interpreter::body_calls::call(int pc, bool& stays) {
    if (m_decoded.by_offset[pc].what == decoded_actions::PUSH_CALL) {
        const int call_pc = m_decoded.by_offset[pc].next - 1;
        switch (push_call(m_env, m_code, m_decoded, {}, pc)) {
        case pushed_call::REFUSED: return pc;
        case pushed_call::PUSHED: return call_pc;
        case pushed_call::CALLED: break;
        }
        pc = call_pc;
    } else if (m_decoded.by_offset[pc].what == decoded_actions::CALL_METHOD) {
        if (!call_method_of_object(m_env)) return pc;
    } else if (!call_light_function(m_env, m_decoded, {}, pc)) {
        return pc;
    }
    if (!nested_run::budget().charge_action()) nested_run::give_up(script_budget::refusal::TEXT_TOO_LONG);
    // A run that the lane runs alone has no try block to catch what the call threw: the run ends.
    if (thrown_value::is_pending()) return FINISHED;
    stays = true;
    return pc + 1;
}

int interpreter::call(int pc, bool& stays) {
    decoded_actions& decoded = m_code->plain_lane;
    if (decoded.by_offset[pc].what == decoded_actions::PUSH_CALL) {
        const int call_pc = decoded.by_offset[pc].next - 1;
        switch (push_call(m_env, *m_code, decoded, m_with_stack, pc)) {
        case pushed_call::REFUSED: return pc;
        case pushed_call::PUSHED: call_function(call_pc); break;
        case pushed_call::CALLED: break;
        }
        pc = call_pc;
    } else if (decoded.by_offset[pc].what == decoded_actions::CALL_METHOD) {
        call_method();
    } else {
        call_function(pc);
    }
    if (!nested_run::budget().charge_action()) nested_run::give_up(script_budget::refusal::TEXT_TOO_LONG);
    if (thrown_value::is_pending()) return catch_thrown();
    stays = m_try_blocks.empty();
    return pc + 1;
}

[[gnu::flatten]] void action_buffer::execute(as_environment* env, int start, int length, as_value* retval,
                                             with_scope with_stack, bool is_function2) const {
    const nested_run nesting(*env, m_code->given_up, start);
    if (nesting.is_allowed()) interpreter(*this, *env, retval, with_stack, is_function2).run(start, length);
}

template <class Operation>
void interpreter::arithmetic(Operation operation) {
    m_stack.require(2);
    const double left = m_stack.top(1).to_number();
    const double right = m_stack.top().to_number();
    m_stack.drop();
    store_numeric_result(m_stack.top(), left, right, operation);
}

/// The left operand alone decides between text and numbers.
template <class Ordering>
void interpreter::typed_compare(Ordering ordering) {
    m_stack.require(2);
    if (!m_stack.top(1).is_string()) return arithmetic(ordering);
    const bool holds = ordering(std::strcmp(m_stack.top(1).to_string(), m_stack.top().to_string()), 0);
    m_stack.drop();
    m_stack.top().set_bool(holds);
}

void interpreter::typed_add() {
    m_stack.require(2);
    if (m_stack.top().is_string() || m_stack.top(1).is_string())
        concatenate_texts();
    else
        arithmetic(std::plus());
}

void interpreter::step_number(double amount) {
    m_stack.require(1);
    step_value(m_stack.top(), amount);
}

as_value* interpreter::find_register(int number) const {
    return m_env.get_registers(m_is_function2).find(number);
}

void interpreter::push_register(int number) {
    if (const as_value* value = find_register(number)) return m_stack.push(*value);
    log_error("push register[%d] -- register out of bounds!\n", number);
    m_stack.push(as_value());
}

void interpreter::store_register(int number, bool popped_next) {
    m_stack.require(1);
    if (!find_register(number)) return log_error("store_register[%d] -- register out of bounds!", number);
    if (popped_next && m_stack.top().owned_text()) {
        // The pop that follows would drop the copy's original: the register takes the text itself.
        find_register(number)->move_from(m_stack.top());
        return;
    }
    if (m_stack.top().is_property()) [[unlikely]] {
        const as_value resolved(m_stack.top());
        *find_register(number) = resolved;
    } else {
        *find_register(number) = m_stack.top();
    }
}

void interpreter::push_constant(int index) {
    if (index < m_code->dictionary.size()) return m_stack.push_permanent(*m_code->dictionary[index]);
    log_error("error: dict_lookup(%d) is out of bounds!\n", index);
    m_stack.push_number(0);
}

/// Returns the next item, or null when this one is cut short by the end of its record.
std::uint8_t* interpreter::push_item(std::uint8_t* item, const std::uint8_t* end) {
    const push_operand operand = read_push_item(item, end);
    if (operand.what == push_operand::CUT_SHORT) return nullptr;
    // The item lies in this run's own bytes, which the string cache may rewrite.
    std::uint8_t* const next = item + (operand.next - item);
    switch (operand.what) {
    case push_operand::NUMBER: m_stack.push_number(operand.number); break;
    case push_operand::BOOLEAN: m_stack.push(operand.truth); break;
    case push_operand::NULL_VALUE: m_stack.push(nullptr); break;
    case push_operand::UNDEFINED: m_stack.push(as_value()); break;
    case push_operand::REGISTER:
        if (is_append_to_register(operand.index, next, end))
            m_stack.push(std::move(*find_register(operand.index)));
        else
            push_register(operand.index);
        break;
    case push_operand::CONSTANT: push_constant(operand.index); break;
    case push_operand::TEXT: return push_inline_string(next, end);
    case push_operand::CACHED_TEXT: return push_cached_string(next, end);
    case push_operand::SKIPPED:
    case push_operand::CUT_SHORT: break;
    }
    return next;
}

/// Where the push item read as `operand` ends, in a record that ends at `end`; null when it is cut short.
const std::uint8_t* interpreter::item_end(const push_operand& operand, const std::uint8_t* end) const {
    const std::uint8_t* after = operand.next;
    if (operand.what == push_operand::TEXT) {
        after = static_cast<const std::uint8_t*>(std::memchr(after, 0, static_cast<std::size_t>(end - after)));
        if (after) ++after;
    } else if (operand.what == push_operand::CACHED_TEXT) {
        if (end - after < 2 || u16_at(after) >= m_code->cached_strings.size()) return nullptr;
        after += m_code->cached_strings[u16_at(after)]->size() + 1;
    }
    return after;
}

/// Whether the register's text is pushed to have one value added to it, and to be stored back in its place:
/// `s += x` for a local `s`, as `push s, x; add; store s; pop`. Its text may then move to the stack, so that the add
/// appends to it where it is and the store takes it back, and a text built by appends is not copied for each.
bool interpreter::is_append_to_register(int number, const std::uint8_t* rest, const std::uint8_t* end) const {
    const as_value* held = find_register(number);
    if (!held || !const_cast<as_value*>(held)->owned_text() || rest >= end) return false;
    // The one item after it only reads: a constant, or another register.
    const push_operand operand = read_push_item(rest, end);
    if (operand.what == push_operand::SKIPPED || operand.what == push_operand::CUT_SHORT ||
        (operand.what == push_operand::REGISTER && operand.index == number))
        return false;
    if (item_end(operand, end) != end) return false;
    const std::uint8_t* const code_end = m_code->bytes.data() + m_stop;
    const std::uint8_t expected[] = {static_cast<std::uint8_t>(action_code::typed_add),
                                     static_cast<std::uint8_t>(action_code::store_register),
                                     1,
                                     0,
                                     static_cast<std::uint8_t>(number),
                                     static_cast<std::uint8_t>(action_code::pop)};
    return code_end - end >= std::ssize(expected) && std::memcmp(end, expected, sizeof expected) == 0;
}

namespace {

/// The actions of `s += x` after the read: the push of x, the add and the store.
constexpr int ACTIONS_AFTER_THE_READ = 3;

/// Whether pushing the item changes nothing but the stack, and its text runs no script: a constant that is there, and
/// never a register.
bool is_plain_constant(const push_operand& operand, int dictionary_size) {
    switch (operand.what) {
    case push_operand::NUMBER:
    case push_operand::BOOLEAN:
    case push_operand::NULL_VALUE:
    case push_operand::UNDEFINED:
    case push_operand::TEXT:
    case push_operand::CACHED_TEXT: return true;
    case push_operand::CONSTANT: return operand.index < dictionary_size;
    default: return false;
    }
}

}  // namespace

/// `s += x` on a variable or a member, as the read of the place named twice below it, the push of x alone, the add
/// and the store. When x is a constant and the place holds a text of its own, the text grows where it lies: the read
/// and the store would each copy it whole. What the four actions leave (the place, the stack, the budget's count of
/// actions, a refusal of a text too long) is the same. Returns where the run goes on, or -1 when the four are to run
/// one by one.
int interpreter::append_in_place(int pc, bool member) {
    if (!m_try_blocks.empty() || !m_with_stack.empty() || nested_run::budget().left() <= ACTIONS_AFTER_THE_READ)
        return -1;
    const int operands = member ? 4 : 2;
    if (m_stack.size_above_floor() < operands) return -1;

    std::uint8_t* const bytes = m_code->bytes.data();
    const int push_at = pc + 1;
    if (m_stop - push_at < LONG_ACTION_HEADER_SIZE || action_code{bytes[push_at]} != action_code::push) return -1;
    std::uint8_t* const item = bytes + push_at + LONG_ACTION_HEADER_SIZE;
    const int add_at = push_at + LONG_ACTION_HEADER_SIZE + u16_at(item - 2);
    const action_code store = member ? action_code::set_member : action_code::set_variable;
    if (m_stop - add_at < 2 || action_code{bytes[add_at]} != action_code::typed_add ||
        action_code{bytes[add_at + 1]} != store)
        return -1;
    const push_operand operand = read_push_item(item, bytes + add_at);
    if (!is_plain_constant(operand, m_code->dictionary.size()) || item_end(operand, bytes + add_at) != bytes + add_at)
        return -1;

    // The read names the place that the store does.
    const as_value& key = m_stack.top();
    const as_value& stored_key = m_stack.top(member ? 2 : 1);
    if (!key.is_string() || !stored_key.is_string() || key.to_qb_string() != stored_key.to_qb_string()) return -1;
    as_environment::text_in_place place;
    if (member) {
        as_object* object = m_stack.top(1).to_object();
        if (!object || object != m_stack.top(3).to_object()) return -1;
        place = as_environment::member_text(object, key.to_qb_string());
    } else {
        place = m_env.variable_text(key.to_qb_string());
    }
    if (!place.text) return -1;

    push_item(item, bytes + add_at);
    qb_string scratch;
    const std::int64_t refusals = qb_string::refusals();
    *place.text += m_stack.top().to_string(scratch);
    // A refused append stops the run before its store, as the add's refusal would. The push may have moved the stack.
    if (place.owner && qb_string::refusals() == refusals) place.owner->own_text_grown(m_stack.top(1).to_qb_string());
    m_stack.drop(operands + 1);
    nested_run::budget().left() -= ACTIONS_AFTER_THE_READ;
    return add_at + 2;
}

/// `s.length` for a local `s` that owns its text, as `push ..., s, 'length'; getMember`: the push would copy the text
/// only for the read to take it off again. The read answers from the register's text itself, after the items before
/// it are pushed as usual, and the two actions are charged as two. Returns where the run goes on, or -1 when the push
/// and the read are to run one by one.
int interpreter::read_text_member(std::uint8_t* items, const std::uint8_t* end, int next) {
    if (next >= m_stop || action_code{m_code->bytes.data()[next]} != action_code::get_member || !m_try_blocks.empty() ||
        nested_run::budget().left() < 2)
        return -1;
    // The last two items: a register, and the name, which is a text.
    std::uint8_t* receiver_at = nullptr;
    std::uint8_t* name_at = nullptr;
    for (std::uint8_t* item = items; item < end;) {
        const push_operand operand = read_push_item(item, end);
        if (operand.what == push_operand::CUT_SHORT) return -1;
        const std::uint8_t* const after = item_end(operand, end);
        if (!after) return -1;
        receiver_at = std::exchange(name_at, item);
        item += after - item;
    }
    if (!receiver_at) return -1;
    const push_operand receiver = read_push_item(receiver_at, end);
    const push_operand name = read_push_item(name_at, end);
    const bool name_is_text = name.what == push_operand::TEXT || name.what == push_operand::CACHED_TEXT ||
                              (name.what == push_operand::CONSTANT && name.index < m_code->dictionary.size());
    if (receiver.what != push_operand::REGISTER || !name_is_text) return -1;
    const as_value* text = find_register(receiver.index);
    if (!text || text->get_type() != as_value::STRING) return -1;

    for (std::uint8_t* item = items; item && item < receiver_at;) item = push_item(item, end);
    push_item(name_at, end);
    const as_value key = take();
    // A text's members are the built-in methods of texts, whose getters are native and leave the registers alone.
    text = find_register(receiver.index);
    as_value member;
    if (text->get_member(key.to_qb_string(), &member)) member.get_property(*text, &member);
    m_stack.push(std::move(member));
    --nested_run::budget().left();
    return next + 1;
}

std::uint8_t* interpreter::push_cached_string(std::uint8_t* data, const std::uint8_t* end) {
    const std::ptrdiff_t available = end - data;
    if (available < 2 || u16_at(data) >= m_code->cached_strings.size()) return nullptr;
    const qb_string& text = *m_code->cached_strings[u16_at(data)];
    m_stack.push_permanent(text);
    return text.size() < available ? data + text.size() + 1 : nullptr;
}

/// Interns the text and rewrites the item as its index, so that later runs push a pointer.
std::uint8_t* interpreter::push_inline_string(std::uint8_t* data, const std::uint8_t* end) {
    action_payload payload(data, static_cast<int>(end - data));
    const qb_string& text = intern_string(m_env.get_player(), payload.read_text());
    if (payload.is_exhausted()) return nullptr;
    m_stack.push_permanent(text);

    const int index = m_code->cached_strings.size();
    if (!text.empty() && index <= UINT16_MAX) {
        m_code->cached_strings.push_back(&text);
        data[-1] = static_cast<std::uint8_t>(push_type::cached_string);
        data[0] = static_cast<std::uint8_t>(index);
        data[1] = static_cast<std::uint8_t>(index >> 8);
    }
    return data + text.size() + 1;
}

bool interpreter::take_condition() {
    m_stack.require(1);
    const bool truth = m_stack.top().to_bool();
    m_stack.drop();
    return truth;
}

void interpreter::negate() {
    m_stack.require(1);
    negate_value(m_stack.top());
}

void interpreter::return_value() {
    m_stack.require(1);
    if (m_retval) *m_retval = m_stack.top();
    m_stack.drop();
}

int interpreter::jump(int next, const std::uint8_t* payload, bool is_conditional) {
    if (is_conditional && !take_condition()) return next;
    const int target = jump_target(next, payload);
    if (is_conditional && target > m_stop) {
        log_error("branch to offset %d -- this section only runs to %d\n", target, m_stop);
    }
    return target < 0 ? FINISHED : target;
}

[[gnu::noinline]] int interpreter::run_long_action(action_code code, int pc) {
    const int payload_start = pc + LONG_ACTION_HEADER_SIZE;
    if (payload_start > m_code->bytes.size()) return FINISHED;
    std::uint8_t* const data = m_code->bytes.data() + payload_start;
    const int length = u16_at(data - 2);
    const int next = payload_start + length;
    if (next > m_code->bytes.size()) return FINISHED;

    action_payload payload(data, length);
    switch (code) {
    case action_code::push:
        if (const int after = read_text_member(data, data + length, next); after >= 0) return after;
        for (std::uint8_t* item = data; item && item < data + length;) {
            item = push_item(item, data + length);
        }
        break;
    case action_code::store_register:
        store_register(payload.read_u8(), next < m_stop && action_code{m_code->bytes.data()[next]} == action_code::pop);
        break;
    case action_code::jump:
    case action_code::branch_if_true: return length < 2 ? FINISHED : jump(next, data, code != action_code::jump);
    case action_code::constant_pool: m_buffer.process_decl_dict(pc, next, m_env.get_player()); break;
    case action_code::define_function:
    case action_code::define_function2: return define_function(payload, next, code == action_code::define_function2);
    case action_code::try_block: open_try_block(payload, next); break;
    case action_code::with: {
        const as_value object = take();
        if (m_with_stack.size() < MAX_WITH_DEPTH) open_with_block({object.to_object(), next + payload.read_u16()});
        break;
    }
    default: run_timeline_action(code, payload);
    }
    return next;
}

int interpreter::run_short_action(action_code code, int pc) {
    switch (code) {
    case action_code::typed_add: typed_add(); break;
    case action_code::add: arithmetic(std::plus()); break;
    case action_code::subtract: arithmetic(std::minus()); break;
    case action_code::multiply: arithmetic(std::multiplies()); break;
    case action_code::divide: arithmetic(std::divides()); break;
    case action_code::increment: step_number(1); break;
    case action_code::decrement: step_number(-1); break;
    case action_code::less: arithmetic(std::less()); break;
    case action_code::typed_less: typed_compare(std::less()); break;
    case action_code::typed_greater: typed_compare(std::greater()); break;
    case action_code::logical_not: negate(); break;
    case action_code::pop: take(); break;
    case action_code::get_variable:
    case action_code::get_member:
        // Most reads are followed by anything but a push.
        if (pc + 1 < m_stop && action_code{m_code->bytes.data()[pc + 1]} == action_code::push) {
            if (const int next = append_in_place(pc, code == action_code::get_member); next >= 0) {
                if (code == action_code::get_variable) m_code->plain_lane.refuse_variable_read(pc);
                return next;
            }
        }
        if (code == action_code::get_variable)
            get_variable(pc);
        else
            get_member();
        break;
    case action_code::call_function: call_function(pc); break;
    case action_code::throw_value: throw_value(); break;
    case action_code::return_value: return_value(); return FINISHED;
    case action_code::end:
        // A SetTarget that a frame script leaves open outlasts it.
        m_restores_target = false;
        return FINISHED;
    default:
        if (is_only_logged(code))
            log_error("todo opcode: %02X\n", static_cast<unsigned>(code));
        else if (!run_object_action(code) && !run_value_action(code))
            run_timeline_action(code, {nullptr, 0});
    }
    return pc + 1;
}

}  // namespace qbswf
