#include "kelvor/io/attribute/AttributeText.h"

#include "kelvor/core/strings/fast_atof.h"
#include "platform/Numbers.h"

#include <cstring>

namespace kelvor::io {
namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// Behind the "inf" or "nan" that starts the text, with or without a sign; null when there is none.
const char* skipNonFinite(const char* text) {
    if (*text == '-') ++text;
    constexpr size_t Length = 3;
    const bool matches = std::strncmp(text, "inf", Length) == 0 || std::strncmp(text, "nan", Length) == 0;
    return matches && !isLetter(text[Length]) ? text + Length : nullptr;
}

/// The fast parser says where a number ends. Its value is only close, and would drift with every load and save.
double readNumber(const char*& text) {
    float approximation;
    const char* end = skipNonFinite(text);
    if (!end) end = core::fast_atof_move(text, approximation);
    const std::string number(text, end);
    text = end;
    return platform::parseDouble(number.c_str());
}

}  // namespace

std::string formatFloat(float value) {
    return platform::format("%g", value);
}

float readFloat(const char* text) {
    return text ? static_cast<float>(readNumber(text)) : 0;
}

std::vector<double> readNumbers(const char* text) {
    std::vector<double> numbers;
    for (const char* next = text; next && *next;) {
        const bool startsWord = next == text || !isLetter(next[-1]);
        if (*next == '-' || (*next >= '0' && *next <= '9') || (startsWord && skipNonFinite(next))) {
            numbers.push_back(readNumber(next));
        } else {
            ++next;
        }
    }
    return numbers;
}

}  // namespace kelvor::io
