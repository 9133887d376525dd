/*
 * Converts between zero-terminated UTF-8 and code points, in the older form of up to six bytes,
 * and prepares text for line breaking. One table of sequence limits serves both directions: the
 * decoder rejects overlong forms with it, and the encoder picks the shortest length.
 */
#include "qbswf/base/utf8.h"

#include <bit>
#include <cstring>

namespace qbswf {
namespace {

constexpr int CONTINUATION_BITS = 6;
constexpr std::uint8_t CONTINUATION_MARK = 0x80;
constexpr std::uint8_t CONTINUATION_PAYLOAD = 0x3F;

/// The first code point that does not fit in a sequence of as many bytes as the index.
constexpr std::uint32_t SEQUENCE_LIMIT[MAX_UTF8_BYTES + 1] = {0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000, 0x80000000};

bool is_surrogate_or_noncharacter(std::uint32_t code) {
    return (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF;
}

}  // namespace

std::uint32_t decode_next_unicode_character(const char** cursor) {
    const auto lead = static_cast<std::uint8_t>(**cursor);
    if (lead == 0) return 0;
    ++*cursor;
    // The leading one bits give the length: none for ASCII, two to six for a longer sequence.
    // Exactly one marks a continuation byte, which can't begin a character.
    const int length = std::countl_one(lead);
    if (length == 0) return lead;
    if (length == 1 || length > MAX_UTF8_BYTES) return REPLACEMENT_CHARACTER;

    // For the bytes C3 A9 the mask is 0x1F, which leaves 3; the next byte adds 0x29, giving 0xE9.
    std::uint32_t code = lead & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<std::uint8_t>(**cursor);
        // The cursor stays on the terminator, so a text cut off inside a sequence is not read past
        // its end.
        if (byte == 0) return 0;
        // The unexpected byte is not consumed; the next call decodes it as a lead byte.
        if ((byte & ~CONTINUATION_PAYLOAD) != CONTINUATION_MARK) return REPLACEMENT_CHARACTER;
        ++*cursor;
        code = code << CONTINUATION_BITS | (byte & CONTINUATION_PAYLOAD);
    }
    const bool overlong = code < SEQUENCE_LIMIT[length - 1];
    return overlong || is_surrogate_or_noncharacter(code) ? REPLACEMENT_CHARACTER : code;
}

void encode_unicode_character(char* buffer, int* position, std::uint32_t code) {
    int length = 1;
    while (length <= MAX_UTF8_BYTES && code >= SEQUENCE_LIMIT[length]) ++length;
    if (length > MAX_UTF8_BYTES) return;

    char* out = buffer + *position;
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<char>(CONTINUATION_MARK | (code & CONTINUATION_PAYLOAD));
        code >>= CONTINUATION_BITS;
    }
    // For two bytes the shift gives 0x3FC0, and the cast keeps the low byte 0xC0.
    const std::uint32_t length_mark = length == 1 ? 0 : 0xFF00u >> length;
    out[0] = static_cast<char>(length_mark | code);
    *position += length;
}

void format_utf_text(const char* source, char* destination, int marker) {
    constexpr std::uint32_t NO_BREAK_SPACE = 0xA0;
    constexpr char MARKER_BYTE = 0x11;
    int length = 0;
    for (; *source; ++source) {
        // strchr also finds the terminator, so without the zero test a space at the end of the
        // text would be replaced.
        if (source[0] == ' ' && source[1] != 0 && std::strchr("!:;?", source[1])) {
            encode_unicode_character(destination, &length, NO_BREAK_SPACE);
        } else {
            destination[length++] = static_cast<std::int8_t>(*source) == marker ? MARKER_BYTE : *source;
        }
    }
    destination[length] = 0;
}

}  // namespace qbswf
