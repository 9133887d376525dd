#pragma once

#include "qbswf/base/counted_buffer.h"
#include "qbswf/script/action_code.h"
#include "qbswf/script/as_environment.h"
#include "qbswf/script/as_object.h"
#include "qbswf/script/interpreter/action_operations.h"
#include "qbswf/script/interpreter/decoded_actions.h"
#include "qbswf/script/interpreter/kept_members.h"
#include "qbswf/script/interpreter/lane_decoder.h"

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
            if ((stopped.what != action_kind::CALL_FUNCTION && stopped.what != action_kind::PUSH_CALL &&
                 stopped.what != action_kind::CALL_METHOD) ||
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
        case action_kind::CALL_METHOD:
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

    /// The decoder's work happens once an action, out of the loop's way.
    [[gnu::noinline]] void decode(int pc) { lane_decoder(m_code, m_decoded).decode(pc); }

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

    /// The object and the text that name a member, `below` values down from the top, as `member_to_read` or
    /// `member_to_write` find it, or as the action's site kept it.
    template <bool Writing>
    as_value* plain_member_of(const lane& state, const decoded_actions::action& action, int below) const {
        const as_value& key = state.top[-1 - below];
        as_object* const object = state.top[-2 - below].to_object();
        if (key.get_type() != as_value::SHARED_STRING || !object) return nullptr;
        return kept_member<Writing>(object, key.to_qb_string(), m_decoded.member_sites[action.operand]);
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

    /// The push and the read, where the register holds a plain object whose own member the constant names, or a text
    /// whose length it names: the items before the two are pushed, and then the member, where the read would leave
    /// it. The object and the name never reach the stack, nor is the length's getter called.
    bool push_get_member(lane& state, const decoded_actions::action& action) const {
        const int count = action.item_count;
        if (action.registers_read > state.register_count || !state.has_room(count - 1)) return false;
        const decoded_actions::item* const items = state.items + action.operand;
        const decoded_actions::item& name = items[count - 1];
        if (name.index >= m_code.dictionary.size()) return false;
        const qb_string& key = *m_code.dictionary[name.index];
        const as_value& receiver = state.register_of(items[count - 2]);
        decoded_actions::member_site& site = m_decoded.member_sites[items[count].index];
        as_object* const object = receiver.to_object();
        const as_value* stored = nullptr;
        if (object) {
            stored = kept_member<false>(object, key, site);
            if (!stored || stored->get_type() == as_value::STRING) return false;
        } else if (!receiver.is_string() || !reads_text_length(key, site)) {
            return false;
        }
        as_value* end = state.top;
        if (count > 2) {
            end = push_items<true>(state, action, count - 2);
            if (!end) return false;
        }
        if (object)
            std::construct_at(end, *stored);
        else
            std::construct_at(end, static_cast<double>(receiver.to_qb_string().size()));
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
        as_value* const stored = kept_member<false>(object, name, m_decoded.member_sites[action.operand]);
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
    value_stack& m_stack;
    as_environment& m_env;
    const bool m_local_registers;
    const bool m_in_with_block;
    as_value* const m_retval;
    lane_calls* const m_calls;
};

}  // namespace qbswf
