#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

/// The one source of time, and through it of every random seed. It follows the machine's clock until a test or
/// the host freezes it; from then on it moves only when stepped, so that a run can be repeated. Thread-safe.
class Clock {
public:
    /// Where a frozen clock starts unless told otherwise: 2020-01-01 00:00 UTC.
    static constexpr std::chrono::seconds kDefaultStart{1'577'836'800};

    /// Time since 1970. It never runs backwards, even when the user sets the machine's clock.
    static int64_t microseconds();
    static int64_t milliseconds() { return microseconds() / 1'000; }
    static int64_t seconds() { return microseconds() / 1'000'000; }

    /// A seed for a random generator: the time in seconds.
    static uint32_t seed() { return static_cast<uint32_t>(seconds()); }

    static void freeze(std::chrono::microseconds timeSince1970 = kDefaultStart);
    static bool isFrozen();
    /// Moves a frozen clock on; a running clock ignores it.
    static void step(std::chrono::microseconds duration);
    /// Follows the machine's clock again.
    static void thaw();
};

/// Keeps the clock frozen for a scope.
class FrozenClock {
public:
    explicit FrozenClock(std::chrono::microseconds timeSince1970 = Clock::kDefaultStart) {
        Clock::freeze(timeSince1970);
    }
    ~FrozenClock() { Clock::thaw(); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;
};

}  // namespace platform
