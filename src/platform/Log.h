#pragma once

#include <cstdarg>
#include <functional>
#include <string_view>

namespace platform {

/// The phone's log priorities, with their values.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warning = 5, Error = 6, Fatal = 7 };

/// Writes one line to the platform log, from any thread. Numbers are printed without the locale.
[[gnu::format(printf, 3, 4)]] void log(LogPriority priority, const char* tag, const char* format, ...);
[[gnu::format(printf, 3, 0)]] void vlog(LogPriority priority, const char* tag, const char* format, va_list arguments);

/// Takes each line without its final line break. It runs under the log's lock, so it must not log.
using LogSink = std::function<void(LogPriority priority, std::string_view tag, std::string_view text)>;

/// Redirects the log and returns the sink that it had. With an empty sink, warnings and errors go to standard
/// error, and the other lines too when SOLLERAND_VERBOSE is set.
LogSink setLogSink(LogSink sink);

}  // namespace platform
