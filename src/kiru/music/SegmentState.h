#pragma once

#include <cstdint>
#include <span>

#include "kiru/music/MusicRecords.h"

namespace kiru {

/// A linear fade of a slot, counted in frames. During its delay a fade-out is at full gain and a fade-in is silent.
class SegmentFade {
public:
    static constexpr int32_t kUnity = 1 << 30;

    SegmentFade() = default;
    /// A negative delay shortens the fade instead. A fade-in of no frames is no fade; such a fade-out is a cut.
    static SegmentFade In(int32_t delay, int32_t frames);
    static SegmentFade Out(int32_t delay, int32_t frames, int32_t fromGain);

    bool IsActive() const { return m_direction != Direction::None; }
    int32_t Gain() const { return m_gain; }
    int32_t FramesLeft() const { return m_framesLeft; }

    /// Adds faded frames to a mix and moves on by that many; with no mix it only moves on. False once a fade-out has
    /// reached its end.
    bool Apply(const int16_t* samples, int32_t* mix, int frames, int channels);

private:
    enum class Direction { None, In, Out };

    Direction m_direction = Direction::None;
    int32_t m_delay = 0;
    int32_t m_framesLeft = 0;
    int32_t m_step = 0;
    int32_t m_gain = kUnity;
};

/// One of the three places in which a segment sounds.
struct SegmentState {
    /// A change of music turns the current slot into the old one, which fades out; a further change during that
    /// fade turns the old one into the dying one, which ends within one request.
    enum class Role { Current, Old, Dying };
    enum class Life { Finished, Idle, Looping, PlayingToEnd };

    int32_t segment = kNoIndex;
    Role role = Role::Current;
    Life life = Life::Idle;
    int32_t position = 0;    ///< In frames from the segment's start.
    int32_t startFrame = 0;  ///< Where a loop restarts.
    int32_t endFrame = 0;    ///< The frame after which the segment loops or ends.
    int32_t loopCount = 1;
    int32_t loopsLeft = 1;
    bool playToEnd = false;
    SegmentFade fade;

    bool IsSounding() const { return life == Life::Looping || life == Life::PlayingToEnd; }

    void PlayToItsEnd() {
        life = Life::PlayingToEnd;
        loopsLeft = 1;
    }
};

}  // namespace kiru
