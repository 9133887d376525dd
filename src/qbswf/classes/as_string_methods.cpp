/*
 * Implements the string methods that scripts call, each reading its text from the call's this
 * value and writing a new value to the call's result. The cutting methods first bring their
 * arguments into character positions within the text, then take a UTF-8 substring. Searching and
 * splitting at a separator work on bytes through text_search and charge the script budget for what
 * was read. Out-of-range input yields a clamped position, NaN, -1 or an untouched result,
 * depending on the method.
 */
#include "qbswf/classes/as_string_methods.h"

#include "platform/Numbers.h"
#include "qbswf/base/text_search.h"
#include "qbswf/base/utf8.h"
#include "qbswf/classes/as_array.h"
#include "qbswf/classes/slice_bounds.h"
#include "qbswf/script/script_budget.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

namespace qbswf {
namespace {

const qb_string& text_of(const fn_call& call) {
    return call.this_value->to_qb_string();
}

/// Argument `n` as a position in [0, count].
int position_argument(const fn_call& call, int n, int count, int when_absent) {
    return n < call.arg_count ? std::clamp(call.arg(n).to_int(), 0, count) : when_absent;
}

// Shared by charCodeAt, which turns an empty answer into NaN, and charAt, which then leaves the
// result unset.
std::optional<std::uint32_t> character_at_argument(const fn_call& call) {
    const int index = call.arg(0).to_int();
    if (index < 0 || index >= text_of(call).utf8_length()) return std::nullopt;
    return text_of(call).utf8_char_at(index);
}

qb_string text_of_character(std::uint32_t code) {
    qb_string text;
    text.append_wide_char(code);
    return text;
}

/// Both searches take the lowest byte at which a match may begin, and answer in characters. Each is charged for the
/// bytes that it read.
void search(const fn_call& call, bool last) {
    if (call.arg_count == 0) {
        call.result->set_int(-1);
        return;
    }
    const std::string_view text = text_of(call).view();
    text_search pattern(call.arg(0).to_qb_string().view());
    const auto start = static_cast<std::size_t>(std::max(call.arg(1).to_int(), 0));
    const std::size_t match = last ? pattern.rfind(text, start) : pattern.find(text, start);
    // Paid whether or not there was a match, since a failed search has read the text too.
    script_budget::pay_for_reading(pattern.bytes_read());
    // The match is a byte offset and must be converted: in "éa" the "a" is at byte 2, but the
    // answer is 1.
    call.result->set_int(match != text_search::npos ? text_of(call).utf8_index(static_cast<int>(match)) : -1);
}

void split_into_characters(const qb_string& text, int limit, as_array& pieces) {
    const char* cursor = text.c_str();
    for (int count = 0; count < limit; ++count) {
        const std::uint32_t code = decode_next_unicode_character(&cursor);
        // A zero code marks the end of the text; a refused push ends the split with the pieces
        // gathered so far.
        if (code == 0 || !pieces.push(text_of_character(code))) return;
    }
}

/// The first match of the separator from `cursor` on that starts where a character does, or the end of the text; the
/// cursor is left there.
const char* next_separator(std::string_view text, text_search& separator, const char*& cursor) {
    const char* const end = text.data() + text.size();
    for (;;) {
        // Each pass searches from the cursor, which has moved beyond the rejected match, so the
        // loop moves forward.
        const std::size_t found = separator.find(text, static_cast<std::size_t>(cursor - text.data()));
        const char* const match = found == text.npos ? end : text.data() + found;
        while (cursor < match) decode_next_unicode_character(&cursor);
        // Past it, the match began inside a character.
        if (cursor == match) return match;
    }
}

/// A separator at the very end adds no empty piece. The text ends at its first zero byte.
void split_at_separator(const qb_string& text, const qb_string& separator, int limit, as_array& pieces) {
    const std::string_view characters(text.c_str());
    text_search search(separator.view());
    const char* cursor = text.c_str();
    // The reading is charged as it adds up, whole weights at a time.
    std::int64_t charged = 0;
    for (int count = 0; count < limit; ++count) {
        const char* const piece = cursor;
        next_separator(characters, search, cursor);
        // Only whole weights count as charged, and the rest stays owed. Were a weight 64 bytes,
        // 100 bytes read would add 64 to the charged sum, and the other 36 would be owed again at
        // the next piece.
        const std::int64_t owed = search.bytes_read() - charged;
        charged += owed - owed % script_budget::BYTES_PER_ACTION;
        if (!script_budget::pay_for_reading(owed)) return;
        if (!pieces.push(qb_string(piece, static_cast<int>(cursor - piece)))) return;
        // With "a,b," and a comma, the first pass pushes "a" and steps to "b"; the second pushes
        // "b", steps over the last comma and returns at the end, giving two pieces.
        if (*cursor != '\0') cursor += separator.size();
        if (*cursor == '\0') return;
    }
}

}  // namespace

void as_global_string_ctor(const fn_call& call) {
    qb_string scratch;
    // Any count of arguments other than one gives the empty scratch string.
    call.result->set_qb_string(call.arg_count == 1 ? call.arg(0).to_string(scratch) : scratch);
}

void string_to_string(const fn_call& call) {
    call.result->set_qb_string(text_of(call));
}

void string_length(const fn_call& call) {
    call.result->set_int(text_of(call).size());
}

void string_from_char_code(const fn_call& call) {
    qb_string text;
    for (int i = 0; i < call.arg_count; ++i)
        text.append_wide_char(platform::toInt<std::uint32_t>(call.arg(i).to_number()));
    call.result->set_qb_string(std::move(text));
}

void string_char_code_at(const fn_call& call) {
    const auto code = character_at_argument(call);
    call.result->set_double(code ? *code : std::numeric_limits<double>::quiet_NaN());
}

void string_char_at(const fn_call& call) {
    if (const auto code = character_at_argument(call)) call.result->set_qb_string(text_of_character(*code));
}

void string_concat(const fn_call& call) {
    // Works on a copy, because appending to the reference from text_of would change the receiver
    // itself.
    qb_string text = text_of(call);
    qb_string scratch;
    for (int i = 0; i < call.arg_count; ++i) text += call.arg(i).to_string(scratch);
    call.result->set_qb_string(std::move(text));
}

void string_index_of(const fn_call& call) {
    search(call, false);
}

void string_last_index_of(const fn_call& call) {
    search(call, true);
}

void string_slice(const fn_call& call) {
    const slice_bounds bounds(call, [&] { return text_of(call).utf8_length(); });
    call.result->set_qb_string(text_of(call).utf8_substring(bounds.start, bounds.end));
}

void string_substring(const fn_call& call) {
    const int count = text_of(call).utf8_length();
    const int start = position_argument(call, 0, count, 0);
    const int end = position_argument(call, 1, count, count);
    // Reversed positions are swapped: substring(5, 2) on "abcdef" takes characters 2 up to 5,
    // "cde".
    call.result->set_qb_string(text_of(call).utf8_substring(std::min(start, end), std::max(start, end)));
}

void string_substr(const fn_call& call) {
    if (call.arg_count == 0) return;
    const int count = text_of(call).utf8_length();
    const int start = position_argument(call, 0, count, 0);
    // The second argument is a length, clamped to what remains after start. For "abcdef",
    // substr(2, 9) clamps 9 to 4 and ends at 6, giving "cdef". A negative start has already become
    // 0.
    const int end = start + position_argument(call, 1, count - start, count - start);
    if (start < end) call.result->set_qb_string(text_of(call).utf8_substring(start, end));
}

void string_split(const fn_call& call) {
    const qb_string& text = text_of(call);
    const qb_string& separator = call.arg(0).to_qb_string();
    // One piece past what an array holds is refused with one line, and ends the split.
    const int limit =
        std::min(call.arg_count >= 2 ? call.arg(1).to_int() : text.utf8_length(), as_array::MAX_LENGTH + 1);

    auto* pieces = new as_array(call.get_player());
    // The result takes the array before it is filled, so a split cut short by the budget or a
    // refused push still returns its pieces.
    call.result->set_as_object(pieces);
    if (separator.empty())
        split_into_characters(text, limit, *pieces);
    else
        split_at_separator(text, separator, limit, *pieces);
}

void string_to_lowercase(const fn_call& call) {
    call.result->set_qb_string(text_of(call).utf8_to_lower());
}

void string_to_uppercase(const fn_call& call) {
    call.result->set_qb_string(text_of(call).utf8_to_upper());
}

}  // namespace qbswf
