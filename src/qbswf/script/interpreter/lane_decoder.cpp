/*
 * Turns the byte code at one offset into an entry of `by_offset` that the fast lane can run, and
 * folds common runs of actions into a single entry. `decode` starts from a refused entry and
 * replaces it when it recognises the action; pushes go through `decode_push`, which stores their
 * items and then tries the `fuse_` methods on the bytes that follow. An entry's `weight` counts
 * the byte code actions it stands for, and `next` is the offset after the last of them. Folding
 * leaves the entries of the offsets it covers alone, or gives them entries of their own, so a jump
 * into the middle of a folded run still finds its own action. Items and member sites live in
 * shared arrays that entries refer to by index.
 */
#include "qbswf/script/interpreter/lane_decoder.h"

#include "qbswf/script/action_code.h"
#include "qbswf/script/interpreter/action_operations.h"
#include "qbswf/script/standard_members.h"

#include <algorithm>
#include <cstdint>

namespace qbswf {
namespace {

using action_kind = decoded_actions::kind;

// Both additions give ADD, so the entry alone does not tell which of them it came from. The
// default also takes in the long actions, which lets `fuse_push_branch` pass whatever byte follows
// a push.
action_kind short_action_kind(action_code code) {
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
    case action_code::call_method: return action_kind::CALL_METHOD;
    case action_code::return_value: return action_kind::RETURN;
    case action_code::get_member: return action_kind::GET_MEMBER;
    case action_code::set_member: return action_kind::SET_MEMBER;
    case action_code::duplicate: return action_kind::DUPLICATE;
    case action_code::swap: return action_kind::SWAP;
    case action_code::get_variable: return action_kind::GET_VARIABLE;
    default: return action_kind::REFUSED;
    }
}

// Keeps a count, not a number: the highest register seen plus one. An action that names registers
// 1 and 4 ends with 5, so one comparison with the number of registers covers them both.
void read_register(decoded_actions::action& action, int number) {
    action.registers_read = std::max<std::uint16_t>(action.registers_read, static_cast<std::uint16_t>(number + 1));
}

/// The arithmetic that a `PUSH_ARITHMETIC` makes of an action, or -1.
int arithmetic_of(action_code code) {
    // The same pairs as in `short_action_kind`, given as small numbers from the `ARITHMETIC_`
    // group because they are stored in byte fields beside the entry's kind. The -1 lets the caller
    // test for a following arithmetic and fetch its code in one step.
    switch (code) {
    case action_code::add:
    case action_code::typed_add: return decoded_actions::ARITHMETIC_ADD;
    case action_code::subtract: return decoded_actions::ARITHMETIC_SUBTRACT;
    case action_code::multiply: return decoded_actions::ARITHMETIC_MULTIPLY;
    case action_code::divide: return decoded_actions::ARITHMETIC_DIVIDE;
    default: return -1;
    }
}

}  // namespace

// Fills the entry of `pc`, which must lie inside the code. `action` is a reference into
// `by_offset` that is still written after a nested `decode` from `fuse_step_branch`, so nothing on
// the way may resize that array.
void lane_decoder::decode(int pc) {
    const std::uint8_t* const bytes = m_code.bytes.data();
    const int size = m_code.bytes.size();
    decoded_actions::action& action = m_decoded.by_offset[pc];
    // Set before anything is examined, so that each early return below leaves a finished, refused
    // entry instead of NOT_DECODED, and the fusing methods that test for NOT_DECODED do not decode
    // the offset again.
    action = {action_kind::REFUSED, 1, 0, 0, 0, pc + 1, 0};
    const auto code = action_code{bytes[pc]};
    if (code < action_code{FIRST_LONG_ACTION}) {
        action.what = short_action_kind(code);
        // The interpreter appends to a member's text where it lies, which the lane leaves to it.
        if (action.what == action_kind::GET_MEMBER && may_append_in_place(pc)) action.what = action_kind::REFUSED;
        // Comes before the site is given out, because a DUPLICATE that becomes a STEP_MEMBER needs
        // one too.
        if (action.what == action_kind::DUPLICATE) fuse_member_step(action, pc);
        if (action.what == action_kind::GET_MEMBER || action.what == action_kind::SET_MEMBER ||
            action.what == action_kind::STEP_MEMBER) {
            // The site is named by its index, since the array may move as it grows.
            action.operand = m_decoded.member_sites.size();
            m_decoded.member_sites.push_back({});
        }
        // A comparison that no conditional jump follows keeps its own kind and leaves its result
        // as a value.
        if (action.what == action_kind::LESS || action.what == action_kind::GREATER ||
            action.what == action_kind::EQUALS)
            fuse_branch(action, pc + 1);
        return;
    }
    // The header is the code and a 16-bit payload length. A record whose header or payload runs
    // past the end of the code stays refused, so the cases below may read `length` bytes of
    // payload.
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
        // A store followed by a pop moves the top value into the register. With the store at 10,
        // its record ends at 14; a pop there makes the weight 2 and `next` 15.
        if (next < size && action_code{bytes[next]} == action_code::pop) {
            action.what = action_kind::STORE_POP;
            action.weight = 2;
            action.next = next + 1;
        }
        return;
    case action_code::jump:
    case action_code::branch_if_true:
        if (length != 2) return;
        // The target is worked out from `next`, the offset after the record, and kept in
        // `operand`; `next` itself stays the way on when a branch is not taken.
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

// Folds a comparison, an optional logical not and a conditional jump into one entry. `at` is the
// offset after the comparison. With the comparison at 10, a not at 11 and the branch at 12, `next`
// is 17 and the weight 3; without the not, the branch is at 11, `next` is 16 and the weight 2. If
// the pattern breaks off, `action` is unchanged.
void lane_decoder::fuse_branch(decoded_actions::action& action, int at) const {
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
    // Tested against the size before the bytes at `at` are read: the short-circuit order keeps the
    // reads inside the code.
    const int next = at + LONG_ACTION_HEADER_SIZE + 2;
    if (next > size || action_code{bytes[at]} != action_code::branch_if_true || u16_at(bytes + at + 1) != 2) return;
    action = {action_kind::COMPARE_BRANCH, weight, 0, comparison, 0, next, jump_target(next, bytes + at + 3)};
}

// Recognises a member read at `pc` followed by a push, a typed addition and a member write, as
// `o.text += "x"` gives, where the pushed item is a text of some form.
bool lane_decoder::may_append_in_place(int pc) const {
    const std::uint8_t* const bytes = m_code.bytes.data();
    const int size = m_code.bytes.size();
    const int push_at = pc + 1;
    if (size - push_at < LONG_ACTION_HEADER_SIZE || action_code{bytes[push_at]} != action_code::push) return false;
    const std::uint8_t* const item = bytes + push_at + LONG_ACTION_HEADER_SIZE;
    // The length of the push lies in the two bytes just before its payload. A length that leads
    // past the end makes `size - add_at` negative, which the next test turns down before any byte
    // there is read.
    const int add_at = push_at + LONG_ACTION_HEADER_SIZE + u16_at(item - 2);
    if (size - add_at < 2 || action_code{bytes[add_at]} != action_code::typed_add ||
        action_code{bytes[add_at + 1]} != action_code::set_member)
        return false;
    // A number added to a member is most often arithmetic: the lane reads that member, and leaves one that holds a
    // text of its own, which the interpreter appends to, as it leaves every such text.
    const push_operand::kind added = read_push_item(item, bytes + add_at).what;
    return added == push_operand::CONSTANT || added == push_operand::TEXT || added == push_operand::CACHED_TEXT;
}

// Decodes the items of a push and then looks at the action that follows. Each pattern that does
// not fit leaves the plain PUSH entry, which is complete before any fusing begins.
void lane_decoder::decode_push(decoded_actions::action& action, const std::uint8_t* item, const std::uint8_t* end,
                               int next) {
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
            // The last field is the register's byte offset, counted downwards: register 0 lies one
            // `as_value` below the base, register 2 three below it.
            m_decoded.items.push_back(
                {item_kind::REGISTER, operand.index, 0, -(operand.index + 1) * static_cast<int>(sizeof(as_value))});
            break;
        case push_operand::CONSTANT: m_decoded.items.push_back({item_kind::CONSTANT, operand.index}); break;
        // One item of another kind refuses the whole push. The items already added are dropped,
        // since no entry will refer to them.
        default: m_decoded.items.truncate(first); return;
        }
    }
    const int count = m_decoded.items.size() - first;
    // The entry holds the count in 16 bits, so a longer push is left refused.
    if (count > UINT16_MAX) return m_decoded.items.truncate(first);
    action = {action_kind::PUSH, 1, 0, 0, static_cast<std::uint16_t>(count), next, first};
    for (int i = first; i < first + count; ++i) {
        if (m_decoded.items[i].what == item_kind::REGISTER) read_register(action, m_decoded.items[i].index);
    }

    if (count == 0 || next >= m_code.bytes.size()) return;
    const auto following = action_code{m_code.bytes.data()[next]};
    // The argument count is pushed first and the name last, which puts the name on top as the call
    // expects.
    if (count == 2 && following == action_code::call_function && m_decoded.items[first].what == item_kind::NUMBER &&
        m_decoded.items[first + 1].what == item_kind::CONSTANT)
        return fuse_call(action, next);
    if (count == 1 && following == action_code::get_variable && m_decoded.items[first].what == item_kind::CONSTANT)
        return fuse_read_variable(action, next);
    if (count == 1 && following == action_code::return_value && m_decoded.items.back().what != item_kind::CONSTANT) {
        action.what = action_kind::PUSH_RETURN;
        action.weight = 2;
        action.next = next + 1;
        return;
    }
    // The item must be the push's only one, because the folded step leaves nothing on the stack.
    if (count == 1 && m_decoded.items.back().what == item_kind::REGISTER &&
        (following == action_code::increment || following == action_code::decrement))
        return fuse_step(action, m_decoded.items.back().index, following == action_code::increment ? 1 : -1);
    // The last two items are the object, held in a register, and the member's name. Items before
    // them are still pushed as usual.
    if (count >= 2 && following == action_code::get_member &&
        m_decoded.items[first + count - 2].what == item_kind::REGISTER &&
        m_decoded.items.back().what == item_kind::CONSTANT && !may_append_in_place(next)) {
        action.what = action_kind::PUSH_GET_MEMBER;
        action.weight = 2;
        action.next = next + 1;
        // The item after the push's holds the place of the read's site as its `index`.
        m_decoded.items.push_back({item_kind::NUMBER, m_decoded.member_sites.size()});
        m_decoded.member_sites.push_back({});
        return;
    }
    // Looks at the items that the next operation would take: the last two, or the single one,
    // whose partner then comes from the stack. A boolean, undefined or constant among them keeps
    // the push plain.
    if (!are_numeric(first + count - std::min(count, 2), first + count)) return;
    if (fuse_push_branch(action, next)) return;
    const int arithmetic = arithmetic_of(following);
    if (arithmetic < 0) return;
    // A second arithmetic takes the first one's result as its right operand, so the two need three
    // values in all.
    const int second = next + 1 < m_code.bytes.size() ? arithmetic_of(action_code{m_code.bytes.data()[next + 1]}) : -1;
    // The second arithmetic's left operand must be numeric too, when it is an item.
    if (second >= 0 && !are_numeric(first + count - std::min(count, 3), first + count)) return;
    action.comparison = static_cast<std::uint8_t>(arithmetic);
    action.weight = 2;
    action.next = next + 1;
    if (second >= 0) {
        // Stored plus one, so that 0 means there is no second arithmetic.
        action.register_number = static_cast<std::uint8_t>(second + 1);
        action.weight = 3;
        ++action.next;
    }
    // Has to run before the kind is chosen, because `action.store` decides between the two groups
    // of kinds.
    fuse_store_pop(action);
    // The kinds of one shape follow each other: the values that the stack gives, once or twice, and the store.
    const int from_stack = std::max(0, (second >= 0 ? 3 : 2) - count);
    // Shapes 0 and 1 are one arithmetic with none or one value from the stack; 2 to 4 are two
    // arithmetics with none, one or two. A push of two items before two arithmetics takes one
    // value from the stack, hence shape 3. The cast below relies on the kinds being declared in
    // this order.
    const int shape = second >= 0 ? 2 + from_stack : from_stack;
    action.what = static_cast<action_kind>(
        (action.store != 0 ? action_kind::PUSH_ARITHMETIC_STORE : action_kind::PUSH_ARITHMETIC) + shape);
}

// The call gets an entry of its own as well, because a run may do the push alone and then go on at
// the call. An entry already there is kept.
void lane_decoder::fuse_call(decoded_actions::action& action, int at) {
    decoded_actions::action& call = m_decoded.by_offset[at];
    if (call.what == action_kind::NOT_DECODED) call = {action_kind::CALL_FUNCTION, 1, 0, 0, 0, at + 1, 0};
    action.what = action_kind::PUSH_CALL;
    action.weight = 2;
    action.next = at + 1;
}

// Recognises the eight actions of `o.name++` or `o.name--` with the object on the stack:
// duplicate, push the name, store it in a register, swap, push that register, get the member, step
// it, set the member. The stack goes from `o` through `o o name` and `o name o` to `o name value`,
// which the set takes off. Any difference leaves the DUPLICATE as it was.
void lane_decoder::fuse_member_step(decoded_actions::action& action, int pc) const {
    const std::uint8_t* const bytes = m_code.bytes.data();
    const std::uint8_t* const end = bytes + m_code.bytes.size();
    // Each record at `at`, with the code and the payload's length given, or false.
    const auto record = [&](const std::uint8_t*& at, action_code code, int length) {
        // `length` counts for long actions alone; a short one is a single byte. `at` moves on only
        // when the record matches.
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
        // The item must fill the payload exactly; a push with a second item would leave another
        // value on the stack.
        if (item.what != kind || item.next != payload + length) return false;
        at = payload + length;
        return true;
    };
    const std::uint8_t* at = bytes + pc + 1;
    push_operand name;
    push_operand read;
    // Makes sure that the register byte of the store exists before it is read, ahead of the check
    // of the record itself.
    if (!push_of(at, push_operand::CONSTANT, name) || end - at < LONG_ACTION_HEADER_SIZE + 1) return;
    const std::uint8_t number = at[LONG_ACTION_HEADER_SIZE];
    if (!record(at, action_code::store_register, 1) || !record(at, action_code::swap, 0) ||
        !push_of(at, push_operand::REGISTER, read) || read.index != number || !record(at, action_code::get_member, 0))
        return;
    if (end - at < 1) return;
    const auto step = action_code{*at};
    if ((step != action_code::increment && step != action_code::decrement) || !record(at, step, 0) ||
        !record(at, action_code::set_member, 0))
        return;
    // The name must be in the dictionary, and not a standard member, which a clip sets itself
    // instead of by a copy into its own members.
    if (name.index >= m_code.dictionary.size() ||
        get_standard_member(*m_code.dictionary[name.index]) != M_INVALID_MEMBER)
        return;
    // The fields are reused here: `comparison` is 1 for a decrement, and `store` is the name's
    // index in the dictionary, not a register plus one.
    action.what = action_kind::STEP_MEMBER;
    action.weight = 8;
    action.register_number = number;
    action.registers_read = static_cast<std::uint16_t>(number + 1);
    action.comparison = step == action_code::decrement ? 1 : 0;
    action.store = static_cast<std::uint16_t>(name.index);
    action.next = static_cast<int>(at - bytes);
}

void lane_decoder::fuse_read_variable(decoded_actions::action& action, int at) {
    decoded_actions::action& read = m_decoded.by_offset[at];
    if (read.what == action_kind::NOT_DECODED) read = {action_kind::GET_VARIABLE, 1, 0, 0, 0, at + 1, 0};
    if (read.what != action_kind::GET_VARIABLE) return;
    action.what = action_kind::PUSH_GET_VARIABLE;
    action.weight = 2;
    action.next = at + 1;
}

bool lane_decoder::are_numeric(int first, int end) const {
    for (int i = first; i < end; ++i) {
        const item_kind what = m_decoded.items[i].what;
        if (what != item_kind::NUMBER && what != item_kind::REGISTER) return false;
    }
    return true;
}

// Adds a store to a register and its pop to an entry that ends just before them, so the result
// goes straight to the register. `store` holds the register plus one, 0 meaning none, and the
// written register raises `registers_read` too.
void lane_decoder::fuse_store_pop(decoded_actions::action& action) const {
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

// On entry `action.next` is the offset of the increment or decrement, so the store is looked for
// one byte later. The entry covers push, step, store and pop; `register_number` is the source and
// `comparison` the target, which may differ.
void lane_decoder::fuse_step(decoded_actions::action& action, int source, int amount) {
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

void lane_decoder::fuse_step_branch(decoded_actions::action& step) {
    const int at = step.next;
    // The flag limits the look ahead to one level: without it, a long row of steps would decode
    // each other recursively.
    if (m_decoding_step || at >= m_code.bytes.size()) return;
    if (m_decoded.by_offset[at].what == action_kind::NOT_DECODED) {
        m_decoding_step = true;
        decode(at);
        m_decoding_step = false;
    }
    const decoded_actions::action& test = m_decoded.by_offset[at];
    // Both compared values must come from the push, so that the folded entry takes nothing from
    // the stack.
    if (test.what != action_kind::PUSH_COMPARE_BRANCH || test.item_count != 2 || test.weight + step.weight > 255)
        return;
    const int target = step.comparison;
    // Starts as a copy of the test, so its items, jump target and `next` carry over, and the
    // step's registers are added. A step of weight 4 and a test of weight 3 give 7.
    decoded_actions::action fused = test;
    fused.what = step.operand > 0 ? action_kind::STEP_UP_COMPARE_BRANCH : action_kind::STEP_DOWN_COMPARE_BRANCH;
    fused.weight = static_cast<std::uint8_t>(step.weight + test.weight);
    fused.register_number = step.register_number;
    fused.store = static_cast<std::uint16_t>(target + 1);
    read_register(fused, step.register_number);
    read_register(fused, target);
    step = fused;
}

bool lane_decoder::fuse_push_branch(decoded_actions::action& action, int at) {
    const action_kind comparison = short_action_kind(action_code{m_code.bytes.data()[at]});
    if (comparison != action_kind::LESS && comparison != action_kind::GREATER && comparison != action_kind::EQUALS)
        return false;
    // Works on a separate entry, so that the push stays intact when no branch follows the
    // comparison.
    decoded_actions::action fused = {comparison, 1, 0, 0, 0, at + 1, 0};
    fuse_branch(fused, at + 1);
    if (fused.what != action_kind::COMPARE_BRANCH) return false;
    // The push's `operand` already points at its first item, so the jump target goes into the item
    // just after the last one. `item_count` does not include it.
    m_decoded.items.push_back({item_kind::NUMBER, fused.operand});
    action.what = action_kind::PUSH_COMPARE_BRANCH;
    action.weight = static_cast<std::uint8_t>(1 + fused.weight);
    action.comparison = fused.comparison;
    action.next = fused.next;
    return true;
}

}  // namespace qbswf
