#pragma once

#include <string>
#include <string_view>

namespace kelvor::io {

/// Names in the game's data use both.
inline constexpr std::string_view PathSeparators = "/\\";

constexpr bool isPathSeparator(char c) {
    return PathSeparators.find(c) != std::string_view::npos;
}

/// What follows the last separator.
constexpr std::string_view fileNameOf(std::string_view path) {
    const size_t separator = path.find_last_of(PathSeparators);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

/// Bytes from 0x80 up become negative characters, on every platform; narrowing gives the same bytes back.
inline std::wstring widenSigned(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (const char c : text) wide += static_cast<wchar_t>(static_cast<int8_t>(c));
    return wide;
}

/// Lowers A to Z and nothing else, whatever the locale.
inline std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace kelvor::io
