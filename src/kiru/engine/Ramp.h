#pragma once

namespace kiru {

/// A value that moves to a target in a straight line. It starts at rest at 1.
class Ramp {
public:
    float Value() const {
        return m_elapsed < m_duration ? m_start + (m_target - m_start) * m_elapsed / m_duration : m_target;
    }
    float Target() const { return m_target; }
    float SecondsLeft() const { return m_duration - m_elapsed; }
    /// True from the step after the one that reached the target, so that the target is heard before anything follows.
    bool IsDone() const { return m_done; }

    void Start(float from, float target, float seconds) {
        m_start = from;
        m_target = target;
        m_elapsed = 0;
        m_duration = seconds;
        m_done = false;
    }

    void MoveTo(float target, float seconds) { Start(Value(), target, seconds); }

    void Advance(float seconds) {
        if (m_elapsed < m_duration) {
            m_elapsed += seconds;
        } else {
            m_done = true;
        }
    }

private:
    float m_start = 0;
    float m_target = 1;
    float m_elapsed = 0;
    float m_duration = 0;
    bool m_done = true;
};

}  // namespace kiru
