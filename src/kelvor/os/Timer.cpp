/*
 * Computes virtual time as a stored base plus the scaled real time from the base's moment to the
 * last tick. Changes of time or speed, and the final start, store a new base and set both
 * real-time marks to now.
 */
#include "kelvor/os/Timer.h"

#include "platform/Clock.h"
#include "platform/Numbers.h"

namespace kelvor::os {

std::uint32_t Timer::getRealTime() {
    return static_cast<std::uint32_t>(platform::Clock::milliseconds());
}

std::uint64_t Timer::getMicroSeconds() {
    return static_cast<std::uint64_t>(platform::Clock::microseconds());
}

Timer::Timer() {
    restartVirtualTime();
}

void Timer::restartVirtualTime() {
    m_tickRealTime = m_startRealTime = getRealTime();
}

void Timer::tick() {
    m_tickRealTime = getRealTime();
    ++m_tickCount;
}

std::uint32_t Timer::getTime() const {
    if (isStopped()) return m_lastVirtualTime;
    // In double precision: a float stops counting single milliseconds after four and a half hours.
    const double elapsed = static_cast<double>(m_tickRealTime - m_startRealTime) * m_speed;
    // With base 1000, marks 5000 and 5040 and speed 0.5 this gives 1020. The unsigned difference
    // stays right when real time wraps between the marks.
    return m_lastVirtualTime + static_cast<std::uint32_t>(platform::toInt<std::int64_t>(elapsed));
}

void Timer::setTime(std::uint32_t time) {
    restartVirtualTime();
    m_lastVirtualTime = time;
}

void Timer::setSpeed(float speed) {
    // Banks the time so far at the old speed; otherwise the new speed would rescale it too.
    setTime(getTime());
    m_speed = speed > 0 ? speed : 0;
}

void Timer::stopTimer() {
    // Read before the counter changes, because a stopped clock returns the stored value.
    m_lastVirtualTime = getTime();
    --m_stopCounter;
}

void Timer::startTimer() {
    ++m_stopCounter;
    // Moves the marks to now, so the stopped stretch is not counted.
    if (!isStopped()) setTime(m_lastVirtualTime);
}

}  // namespace kelvor::os
