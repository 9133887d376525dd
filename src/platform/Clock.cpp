/*
 * Gives microseconds since 1970, from the machine or, while frozen, from one atomic value that
 * freeze sets, step advances and thaw releases.
 */
#include "platform/Clock.h"

#include <atomic>

namespace platform {
namespace {

// Marks the running clock, so it cannot serve as a frozen time.
constexpr int64_t kRunning = -1;
std::atomic<int64_t> g_frozenMicroseconds{kRunning};

int64_t machineMicroseconds() {
    using namespace std::chrono;
    // Taken once, at first use, so later changes to the calendar clock cause no jumps.
    static const auto steadyToCalendar =
        system_clock::now().time_since_epoch() - steady_clock::now().time_since_epoch();
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch() + steadyToCalendar).count();
}

}  // namespace

int64_t Clock::microseconds() {
    const int64_t frozen = g_frozenMicroseconds;
    return frozen == kRunning ? machineMicroseconds() : frozen;
}

void Clock::freeze(std::chrono::microseconds timeSince1970) {
    g_frozenMicroseconds = timeSince1970.count();
}

bool Clock::isFrozen() {
    return g_frozenMicroseconds != kRunning;
}

void Clock::step(std::chrono::microseconds duration) {
    if (isFrozen()) g_frozenMicroseconds += duration.count();
}

void Clock::thaw() {
    g_frozenMicroseconds = kRunning;
}

}  // namespace platform
