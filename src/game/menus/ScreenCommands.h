#pragma once

#include <charconv>
#include <cstring>

class KiruSoundManager;

/// A movie's command as its number; -1 for one that is not a number.
inline int commandNumber(const char* command) {
    int number = -1;
    if (!command) return number;
    const char* end = command + std::strlen(command);
    const auto [last, error] = std::from_chars(command, end, number);
    return error == std::errc() && last == end ? number : -1;
}

/// The command that every screen shares: 20000 plays the sound file that the arguments name. True when it was it.
bool playsSoundCommand(const char* command, const char* arguments);
