/*
 * Adds up frames and primitives until at least 1500 ms have passed, then turns the sums into rates
 * per second and starts a new window.
 */
#include "kelvor/video/driver/CFPSCounter.h"

#include "platform/Numbers.h"

#include <cmath>

namespace kelvor::video {

void CFPSCounter::registerFrame(std::uint32_t nowMs, const SFrameCounters& frame) {
    constexpr std::uint32_t WindowMs = 1500;

    m_lastFrame = frame;
    ++m_windowFrames;
    m_windowPrimitives += frame.primitives;
    m_totalPrimitives += frame.primitives;

    // Unsigned subtraction stays correct when the millisecond clock wraps around to zero.
    const std::uint32_t elapsedMs = nowMs - m_windowStartMs;
    if (elapsedMs < WindowMs) return;

    const auto perSecond = [inverse = 1.0f / static_cast<float>(elapsedMs)](std::uint32_t count) {
        // Rounds up, so 90 frames in 1501 ms, about 59.96 per second, count as 60.
        return std::ceil(1000.0f * static_cast<float>(count) * inverse);
    };
    m_framesPerSecond = platform::toInt(perSecond(m_windowFrames));
    m_primitivesPerSecond = platform::toInt<std::uint32_t>(perSecond(m_windowPrimitives));
    m_windowFrames = 0;
    m_windowPrimitives = 0;
    m_windowStartMs = nowMs;
}

}  // namespace kelvor::video
