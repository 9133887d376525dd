#pragma once

#include <cstdint>

/// A view of a UTF-8 text, by character. It does not own the text, which must outlive it.
class UTF8String {
public:
    explicit UTF8String(const char* text);

    /// Characters, not bytes.
    std::int32_t getLength() const { return m_length; }
    std::int32_t getByteLength() const { return m_byteLength; }
    const char* getStr() const { return m_text; }

    /// The bytes of the character that starts with this byte: 1 for ASCII, 3 from 0xE0, 4 from 0xF0, else 2.
    static int getCharSize(unsigned char firstByte);
    /// Where character n starts; the byte length at or past the end.
    std::int32_t getCharIndexPoint(std::int32_t n) const;
    /// Character n on its own, until the next call; empty at or past the end.
    const char* charAt(std::int32_t n);
    /// A new text, which the caller frees with delete[]: count characters from start. Null for a negative start; a
    /// single blank for count 0.
    char* getSubString(std::int32_t start, std::int32_t count) const;
    int nextChar(int) const { return 0; }

private:
    /// The size of the character at a byte offset, cut where the text ends.
    int sizeAt(std::int32_t offset) const;

    std::int32_t m_length = 0;
    const char* m_text;
    std::int32_t m_byteLength = 0;
    char m_char[5] = {};
};
