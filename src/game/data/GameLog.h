#pragma once

#include <functional>
#include <string_view>

/// The game's console messages: standard output, exactly as formatted, without the locale.
[[gnu::format(printf, 1, 2)]] void gamePrint(const char* format, ...);

/// Sees each console message as formatted, after it went to standard output. It runs under the console's lock, on
/// the printing thread, so it must not print.
using GamePrintListener = std::function<void(std::string_view text)>;

/// Lets one listener see the console messages, which still go to standard output, and returns the listener that
/// it had. An empty listener stops the watching.
GamePrintListener setGamePrintListener(GamePrintListener listener);

/// One line in the platform log about data that the game can do without.
[[gnu::format(printf, 1, 2)]] void gameWarning(const char* format, ...);

/// One line in the platform log about something that the game needs. Name the file.
[[gnu::format(printf, 1, 2)]] void gameError(const char* format, ...);
