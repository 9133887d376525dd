/*
 * Derives numbers, truth values and bytes from stored text. A string attribute keeps one wide
 * text, and its setters replace that text whole. An enumeration keeps its text and its literals
 * apart and looks up the number on each call, so literals added later can give a number to text
 * already set.
 */
#include "kelvor/io/attribute/TextAttributes.h"

#include "kelvor/core/strings/Strings.h"
#include "kelvor/io/attribute/AttributeText.h"
#include "kelvor/io/attribute/LiteralIndex.h"
#include "kelvor/io/file/Names.h"
#include "platform/Numbers.h"

namespace kelvor::io {
namespace {

constexpr std::wstring_view HexDigits = L"0123456789abcdef";

}  // namespace

int32_t CStringAttribute::getInt() const {
    return platform::parseInt(getString().c_str());
}

float CStringAttribute::getFloat() const {
    return readFloat(getString().c_str());
}

// Ignores case, so "TRUE" counts as true; "1" does not.
bool CStringAttribute::getBool() const {
    return toLowerAscii(getString()) == "true";
}

// The first digit of a pair is the high half: "1f" gives 0x1F. The text "a" read as two bytes
// gives 0xA0 and 0. A size of 0 or less writes nothing.
void CStringAttribute::getBinary(void* out, int32_t size) const {
    const auto digitAt = [this](size_t position) {
        const size_t digit = position < m_text.size() ? HexDigits.find(m_text[position]) : HexDigits.npos;
        return digit == HexDigits.npos ? 0 : digit;
    };
    for (int32_t i = 0; i < size; ++i) {
        const size_t position = 2 * static_cast<size_t>(i);
        static_cast<uint8_t*>(out)[i] = static_cast<uint8_t>(digitAt(position) << 4 | digitAt(position + 1));
    }
}

void CStringAttribute::setInt(int32_t value) {
    m_text = core::int2stringw(value);
}

void CStringAttribute::setFloat(float value) {
    setString(formatFloat(value).c_str());
}

void CStringAttribute::setString(const char* text) {
    m_text = widenSigned(text ? text : "");
}

void CStringAttribute::setString(const wchar_t* text) {
    if (m_wide && text) {
        m_text = text;
    } else {
        IAttribute::setString(text);
    }
}

// Writes two digits for each byte, high half first, in the lower case that `getBinary` needs.
void CStringAttribute::setBinary(const void* data, int32_t size) {
    m_text.clear();
    for (int32_t i = 0; i < size; ++i) {
        const uint8_t byte = static_cast<const uint8_t*>(data)[i];
        m_text += {HexDigits[byte >> 4], HexDigits[byte & 0xF]};
    }
}

int32_t CEnumAttribute::getInt() const {
    return literalIndex(m_value, m_literals, LiteralMatch::IgnoringCase);
}

std::wstring CEnumAttribute::getStringW() const {
    return core::stringc2stringw(m_value);
}

// An index outside the list clears the text. `std::ssize` keeps the comparison signed.
void CEnumAttribute::setInt(int32_t index) {
    m_value = index >= 0 && index < std::ssize(m_literals) ? m_literals[index] : "";
}

void CEnumAttribute::setFloat(float index) {
    setInt(platform::toInt(index));
}

// The list ends at its null pointer, and a null list adds nothing. Repeating a call appends
// duplicates, but `getInt` still finds the first position.
void CEnumAttribute::setEnum(const char* value, EnumLiterals literals) {
    for (; literals && *literals; ++literals) m_literals.emplace_back(*literals);
    setString(value);
}

}  // namespace kelvor::io
