#pragma once

#include "qbswf/base/counted_buffer.h"
#include "qbswf/script/action_code.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/interpreter/action_operations.h"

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
        : m_code(code), m_stack(stack), m_registers(registers) {}

    /// Returns the offset of the first action that was not run: at most `limit`, and never negative. Each action run
    /// takes one from `budget`, and none runs once it is spent.
    [[gnu::flatten]] int run(int pc, int limit, int& budget) {
        // The program counter, the top of the stack and the budget stay local, so that writes to values, which may
        // alias anything, do not make the loop read them again.
        lane state{pc, limit, budget, m_code.bytes.data(), m_stack.m_floor, m_stack.m_end};
        while (state.pc < state.limit && state.budget > 0 && run_action(state)) --state.budget;
        m_stack.m_end = state.top;
        budget = state.budget;
        return state.pc;
    }

private:
    static constexpr int REGISTER_RECORD_SIZE = LONG_ACTION_HEADER_SIZE + 1;
    static constexpr int JUMP_RECORD_SIZE = LONG_ACTION_HEADER_SIZE + 2;

    struct lane {
        int pc;
        const int limit;
        int budget;
        const std::uint8_t* const bytes;
        as_value* const floor;
        as_value* top;  ///< One past the top value.

        bool advance(int size) {
            pc += size;
            return true;
        }
        bool top_is(as_value::type type) const { return top > floor && top[-1].get_type() == type; }
        bool top_is_plain() const { return top > floor && top[-1].is_plain(); }
        const std::uint8_t* payload() const { return bytes + pc + LONG_ACTION_HEADER_SIZE; }
        bool is_record_of_size(int size) const {
            return limit - pc >= size && u16_at(bytes + pc + 1) == size - LONG_ACTION_HEADER_SIZE;
        }
    };

    /// This and the handlers answer false, with nothing changed, for what the interpreter must do.
    bool run_action(lane& state) const {
        switch (action_code{state.bytes[state.pc]}) {
        case action_code::push: return push(state);
        case action_code::store_register: return store_register(state);
        case action_code::pop: return pop(state);
        case action_code::add:
        case action_code::typed_add: return combine(state, std::plus());
        case action_code::subtract: return combine(state, std::minus());
        case action_code::multiply: return combine(state, std::multiplies());
        case action_code::divide: return combine(state, std::divides());
        case action_code::typed_less: return combine(state, std::less());
        case action_code::typed_greater: return combine(state, std::greater());
        case action_code::typed_equals: return combine(state, std::equal_to());
        case action_code::increment: return step(state, 1);
        case action_code::decrement: return step(state, -1);
        case action_code::logical_not: return negate(state);
        case action_code::jump: return jump(state, true);
        case action_code::branch_if_true: return branch(state);
        default: return false;
        }
    }

    /// The items that need neither a text, nor a log line, nor a value that owns something. The values own nothing,
    /// so those of a record that cannot be finished are simply forgotten.
    bool push(lane& state) const {
        if (state.limit - state.pc < LONG_ACTION_HEADER_SIZE) return false;
        const int size = LONG_ACTION_HEADER_SIZE + u16_at(state.bytes + state.pc + 1);
        if (state.limit - state.pc < size) return false;

        const std::uint8_t* const end = state.bytes + state.pc + size;
        as_value* slot = state.top;
        for (const std::uint8_t* item = state.payload(); item < end; ++slot) {
            if (slot == m_stack.m_limit) return false;
            const push_operand operand = read_push_item(item, end);
            switch (operand.what) {
            case push_operand::NUMBER: std::construct_at(slot, operand.number); break;
            case push_operand::BOOLEAN: std::construct_at(slot, operand.truth); break;
            case push_operand::UNDEFINED: std::construct_at(slot); break;
            case push_operand::REGISTER: {
                const as_value* value = m_registers.find(operand.index);
                if (!value || !value->is_plain()) return false;
                std::construct_at(slot, *value);
                break;
            }
            case push_operand::CONSTANT:
                if (operand.index >= m_code.dictionary.size()) return false;
                std::construct_at(slot)->point_at_permanent(*m_code.dictionary[operand.index]);
                break;
            default: return false;
            }
            item = operand.next;
        }
        state.top = slot;
        return state.advance(size);
    }

    bool store_register(lane& state) const {
        if (!state.is_record_of_size(REGISTER_RECORD_SIZE) || !state.top_is_plain()) return false;
        as_value* target = m_registers.find(*state.payload());
        if (!target || !target->is_plain()) return false;
        *target = state.top[-1];
        return state.advance(REGISTER_RECORD_SIZE);
    }

    static bool pop(lane& state) {
        if (!state.top_is_plain()) return false;
        --state.top;
        return state.advance(1);
    }

    template <class Operation>
    static bool combine(lane& state, Operation operation) {
        if (state.top - state.floor < 2 || state.top[-1].get_type() != as_value::NUMBER ||
            state.top[-2].get_type() != as_value::NUMBER)
            return false;
        --state.top;
        as_value& left = state.top[-1];
        store_numeric_result(left, left.to_number(), state.top->to_number(), operation);
        return state.advance(1);
    }

    static bool step(lane& state, double amount) {
        if (!state.top_is(as_value::NUMBER)) return false;
        step_value(state.top[-1], amount);
        return state.advance(1);
    }

    static bool negate(lane& state) {
        if (!state.top_is(as_value::BOOLEAN)) return false;
        negate_value(state.top[-1]);
        return state.advance(1);
    }

    static bool jump(lane& state, bool taken) {
        if (!state.is_record_of_size(JUMP_RECORD_SIZE)) return false;
        if (!taken) return state.advance(JUMP_RECORD_SIZE);
        const int target = jump_target(state.pc + JUMP_RECORD_SIZE, state.payload());
        if (target < 0 || target > state.limit) return false;
        state.pc = target;
        return true;
    }

    static bool branch(lane& state) {
        if (!state.top_is(as_value::BOOLEAN) || !jump(state, state.top[-1].to_bool())) return false;
        --state.top;
        return true;
    }

    const counted_buffer& m_code;
    value_stack& m_stack;
    const register_window m_registers;
};

}  // namespace qbswf
