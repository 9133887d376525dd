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

/// Random digits and letters, for names that only need to differ.
stringc randomString(int count);

}  // namespace kelvor::core
