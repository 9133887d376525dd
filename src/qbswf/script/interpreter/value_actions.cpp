// The actions that compute a value from their operands alone.

#include "platform/Numbers.h"
#include "qbswf/base/qb_random.h"
#include "qbswf/base/qb_timer.h"
#include "qbswf/script/interpreter/interpreter.h"
#include "qbswf/timeline/player.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qbswf {
namespace {

using operand = const as_value&;

constexpr int WORD_BITS = 32;

as_value modulo(operand dividend, operand divisor) {
    const double y = divisor.to_number();
    const double x = dividend.to_number();
    // A zero divisor gives an empty value rather than fmod's NaN. A NaN divisor does not equal 0
    // and goes on to fmod.
    if (y == 0) return {};
    // Whole positive numbers are the usual case, and fmod is slow.
    const int whole_x = platform::toInt(x);
    const int whole_y = platform::toInt(y);
    // The comparisons with x and y reject fractions and numbers that an int cannot hold. 7 and 3
    // give 1 here; 7.5 and 2 go to fmod and give 1.5, and -7 and 3 give -1 there, with the
    // dividend's sign.
    if (x > 0 && y > 0 && whole_x == x && whole_y == y) return whole_x % whole_y;
    return std::fmod(x, y);
}

template <class Operation>
as_value bitwise(operand left, operand right) {
    // Converted in a statement of its own, so that the left operand is always converted before the
    // right one.
    const int bits = left.to_int();
    return Operation()(bits, right.to_int());
}

/// As the phone's processor shifts: by the low byte of the count, which may move every bit out.
int shift_count(operand count) {
    // A count of 33 stays 33, 256 becomes 0 and -1 becomes 255, so the result lies between 0 and
    // 255 and callers must handle 32 and more.
    return count.to_int() & 0xFF;
}

as_value shift_left(operand value, operand count) {
    const int bits = value.to_int();
    const int places = shift_count(count);
    // C++ leaves a shift by the full width or more undefined, hence the explicit 0. The shift is
    // done unsigned so that bits may pass through the sign position.
    return places < WORD_BITS ? static_cast<int>(static_cast<std::uint32_t>(bits) << places) : 0;
}

as_value shift_right(operand value, operand count) {
    const int bits = value.to_int();
    // Capping the count at 31 leaves nothing but copies of the sign: -8 shifted by 40 gives -1,
    // and 8 gives 0.
    return bits >> std::min(shift_count(count), WORD_BITS - 1);
}

as_value shift_right_unsigned(operand value, operand count) {
    const auto bits = platform::toInt<std::uint32_t>(value.to_number());
    const int places = shift_count(count);
    // Zeros come in from the left, but the result is an int again: with all 32 bits set, a count
    // of 28 gives 15 and a count of 0 gives -1.
    return places < WORD_BITS ? static_cast<int>(bits >> places) : 0;
}

/// Whatever is not a string counts as the empty text.
template <class Ordering>
as_value compare_strings(operand left, operand right) {
    // strcmp gives a negative, zero or positive number, and comparing that with 0 turns each
    // Ordering into the same test on the texts, byte by byte.
    return Ordering()(std::strcmp(left.to_string(), right.to_string()), 0);
}

as_value loose_equals(operand left, operand right) {
    return left == right;
}
as_value logical_and(operand left, operand right) {
    return left.to_bool() && right.to_bool();
}
as_value logical_or(operand left, operand right) {
    return left.to_bool() || right.to_bool();
}
as_value string_concat(operand left, operand right) {
    return left.to_qb_string() + right.to_qb_string();
}

as_value floor_to_int(operand value) {
    // Rounds down before the conversion, so that -2.5 gives -3.
    return platform::toInt(std::floor(value.to_number()));
}
as_value number_of(operand value) {
    return value.to_number();
}
as_value type_of(operand value) {
    return value._typeof();
}
as_value character_count(operand value) {
    // Counts characters, not bytes, unlike the positions and counts of substring().
    return value.to_qb_string().utf8_length();
}

as_value text_of(operand value) {
    qb_string scratch;
    return value.to_string(scratch);
}

as_value random_below(operand limit) {
    // A limit below 1 counts as 1, which avoids a division by zero and yields 0. A limit of 10
    // gives 0 to 9.
    const auto range = static_cast<std::uint32_t>(std::max(limit.to_int(), 1));
    return static_cast<int>(qb_random::next_random() % range);
}

as_value first_byte(operand value) {
    qb_string scratch;
    // The byte is taken as signed: a text that starts with the byte 0xC3 gives -61, which
    // byte_as_text() turns back into the same byte.
    return int{static_cast<std::int8_t>(value.to_string(scratch)[0])};
}

as_value byte_as_text(operand code) {
    // Only the low byte of the code counts, so 65 and 321 both give "A". A code of 0 gives the
    // empty text.
    const char text[] = {static_cast<char>(code.to_int()), '\0'};
    return text;
}

double milliseconds_since_start(const player* owner) {
    return owner ? static_cast<double>(qb_timer::get_ticks() - owner->get_start_time()) : 0;
}

}  // namespace

template <class Operation>
void interpreter::unary(Operation operation) {
    const as_value value = take();
    as_value result = operation(value);
    // The result takes its operand's place, and with it the member flags that the operand came with.
    result.set_flags(value.get_flags());
    m_stack.push(std::move(result));
}

// The right operand was pushed last and comes off first. The left one goes through unary(), so the
// result carries the left operand's flags: 7, then 3, then modulo leaves 1 in the place of 7.
template <class Operation>
void interpreter::binary(Operation operation) {
    const as_value right = take();
    unary([&](operand left) { return operation(left, right); });
}

/// A text that the left operand holds alone grows where it is, so that a text built by appends is not copied whole
/// for each of them. A text that would pass the strings' bound stays as it was.
void interpreter::concatenate_texts() {
    const as_value right = take();
    as_value left = take();
    qb_string scratch;
    if (qb_string* text = left.owned_text()) {
        *text += right.to_string(scratch);
        return m_stack.push(std::move(left));
    }
    // The joined text is a string of its own, so other holders of the left text do not see it
    // grow, and scratch is free again for the right operand.
    qb_string joined = left.to_string(scratch);
    joined += right.to_string(scratch);
    as_value result;
    result.set_qb_string(std::move(joined));
    result.set_flags(left.get_flags());
    m_stack.push(std::move(result));
}

/// Counts in bytes, from 1. A negative count takes the rest of the text.
void interpreter::substring() {
    const int count = take().to_int();
    const int position = take().to_int();
    unary([=](operand value) -> as_value {
        const qb_string& text = value.to_qb_string();
        // Clamping lets any position work. For "hello", position 2 and count 3 give start 1, rest
        // 4 and the text "ell"; position 0 starts at the first byte, and position 9 gives start 5,
        // rest 0 and the empty text.
        const int start = std::clamp(position, 1, text.size() + 1) - 1;
        const int rest = text.size() - start;
        return qb_string(text.c_str() + start, count < 0 ? rest : std::min(count, rest));
    });
}

// Returns false, with the stack untouched, for a code that is not handled here.
bool interpreter::run_value_action(action_code code) {
    switch (code) {
    case action_code::equals:
    case action_code::typed_equals:
    case action_code::strict_equals: binary(loose_equals); break;
    case action_code::modulo: binary(modulo); break;
    case action_code::floor: unary(floor_to_int); break;
    case action_code::random: unary(random_below); break;
    case action_code::get_timer: m_stack.push_number(milliseconds_since_start(m_env.get_player())); break;
    case action_code::logical_and: binary(logical_and); break;
    case action_code::logical_or: binary(logical_or); break;

    case action_code::string_equals: binary(compare_strings<std::equal_to<>>); break;
    case action_code::string_less: binary(compare_strings<std::less<>>); break;
    case action_code::string_greater: binary(compare_strings<std::greater<>>); break;
    case action_code::string_length: unary(character_count); break;
    case action_code::string_concat: binary(string_concat); break;
    case action_code::substring: substring(); break;
    case action_code::ord: unary(first_byte); break;
    case action_code::chr: unary(byte_as_text); break;
    case action_code::type_of: unary(type_of); break;
    case action_code::to_number: unary(number_of); break;
    case action_code::to_string: unary(text_of); break;

    case action_code::bit_and: binary(bitwise<std::bit_and<>>); break;
    case action_code::bit_or: binary(bitwise<std::bit_or<>>); break;
    case action_code::bit_xor: binary(bitwise<std::bit_xor<>>); break;
    case action_code::shift_left: binary(shift_left); break;
    case action_code::shift_right: binary(shift_right); break;
    case action_code::shift_right_unsigned: binary(shift_right_unsigned); break;

    case action_code::duplicate:
        m_stack.require(1);
        m_stack.push(m_stack.top());
        break;
    case action_code::swap: {
        const as_value upper = take();
        const as_value lower = take();
        // The former top goes back first, so the value that lay under it ends on top.
        m_stack.push(upper);
        m_stack.push(lower);
        break;
    }
    default: return false;
    }
    return true;
}

}  // namespace qbswf
