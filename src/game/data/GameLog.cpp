/*
 * Sends formatted messages two ways: console text goes to standard output and then to an optional
 * listener, while warnings and errors go straight to the platform log and never reach that
 * listener.
 */
#include "game/data/GameLog.h"

#include "platform/Log.h"
#include "platform/Numbers.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

constexpr char Tag[] = "Sollerand";

struct Console {
    std::mutex mutex;
    GamePrintListener listener;
};

Console& console() {
    // Never destroyed: static destructors may still print.
    static Console& shared = *new Console;
    return shared;
}

}  // namespace

void gamePrint(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = platform::vformat(format, arguments);
    va_end(arguments);
    Console& shared = console();
    // Held over both the write and the call, so that output and listener see messages in the same
    // order. The mutex is not recursive: a listener that prints or replaces itself here would lock
    // against its own thread.
    const std::lock_guard hold(shared.mutex);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (shared.listener) shared.listener(text);
}

GamePrintListener setGamePrintListener(GamePrintListener listener) {
    Console& shared = console();
    const std::lock_guard hold(shared.mutex);
    return std::exchange(shared.listener, std::move(listener));
}

void gameWarning(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    platform::vlog(platform::LogPriority::Warning, Tag, format, arguments);
    va_end(arguments);
}

void gameError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    platform::vlog(platform::LogPriority::Error, Tag, format, arguments);
    va_end(arguments);
}
