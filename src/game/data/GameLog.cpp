#include "game/data/GameLog.h"

#include "platform/Log.h"
#include "platform/Numbers.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr char Tag[] = "Sollerand";

}  // namespace

void gamePrint(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = platform::vformat(format, arguments);
    va_end(arguments);
    std::fwrite(text.data(), 1, text.size(), stdout);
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
