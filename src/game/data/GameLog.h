#pragma once

/// The game's console messages: standard output, exactly as formatted, without the locale.
[[gnu::format(printf, 1, 2)]] void gamePrint(const char* format, ...);

/// One line in the platform log about data that the game can do without.
[[gnu::format(printf, 1, 2)]] void gameWarning(const char* format, ...);

/// One line in the platform log about something that the game needs. Name the file.
[[gnu::format(printf, 1, 2)]] void gameError(const char* format, ...);
