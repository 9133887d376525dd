#pragma once

#include "qbswf/base/counted_buffer.h"
#include "qbswf/script/action_code.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/interpreter/action_payload.h"

#include <functional>

namespace qbswf {

/// The interpreter's fast lane: pushes, registers, arithmetic and jumps, as long as they meet only numbers and
/// booleans.
///
/// Nothing here allocates, logs or runs script code, so the top of the stack can stay in a processor register. An
/// action that needs more is left untouched for the interpreter, which alone defines what every action does.
class plain_action_loop {
public:
    plain_action_loop(const counted_buffer& code, value_stack& stack, register_window registers)
        : m_code(code),
          m_stack(stack),
          m_registers(registers),
          m_bytes(code.bytes.data()),
          m_floor(stack.m_floor),
          m_top(stack.m_end) {}

    /// Returns the offset of the first action that was not run: at most `limit`, and never negative. Each action run
    /// takes one from `budget`, and none runs once it is spent.
    [[gnu::flatten]] int run(int pc, int limit, int& budget) {
        m_pc = pc;
        m_limit = limit;
        while (m_pc < m_limit && budget > 0 && run_action()) --budget;
        m_stack.m_end = m_top;
        return m_pc;
    }

private:
    static constexpr int REGISTER_RECORD_SIZE = LONG_ACTION_HEADER_SIZE + 1;
    static constexpr int JUMP_RECORD_SIZE = LONG_ACTION_HEADER_SIZE + 2;

    /// This and the handlers answer false, with nothing changed, for what the interpreter must do.
    bool run_action() {
        switch (action_code{m_bytes[m_pc]}) {
        case action_code::push: return push();
        case action_code::store_register: return store_register();
        case action_code::pop: return pop();
        case action_code::add:
        case action_code::typed_add: return combine(std::plus());
        case action_code::subtract: return combine(std::minus());
        case action_code::multiply: return combine(std::multiplies());
        case action_code::divide: return combine(std::divides());
        case action_code::typed_less: return combine(std::less());
        case action_code::typed_greater: return combine(std::greater());
        case action_code::typed_equals: return combine(std::equal_to());
        case action_code::increment: return step(1);
        case action_code::decrement: return step(-1);
        case action_code::logical_not: return negate();
        case action_code::jump: return jump(true);
        case action_code::branch_if_true: return branch();
        default: return false;
        }
    }

    bool advance(int size) {
        m_pc += size;
        return true;
    }
    bool top_is(as_value::type type) const { return m_top > m_floor && m_top[-1].m_type == type; }
    bool top_is_plain() const { return m_top > m_floor && m_top[-1].is_plain(); }
    const std::uint8_t* payload() const { return m_bytes + m_pc + LONG_ACTION_HEADER_SIZE; }
    bool is_record_of_size(int size) const {
        return m_limit - m_pc >= size && u16_at(m_bytes + m_pc + 1) == size - LONG_ACTION_HEADER_SIZE;
    }

    /// The values own nothing, so those of a record that cannot be finished are simply forgotten.
    bool push() {
        if (m_limit - m_pc < LONG_ACTION_HEADER_SIZE) return false;
        const int size = LONG_ACTION_HEADER_SIZE + u16_at(m_bytes + m_pc + 1);
        if (m_limit - m_pc < size) return false;

        const std::uint8_t* const end = m_bytes + m_pc + size;
        as_value* slot = m_top;
        for (const std::uint8_t* item = payload(); item < end; ++slot) {
            if (slot == m_stack.m_limit || end - item < 2) return false;
            const push_type type{item[0]};
            if (type == push_type::register_value) {
                const as_value* value = m_registers.find(item[1]);
                if (!value || !value->is_plain()) return false;
                std::construct_at(slot)->copy_plain(*value);
                item += 2;
            } else if (type == push_type::int32 && end - item >= 5) {
                std::construct_at(slot, static_cast<std::int32_t>(u32_at(item + 1)));
                item += 5;
            } else if (type == push_type::constant8 && item[1] < m_code.dictionary.size()) {
                std::construct_at(slot)->point_at_permanent(*m_code.dictionary[item[1]]);
                item += 2;
            } else {
                return false;
            }
        }
        m_top = slot;
        return advance(size);
    }

    bool store_register() {
        if (!is_record_of_size(REGISTER_RECORD_SIZE) || !top_is_plain()) return false;
        as_value* target = m_registers.find(*payload());
        if (!target || !target->is_plain()) return false;
        target->copy_plain(m_top[-1]);
        return advance(REGISTER_RECORD_SIZE);
    }

    bool pop() {
        if (!top_is_plain()) return false;
        --m_top;
        return advance(1);
    }

    template <class Operation>
    bool combine(Operation operation) {
        if (m_top - m_floor < 2 || m_top[-1].m_type != as_value::NUMBER || m_top[-2].m_type != as_value::NUMBER)
            return false;
        --m_top;
        as_value& left = m_top[-1];
        const auto result = operation(left.m_payload.number, m_top->m_payload.number);
        if constexpr (std::same_as<decltype(result), const bool>) {
            left.m_type = as_value::BOOLEAN;
            left.m_payload.truth = result;
        } else {
            left.m_payload.number = result;
        }
        return advance(1);
    }

    bool step(double amount) {
        if (!top_is(as_value::NUMBER)) return false;
        m_top[-1].m_payload.number += amount;
        return advance(1);
    }

    bool negate() {
        if (!top_is(as_value::BOOLEAN)) return false;
        m_top[-1].m_payload.truth = !m_top[-1].m_payload.truth;
        return advance(1);
    }

    bool jump(bool taken) {
        if (!is_record_of_size(JUMP_RECORD_SIZE)) return false;
        if (!taken) return advance(JUMP_RECORD_SIZE);
        const int target = m_pc + JUMP_RECORD_SIZE + static_cast<std::int16_t>(u16_at(payload()));
        if (target < 0 || target > m_limit) return false;
        m_pc = target;
        return true;
    }

    bool branch() {
        if (!top_is(as_value::BOOLEAN) || !jump(m_top[-1].m_payload.truth)) return false;
        --m_top;
        return true;
    }

    const counted_buffer& m_code;
    value_stack& m_stack;
    const register_window m_registers;
    const std::uint8_t* const m_bytes;
    as_value* const m_floor;
    as_value* m_top;  ///< One past the top value.
    int m_pc = 0;
    int m_limit = 0;
};

}  // namespace qbswf
