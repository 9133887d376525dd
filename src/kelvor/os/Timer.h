#pragma once

#include <cstdint>

namespace kelvor::os {

/// An engine's clock, in milliseconds that wrap around. Virtual time can be stopped and scaled, and moves only at
/// tick(), so that everything in one frame sees the same time. Each device owns one (through its ITimer), so that two
/// engines keep their own time; the real time is the platform's, the same for all.
class Timer {
public:
    static std::uint32_t getRealTime();
    static std::uint64_t getMicroSeconds();

    /// Virtual time starts at 0, now.
    Timer();

    /// The number of ticks so far, which is the number of frames.
    std::uint32_t getTickCount() const { return m_tickCount; }
    void tick();

    std::uint32_t getTime() const;
    void setTime(std::uint32_t time);

    /// A negative speed counts as 0.
    void setSpeed(float speed);
    float getSpeed() const { return m_speed; }

    /// Stops and starts nest and must balance: time runs only while there have been as many of one as of the other.
    void stopTimer();
    void startTimer();
    bool isStopped() const { return m_stopCounter != 0; }

private:
    void restartVirtualTime();

    float m_speed = 1.0f;
    std::int32_t m_stopCounter = 0;
    // Virtual time is measured from the last moment at which it was set or changed its pace.
    std::uint32_t m_lastVirtualTime = 0;
    std::uint32_t m_startRealTime = 0;
    /// The real time of the last tick.
    std::uint32_t m_tickRealTime = 0;
    std::uint32_t m_tickCount = 0;
};

}  // namespace kelvor::os
