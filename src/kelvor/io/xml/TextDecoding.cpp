/*
 * Turns the raw bytes of an XML source into characters for the reader. readText() reads everything
 * at once and looks for a byte-order mark; decodeUnits() then assembles the units, while bytes
 * without a listed mark are taken over one by one.
 */
#include "kelvor/io/xml/TextDecoding.h"

#include "kelvor/io/file/Names.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace kelvor::io {
namespace {

using namespace std::string_view_literals;

struct SEncoding {
    std::string_view mark;  ///< One unit long.
    E_TEXT_FORMAT format;
    bool bigEndian;
};

/// The 32-bit marks come first, because the little-endian one starts with its 16-bit counterpart.
constexpr SEncoding WideEncodings[] = {
    {"\x00\x00\xFE\xFF"sv, TEXT_FORMAT_UTF32_BE, true},
    {"\xFF\xFE\x00\x00"sv, TEXT_FORMAT_UTF32_LE, false},
    {"\xFE\xFF"sv, TEXT_FORMAT_UTF16_BE, true},
    {"\xFF\xFE"sv, TEXT_FORMAT_UTF16_LE, false},
};

template <class Char>
std::basic_string<Char> decodeUnits(std::string_view bytes, const SEncoding& encoding) {
    const size_t unitSize = encoding.mark.size();
    std::basic_string<Char> text;
    text.reserve(bytes.size() / unitSize);
    // Starts behind the mark and drops an incomplete unit at the end.
    for (size_t start = unitSize; start + unitSize <= bytes.size(); start += unitSize) {
        uint32_t unit = 0;
        for (size_t i = 0; i < unitSize; ++i) {
            // The little-endian bytes 41 00 are taken from the back, 00 and then 41, giving
            // 0x0041. The cast to uint8_t stops bytes from 0x80 up from being sign-extended over
            // the higher bits.
            unit = unit << 8 | static_cast<uint8_t>(bytes[start + (encoding.bigEndian ? i : unitSize - 1 - i)]);
        }
        if (static_cast<Char>(unit) == 0) break;
        text += static_cast<Char>(unit);
    }
    return text;
}

}  // namespace

template <class Char>
SDecodedText<Char> readText(IFileReadCallBack& source) {
    const int32_t size = std::max(source.getSize(), 0);
    std::string bytes(size, '\0');
    if (source.read(bytes.data(), size) != size) return {};

    for (const SEncoding& encoding : WideEncodings) {
        if (bytes.starts_with(encoding.mark)) return {decodeUnits<Char>(bytes, encoding), encoding.format};
    }
    // Comes after the search for a mark, because wide text has zero bytes inside ordinary
    // characters.
    bytes.resize(std::min(bytes.find('\0'), bytes.size()));
    if constexpr (std::is_same_v<Char, char>) {
        return {std::move(bytes)};
    } else {
        return {widenSigned(bytes)};
    }
}

// The template is defined only in this file, so another character type needs its own line here to
// link.
template SDecodedText<char> readText(IFileReadCallBack&);
template SDecodedText<wchar_t> readText(IFileReadCallBack&);

}  // namespace kelvor::io
