/*
 * Counts and cuts text by character, judging each one's size from its first byte alone. The
 * constructor, getCharIndexPoint and charAt all step with sizeAt, so the length and the cuts agree
 * on where characters begin. Each lookup walks from the start of the text.
 */
#include "game/menus/UTF8String.h"

#include <algorithm>
#include <cstring>

UTF8String::UTF8String(const char* text) : m_text(text ? text : "") {
    m_byteLength = static_cast<std::int32_t>(std::strlen(m_text));
    // The byte length must be set before this loop, because sizeAt cuts against it. Bytes of sizes
    // 1 and 3 in a row, four in all, count as 2 characters.
    for (std::int32_t offset = 0; offset < m_byteLength; offset += sizeAt(offset)) ++m_length;
}

int UTF8String::getCharSize(unsigned char firstByte) {
    if (firstByte >= 0x01 && firstByte <= 0x7F) return 1;
    if (firstByte >= 0xE0 && firstByte <= 0xEF) return 3;
    if (firstByte >= 0xF0) return 4;
    // Zero and stray continuation bytes also land here. No size is ever 0, so the loops that step
    // by it always move on.
    return 2;
}

int UTF8String::sizeAt(std::int32_t offset) const {
    // A sequence cut by the end of the text ends with it, not past the terminator.
    return std::min(getCharSize(static_cast<unsigned char>(m_text[offset])), m_byteLength - offset);
}

std::int32_t UTF8String::getCharIndexPoint(std::int32_t n) const {
    std::int32_t offset = 0;
    for (std::int32_t character = 0; character < n && offset < m_byteLength; ++character) offset += sizeAt(offset);
    return offset;
}

const char* UTF8String::charAt(std::int32_t n) {
    m_char[0] = '\0';
    if (n < 0 || n >= m_length) return m_char;
    const std::int32_t offset = getCharIndexPoint(n);
    const int size = sizeAt(offset);
    std::memcpy(m_char, m_text + offset, static_cast<std::size_t>(size));
    m_char[size] = '\0';
    return m_char;
}

char* UTF8String::getSubString(std::int32_t start, std::int32_t count) const {
    if (start < 0) return nullptr;
    if (count <= 0) {
        auto* blank = new char[2];
        std::memcpy(blank, " ", 2);
        return blank;
    }
    const std::int32_t from = getCharIndexPoint(start);
    // Both points stop at the byte length, so a count past the end is cut short: "abc" from 2 for
    // 5 gives "c", and a start past the end gives an empty text.
    const std::int32_t to = getCharIndexPoint(start + count);
    auto* copy = new char[static_cast<std::size_t>(to - from) + 1];
    std::memcpy(copy, m_text + from, static_cast<std::size_t>(to - from));
    copy[to - from] = '\0';
    return copy;
}
