/*
 * Parses and prints numbers through one "C" locale object, made at first use and kept. Parsing
 * hands it to the C library as an argument; printing has no such argument, so vformatTo switches
 * the calling thread's locale for the call, and the other formatters all go through it.
 */
#include "platform/Numbers.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

locale_t classicLocale() {
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

ClassicLocaleScope::ClassicLocaleScope() : m_previous(::uselocale(classicLocale())) {}

ClassicLocaleScope::~ClassicLocaleScope() {
    ::uselocale(static_cast<locale_t>(m_previous));
}

double parseDouble(const char* text, const char** end) {
    return ::strtod_l(text, const_cast<char**>(end), classicLocale());
}

int32_t parseInt(const char* text, const char** end, int base) {
    const long long value = ::strtoll_l(text, const_cast<char**>(end), base, classicLocale());
    // The parse has saturated at 64 bits; this narrows it to 32, so "3000000000" gives 2147483647.
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

std::string format(const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::string text = vformat(pattern, arguments);
    va_end(arguments);
    return text;
}

std::string vformat(const char* pattern, va_list arguments) {
    char common[256];
    const int length = vformatTo(common, sizeof common, pattern, arguments);
    if (length < 0) return {};
    // The terminator needs a byte too: 255 characters fit, 256 take the second pass.
    if (static_cast<size_t>(length) < sizeof common) return {common, static_cast<size_t>(length)};

    std::string text(static_cast<size_t>(length), '\0');
    // The added byte is the string's own final null, which the terminator overwrites.
    vformatTo(text.data(), text.size() + 1, pattern, arguments);
    return text;
}

int formatTo(char* buffer, size_t size, const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    const int length = vformatTo(buffer, size, pattern, arguments);
    va_end(arguments);
    return length;
}

int vformatTo(char* buffer, size_t size, const char* pattern, va_list arguments) {
    const ClassicLocaleScope classic;
    // Printing uses up a list, and vformat may pass the same one twice.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(buffer, size, pattern, copy);
    va_end(copy);
    return length;
}

}  // namespace platform
