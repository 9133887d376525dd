#pragma once

#include "qbswf/base/counted_buffer.h"
#include "qbswf/script/action_code.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/interpreter/action_operations.h"
#include "qbswf/script/interpreter/decoded_actions.h"

#include <functional>

namespace qbswf {

/// The interpreter's fast lane: pushes, registers, arithmetic and jumps, as long as they meet only numbers and
/// booleans.
///
/// Nothing here allocates, logs or runs script code, so the top of the stack can stay in a processor register. An
/// action that needs more is left untouched for the interpreter, which alone defines what every action does.
class plain_action_loop {
public:
    plain_action_loop(const counted_buffer& code, decoded_actions& decoded, value_stack& stack,
                      register_window registers)
        : m_code(code), m_decoded(decoded), m_stack(stack), m_registers(registers) {
        if (m_decoded.by_offset.size() != code.bytes.size()) m_decoded.by_offset.resize(code.bytes.size());
    }

    /// Returns the offset of the first action that was not run: at most `limit`, and never negative. Each action run
    /// takes one from `budget`, and none runs once it is spent.
    [[gnu::noinline, gnu::flatten]] int run(int pc, int limit, int& budget) {
        // The program counter, the top of the stack and the budget stay local, so that writes to values, which may
        // alias anything, do not make the loop read them again.
        lane state{pc,
                   limit,
                   budget,
                   m_decoded.by_offset.data(),
                   m_decoded.items.data(),
                   m_stack.m_floor,
                   m_stack.m_end,
                   m_stack.m_limit,
                   m_registers.end,
                   m_registers.count};
        // Every weight is at least 1, so the budget needs no test of its own; an action not yet decoded claims to
        // end past every range. The offset is at most the limit, which is at most the size, so the entry's address
        // may be taken before the test; it is read only after.
        for (;;) {
            const decoded_actions::action* action = state.actions + state.pc;
            if (state.pc >= state.limit) break;
            if (action->next > state.limit || action->weight > state.budget) [[unlikely]] {
                if (action->what != decoded_actions::NOT_DECODED) break;
                decode(state.pc);
                state.items = m_decoded.items.data();
                continue;
            }
            if (!run_action(state, *action)) break;
            state.budget -= action->weight;
        }
        m_stack.m_end = state.top;
        budget = state.budget;
        return state.pc;
    }

private:
    using action_kind = decoded_actions::kind;
    using item_kind = decoded_actions::item::kind;

    struct lane {
        int pc;
        const int limit;
        int budget;
        const decoded_actions::action* const actions;
        const decoded_actions::item* items;
        as_value* const floor;
        as_value* top;  ///< One past the top value.
        as_value* const room_end;
        as_value* const registers_end;
        const int register_count;

        bool top_is(as_value::type type) const { return top > floor && top[-1].get_type() == type; }
        bool top_is_plain() const { return top > floor && top[-1].is_plain(); }
        /// Compared in bytes, which needs no division by the size of a value.
        bool has_room(int count) const {
            return reinterpret_cast<const char*>(room_end) - reinterpret_cast<const char*>(top) >=
                   static_cast<std::ptrdiff_t>(count) * static_cast<std::ptrdiff_t>(sizeof(as_value));
        }
        /// Only for a register below `register_count`.
        as_value& register_at(int number) const { return registers_end[-1 - number]; }
    };

    /// This and the handlers answer false, with nothing changed, for what the interpreter must do.
    bool run_action(lane& state, const decoded_actions::action& action) const {
        switch (action.what) {
        case action_kind::PUSH: return push(state, action);
        case action_kind::STORE_REGISTER: return store_register(state, action);
        case action_kind::POP: return pop(state, action);
        case action_kind::ADD: return combine(state, action, std::plus());
        case action_kind::SUBTRACT: return combine(state, action, std::minus());
        case action_kind::MULTIPLY: return combine(state, action, std::multiplies());
        case action_kind::DIVIDE: return combine(state, action, std::divides());
        case action_kind::LESS: return combine(state, action, std::less());
        case action_kind::GREATER: return combine(state, action, std::greater());
        case action_kind::EQUALS: return combine(state, action, std::equal_to());
        case action_kind::INCREMENT: return step(state, action, 1);
        case action_kind::DECREMENT: return step(state, action, -1);
        case action_kind::NOT: return negate(state, action);
        case action_kind::JUMP: return jump(state, action.operand);
        case action_kind::BRANCH: return branch(state, action);
        case action_kind::STORE_POP: return store_register(state, action) && pop(state, action);
        case action_kind::COMPARE_BRANCH: return compare_branch(state, action);
        case action_kind::PUSH_ARITHMETIC: return push_arithmetic(state, action);
        case action_kind::STEP_REGISTER: return step_register(state, action);
        case action_kind::PUSH_COMPARE_BRANCH: return push_compare_branch(state, action);
        case action_kind::NOT_DECODED:
        case action_kind::REFUSED:
        case action_kind::CALL_FUNCTION: return false;
        }
        // Only `decode` writes the kinds, all of them named above.
        __builtin_unreachable();
    }

    /// Decodes the action at `pc`, which lies inside the bytes. Only the push of plain items may add items, which
    /// may move them.
    void decode(int pc) {
        const std::uint8_t* const bytes = m_code.bytes.data();
        const int size = m_code.bytes.size();
        decoded_actions::action& action = m_decoded.by_offset[pc];
        action = {action_kind::REFUSED, 1, 0, 0, 0, pc + 1, 0};
        const auto code = action_code{bytes[pc]};
        if (code < action_code{FIRST_LONG_ACTION}) {
            action.what = short_action_kind(code);
            if (action.what == action_kind::LESS || action.what == action_kind::GREATER ||
                action.what == action_kind::EQUALS)
                fuse_branch(action, pc + 1);
            return;
        }
        if (size - pc < LONG_ACTION_HEADER_SIZE) return;
        const int length = u16_at(bytes + pc + 1);
        const int next = pc + LONG_ACTION_HEADER_SIZE + length;
        if (next > size) return;
        const std::uint8_t* const payload = bytes + pc + LONG_ACTION_HEADER_SIZE;
        switch (code) {
        case action_code::push: return decode_push(action, payload, bytes + next, next);
        case action_code::store_register:
            if (length != 1) return;
            action = {action_kind::STORE_REGISTER, 1, *payload, 0, 0, next, 0};
            if (next < size && action_code{bytes[next]} == action_code::pop) {
                action.what = action_kind::STORE_POP;
                action.weight = 2;
                action.next = next + 1;
            }
            return;
        case action_code::jump:
        case action_code::branch_if_true:
            if (length != 2) return;
            action = {code == action_code::jump ? action_kind::JUMP : action_kind::BRANCH,
                      1,
                      0,
                      0,
                      0,
                      next,
                      jump_target(next, payload)};
            return;
        default: return;
        }
    }

    /// Makes a comparison at `at - 1` and the branch on its result, with or without a logical not between them, one
    /// action.
    void fuse_branch(decoded_actions::action& action, int at) const {
        const std::uint8_t* const bytes = m_code.bytes.data();
        const int size = m_code.bytes.size();
        std::uint8_t comparison = action.what == action_kind::LESS      ? decoded_actions::COMPARE_LESS
                                  : action.what == action_kind::GREATER ? decoded_actions::COMPARE_GREATER
                                                                        : decoded_actions::COMPARE_EQUALS;
        std::uint8_t weight = 2;
        if (at < size && action_code{bytes[at]} == action_code::logical_not) {
            comparison |= decoded_actions::NEGATED;
            ++weight;
            ++at;
        }
        const int next = at + LONG_ACTION_HEADER_SIZE + 2;
        if (next > size || action_code{bytes[at]} != action_code::branch_if_true || u16_at(bytes + at + 1) != 2) return;
        action = {action_kind::COMPARE_BRANCH, weight, 0, comparison, 0, next, jump_target(next, bytes + at + 3)};
    }

    static action_kind short_action_kind(action_code code) {
        switch (code) {
        case action_code::pop: return action_kind::POP;
        case action_code::add:
        case action_code::typed_add: return action_kind::ADD;
        case action_code::subtract: return action_kind::SUBTRACT;
        case action_code::multiply: return action_kind::MULTIPLY;
        case action_code::divide: return action_kind::DIVIDE;
        case action_code::typed_less: return action_kind::LESS;
        case action_code::typed_greater: return action_kind::GREATER;
        case action_code::typed_equals: return action_kind::EQUALS;
        case action_code::increment: return action_kind::INCREMENT;
        case action_code::decrement: return action_kind::DECREMENT;
        case action_code::logical_not: return action_kind::NOT;
        case action_code::call_function: return action_kind::CALL_FUNCTION;
        default: return action_kind::REFUSED;
        }
    }

    /// The items that need neither a text, nor a log line, nor a value that owns something.
    void decode_push(decoded_actions::action& action, const std::uint8_t* item, const std::uint8_t* end, int next) {
        const int first = m_decoded.items.size();
        for (; item < end; item = read_push_item(item, end).next) {
            const push_operand operand = read_push_item(item, end);
            switch (operand.what) {
            case push_operand::NUMBER: m_decoded.items.push_back({item_kind::NUMBER, 0, operand.number}); break;
            case push_operand::BOOLEAN:
                m_decoded.items.push_back({item_kind::BOOLEAN, 0, operand.truth ? 1.0 : 0.0});
                break;
            case push_operand::UNDEFINED: m_decoded.items.push_back({item_kind::UNDEFINED}); break;
            case push_operand::REGISTER: m_decoded.items.push_back({item_kind::REGISTER, operand.index}); break;
            case push_operand::CONSTANT: m_decoded.items.push_back({item_kind::CONSTANT, operand.index}); break;
            default: m_decoded.items.truncate(first); return;
            }
        }
        const int count = m_decoded.items.size() - first;
        if (count > UINT16_MAX) return m_decoded.items.truncate(first);
        action = {action_kind::PUSH, 1, 0, 0, static_cast<std::uint16_t>(count), next, first};

        if (count == 0 || next >= m_code.bytes.size()) return;
        const auto following = action_code{m_code.bytes.data()[next]};
        if (count == 1 && m_decoded.items.back().what == item_kind::REGISTER &&
            (following == action_code::increment || following == action_code::decrement))
            return fuse_step(action, m_decoded.items.back().index, following == action_code::increment ? 1 : -1);
        const item_kind last = m_decoded.items.back().what;
        if (last != item_kind::NUMBER && last != item_kind::REGISTER) return;
        if (fuse_push_branch(action, next)) return;
        const int arithmetic = arithmetic_of(following);
        if (arithmetic < 0) return;
        action.what = action_kind::PUSH_ARITHMETIC;
        action.comparison = static_cast<std::uint8_t>(arithmetic);
        action.weight = 2;
        action.next = next + 1;
        if (action.next >= m_code.bytes.size()) return;
        const int second = arithmetic_of(action_code{m_code.bytes.data()[action.next]});
        if (second < 0) return;
        action.register_number = static_cast<std::uint8_t>(second + 1);
        action.weight = 3;
        ++action.next;
    }

    /// The arithmetic that a `PUSH_ARITHMETIC` makes of an action, or -1.
    static int arithmetic_of(action_code code) {
        switch (code) {
        case action_code::add:
        case action_code::typed_add: return decoded_actions::ARITHMETIC_ADD;
        case action_code::subtract: return decoded_actions::ARITHMETIC_SUBTRACT;
        case action_code::multiply: return decoded_actions::ARITHMETIC_MULTIPLY;
        case action_code::divide: return decoded_actions::ARITHMETIC_DIVIDE;
        default: return -1;
        }
    }

    /// Makes the push of one register, the step at `action.next`, and a store to a register with its pop after it,
    /// one action; anything else leaves the push as it is.
    void fuse_step(decoded_actions::action& action, int source, int amount) const {
        const std::uint8_t* const bytes = m_code.bytes.data();
        const int store = action.next + 1;
        if (m_code.bytes.size() - store < LONG_ACTION_HEADER_SIZE + 2 ||
            action_code{bytes[store]} != action_code::store_register || u16_at(bytes + store + 1) != 1 ||
            action_code{bytes[store + LONG_ACTION_HEADER_SIZE + 1]} != action_code::pop)
            return;
        action = {action_kind::STEP_REGISTER,
                  4,
                  static_cast<std::uint8_t>(source),
                  bytes[store + LONG_ACTION_HEADER_SIZE],
                  1,
                  store + LONG_ACTION_HEADER_SIZE + 2,
                  amount};
    }

    /// Makes a push and the comparison and branch at `at` one action, with the branch's target in an item after the
    /// push's; answers false, with nothing changed, when no such comparison and branch follow.
    bool fuse_push_branch(decoded_actions::action& action, int at) {
        const action_kind comparison = short_action_kind(action_code{m_code.bytes.data()[at]});
        if (comparison != action_kind::LESS && comparison != action_kind::GREATER && comparison != action_kind::EQUALS)
            return false;
        decoded_actions::action fused = {comparison, 1, 0, 0, 0, at + 1, 0};
        fuse_branch(fused, at + 1);
        if (fused.what != action_kind::COMPARE_BRANCH) return false;
        m_decoded.items.push_back({item_kind::NUMBER, fused.operand});
        action.what = action_kind::PUSH_COMPARE_BRANCH;
        action.weight = static_cast<std::uint8_t>(1 + fused.weight);
        action.comparison = fused.comparison;
        action.next = fused.next;
        return true;
    }

    /// The values own nothing, so those of a record that cannot be finished are simply forgotten.
    bool push(lane& state, const decoded_actions::action& action) const {
        if (!state.has_room(action.item_count)) return false;
        as_value* const end = push_items(state, action, action.item_count);
        if (!end) return false;
        state.top = end;
        state.pc = action.next;
        return true;
    }

    /// Pushes all but the last item, and computes with that one and the value below it in place of the arithmetic
    /// action. Nothing that the stack holds changes before every operand has been checked.
    bool push_arithmetic(lane& state, const decoded_actions::action& action) const {
        if (!state.has_room(action.item_count)) return false;
        as_value* const end = push_items(state, action, action.item_count - 1);
        if (!end || end == state.floor || end[-1].get_type() != as_value::NUMBER) return false;
        double right;
        if (!last_number(state, action, right)) return false;
        const std::uint8_t second = action.register_number;
        if (second != 0 && (end - state.floor < 2 || end[-2].get_type() != as_value::NUMBER)) return false;
        apply_arithmetic(action.comparison, end[-1], right);
        state.top = end;
        if (second != 0) {
            --state.top;
            apply_arithmetic(second - 1, end[-2], end[-1].to_number());
        }
        state.pc = action.next;
        return true;
    }

    static void apply_arithmetic(int which, as_value& left, double right) {
        switch (which) {
        case decoded_actions::ARITHMETIC_ADD: store_numeric_result(left, left.to_number(), right, std::plus()); break;
        case decoded_actions::ARITHMETIC_SUBTRACT:
            store_numeric_result(left, left.to_number(), right, std::minus());
            break;
        case decoded_actions::ARITHMETIC_MULTIPLY:
            store_numeric_result(left, left.to_number(), right, std::multiplies());
            break;
        default: store_numeric_result(left, left.to_number(), right, std::divides());
        }
    }

    /// The number of a push's last item, a number or a register, which must hold a number.
    static bool last_number(const lane& state, const decoded_actions::action& action, double& number) {
        const decoded_actions::item& last = state.items[action.operand + action.item_count - 1];
        number = last.number;
        if (last.what != item_kind::REGISTER) return true;
        if (last.index >= state.register_count) return false;
        const as_value& value = state.register_at(last.index);
        if (value.get_type() != as_value::NUMBER) return false;
        number = value.to_number();
        return true;
    }

    /// Writes the first `count` items above the top, and returns the end of them, or null when one cannot be pushed
    /// here.
    as_value* push_items(const lane& state, const decoded_actions::action& action, int count) const {
        as_value* slot = state.top;
        const decoded_actions::item* const end = state.items + action.operand + count;
        for (const decoded_actions::item* item = state.items + action.operand; item != end; ++item, ++slot) {
            switch (item->what) {
            case item_kind::NUMBER: std::construct_at(slot, item->number); break;
            case item_kind::BOOLEAN: std::construct_at(slot, item->number != 0); break;
            case item_kind::UNDEFINED: std::construct_at(slot); break;
            case item_kind::REGISTER: {
                if (item->index >= state.register_count) return nullptr;
                const as_value& value = state.register_at(item->index);
                if (!value.is_plain()) return nullptr;
                std::construct_at(slot, value);
                break;
            }
            case item_kind::CONSTANT:
                if (item->index >= m_code.dictionary.size()) return nullptr;
                std::construct_at(slot)->point_at_permanent(*m_code.dictionary[item->index]);
                break;
            }
        }
        return slot;
    }

    bool store_register(lane& state, const decoded_actions::action& action) const {
        if (!state.top_is_plain() || action.register_number >= state.register_count) return false;
        as_value& target = state.register_at(action.register_number);
        if (!target.is_plain()) return false;
        target = state.top[-1];
        state.pc = action.next;
        return true;
    }

    static bool pop(lane& state, const decoded_actions::action& action) {
        if (!state.top_is_plain()) return false;
        --state.top;
        state.pc = action.next;
        return true;
    }

    template <class Operation>
    static bool combine(lane& state, const decoded_actions::action& action, Operation operation) {
        if (state.top - state.floor < 2 || state.top[-1].get_type() != as_value::NUMBER ||
            state.top[-2].get_type() != as_value::NUMBER)
            return false;
        --state.top;
        as_value& left = state.top[-1];
        store_numeric_result(left, left.to_number(), state.top->to_number(), operation);
        state.pc = action.next;
        return true;
    }

    static bool step(lane& state, const decoded_actions::action& action, double amount) {
        if (!state.top_is(as_value::NUMBER)) return false;
        step_value(state.top[-1], amount);
        state.pc = action.next;
        return true;
    }

    static bool negate(lane& state, const decoded_actions::action& action) {
        if (!state.top_is(as_value::BOOLEAN)) return false;
        negate_value(state.top[-1]);
        state.pc = action.next;
        return true;
    }

    static bool jump(lane& state, int target) {
        if (target < 0 || target > state.limit) return false;
        state.pc = target;
        return true;
    }

    static bool branch(lane& state, const decoded_actions::action& action) {
        if (!state.top_is(as_value::BOOLEAN)) return false;
        if (state.top[-1].to_bool()) {
            if (!jump(state, action.operand)) return false;
        } else {
            state.pc = action.next;
        }
        --state.top;
        return true;
    }

    /// Checks everything before it changes anything, so that a refusal leaves the three actions to the interpreter.
    static bool compare_branch(lane& state, const decoded_actions::action& action) {
        if (state.top - state.floor < 2 || state.top[-1].get_type() != as_value::NUMBER ||
            state.top[-2].get_type() != as_value::NUMBER)
            return false;
        const bool holds = compares(action.comparison, state.top[-2].to_number(), state.top[-1].to_number());
        if (holds && (action.operand < 0 || action.operand > state.limit)) return false;
        state.top -= 2;
        state.pc = holds ? action.operand : action.next;
        return true;
    }

    /// Pushes all but the last item, then compares the value below it with that one and branches as `compare_branch`;
    /// the pushed values own nothing, so a refusal simply forgets them.
    bool push_compare_branch(lane& state, const decoded_actions::action& action) const {
        if (!state.has_room(action.item_count)) return false;
        as_value* const end = push_items(state, action, action.item_count - 1);
        if (!end || end == state.floor || end[-1].get_type() != as_value::NUMBER) return false;
        double right;
        if (!last_number(state, action, right)) return false;
        const bool holds = compares(action.comparison, end[-1].to_number(), right);
        const int target = state.items[action.operand + action.item_count].index;
        if (holds && (target < 0 || target > state.limit)) return false;
        state.top = end - 1;
        state.pc = holds ? target : action.next;
        return true;
    }

    static bool compares(std::uint8_t comparison, double left, double right) {
        bool holds = false;
        switch (comparison & ~decoded_actions::NEGATED) {
        case decoded_actions::COMPARE_LESS: holds = std::less()(left, right); break;
        case decoded_actions::COMPARE_GREATER: holds = std::greater()(left, right); break;
        default: holds = std::equal_to()(left, right);
        }
        return comparison & decoded_actions::NEGATED ? !holds : holds;
    }

    /// The register read is copied, flags and all, over the one stored, and stepped there, as the push, the step, the
    /// store and the pop would leave it.
    static bool step_register(lane& state, const decoded_actions::action& action) {
        if (action.register_number >= state.register_count || action.comparison >= state.register_count) return false;
        const as_value& source = state.register_at(action.register_number);
        as_value& target = state.register_at(action.comparison);
        if (source.get_type() != as_value::NUMBER || !target.is_plain()) return false;
        target = source;
        step_value(target, action.operand);
        state.pc = action.next;
        return true;
    }

    const counted_buffer& m_code;
    decoded_actions& m_decoded;
    value_stack& m_stack;
    const register_window m_registers;
};

}  // namespace qbswf
