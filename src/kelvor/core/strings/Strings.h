#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvor::core {

// The standard strings and containers reach the allocation hook through the global operator new.
using stringc = std::string;
using stringw = std::wstring;

/// Keeps the low byte of each character. A null text gives the empty string.
stringc stringw2stringc(std::wstring_view text);
stringc stringw2stringc(const wchar_t* text);

/// Each byte becomes the character of that code. A null text gives the empty string.
stringw stringc2stringw(std::string_view text);
stringw stringc2stringw(const char* text);

stringc int2stringc(std::int32_t value);
stringw int2stringw(std::int32_t value);

/// Six decimals, as "%f" prints them, whatever the locale; at most 32 characters.
stringc float2stringc(float value);

/// The string hash with the golden-ratio step, over signed bytes, in 32 bits: what keys particle parameters and
/// clusters of triangles.
constexpr std::uint32_t hashString(std::string_view text) {
    std::uint32_t seed = 0;
    for (const char c : text) {
        const auto byte = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(c)));
        seed ^= byte + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    }
    return seed;
}

/// Compares as a list box's incremental search does: the difference of the lengths when they differ, else the count
/// of positions whose characters are neither equal nor 65 apart; 0 when the texts match. Case matters: letters of
/// the other case are 32 apart.
std::int32_t wcsicmp(std::wstring_view a, std::wstring_view b);

/// Random digits and letters, for names that only need to differ.
stringc randomString(int count);

}  // namespace kelvor::core
