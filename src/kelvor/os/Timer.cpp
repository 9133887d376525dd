#include "kelvor/os/Timer.h"

#include "platform/Clock.h"
#include "platform/Numbers.h"

namespace kelvor::os {
namespace {

float VirtualTimerSpeed = 1.0f;
std::int32_t VirtualTimerStopCounter = 0;
// Virtual time is measured from the last moment at which it was set or changed its pace.
std::uint32_t LastVirtualTime = 0;
std::uint32_t StartRealTime = 0;
/// The real time of the last tick.
std::uint32_t StaticTime = 0;

}  // namespace

std::uint32_t Timer::TickCount = 0;

std::uint32_t Timer::getRealTime() {
    return static_cast<std::uint32_t>(platform::Clock::milliseconds());
}

std::uint64_t Timer::getMicroSeconds() {
    return static_cast<std::uint64_t>(platform::Clock::microseconds());
}

void Timer::initTimer() {
    initVirtualTimer();
}

void Timer::initVirtualTimer() {
    StaticTime = StartRealTime = getRealTime();
}

void Timer::tick() {
    StaticTime = getRealTime();
    ++TickCount;
}

std::uint32_t Timer::getTime() {
    if (isStopped()) return LastVirtualTime;
    // In double precision: a float stops counting single milliseconds after four and a half hours.
    const double elapsed = static_cast<double>(StaticTime - StartRealTime) * VirtualTimerSpeed;
    return LastVirtualTime + static_cast<std::uint32_t>(platform::toInt<std::int64_t>(elapsed));
}

void Timer::setTime(std::uint32_t time) {
    initVirtualTimer();
    LastVirtualTime = time;
}

void Timer::setSpeed(float speed) {
    setTime(getTime());
    VirtualTimerSpeed = speed > 0 ? speed : 0;
}

float Timer::getSpeed() {
    return VirtualTimerSpeed;
}

void Timer::stopTimer() {
    LastVirtualTime = getTime();
    --VirtualTimerStopCounter;
}

void Timer::startTimer() {
    ++VirtualTimerStopCounter;
    if (!isStopped()) setTime(LastVirtualTime);
}

bool Timer::isStopped() {
    return VirtualTimerStopCounter != 0;
}

}  // namespace kelvor::os
