#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

/// The arguments that movies send with their commands: fields separated by "|". Every screen reads them through
/// these, so that a movie can neither overrun a screen's fields nor pass off text as a number.
namespace screen_arguments {

/// At most `limit` fields. Nothing when the text is null or has more fields than that.
[[nodiscard]] std::optional<std::vector<std::string_view>> fields(const char* arguments, std::size_t limit);

/// Exactly `count` whole decimal numbers in 32 bits; nothing otherwise.
[[nodiscard]] std::optional<std::vector<int>> numbers(const char* arguments, std::size_t count);

/// A single number from `low` to `high`, such as a save slot; nothing otherwise.
[[nodiscard]] std::optional<int> numberIn(const char* arguments, int low, int high);

}  // namespace screen_arguments
