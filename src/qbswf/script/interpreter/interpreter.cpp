#include "qbswf/script/interpreter/interpreter.h"

#include "qbswf/base/log.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace qbswf {
namespace {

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
    for (const with_stack_entry& entry : with_stack) m_with_stack.push_back(entry);
}

interpreter::~interpreter() {
    m_stack.restore_floor(m_outer_floor);
    if (m_restores_target) m_env.set_target(m_entry_target.get_ptr());
}

void interpreter::run(int start, int length) {
    m_stop = static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + length, m_code->bytes.size()));
    int pc = start;
    while (pc >= 0 && pc < m_stop) {
        while (!m_with_stack.empty() && pc >= m_with_stack.back().block_end) m_with_stack.pop_back();
        pc = run_until(pc, m_with_stack.empty() ? m_stop : std::min(m_stop, m_with_stack.back().block_end));
    }
}

template <class Operation>
inline void interpreter::arithmetic(Operation operation) {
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
inline void interpreter::typed_compare(Ordering ordering) {
    m_stack.require(2);
    if (!m_stack.top(1).is_string()) return arithmetic(ordering);
    const bool holds = ordering(std::strcmp(m_stack.top(1).to_string(), m_stack.top().to_string()), 0);
    m_stack.drop();
    m_stack.top().set_bool(holds);
}

inline void interpreter::typed_add() {
    m_stack.require(2);
    if (m_stack.top().is_string() || m_stack.top(1).is_string())
        concatenate_texts();
    else
        arithmetic(std::plus());
}

inline void interpreter::step_number(double amount) {
    m_stack.require(1);
    const double stepped = m_stack.top().to_number() + amount;
    m_stack.top().set_double(stepped);
}

inline as_value* interpreter::find_register(int number) const {
    return m_is_function2 ? m_env.local_register(number) : m_env.global_register(number);
}

inline void interpreter::push_register(int number) {
    if (const as_value* value = find_register(number)) return m_stack.push(*value);
    log_error("push register[%d] -- register out of bounds!\n", number);
    m_stack.push(as_value());
}

inline void interpreter::store_register(int number) {
    m_stack.require(1);
    if (!find_register(number)) return log_error("store_register[%d] -- register out of bounds!", number);
    if (m_stack.top().is_property()) [[unlikely]] {
        const as_value resolved(m_stack.top());
        *find_register(number) = resolved;
    } else {
        *find_register(number) = m_stack.top();
    }
}

inline void interpreter::push_constant(int index) {
    if (index < m_code->dictionary.size()) return m_stack.push_permanent(*m_code->dictionary[index]);
    log_error("error: dict_lookup(%d) is out of bounds!\n", index);
    m_stack.push_number(0);
}

inline void interpreter::push_items(std::uint8_t* item, const std::uint8_t* end) {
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

inline bool interpreter::take_condition() {
    m_stack.require(1);
    const bool truth = m_stack.top().to_bool();
    m_stack.drop();
    return truth;
}

void interpreter::return_value() {
    m_stack.require(1);
    if (m_retval) *m_retval = m_stack.top();
    m_stack.drop();
}

inline int interpreter::run_long_action(action_code code, int pc) {
    const int size = m_code->bytes.size();
    if (size - pc < LONG_ACTION_HEADER_SIZE) return FINISHED;
    std::uint8_t* const payload = m_code->bytes.data() + pc + LONG_ACTION_HEADER_SIZE;
    const int length = u16_at(payload - 2);
    const int next = pc + LONG_ACTION_HEADER_SIZE + length;
    if (next > size) return FINISHED;

    if (code == action_code::push) {
        push_items(payload, payload + length);
        return next;
    }
    if (code == action_code::store_register && length >= 1) {
        store_register(*payload);
        return next;
    }
    if ((code != action_code::branch_if_true && code != action_code::jump) || length < 2) {
        return run_rare_long_action(code, pc, next);
    }

    const int target = next + static_cast<std::int16_t>(u16_at(payload));
    if (code == action_code::branch_if_true) {
        if (!take_condition()) return next;
        if (target > m_stop) log_error("branch to offset %d -- this section only runs to %d\n", target, m_stop);
    }
    return target < 0 ? FINISHED : target;
}

int interpreter::run_rare_long_action(action_code code, int pc, int next) {
    const int payload_start = pc + LONG_ACTION_HEADER_SIZE;
    action_payload payload(m_code->bytes.data() + payload_start, next - payload_start);
    switch (code) {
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

void interpreter::run_rare_short_action(action_code code) {
    if (is_only_logged(code)) return log_error("todo opcode: %02X\n", static_cast<unsigned>(code));
    if (!run_object_action(code) && !run_value_action(code)) run_timeline_action(code, {nullptr, 0});
}

/// Runs from `pc` until it reaches `limit` or a `with` block opens, and returns where to go on.
int interpreter::run_until(int pc, int limit) {
    const std::uint8_t* const bytes = m_code->bytes.data();
    while (pc < limit) {
        const auto code = static_cast<action_code>(bytes[pc]);
        if (bytes[pc] >= FIRST_LONG_ACTION) {
            pc = run_long_action(code, pc);
            if (code == action_code::with) break;
            continue;
        }
        ++pc;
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
        case action_code::logical_not: {
            m_stack.require(1);
            const bool truth = m_stack.top().to_bool();
            m_stack.top().set_bool(!truth);
            break;
        }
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
        default: run_rare_short_action(code);
        }
    }
    return pc;
}

int interpreter::take_count(int values_each) {
    const int count = take().to_int();
    return std::clamp(count, 0, m_stack.size_above_floor() / values_each);
}

}  // namespace qbswf
