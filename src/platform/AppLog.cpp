/*
 * Both functions end in one information line of the platform log.
 */
#include "platform/AppLog.h"

#include "platform/Log.h"
#include "platform/Numbers.h"

#include <cstdarg>
#include <string>

void appDebugLog(const char* tag, const char* text) {
    // With the text as an argument, its percent signs are printed unchanged.
    platform::log(platform::LogPriority::Info, tag, "%s", text);
}

void appPrint(const char* format, ...) {
    constexpr size_t MaxLength = 511;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = platform::vformat(format, arguments);
    va_end(arguments);
    appDebugLog("Sollerand", text.substr(0, MaxLength).c_str());
}
