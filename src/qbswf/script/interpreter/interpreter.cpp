#include "qbswf/script/interpreter/interpreter.h"

#include "qbswf/base/log.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace qbswf {
namespace {

constexpr int LENGTH_SIZE = LONG_ACTION_HEADER_SIZE - 1;

std::uint16_t u16_at(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t u32_at(const std::uint8_t* bytes) {
    return u16_at(bytes) | std::uint32_t{u16_at(bytes + 2)} << 16;
}

bool is_only_logged(action_code code) {
    using enum action_code;
    return code == toggle_quality || code == throw_value || code == implements || code == multibyte_length ||
           code == multibyte_substring || code == multibyte_chr || code == target_path;
}

/// Keeps script recursion from overflowing the native stack. Once the limit is hit, every run is refused until the
/// outermost ends: a function that calls itself twice would otherwise take 2^256 steps to fail.
class nested_run {
public:
    nested_run() {
        if (++s_depth <= action_buffer::MAX_NESTED_RUNS || s_overflowed) return;
        s_overflowed = true;
        log_error("error: scripts nested more than %d deep; further calls are skipped\n",
                  action_buffer::MAX_NESTED_RUNS);
    }
    ~nested_run() {
        if (--s_depth == 0) s_overflowed = false;
    }
    bool is_allowed() const { return !s_overflowed; }

private:
    static inline int s_depth = 0;
    static inline bool s_overflowed = false;
};

}  // namespace

[[gnu::always_inline]] inline interpreter::interpreter(const action_buffer& buffer, as_environment& env,
                                                       as_value* retval, with_scope with_stack, bool is_function2)
    : m_buffer(buffer),
      m_code(buffer.m_code),
      m_env(env),
      m_stack(env.stack),
      m_retval(retval),
      m_is_function2(is_function2),
      m_entry_target(env.get_target_object()),
      m_outer_floor(env.stack.raise_floor()) {
    for (const with_stack_entry& entry : with_stack) m_with_stack.push_back(entry);
}

[[gnu::always_inline]] inline interpreter::~interpreter() {
    m_stack.restore_floor(m_outer_floor);
    if (m_restores_target) m_env.set_target(m_entry_target.get_ptr());
}

[[gnu::always_inline]] inline void interpreter::run(int start, int length) {
    m_stop = static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + length, m_code->bytes.size()));
    int pc = start;
    while (pc >= 0 && pc < m_stop) {
        while (!m_with_stack.empty() && pc >= m_with_stack.back().block_end) m_with_stack.pop_back();
        pc = run_until(pc, m_with_stack.empty() ? m_stop : std::min(m_stop, m_with_stack.back().block_end));
    }
}

void action_buffer::execute(as_environment* env, int start, int length, as_value* retval, with_scope with_stack,
                            bool is_function2) const {
    const nested_run nesting;
    if (nesting.is_allowed()) interpreter(*this, *env, retval, with_stack, is_function2).run(start, length);
}

template <class Operation>
[[gnu::always_inline]] inline void interpreter::arithmetic(Operation operation) {
    if (m_stack.combine_numbers(operation)) return;
    m_stack.require(2);
    const double left = m_stack.top(1).to_number();
    const double right = m_stack.top().to_number();
    m_stack.drop();
    if constexpr (std::is_same_v<decltype(operation(left, right)), bool>)
        m_stack.top().set_bool(operation(left, right));
    else
        m_stack.top().set_double(operation(left, right));
}

/// The left operand alone decides between text and numbers.
template <class Ordering>
[[gnu::always_inline]] inline void interpreter::typed_compare(Ordering ordering) {
    if (m_stack.combine_numbers(ordering)) return;
    m_stack.require(2);
    if (!m_stack.top(1).is_string()) return arithmetic(ordering);
    const bool holds = ordering(std::strcmp(m_stack.top(1).to_string(), m_stack.top().to_string()), 0);
    m_stack.drop();
    m_stack.top().set_bool(holds);
}

[[gnu::always_inline]] inline void interpreter::typed_add() {
    if (m_stack.combine_numbers(std::plus())) return;
    m_stack.require(2);
    if (m_stack.top().is_string() || m_stack.top(1).is_string())
        concatenate_texts();
    else
        arithmetic(std::plus());
}

[[gnu::always_inline]] inline void interpreter::step_number(double amount) {
    m_stack.require(1);
    const double stepped = m_stack.top().to_number() + amount;
    m_stack.top().set_double(stepped);
}

[[gnu::always_inline]] inline as_value* interpreter::find_register(int number) const {
    return m_is_function2 ? m_env.local_register(number) : m_env.global_register(number);
}

[[gnu::always_inline]] inline void interpreter::push_register(int number) {
    if (const as_value* value = find_register(number)) return m_stack.push(*value);
    log_error("push register[%d] -- register out of bounds!\n", number);
    m_stack.push(as_value());
}

[[gnu::always_inline]] inline void interpreter::store_register(int number) {
    m_stack.require(1);
    if (!find_register(number)) return log_error("store_register[%d] -- register out of bounds!", number);
    if (m_stack.top().is_property()) [[unlikely]] {
        const as_value resolved(m_stack.top());
        *find_register(number) = resolved;
    } else {
        *find_register(number) = m_stack.top();
    }
}

[[gnu::always_inline]] inline void interpreter::push_constant(int index) {
    if (index < m_code->dictionary.size()) return m_stack.push_permanent(*m_code->dictionary[index]);
    log_error("error: dict_lookup(%d) is out of bounds!\n", index);
    m_stack.push_number(0);
}

[[gnu::always_inline]] inline void interpreter::push_items(std::uint8_t* item, const std::uint8_t* end) {
    while (item && item < end) {
        const auto type = static_cast<push_type>(*item++);
        if (type == push_type::register_value && item < end) {
            push_register(*item++);
        } else if (type == push_type::int32 && end - item >= 4) {
            m_stack.push_number(static_cast<std::int32_t>(u32_at(item)));
            item += 4;
        } else if (type == push_type::constant8 && item < end) {
            push_constant(*item++);
        } else {
            item = push_rare_item(type, item, end);
        }
    }
}

/// Returns the next item, or null when this one is cut short by the end of its record.
std::uint8_t* interpreter::push_rare_item(push_type type, std::uint8_t* data, const std::uint8_t* end) {
    const std::ptrdiff_t available = end - data;
    switch (type) {
    case push_type::string: return push_inline_string(data, end);
    case push_type::null: m_stack.push(nullptr); return data;
    case push_type::undefined: m_stack.push(as_value()); return data;
    case push_type::boolean:
        if (available < 1) return nullptr;
        m_stack.push(*data != 0);
        return data + 1;
    case push_type::float32:
        if (available < 4) return nullptr;
        m_stack.push_number(std::bit_cast<float>(u32_at(data)));
        return data + 4;
    case push_type::float64:
        if (available < 8) return nullptr;
        m_stack.push_number(std::bit_cast<double>(std::uint64_t{u32_at(data)} << 32 | u32_at(data + 4)));
        return data + 8;
    case push_type::constant16:
        if (available < 2) return nullptr;
        push_constant(u16_at(data));
        return data + 2;
    case push_type::cached_string: {
        if (available < 2 || u16_at(data) >= m_code->cached_strings.size()) return nullptr;
        const qb_string& text = *m_code->cached_strings[u16_at(data)];
        m_stack.push_permanent(text);
        return text.size() < available ? data + text.size() + 1 : nullptr;
    }
    case push_type::register_value:
    case push_type::int32:
    case push_type::constant8: return nullptr;
    default: return data;
    }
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

[[gnu::always_inline]] inline bool interpreter::take_condition() {
    m_stack.require(1);
    const bool truth = m_stack.top().to_bool();
    m_stack.drop();
    return truth;
}

[[gnu::always_inline]] inline void interpreter::negate() {
    m_stack.require(1);
    const bool truth = m_stack.top().to_bool();
    m_stack.top().set_bool(!truth);
}

[[gnu::always_inline]] inline void interpreter::return_value() {
    m_stack.require(1);
    if (m_retval) *m_retval = m_stack.top();
    m_stack.drop();
}

[[gnu::always_inline]] inline int interpreter::jump(int next, const std::uint8_t* payload, bool is_conditional) {
    if (is_conditional && !take_condition()) return next;
    const int target = next + static_cast<std::int16_t>(u16_at(payload));
    if (is_conditional && target > m_stop) {
        log_error("branch to offset %d -- this section only runs to %d\n", target, m_stop);
    }
    return target < 0 ? FINISHED : target;
}

int interpreter::run_long_action(action_code code, int pc) {
    const int payload_start = pc + LONG_ACTION_HEADER_SIZE;
    if (payload_start > m_code->bytes.size()) return FINISHED;
    const std::uint8_t* const data = m_code->bytes.data() + payload_start;
    const int length = u16_at(data - 2);
    const int next = payload_start + length;
    if (next > m_code->bytes.size()) return FINISHED;

    action_payload payload(data, length);
    switch (code) {
    case action_code::store_register: store_register(payload.read_u8()); break;
    case action_code::jump:
    case action_code::branch_if_true: return length < 2 ? FINISHED : jump(next, data, code != action_code::jump);
    case action_code::constant_pool: m_buffer.process_decl_dict(pc, next, m_env.get_player()); break;
    case action_code::define_function:
    case action_code::define_function2: return define_function(payload, next, code == action_code::define_function2);
    case action_code::with: {
        const as_value object = take();
        if (m_with_stack.size() < MAX_WITH_DEPTH)
            m_with_stack.push_back({object.to_object(), next + payload.read_u16()});
        break;
    }
    default: run_timeline_action(code, payload);
    }
    return next;
}

void interpreter::run_short_action(action_code code) {
    if (is_only_logged(code)) return log_error("todo opcode: %02X\n", static_cast<unsigned>(code));
    if (!run_object_action(code) && !run_value_action(code)) run_timeline_action(code, {nullptr, 0});
}

/// Runs from `pc` up to `limit`, or to a rare record that may open a `with` block, and returns where to go on. The
/// handlers that are inlined here decide the speed of loops and calls.
int interpreter::run_until(int pc, int limit) {
    std::uint8_t* const bytes = m_code->bytes.data();
    const int size = m_code->bytes.size();
    // A record of its usual length is stepped over by a constant, so that the next need not wait for a load.
    const auto has_length = [&](int length) {
        return size - pc >= LENGTH_SIZE + length && u16_at(bytes + pc) == length;
    };

    while (pc < limit) {
        const auto code = static_cast<action_code>(bytes[pc++]);
        switch (code) {
        case action_code::push: {
            if (size - pc < LENGTH_SIZE) return FINISHED;
            const int next = pc + LENGTH_SIZE + u16_at(bytes + pc);
            if (next > size) return FINISHED;
            push_items(bytes + pc + LENGTH_SIZE, bytes + next);
            pc = next;
            break;
        }
        case action_code::store_register:
            if (!has_length(1)) return run_long_action(code, pc - 1);
            store_register(bytes[pc + LENGTH_SIZE]);
            pc += LENGTH_SIZE + 1;
            // The pair is how every assignment to a register ends.
            if (pc < limit && static_cast<action_code>(bytes[pc]) == action_code::pop) {
                m_stack.drop();
                ++pc;
            }
            break;
        case action_code::jump:
        case action_code::branch_if_true:
            if (!has_length(2)) return run_long_action(code, pc - 1);
            pc = jump(pc + LENGTH_SIZE + 2, bytes + pc + LENGTH_SIZE, code != action_code::jump);
            break;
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
        case action_code::pop:
            m_stack.require(1);
            m_stack.drop();
            break;
        case action_code::call_function: call_function(); break;
        case action_code::return_value: return_value(); return FINISHED;
        case action_code::end:
            // A SetTarget that a frame script leaves open outlasts it.
            m_restores_target = false;
            return FINISHED;
        default:
            if (bytes[pc - 1] >= FIRST_LONG_ACTION) return run_long_action(code, pc - 1);
            run_short_action(code);
        }
    }
    return pc;
}

}  // namespace qbswf
