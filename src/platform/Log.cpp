/*
 * Formats each line and passes it to the sink, or to standard error when none is set. One mutex
 * covers both the sink and the output, so lines from several threads do not mix and a sink is not
 * swapped in the middle of its call.
 */
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "platform/Numbers.h"

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    const bool verbose = std::getenv("SOLLERAND_VERBOSE") != nullptr;
};

LogState& logState() {
    // Never destroyed: static destructors and late threads may still log.
    static LogState& state = *new LogState;
    return state;
}

char letterOf(LogPriority priority) {
    // Indexed from Verbose: Warning is 5 - 2 = 3, which gives 'W'.
    return "VDIWEF"[static_cast<int>(priority) - static_cast<int>(LogPriority::Verbose)];
}

}  // namespace

void log(LogPriority priority, const char* tag, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vlog(priority, tag, format, arguments);
    va_end(arguments);
}

void vlog(LogPriority priority, const char* tag, const char* format, va_list arguments) {
    LogState& state = logState();
    const std::lock_guard lock(state.mutex);
    // Decided before formatting, so a dropped line costs little. A sink gets every priority.
    if (!state.sink && !state.verbose && priority < LogPriority::Warning) return;

    std::string text = vformat(format, arguments);
    while (text.ends_with('\n')) text.pop_back();
    if (state.sink) {
        state.sink(priority, tag, text);
    } else {
        std::fprintf(stderr, "%c/%s: %s\n", letterOf(priority), tag, text.c_str());
    }
}

LogSink setLogSink(LogSink sink) {
    LogState& state = logState();
    const std::lock_guard lock(state.mutex);
    return std::exchange(state.sink, std::move(sink));
}

}  // namespace platform
