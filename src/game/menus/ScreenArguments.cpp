/*
 * Splits a movie's argument text at its bars and turns the pieces into checked integers. numberIn
 * asks numbers for one value and numbers asks fields for the pieces, so a refusal at any step
 * comes back as an empty optional.
 */
#include "game/menus/ScreenArguments.h"

#include "game/menus/ScreenCommands.h"

#include <cstring>

namespace screen_arguments {

// The views point into `arguments`, which must outlive them. Empty text gives one empty field, and
// "1||2" gives three.
std::optional<std::vector<std::string_view>> fields(const char* arguments, std::size_t limit) {
    if (!arguments) return std::nullopt;
    std::string_view rest(arguments, std::strlen(arguments));
    std::vector<std::string_view> result;
    while (true) {
        if (result.size() == limit) return std::nullopt;
        const std::size_t bar = rest.find('|');
        result.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) return result;
        rest.remove_prefix(bar + 1);
    }
}

std::optional<std::vector<int>> numbers(const char* arguments, std::size_t count) {
    const auto parts = fields(arguments, count);
    // fields only caps the count, so too few pieces, such as "1|2" for a count of 3, are refused
    // here.
    if (!parts || parts->size() != count) return std::nullopt;
    std::vector<int> result;
    for (const std::string_view part : *parts) {
        const std::optional<int> value = movieNumber(part);
        if (!value) return std::nullopt;
        result.push_back(*value);
    }
    return result;
}

std::optional<int> numberIn(const char* arguments, int low, int high) {
    const auto value = numbers(arguments, 1);
    if (!value || (*value)[0] < low || (*value)[0] > high) return std::nullopt;
    return (*value)[0];
}

}  // namespace screen_arguments
