#pragma once

#include "qbswf/base/counted_buffer.h"
#include "qbswf/script/action_code.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/as_object.h"
#include "qbswf/script/interpreter/action_operations.h"
#include "qbswf/script/interpreter/decoded_actions.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <typeinfo>

namespace qbswf {

/// The interpreter's fast lane: pushes, registers, arithmetic and jumps, as long as they meet only numbers and
/// booleans, and the calls by name, which `calls` runs.
///
/// Between calls nothing here allocates, logs or runs script code, so the top of the stack can stay in a processor
/// register; around a call the lane leaves its state where the interpreter keeps it, and reads it back afterwards. An
/// action that needs more is left untouched for the interpreter, which alone defines what every action does.
class plain_action_loop {
public:
    /// The offset that `run` returns after a return action.
    static constexpr int RETURNED = INT32_MAX;

    /// `local_registers` chooses the environment's registers, as the interpreter's run does. Without `calls` the lane
    /// stops at every call. Inside a `with` block the lane leaves the reads of variables to the interpreter.
    plain_action_loop(const counted_buffer& code, decoded_actions& decoded, as_environment& env, bool local_registers,
                      as_value* retval, lane_calls* calls, bool in_with_block)
        : m_code(code),
          m_decoded(decoded),
          m_stack(env.stack),
          m_env(env),
          m_local_registers(local_registers),
          m_in_with_block(in_with_block),
          m_retval(retval),
          m_calls(calls) {
        if (m_decoded.by_offset.size() != code.bytes.size() + 1) [[unlikely]]
            m_decoded.by_offset.resize(code.bytes.size() + 1);
    }

    /// Returns the offset of the first action that was not run: at most `limit`, and never negative; or `RETURNED`
    /// after a return, which ends the run. Each action run takes its weight from `budget`, and none runs once it is
    /// spent.
    ///
    /// `Names` chooses where the reads of names and the steps of members run, the work of a clip's handler: inside
    /// the loop, or in a call of their own, which leaves the loop fewer values to keep across its calls, for the
    /// scripts' own loops and calls. Either way every action does the same.
    template <bool Names = false>
    int run(int pc, int limit, int& budget) {
        for (;;) {
            pc = run_until_stopped<Names>(pc, limit, budget);
            if (!m_calls || pc >= limit) return pc;
            // The lane stops at a call that lies in the range and that the budget can pay for only when it refuses it.
            const decoded_actions::action& stopped = m_decoded.by_offset[pc];
            if ((stopped.what != action_kind::CALL_FUNCTION && stopped.what != action_kind::PUSH_CALL) ||
                stopped.next > limit || stopped.weight > budget)
                return pc;
            bool stays = false;
            pc = m_calls->call(pc, stays);
            if (!stays) return pc;
        }
    }

private:
    using action_kind = decoded_actions::kind;
    using item_kind = decoded_actions::item::kind;

    /// Whether copying the value, and letting a copy go, runs no script and allocates nothing: a plain value, an
    /// object, or a text shared by reference. A copy of a bound property reads it, and one of an owned text copies it.
    static bool is_copied_plainly(const as_value& value) {
        return value.is_plain() || value.is_object() || value.get_type() == as_value::SHARED_STRING;
    }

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
        bool returned = false;  ///< Set by a return, which ends the run.

        bool top_is(as_value::type type) const { return top > floor && top[-1].get_type() == type; }
        bool top_is_plain() const { return top > floor && top[-1].is_plain(); }
        bool top_is_copied_plainly() const { return top > floor && is_copied_plainly(top[-1]); }
        /// Compared in bytes, which needs no division by the size of a value.
        bool has_room(int count) const {
            return reinterpret_cast<const char*>(room_end) - reinterpret_cast<const char*>(top) >=
                   static_cast<std::ptrdiff_t>(count) * static_cast<std::ptrdiff_t>(sizeof(as_value));
        }
        /// Only for a register below `register_count`.
        as_value& register_at(int number) const { return registers_end[-1 - number]; }
        /// The register that an item reads, which is below `register_count`.
        as_value& register_of(const decoded_actions::item& item) const {
            return *reinterpret_cast<as_value*>(reinterpret_cast<char*>(registers_end) + item.register_offset);
        }
    };

    /// Runs actions until one that the lane refuses, or until the range ends or the budget cannot pay for the next
    /// action. A call may move the stack and the registers, and decode actions of its own: each run reads them anew.
    template <bool Names>
    [[gnu::noinline, gnu::flatten]] int run_until_stopped(int pc, int limit, int& budget) {
        // The program counter, the top of the stack and the budget stay local, so that writes to values, which may
        // alias anything, do not make the loop read them again.
        const register_window registers = m_env.get_registers(m_local_registers);
        lane state{pc,
                   limit,
                   budget,
                   m_decoded.by_offset.data(),
                   m_decoded.items.data(),
                   m_stack.m_floor,
                   m_stack.m_end,
                   m_stack.m_limit,
                   registers.end,
                   registers.count};
        // Every weight is at least 1, so the budget needs no test of its own; an action not yet decoded claims to
        // end past every range, and so does the entry after the last byte, so that an action that ends inside the
        // range starts inside it too. The offset is at most the limit, which is at most the size.
        for (;;) {
            const decoded_actions::action* action = state.actions + state.pc;
            if (action->next > state.limit || action->weight > state.budget) [[unlikely]] {
                if (state.pc >= state.limit || action->what != decoded_actions::NOT_DECODED) break;
                decode(state.pc);
                state.items = m_decoded.items.data();
                continue;
            }
            if (!run_action<Names>(state, *action)) [[unlikely]] {
                // Where the lane stopped follows from the action, so that the offset need not outlive the calls
                // that an action makes before it refuses.
                state.pc = state.returned ? RETURNED : static_cast<int>(action - state.actions);
                break;
            }
            state.budget -= action->weight;
        }
        m_stack.m_end = state.top;
        budget = state.budget;
        return state.pc;
    }

    /// This and the handlers answer false, with nothing changed, for what the interpreter must do.
    template <bool Names>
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
        case action_kind::PUSH_ARITHMETIC: return push_arithmetic<0, false, false>(state, action);
        case action_kind::PUSH_ARITHMETIC_ON_TOP: return push_arithmetic<1, false, false>(state, action);
        case action_kind::PUSH_ARITHMETIC_TWICE: return push_arithmetic<0, true, false>(state, action);
        case action_kind::PUSH_ARITHMETIC_TWICE_ON_TOP: return push_arithmetic<1, true, false>(state, action);
        case action_kind::PUSH_ARITHMETIC_TWICE_ON_TWO: return push_arithmetic<2, true, false>(state, action);
        case action_kind::PUSH_ARITHMETIC_STORE: return push_arithmetic<0, false, true>(state, action);
        case action_kind::PUSH_ARITHMETIC_ON_TOP_STORE: return push_arithmetic<1, false, true>(state, action);
        case action_kind::PUSH_ARITHMETIC_TWICE_STORE: return push_arithmetic<0, true, true>(state, action);
        case action_kind::PUSH_ARITHMETIC_TWICE_ON_TOP_STORE: return push_arithmetic<1, true, true>(state, action);
        case action_kind::PUSH_ARITHMETIC_TWICE_ON_TWO_STORE: return push_arithmetic<2, true, true>(state, action);
        case action_kind::STEP_REGISTER: return step_register(state, action);
        case action_kind::PUSH_COMPARE_BRANCH: return push_compare_branch(state, action);
        case action_kind::STEP_UP_COMPARE_BRANCH: return step_compare_branch(state, action, 1);
        case action_kind::STEP_DOWN_COMPARE_BRANCH: return step_compare_branch(state, action, -1);
        case action_kind::RETURN: return return_value(state, action);
        case action_kind::PUSH_RETURN: return push_return(state, action);
        case action_kind::GET_MEMBER: return get_member(state, action);
        case action_kind::SET_MEMBER: return set_member(state, action);
        case action_kind::PUSH_GET_MEMBER: return push_get_member(state, action);
        case action_kind::DUPLICATE: return duplicate(state, action);
        case action_kind::SWAP: return swap(state, action);
        case action_kind::STEP_MEMBER:
        case action_kind::GET_VARIABLE:
        case action_kind::PUSH_GET_VARIABLE:
            if constexpr (Names) {
                return run_name_action(state, action);
            } else {
                const moved after = run_name_action_apart(state.pc, state.limit, state.top, action);
                state.top = after.top;
                state.pc = after.pc;
                return after.ran;
            }
        case action_kind::NOT_DECODED:
        case action_kind::REFUSED:
        case action_kind::CALL_FUNCTION:
        case action_kind::PUSH_CALL: return false;
        }
        // Only `decode` writes the kinds, all of them named above.
        __builtin_unreachable();
    }

    /// A read of a name or a step of a member.
    bool run_name_action(lane& state, const decoded_actions::action& action) const {
        switch (action.what) {
        case action_kind::STEP_MEMBER: return step_member(state, action);
        case action_kind::GET_VARIABLE: return get_variable(state, action);
        default: return push_get_variable(state, action);
        }
    }

    /// What an action run apart leaves of the lane: the top of the stack, the offset, and whether it ran.
    struct moved {
        as_value* top;
        int pc;
        bool ran;
    };
    /// `run_name_action` on a lane of its own, made as the loop's is, whose address the loop's never gives away. A
    /// name's action takes nothing from the budget itself.
    [[gnu::noinline]] moved run_name_action_apart(int pc, int limit, as_value* top,
                                                  const decoded_actions::action& action) const {
        const register_window registers = m_env.get_registers(m_local_registers);
        lane state{pc,
                   limit,
                   0,
                   m_decoded.by_offset.data(),
                   m_decoded.items.data(),
                   m_stack.m_floor,
                   top,
                   m_stack.m_limit,
                   registers.end,
                   registers.count};
        const bool ran = run_name_action(state, action);
        return {state.top, state.pc, ran};
    }

    /// Decodes the action at `pc`, which lies inside the bytes. Only the push of plain items may add items, which
    /// may move them.
    [[gnu::noinline]] void decode(int pc) {
        const std::uint8_t* const bytes = m_code.bytes.data();
        const int size = m_code.bytes.size();
        decoded_actions::action& action = m_decoded.by_offset[pc];
        action = {action_kind::REFUSED, 1, 0, 0, 0, pc + 1, 0};
        const auto code = action_code{bytes[pc]};
        if (code < action_code{FIRST_LONG_ACTION}) {
            action.what = short_action_kind(code);
            // The interpreter appends to a member's text where it lies, which the lane leaves to it.
            if (action.what == action_kind::GET_MEMBER && may_append_in_place(pc)) action.what = action_kind::REFUSED;
            if (action.what == action_kind::DUPLICATE) fuse_member_step(action, pc);
            if (action.what == action_kind::GET_MEMBER || action.what == action_kind::SET_MEMBER ||
                action.what == action_kind::STEP_MEMBER) {
                action.operand = m_decoded.member_sites.size();
                m_decoded.member_sites.push_back({});
            }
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
        case action_code::return_value: return action_kind::RETURN;
        case action_code::get_member: return action_kind::GET_MEMBER;
        case action_code::set_member: return action_kind::SET_MEMBER;
        case action_code::duplicate: return action_kind::DUPLICATE;
        case action_code::swap: return action_kind::SWAP;
        case action_code::get_variable: return action_kind::GET_VARIABLE;
        default: return action_kind::REFUSED;
        }
    }

    /// Whether the read of a member at `pc` may begin an `s += x` that the interpreter runs in place: a push of one
    /// item that is not a register, the add and the member's store after it. The interpreter checks the rest.
    bool may_append_in_place(int pc) const {
        const std::uint8_t* const bytes = m_code.bytes.data();
        const int size = m_code.bytes.size();
        const int push_at = pc + 1;
        if (size - push_at < LONG_ACTION_HEADER_SIZE || action_code{bytes[push_at]} != action_code::push) return false;
        const std::uint8_t* const item = bytes + push_at + LONG_ACTION_HEADER_SIZE;
        const int add_at = push_at + LONG_ACTION_HEADER_SIZE + u16_at(item - 2);
        if (size - add_at < 2 || action_code{bytes[add_at]} != action_code::typed_add ||
            action_code{bytes[add_at + 1]} != action_code::set_member)
            return false;
        return read_push_item(item, bytes + add_at).what != push_operand::REGISTER;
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
            case push_operand::REGISTER:
                m_decoded.items.push_back(
                    {item_kind::REGISTER, operand.index, 0, -(operand.index + 1) * static_cast<int>(sizeof(as_value))});
                break;
            case push_operand::CONSTANT: m_decoded.items.push_back({item_kind::CONSTANT, operand.index}); break;
            default: m_decoded.items.truncate(first); return;
            }
        }
        const int count = m_decoded.items.size() - first;
        if (count > UINT16_MAX) return m_decoded.items.truncate(first);
        action = {action_kind::PUSH, 1, 0, 0, static_cast<std::uint16_t>(count), next, first};
        for (int i = first; i < first + count; ++i) {
            if (m_decoded.items[i].what == item_kind::REGISTER) read_register(action, m_decoded.items[i].index);
        }

        if (count == 0 || next >= m_code.bytes.size()) return;
        const auto following = action_code{m_code.bytes.data()[next]};
        if (count == 2 && following == action_code::call_function && m_decoded.items[first].what == item_kind::NUMBER &&
            m_decoded.items[first + 1].what == item_kind::CONSTANT)
            return fuse_call(action, next);
        if (count == 1 && following == action_code::get_variable && m_decoded.items[first].what == item_kind::CONSTANT)
            return fuse_read_variable(action, next);
        if (count == 1 && following == action_code::return_value &&
            m_decoded.items.back().what != item_kind::CONSTANT) {
            action.what = action_kind::PUSH_RETURN;
            action.weight = 2;
            action.next = next + 1;
            return;
        }
        if (count == 1 && m_decoded.items.back().what == item_kind::REGISTER &&
            (following == action_code::increment || following == action_code::decrement))
            return fuse_step(action, m_decoded.items.back().index, following == action_code::increment ? 1 : -1);
        if (count >= 2 && following == action_code::get_member &&
            m_decoded.items[first + count - 2].what == item_kind::REGISTER &&
            m_decoded.items.back().what == item_kind::CONSTANT && !may_append_in_place(next)) {
            action.what = action_kind::PUSH_GET_MEMBER;
            action.weight = 2;
            action.next = next + 1;
            return;
        }
        if (!are_numeric(first + count - std::min(count, 2), first + count)) return;
        if (fuse_push_branch(action, next)) return;
        const int arithmetic = arithmetic_of(following);
        if (arithmetic < 0) return;
        const int second =
            next + 1 < m_code.bytes.size() ? arithmetic_of(action_code{m_code.bytes.data()[next + 1]}) : -1;
        // The second arithmetic's left operand must be numeric too, when it is an item.
        if (second >= 0 && !are_numeric(first + count - std::min(count, 3), first + count)) return;
        action.comparison = static_cast<std::uint8_t>(arithmetic);
        action.weight = 2;
        action.next = next + 1;
        if (second >= 0) {
            action.register_number = static_cast<std::uint8_t>(second + 1);
            action.weight = 3;
            ++action.next;
        }
        fuse_store_pop(action);
        // The kinds of one shape follow each other: the values that the stack gives, once or twice, and the store.
        const int from_stack = std::max(0, (second >= 0 ? 3 : 2) - count);
        const int shape = second >= 0 ? 2 + from_stack : from_stack;
        action.what = static_cast<action_kind>(
            (action.store != 0 ? action_kind::PUSH_ARITHMETIC_STORE : action_kind::PUSH_ARITHMETIC) + shape);
    }

    /// Makes a push of a count and a name, and the call by name at `at` after it, one action; the call is decoded on
    /// its own too, for the interpreter's look-up of its site.
    void fuse_call(decoded_actions::action& action, int at) {
        decoded_actions::action& call = m_decoded.by_offset[at];
        if (call.what == action_kind::NOT_DECODED) call = {action_kind::CALL_FUNCTION, 1, 0, 0, 0, at + 1, 0};
        action.what = action_kind::PUSH_CALL;
        action.weight = 2;
        action.next = at + 1;
    }

    /// Makes the copy at `pc` and the seven actions of `o.name++` after it one action, when they follow, with a
    /// constant as the name that names no standard property, whose store and read go to a member of the object's own.
    void fuse_member_step(decoded_actions::action& action, int pc) const {
        const std::uint8_t* const bytes = m_code.bytes.data();
        const std::uint8_t* const end = bytes + m_code.bytes.size();
        // Each record at `at`, with the code and the payload's length given, or false.
        const auto record = [&](const std::uint8_t*& at, action_code code, int length) {
            if (end - at < 1 || action_code{*at} != code) return false;
            if (code < action_code{FIRST_LONG_ACTION}) {
                ++at;
                return true;
            }
            if (end - at < LONG_ACTION_HEADER_SIZE || u16_at(at + 1) != length ||
                end - at - LONG_ACTION_HEADER_SIZE < length)
                return false;
            at += LONG_ACTION_HEADER_SIZE + length;
            return true;
        };
        // A push of one item of the kind, whose record ends with it.
        const auto push_of = [&](const std::uint8_t*& at, push_operand::kind kind, push_operand& item) {
            if (end - at < LONG_ACTION_HEADER_SIZE || action_code{*at} != action_code::push) return false;
            const int length = u16_at(at + 1);
            const std::uint8_t* const payload = at + LONG_ACTION_HEADER_SIZE;
            if (end - payload < length) return false;
            item = read_push_item(payload, payload + length);
            if (item.what != kind || item.next != payload + length) return false;
            at = payload + length;
            return true;
        };
        const std::uint8_t* at = bytes + pc + 1;
        push_operand name;
        push_operand read;
        if (!push_of(at, push_operand::CONSTANT, name) || end - at < LONG_ACTION_HEADER_SIZE + 1) return;
        const std::uint8_t number = at[LONG_ACTION_HEADER_SIZE];
        if (!record(at, action_code::store_register, 1) || !record(at, action_code::swap, 0) ||
            !push_of(at, push_operand::REGISTER, read) || read.index != number ||
            !record(at, action_code::get_member, 0))
            return;
        if (end - at < 1) return;
        const auto step = action_code{*at};
        if ((step != action_code::increment && step != action_code::decrement) || !record(at, step, 0) ||
            !record(at, action_code::set_member, 0))
            return;
        if (name.index >= m_code.dictionary.size() ||
            get_standard_member(*m_code.dictionary[name.index]) != M_INVALID_MEMBER)
            return;
        action.what = action_kind::STEP_MEMBER;
        action.weight = 8;
        action.register_number = number;
        action.registers_read = static_cast<std::uint16_t>(number + 1);
        action.comparison = step == action_code::decrement ? 1 : 0;
        action.store = static_cast<std::uint16_t>(name.index);
        action.next = static_cast<int>(at - bytes);
    }

    /// Makes a push of one constant and the read of a variable at `at` after it one action; the read is decoded on
    /// its own too, for the interpreter's look-up of its site.
    void fuse_read_variable(decoded_actions::action& action, int at) {
        decoded_actions::action& read = m_decoded.by_offset[at];
        if (read.what == action_kind::NOT_DECODED) read = {action_kind::GET_VARIABLE, 1, 0, 0, 0, at + 1, 0};
        if (read.what != action_kind::GET_VARIABLE) return;
        action.what = action_kind::PUSH_GET_VARIABLE;
        action.weight = 2;
        action.next = at + 1;
    }

    /// Whether the items from `first` up to `end` are numbers or registers.
    bool are_numeric(int first, int end) const {
        for (int i = first; i < end; ++i) {
            const item_kind what = m_decoded.items[i].what;
            if (what != item_kind::NUMBER && what != item_kind::REGISTER) return false;
        }
        return true;
    }

    static void read_register(decoded_actions::action& action, int number) {
        action.registers_read = std::max<std::uint16_t>(action.registers_read, static_cast<std::uint16_t>(number + 1));
    }

    /// Adds a store to a register and the pop after it, when they follow, to an arithmetic push.
    void fuse_store_pop(decoded_actions::action& action) const {
        const std::uint8_t* const bytes = m_code.bytes.data();
        const int store = action.next;
        if (m_code.bytes.size() - store < LONG_ACTION_HEADER_SIZE + 2 ||
            action_code{bytes[store]} != action_code::store_register || u16_at(bytes + store + 1) != 1 ||
            action_code{bytes[store + LONG_ACTION_HEADER_SIZE + 1]} != action_code::pop)
            return;
        const int number = bytes[store + LONG_ACTION_HEADER_SIZE];
        action.store = static_cast<std::uint16_t>(number + 1);
        read_register(action, number);
        action.weight = static_cast<std::uint8_t>(action.weight + 2);
        action.next = store + LONG_ACTION_HEADER_SIZE + 2;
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
    void fuse_step(decoded_actions::action& action, int source, int amount) {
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
        fuse_step_branch(action);
    }

    /// Makes a step of a register and a push of two operands compared with a branch on the result, as a loop's
    /// counter and its test, one action. The action after the step is decoded for it, but nothing after that one.
    void fuse_step_branch(decoded_actions::action& step) {
        const int at = step.next;
        if (m_decoding_step || at >= m_code.bytes.size()) return;
        if (m_decoded.by_offset[at].what == action_kind::NOT_DECODED) {
            m_decoding_step = true;
            decode(at);
            m_decoding_step = false;
        }
        const decoded_actions::action& test = m_decoded.by_offset[at];
        if (test.what != action_kind::PUSH_COMPARE_BRANCH || test.item_count != 2 || test.weight + step.weight > 255)
            return;
        const int target = step.comparison;
        decoded_actions::action fused = test;
        fused.what = step.operand > 0 ? action_kind::STEP_UP_COMPARE_BRANCH : action_kind::STEP_DOWN_COMPARE_BRANCH;
        fused.weight = static_cast<std::uint8_t>(step.weight + test.weight);
        fused.register_number = step.register_number;
        fused.store = static_cast<std::uint16_t>(target + 1);
        read_register(fused, step.register_number);
        read_register(fused, target);
        step = fused;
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
        if (action.registers_read > state.register_count || !state.has_room(action.item_count)) return false;
        as_value* const end = push_items<true>(state, action, action.item_count);
        if (!end) return false;
        state.top = end;
        state.pc = action.next;
        return true;
    }

    /// Pushes the items that are no operand of the arithmetic, and computes with the others and the `FromStack` values
    /// below them in place of the arithmetic actions, writing only the result. Nothing that the stack or the registers
    /// hold changes before every operand has been checked.
    template <int FromStack, bool Twice, bool Stores>
    bool push_arithmetic(lane& state, const decoded_actions::action& action) const {
        constexpr int OPERAND_ITEMS = (Twice ? 3 : 2) - FromStack;
        if (action.registers_read > state.register_count) return false;
        const int count = action.item_count;
        // The items before the operands, and a result that does not take the place of a value below them.
        if (!state.has_room(count - OPERAND_ITEMS + (FromStack == 0 ? 1 : 0))) return false;
        as_value* end = state.top;
        if (count > OPERAND_ITEMS) [[unlikely]] {
            end = push_items(state, action, count - OPERAND_ITEMS);
            if (!end) return false;
        }
        if (end - state.floor < FromStack) return false;
        // The operands, left to right: a value below the items, or an item.
        const decoded_actions::item* const items = state.items + action.operand + count - OPERAND_ITEMS;
        double operands[3];
        constexpr int FIRST = Twice ? 0 : 1;
        for (int i = 0; i < FromStack; ++i) {
            const as_value& value = end[i - FromStack];
            if (value.get_type() != as_value::NUMBER) return false;
            operands[FIRST + i] = value.to_number();
        }
        for (int i = 0; i < OPERAND_ITEMS; ++i) {
            if (!number_of(state, items[i], operands[FIRST + FromStack + i])) return false;
        }
        double result = apply_arithmetic(action.comparison, operands[1], operands[2]);
        if constexpr (Twice) result = apply_arithmetic(action.register_number - 1, operands[0], result);

        // The result takes the place of its left operand, whose member flags stay.
        as_value* const slot = end - FromStack;
        int flags = 0;
        if constexpr (FromStack > 0) {
            flags = slot->get_flags();
        } else {
            if (items[0].what == item_kind::REGISTER) flags = state.register_of(items[0]).get_flags();
        }
        if constexpr (Stores) {
            as_value& target = state.register_at(action.store - 1);
            if (!target.is_plain()) return false;
            target.set_double(result);
            target.set_flags(flags);
            state.top = slot;
        } else {
            if constexpr (FromStack == 0) std::construct_at(slot);
            slot->set_double(result);
            slot->set_flags(flags);
            state.top = slot + 1;
        }
        state.pc = action.next;
        return true;
    }

    static double apply_arithmetic(int which, double left, double right) {
        switch (which) {
        case decoded_actions::ARITHMETIC_ADD: return std::plus()(left, right);
        case decoded_actions::ARITHMETIC_SUBTRACT: return std::minus()(left, right);
        case decoded_actions::ARITHMETIC_MULTIPLY: return std::multiplies()(left, right);
        default: return std::divides()(left, right);
        }
    }

    /// The number of an item that is a number or a register, which must hold a number; the action has checked that
    /// its registers are there.
    static bool number_of(const lane& state, const decoded_actions::item& item, double& number) {
        if (item.what == item_kind::NUMBER) {
            number = item.number;
            return true;
        }
        const as_value& value = state.register_of(item);
        if (value.get_type() != as_value::NUMBER) return false;
        number = value.to_number();
        return true;
    }

    /// Writes the first `count` items above the top, and returns the end of them, or null when one cannot be pushed
    /// here. The action has checked that its registers are there.
    /// `Held` lets a register's object or shared text be pushed too: its copy only takes a reference, and what was
    /// pushed is let go again when a later item is refused.
    template <bool Held = false>
    as_value* push_items(const lane& state, const decoded_actions::action& action, int count) const {
        as_value* slot = state.top;
        const decoded_actions::item* const end = state.items + action.operand + count;
        for (const decoded_actions::item* item = state.items + action.operand; item != end; ++item, ++slot) {
            switch (item->what) {
            case item_kind::NUMBER: std::construct_at(slot, item->number); break;
            case item_kind::BOOLEAN: std::construct_at(slot, item->number != 0); break;
            case item_kind::UNDEFINED: std::construct_at(slot); break;
            case item_kind::REGISTER: {
                const as_value& value = state.register_of(*item);
                if (value.is_plain()) {
                    std::construct_at(slot, value);
                } else if (Held && (value.is_object() || value.get_type() == as_value::SHARED_STRING)) {
                    std::construct_at(slot, value);
                } else {
                    if constexpr (Held) std::destroy(state.top, slot);
                    return nullptr;
                }
                break;
            }
            case item_kind::CONSTANT:
                if (item->index >= m_code.dictionary.size()) {
                    if constexpr (Held) std::destroy(state.top, slot);
                    return nullptr;
                }
                std::construct_at(slot)->point_at_permanent(*m_code.dictionary[item->index]);
                break;
            }
        }
        return slot;
    }

    /// The own member `name` of a plain object or a clip, when the interpreter's read of it is a copy of its value;
    /// null for any other. The types' own records are compared by address: an object of any other class never
    /// passes.
    static as_value* member_to_read(as_object* object, const qb_string& name) {
        const std::type_info& type = typeid(*object);
        if (&type == &typeid(as_object)) return object->plain_member(name);
        // A clip's children answer their names before its members do.
        if (&type == &typeid(sprite_instance) &&
            !static_cast<sprite_instance*>(object)->get_display_list().get_character_by_name_i(name))
            return object->plain_member(name);
        return nullptr;
    }
    /// The same for a write, which copies the value over the member's, once the object has been told of it.
    static as_value* member_to_write(as_object* object, const qb_string& name) {
        const std::type_info& type = typeid(*object);
        if (&type == &typeid(as_object)) return object->plain_member(name);
        // A clip sets its standard members, its properties, itself.
        if (&type == &typeid(sprite_instance) && get_standard_member(name) == M_INVALID_MEMBER)
            return object->plain_member(name);
        return nullptr;
    }

    /// The object and the text that name a member, `below` values down from the top, as `member_to_read` or
    /// `member_to_write` find it, or as the action's site kept it.
    template <bool Writing>
    as_value* plain_member_of(const lane& state, const decoded_actions::action& action, int below) const {
        const as_value& key = state.top[-1 - below];
        as_object* const object = state.top[-2 - below].to_object();
        if (key.get_type() != as_value::SHARED_STRING || !object) return nullptr;
        return kept_member<Writing>(object, key.to_qb_string(), action);
    }

    /// The member as `member_to_read` or `member_to_write` finds it, or as the action's site kept it. What a kept
    /// member's flags or its object's watches say now is checked again, since changing them moves no name.
    template <bool Writing>
    as_value* kept_member(as_object* object, const qb_string& name, const decoded_actions::action& action) const {
        decoded_actions::member_site& site = m_decoded.member_sites[action.operand];
        if (site.version == scope_version::of_names() && site.object == object && site.name == &name) {
            as_value* const kept = site.value;
            if (kept->is_property() || (kept->get_flags() & as_value::READ_ONLY) || (Writing && object->has_watches()))
                return nullptr;
            return kept;
        }
        return find_member<Writing>(object, name, site);
    }

    /// The look-up that a site makes when what it kept no longer answers, out of the loop's way.
    template <bool Writing>
    [[gnu::noinline]] static as_value* find_member(as_object* object, const qb_string& name,
                                                   decoded_actions::member_site& site) {
        as_value* const found = Writing ? member_to_write(object, name) : member_to_read(object, name);
        if (found) site = {scope_version::of_names(), object, &name, found};
        return found;
    }

    /// What the interpreter's read gives for a member found at once: a copy of its value, that owns no text.
    bool get_member(lane& state, const decoded_actions::action& action) const {
        if (state.top - state.floor < 2) return false;
        const as_value* const stored = plain_member_of<false>(state, action, 0);
        if (!stored || stored->get_type() == as_value::STRING) return false;
        as_value member(*stored);
        std::destroy(state.top - 2, state.top);
        --state.top;
        std::construct_at(state.top - 1, std::move(member));
        state.pc = action.next;
        return true;
    }

    /// The push and the read, where the register holds a plain object whose own member the constant names: the
    /// items before the two are pushed, and then the member, where the read would leave it. The object and the name
    /// never reach the stack.
    bool push_get_member(lane& state, const decoded_actions::action& action) const {
        const int count = action.item_count;
        if (action.registers_read > state.register_count || !state.has_room(count - 1)) return false;
        const decoded_actions::item* const items = state.items + action.operand;
        const decoded_actions::item& name = items[count - 1];
        if (name.index >= m_code.dictionary.size()) return false;
        as_object* const object = state.register_of(items[count - 2]).to_object();
        if (!object) return false;
        const as_value* const stored = member_to_read(object, *m_code.dictionary[name.index]);
        if (!stored || stored->get_type() == as_value::STRING) return false;
        as_value* end = state.top;
        if (count > 2) {
            end = push_items<true>(state, action, count - 2);
            if (!end) return false;
        }
        std::construct_at(end, *stored);
        state.top = end + 1;
        state.pc = action.next;
        return true;
    }

    /// What the interpreter's write does to a member that is there: every look-up that might have gone through the
    /// object looks again, and the value is copied over the old one.
    bool set_member(lane& state, const decoded_actions::action& action) const {
        if (state.top - state.floor < 3) return false;
        const as_value& value = state.top[-1];
        if (value.get_type() == as_value::STRING || value.is_property()) return false;
        as_value* const stored = plain_member_of<true>(state, action, 1);
        if (!stored) return false;
        // A plain object's notice of a write is empty; a clip's marks its handlers.
        as_object* const object = state.top[-3].to_object();
        if (&typeid(*object) != &typeid(as_object)) object->notify_set_member(state.top[-2].to_qb_string(), value);
        scope_version::value_stored();
        *stored = value;
        std::destroy(state.top - 3, state.top);
        state.top -= 3;
        state.pc = action.next;
        return true;
    }

    /// What the interpreter's read gives for a name that its site keeps: the name on top becomes the value.
    bool get_variable(lane& state, const decoded_actions::action& action) const {
        if (m_in_with_block || action.operand == 0 || state.top == state.floor) return false;
        as_value& name = state.top[-1];
        if (name.get_type() != as_value::SHARED_STRING) return false;
        as_value value;
        if (!m_env.kept_variable(name.to_qb_string(), m_decoded.variable_sites[action.operand - 1], m_env.get_player(),
                                 &value))
            return false;
        // The name is a permanent text, which the value replaces as it is.
        std::destroy_at(&name);
        std::construct_at(&name, std::move(value));
        state.pc = action.next;
        return true;
    }

    /// The eight actions of `o.name++` on a number that `o` holds as its own, in their order: the register takes the
    /// name, the member the stepped number, which the object is told of first, and `o` leaves the stack. Nothing
    /// changes before all of them are known to go the lane's way: the name is no standard property, so that the read
    /// and the write find the same member.
    bool step_member(lane& state, const decoded_actions::action& action) const {
        if (state.top == state.floor || action.registers_read > state.register_count ||
            action.store >= m_code.dictionary.size())
            return false;
        as_object* const object = state.top[-1].to_object();
        as_value& name_register = state.register_at(action.register_number);
        if (!state.top[-1].is_object() || !object || !is_copied_plainly(name_register)) return false;
        const qb_string& name = *m_code.dictionary[action.store];
        as_value* const stored = kept_member<false>(object, name, action);
        if (!stored || stored->get_type() != as_value::NUMBER || object->has_watches()) return false;
        // A register that kept the name from the last time holds what the store would leave.
        if (name_register.get_type() != as_value::SHARED_STRING || &name_register.to_qb_string() != &name ||
            name_register.get_flags() != 0) {
            as_value pushed_name;
            pushed_name.point_at_permanent(name);
            name_register = pushed_name;
        }
        as_value stepped(*stored);
        step_value(stepped, action.comparison ? -1 : 1);
        if (&typeid(*object) != &typeid(as_object)) object->notify_set_member(name, stepped);
        scope_version::value_stored();
        *stored = stepped;
        --state.top;
        std::destroy_at(state.top);
        state.pc = action.next;
        return true;
    }

    /// The push of the name and what its read's site keeps for it, without the name passing through the stack. A
    /// read that the interpreter took for itself, of a name that no standard name answers, leaves the push alone.
    bool push_get_variable(lane& state, const decoded_actions::action& action) const {
        const decoded_actions::action& read = m_decoded.by_offset[action.next - 1];
        if (read.what != action_kind::GET_VARIABLE) {
            decoded_actions::action& push = m_decoded.by_offset[static_cast<int>(&action - state.actions)];
            push.what = action_kind::PUSH;
            push.weight = 1;
            push.next = action.next - 1;
            return false;
        }
        if (m_in_with_block || read.operand == 0 || !state.has_room(1)) return false;
        const decoded_actions::item& item = state.items[action.operand];
        if (item.index >= m_code.dictionary.size()) return false;
        as_value value;
        if (!m_env.kept_variable(*m_code.dictionary[item.index], m_decoded.variable_sites[read.operand - 1],
                                 m_env.get_player(), &value))
            return false;
        std::construct_at(state.top, std::move(value));
        ++state.top;
        state.pc = action.next;
        return true;
    }

    bool store_register(lane& state, const decoded_actions::action& action) const {
        if (!state.top_is_copied_plainly() || action.register_number >= state.register_count) return false;
        as_value& target = state.register_at(action.register_number);
        if (!is_copied_plainly(target)) return false;
        target = state.top[-1];
        state.pc = action.next;
        return true;
    }

    static bool pop(lane& state, const decoded_actions::action& action) {
        if (!state.top_is_copied_plainly()) return false;
        --state.top;
        std::destroy_at(state.top);
        state.pc = action.next;
        return true;
    }

    bool duplicate(lane& state, const decoded_actions::action& action) const {
        if (!state.top_is_copied_plainly() || !state.has_room(1)) return false;
        std::construct_at(state.top, state.top[-1]);
        ++state.top;
        state.pc = action.next;
        return true;
    }

    static bool swap(lane& state, const decoded_actions::action& action) {
        if (state.top - state.floor < 2 || !is_copied_plainly(state.top[-1]) || !is_copied_plainly(state.top[-2]))
            return false;
        as_value upper(std::move(state.top[-1]));
        std::destroy_at(state.top - 1);
        std::construct_at(state.top - 1, std::move(state.top[-2]));
        std::destroy_at(state.top - 2);
        std::construct_at(state.top - 2, std::move(upper));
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

    /// Pushes the items before the comparison's operands, then compares and branches as `compare_branch`; the pushed
    /// values own nothing, so a refusal simply forgets them.
    bool push_compare_branch(lane& state, const decoded_actions::action& action) const {
        if (action.registers_read > state.register_count || !state.has_room(action.item_count)) return false;
        const int count = action.item_count;
        const int operand_items = std::min(count, 2);
        as_value* end = state.top;
        if (count > operand_items) [[unlikely]] {
            end = push_items(state, action, count - operand_items);
            if (!end) return false;
        }
        const decoded_actions::item* const last = state.items + action.operand + count - 1;
        double left;
        double right;
        if (!number_of(state, *last, right)) return false;
        as_value* top = end;
        if (operand_items == 2) {
            if (!number_of(state, last[-1], left)) return false;
        } else {
            if (end == state.floor || end[-1].get_type() != as_value::NUMBER) return false;
            left = end[-1].to_number();
            --top;
        }
        const bool holds = compares(action.comparison, left, right);
        const int target = last[1].index;
        if (holds && (target < 0 || target > state.limit)) return false;
        state.top = top;
        state.pc = holds ? target : action.next;
        return true;
    }

    /// Steps the register as `step_register`, then compares and branches as `push_compare_branch` with operands
    /// that see the stepped register; nothing changes before both have been checked.
    static bool step_compare_branch(lane& state, const decoded_actions::action& action, double amount) {
        if (action.registers_read > state.register_count) return false;
        const as_value& source = state.register_at(action.register_number);
        as_value& target = state.register_at(action.store - 1);
        if (source.get_type() != as_value::NUMBER || !target.is_plain()) return false;
        const double stepped = source.to_number() + amount;
        const decoded_actions::item* const items = state.items + action.operand;
        const auto operand = [&](const decoded_actions::item& item, double& number) {
            if (item.what == item_kind::REGISTER && &state.register_of(item) == &target) {
                number = stepped;
                return true;
            }
            return number_of(state, item, number);
        };
        double left;
        double right;
        if (!operand(items[0], left) || !operand(items[1], right)) return false;
        const bool holds = compares(action.comparison, left, right);
        const int branch_target = items[2].index;
        if (holds && (branch_target < 0 || branch_target > state.limit)) return false;
        target = source;
        target.set_double(stepped);
        state.pc = holds ? branch_target : action.next;
        return true;
    }

    /// Answers false, as for what the interpreter must do, but ends the run itself: the lane stops at once. The value
    /// that it replaces owns nothing, so that the store cannot end another object's life here.
    bool return_value(lane& state, const decoded_actions::action& action) const {
        if (!state.top_is_plain() || (m_retval && !m_retval->is_plain())) return false;
        if (m_retval) *m_retval = state.top[-1];
        --state.top;
        state.budget -= action.weight;
        state.returned = true;
        return false;
    }

    /// The push and the return of `return_value`, without the value passing through the stack.
    bool push_return(lane& state, const decoded_actions::action& action) const {
        if (action.registers_read > state.register_count || (m_retval && !m_retval->is_plain())) return false;
        const decoded_actions::item& item = state.items[action.operand];
        as_value value;
        switch (item.what) {
        case item_kind::NUMBER: value.set_double(item.number); break;
        case item_kind::BOOLEAN: value.set_bool(item.number != 0); break;
        case item_kind::REGISTER:
            if (!state.register_of(item).is_plain()) return false;
            value = state.register_of(item);
            break;
        default: break;
        }
        if (m_retval) *m_retval = value;
        state.budget -= action.weight;
        state.returned = true;
        return false;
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
    /// Set while the action after a step is decoded for it, which keeps the decoding from going further.
    bool m_decoding_step = false;
    value_stack& m_stack;
    as_environment& m_env;
    const bool m_local_registers;
    const bool m_in_with_block;
    as_value* const m_retval;
    lane_calls* const m_calls;
};

}  // namespace qbswf
