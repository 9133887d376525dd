#include "kelvor/core/strings/Strings.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cstdlib>

namespace kelvor::core {

stringc stringw2stringc(std::wstring_view text) {
    stringc narrow(text.size(), '\0');
    std::transform(text.begin(), text.end(), narrow.begin(), [](wchar_t c) { return static_cast<char>(c); });
    return narrow;
}

stringc stringw2stringc(const wchar_t* text) {
    return text ? stringw2stringc(std::wstring_view(text)) : stringc();
}

stringw stringc2stringw(std::string_view text) {
    stringw wide(text.size(), L'\0');
    std::transform(text.begin(), text.end(), wide.begin(), [](char c) { return static_cast<unsigned char>(c); });
    return wide;
}

stringw stringc2stringw(const char* text) {
    return text ? stringc2stringw(std::string_view(text)) : stringw();
}

stringc int2stringc(std::int32_t value) {
    return std::to_string(value);
}

stringw int2stringw(std::int32_t value) {
    return stringc2stringw(int2stringc(value));
}

stringc float2stringc(float value) {
    constexpr std::size_t maxLength = 32;
    return platform::format("%f", value).substr(0, maxLength);
}

std::int32_t wcsicmp(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return static_cast<std::int32_t>(a.size()) - static_cast<std::int32_t>(b.size());
    std::int32_t differences = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<std::int64_t>(a[i]);
        const auto y = static_cast<std::int64_t>(b[i]);
        if (x != y && x - y != 65 && y - x != 65) ++differences;
    }
    return differences;
}

stringc randomString(int count) {
    constexpr std::string_view alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    stringc text(static_cast<std::size_t>(std::max(count, 0)), '\0');
    for (char& c : text) c = alphabet[static_cast<std::size_t>(lrand48()) % alphabet.size()];
    return text;
}

}  // namespace kelvor::core
