#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

// A name that the game's code compares against or asks the data for is one of a list of such names, and a value of
// that list's `ListedName`: made from a literal at compile time and only from a name the list holds, so that a
// misspelt or unknown one fails to compile. Each kind of name (levels, characters, tables) keeps its one list, and so
// does each kind of number that the code names (quests, skills, items): a `ListedNumber` of its list.
namespace names {

constexpr bool listed(std::span<const std::string_view> list, std::string_view name) {
    for (const std::string_view known : list)
        if (known == name) return true;
    return false;
}

/// A name of `kList`.
template <const auto& kList>
class ListedName {
public:
    consteval ListedName(const char* name) : m_name(name) {
        if (!listed(kList, m_name)) throw "not a name of its list";  // fails the compilation, never thrown
    }
    constexpr std::string_view view() const { return m_name; }
    constexpr const char* c_str() const { return m_name.data(); }
    constexpr operator std::string_view() const { return m_name; }

    friend constexpr bool operator==(ListedName name, std::string_view other) { return name.m_name == other; }

private:
    std::string_view m_name;
};

template <typename Number>
constexpr bool listed(std::span<const Number> list, Number number) {
    for (const Number known : list)
        if (known == number) return true;
    return false;
}

/// A number of `kList`, which reads as the plain number it is.
template <const auto& kList>
class ListedNumber {
public:
    using Number = std::remove_cvref_t<decltype(kList[0])>;

    consteval ListedNumber(Number number) : m_number(number) {
        if (!listed(std::span<const Number>(kList), m_number)) throw "not a number of its list";  // never thrown
    }
    constexpr Number value() const { return m_number; }
    constexpr operator Number() const { return m_number; }

private:
    Number m_number;
};

}  // namespace names
