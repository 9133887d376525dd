#pragma once

#include "kelvor/os/ITimer.h"
#include "kelvor/os/Timer.h"

namespace kelvor {

/// Has no state of its own: every timer shows the one engine clock.
class CTimer final : public ITimer {
public:
    std::uint32_t getRealTime() const override { return os::Timer::getRealTime(); }
    std::uint32_t getTime() const override { return os::Timer::getTime(); }
    void setTime(std::uint32_t time) override { os::Timer::setTime(time); }
    void stop() override { os::Timer::stopTimer(); }
    void start() override { os::Timer::startTimer(); }
    void setSpeed(float speed) override { os::Timer::setSpeed(speed); }
    float getSpeed() const override { return os::Timer::getSpeed(); }
    bool isStopped() const override { return os::Timer::isStopped(); }
    void tick() override { os::Timer::tick(); }
};

}  // namespace kelvor
