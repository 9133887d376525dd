#pragma once

#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

/// Number conversions that give the same result on every machine and under every locale.
namespace platform {

/// Truncates towards zero as an ARM processor does: out of range saturates and NaN gives 0.
template <std::integral Integer = int32_t, std::floating_point Real>
constexpr Integer toInt(Real value) {
    using Limits = std::numeric_limits<Integer>;
    if (value != value) return 0;
    if (value <= static_cast<Real>(Limits::min())) return Limits::min();
    if (value >= static_cast<Real>(Limits::max())) return Limits::max();
    return static_cast<Integer>(value);
}

/// `strtod` in the "C" locale. `end`, when given, is set behind the last character used.
double parseDouble(const char* text, const char** end = nullptr);
inline float parseFloat(const char* text, const char** end = nullptr) {
    return static_cast<float>(parseDouble(text, end));
}

/// `strtol` with a 32-bit `long`: out of range saturates.
int32_t parseInt(const char* text, const char** end = nullptr, int base = 10);

/// `sprintf` in the "C" locale, into a string of any length.
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...);
[[gnu::format(printf, 1, 0)]] std::string vformat(const char* pattern, va_list arguments);

/// `snprintf` in the "C" locale, for paths that must not allocate.
[[gnu::format(printf, 3, 4)]] int formatTo(char* buffer, size_t size, const char* pattern, ...);
[[gnu::format(printf, 3, 0)]] int vformatTo(char* buffer, size_t size, const char* pattern, va_list arguments);

/// Puts the calling thread in the "C" locale for a scope, around libraries that parse or print numbers themselves.
class ClassicLocaleScope {
public:
    ClassicLocaleScope();
    ~ClassicLocaleScope();
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

private:
    void* m_previous;
};

}  // namespace platform
