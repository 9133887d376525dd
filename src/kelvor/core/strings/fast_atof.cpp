#include "kelvor/core/strings/fast_atof.h"

#include <cmath>
#include <cstddef>
#include <iterator>

namespace kelvor::core {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// In a double, so that no run of digits wraps around.
double readDigits(const char*& text) {
    double value = 0;
    for (; isDigit(*text); ++text) value = value * 10 + (*text - '0');
    return value;
}

float readFraction(const char*& text) {
    double digits = 0;
    size_t count = 0;
    for (; isDigit(*text); ++text) {
        if (count + 1 == std::size(fast_atof_table)) continue;
        digits = digits * 10 + (*text - '0');
        ++count;
    }
    return static_cast<float>(digits) * fast_atof_table[count];
}

}  // namespace

const char* fast_atof_move(const char* text, float& out) {
    const bool negative = *text == '-';
    if (negative) ++text;

    const bool hasDigits = isDigit(*text);
    float value = static_cast<float>(readDigits(text));
    const bool hasFraction = *text == '.';
    if (hasFraction) value += readFraction(++text);

    if (*text == 'e') {
        const bool hasSign = (text[1] == '-' || text[1] == '+') && isDigit(text[2]);
        if (hasFraction || (hasDigits && hasSign)) {
            const float direction = text[1] == '-' ? -1.f : 1.f;
            text += hasSign ? 2 : 1;
            const float exponent = direction * static_cast<float>(readDigits(text));
            if (value != 0) value *= std::pow(10.f, exponent);
        }
    }

    out = negative ? -value : value;
    return text;
}

}  // namespace kelvor::core
