/*
 * Presents an os::Timer through the reference-counted ITimer interface by forwarding each call to
 * it.
 */
#pragma once

#include "kelvor/os/ITimer.h"
#include "kelvor/os/Timer.h"

namespace kelvor {

/// The clock that a device owns and hands out.
class CTimer final : public ITimer {
public:
    // Static in os::Timer, so stopping, scaling or setting this clock does not affect it.
    std::uint32_t getRealTime() const override { return os::Timer::getRealTime(); }
    std::uint32_t getTime() const override { return m_clock.getTime(); }
    void setTime(std::uint32_t time) override { m_clock.setTime(time); }
    void stop() override { m_clock.stopTimer(); }
    void start() override { m_clock.startTimer(); }
    void setSpeed(float speed) override { m_clock.setSpeed(speed); }
    float getSpeed() const override { return m_clock.getSpeed(); }
    bool isStopped() const override { return m_clock.isStopped(); }
    void tick() override { m_clock.tick(); }
    std::uint32_t getTickCount() const override { return m_clock.getTickCount(); }

private:
    // Held by value: every CTimer has its own virtual time, stop count and tick count.
    os::Timer m_clock;
};

}  // namespace kelvor
