#pragma once

#include "kelvor/io/IAttribute.h"

#include <cstdint>
#include <string_view>

namespace kelvor::io {

/// How an enumeration's value text is compared with its literals: the container's look-up against a given list
/// compares byte for byte, the attribute's own index compares ignoring the case of A to Z (whatever the locale).
enum class LiteralMatch { Exact, IgnoringCase };

constexpr bool sameLiteral(std::string_view a, std::string_view b, LiteralMatch match) {
    if (match == LiteralMatch::Exact || a.size() != b.size()) return a == b;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

/// The position of the first literal that matches `value`, or -1 when none does (an empty list included).
template <class Literals>
constexpr std::int32_t literalIndex(std::string_view value, const Literals& literals, LiteralMatch match) {
    std::int32_t index = 0;
    for (const auto& literal : literals) {
        if (sameLiteral(value, literal, match)) return index;
        ++index;
    }
    return -1;
}

/// The same over a null-terminated list; a null list has no literals.
constexpr std::int32_t literalIndex(std::string_view value, EnumLiterals literals, LiteralMatch match) {
    for (std::int32_t i = 0; literals && literals[i]; ++i) {
        if (sameLiteral(value, literals[i], match)) return i;
    }
    return -1;
}

}  // namespace kelvor::io
