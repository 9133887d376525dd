#pragma once

#include "kelvor/os/ELOG_LEVEL.h"

#include <cstdarg>

namespace kelvor {
class ILogger;
}

namespace kelvor::os {

/// The way engine code logs. Without an installed logger every line is dropped.
class Printer {
public:
    /// Not owned here. Install one before making the device, which then holds a reference to it.
    static ILogger* Logger;

    static void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION);
    /// Logs "text: hint".
    static void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION);
    static void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION);
    [[gnu::format(printf, 1, 2)]] static void logf(const char* format, ...);
    [[gnu::format(printf, 2, 3)]] static void logf(ELOG_LEVEL level, const char* format, ...);

    static void setLogLevel(ELOG_LEVEL level);
    /// ELL_NONE without a logger.
    static ELOG_LEVEL getLogLevel();

    /// These write one line to standard output, logger or not.
    [[gnu::format(printf, 1, 2)]] static void print(const char* format, ...);
    [[gnu::format(printf, 1, 0)]] static void vprint(const char* format, std::va_list arguments);
};

}  // namespace kelvor::os
