#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

/// A text or a number to put into a table text. It borrows the text.
struct TextArgument {
    TextArgument(const char* text) : value(std::string_view(text ? text : "")) {}
    TextArgument(std::string_view text) : value(text) {}
    TextArgument(const std::string& text) : value(std::string_view(text)) {}
    TextArgument(std::integral auto number) : value(static_cast<int64_t>(number)) {}
    TextArgument(std::floating_point auto number) : value(static_cast<double>(number)) {}

    std::variant<std::string_view, int64_t, double> value;
};

/// Fills the `%s`, `%d`, `%i`, `%u` and `%f` of a text that came from data, as in `formatText(text, {name, count})`.
/// An argument of the wrong kind is shown as what it is; any other `%`, and one without an argument, stays as written.
std::string formatText(std::string_view pattern, std::span<const TextArgument> arguments);

inline std::string formatText(std::string_view pattern, std::initializer_list<TextArgument> arguments) {
    return formatText(pattern, std::span(arguments.begin(), arguments.size()));
}
