#pragma once

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

class KiruSoundManager;

/// A whole decimal number in 32 bits, as movies send them in commands and arguments; nothing for an empty text, a
/// sign alone, trailing text or a number out of range. Every screen reads movie numbers through this one.
[[nodiscard]] inline std::optional<int> movieNumber(std::string_view text) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || last != end) return std::nullopt;
    return number;
}

[[nodiscard]] inline std::optional<int> movieNumber(const char* text) {
    if (!text) return std::nullopt;
    return movieNumber(std::string_view(text, std::strlen(text)));
}

/// A movie's command as its number; -1, which names no command, for one that is not a number.
inline int commandNumber(const char* command) {
    return movieNumber(command).value_or(-1);
}

/// The command that every screen shares: 20000 plays the sound file that the arguments name. True when it was it.
bool playsSoundCommand(const char* command, const char* arguments);
