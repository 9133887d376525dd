/*
 * Keeps a playing position in float seconds and reports it in whole milliseconds. Each update adds
 * the scaled host time since the last one, then wraps or stops the position at the ends of the
 * range. Clips, ranges and jumps set that position anew and clear m_started, so that the time
 * until the next update is not counted.
 */
#include "kelvor/collada/animation/CTimelineController.h"
#include "platform/Numbers.h"

#include <cmath>

namespace kelvor::collada {

namespace {

float toSeconds(std::int32_t ms) {
    return static_cast<float>(ms) / 1000.0f;
}
std::int32_t toMilliseconds(float seconds) {
    return platform::toInt(seconds * 1000.0f);
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
/// Whatever the locale.
bool equalsIgnoringCase(const char* a, const char* b) {
    // Stops at the first difference or at the end of a, so b is not read past its terminator.
    // "walk" and "walking" differ in the last comparison, of the terminator with 'i'.
    for (; *a && lowerAscii(*a) == lowerAscii(*b); ++a, ++b) {
    }
    return lowerAscii(*a) == lowerAscii(*b);
}

}  // namespace

std::int32_t CTimelineController::update(std::int32_t hostTime) {
    const float t = toSeconds(hostTime);
    float step = 0;
    if (!m_started) {
        m_started = true;
    } else {
        step = (t - m_lastHostTime) * m_scale;
        m_time += step;
    }
    m_lastHostTime = t;

    // A step of 0 counts as forward, so a first update is checked against the end, not the start.
    const bool forward = step >= 0;
    m_lastStep = forward ? step : -step;
    const bool overrun = forward ? m_time > toSeconds(m_end) : m_time < toSeconds(m_start);
    if (overrun) {
        const float boundary = toSeconds(forward ? m_end : m_start);
        if (m_loop) {
            const float base = forward ? m_startSeconds : m_startSeconds + m_lengthSeconds;
            // The remainder has the sign of the overrun. In a range of 1 to 3 s, 3.5 wraps to 1 +
            // 0.5 = 1.5, and backwards 0.5 wraps to 3 - 0.5 = 2.5. A length of 0 would make fmod
            // return NaN.
            const float m = m_lengthSeconds == 0 ? 0.0f : std::fmod(m_time - boundary, m_lengthSeconds);
            m_time = base + m;
            if (m_endCallback) m_endCallback(this, m_endCallbackData);
        } else {
            m_time = boundary;
            // Without looping the end is reported once, until a jump or a clip change clears the
            // flag.
            if (!m_endReported) {
                m_endReported = true;
                if (m_endCallback) m_endCallback(this, m_endCallbackData);
            }
        }
    }
    m_currentTime = toMilliseconds(m_time);
    return m_currentTime;
}

void CTimelineController::jumpTo(std::int32_t time) {
    m_currentTime = time;
    m_time = toSeconds(time);
    m_endReported = false;
    m_started = false;
}

void CTimelineController::setClip(std::int32_t index) {
    // Set first, because the current clip's start and end are looked up through it.
    m_clip = index;
    m_endReported = false;
    m_started = false;
    m_start = getCurrentClipStart();
    m_end = getCurrentClipEnd();
    m_startSeconds = toSeconds(m_start);
    m_time = m_startSeconds;
    m_currentTime = m_start;
    m_lengthSeconds = static_cast<float>(m_end - m_start) / 1000.0f;
}

std::int32_t CTimelineController::setClip(const char* name) {
    const std::int32_t index = getClipIndex(name);
    if (index >= 0) setClip(index);
    return index;
}

std::int32_t CTimelineController::getClipIndex(const char* name) const {
    if (!m_clips || !name) return NoClip;
    for (std::uint32_t i = 0; i < m_clips->size(); ++i) {
        if (equalsIgnoringCase((*m_clips)[i].id.c_str(), name)) return static_cast<std::int32_t>(i);
    }
    return NoClip;
}

void CTimelineController::setRange(std::int32_t start, std::int32_t end, bool jump) {
    if (!m_clips) {
        m_start = start;
        m_end = end;
        m_startSeconds = toSeconds(start);
        m_lengthSeconds = static_cast<float>(end - start) / 1000.0f;
    }
    if (jump) jumpTo(m_start);
}

}  // namespace kelvor::collada
