#pragma once

#include <cstdint>

namespace kelvor::os {

/// The engine's clock, in milliseconds that wrap around. Virtual time can be stopped and scaled, and moves only at
/// tick(), so that everything in one frame sees the same time.
class Timer {
public:
    /// The number of ticks so far, which is the number of frames.
    static std::uint32_t TickCount;

    static std::uint32_t getRealTime();
    static std::uint64_t getMicroSeconds();

    static void initTimer();
    static void initVirtualTimer();
    static void tick();

    static std::uint32_t getTime();
    static void setTime(std::uint32_t time);

    /// A negative speed counts as 0.
    static void setSpeed(float speed);
    static float getSpeed();

    /// Stops and starts nest and must balance: time runs only while there have been as many of one as of the other.
    static void stopTimer();
    static void startTimer();
    static bool isStopped();
};

}  // namespace kelvor::os
