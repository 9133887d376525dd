#pragma once

#include <cstdint>

namespace qbswf {

inline constexpr std::uint32_t REPLACEMENT_CHARACTER = 0xFFFD;
inline constexpr int MAX_UTF8_BYTES = 6;

/// Returns the next code point of a zero-terminated text and steps over it. At the terminator the result is 0 and the
/// cursor stays; a malformed sequence gives REPLACEMENT_CHARACTER.
std::uint32_t decode_next_unicode_character(const char** cursor);

/// Writes up to MAX_UTF8_BYTES bytes at `buffer[*position]` and advances the position. Nothing is written for a code
/// with its top bit set.
void encode_unicode_character(char* buffer, int* position, std::uint32_t code);

/// Copies a text for line breaking: a space before '!', ':', ';' or '?' becomes a no-break space, and `marker` becomes
/// the byte 0x11. `destination` needs room for twice the source and its terminator.
void format_utf_text(const char* source, char* destination, int marker);

}  // namespace qbswf
