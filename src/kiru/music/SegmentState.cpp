/*
 * Mixes 16-bit samples into a 32-bit buffer under a linear fade. In and Out set up a delay, a
 * frame count and a gain step; each Apply uses these up from where the last call stopped, so one
 * fade may span many buffers.
 */
#include "kiru/music/SegmentState.h"

#include <algorithm>

namespace kiru {
namespace {

/// Half of the gain's thirty fractional bits, so that gain times sample stays inside 32 bits.
constexpr int32_t kHalfScale = 1 << 15;

void AddScaled(const int16_t* samples, int32_t* mix, int first, int count, int32_t gain) {
    if (!mix) return;
    for (int i = first; i < first + count; ++i) mix[i] += gain / kHalfScale * samples[i] / kHalfScale;
}

}  // namespace

SegmentFade SegmentFade::In(int32_t delay, int32_t frames) {
    frames += std::min(delay, 0);
    if (frames < 1) return {};

    SegmentFade fade;
    fade.m_direction = Direction::In;
    fade.m_delay = std::max(delay, 0);
    fade.m_framesLeft = frames;
    fade.m_step = kUnity / frames;
    fade.m_gain = 0;
    return fade;
}

SegmentFade SegmentFade::Out(int32_t delay, int32_t frames, int32_t fromGain) {
    SegmentFade fade;
    fade.m_direction = Direction::Out;
    fade.m_delay = std::max(delay, 0);
    fade.m_framesLeft = std::max(frames + std::min(delay, 0), 0);
    // The division rounds towards zero, so the ramp stops short of silence instead of passing it:
    // kUnity over 300 frames steps by 3579139 and ends at 124. The max spares a cut a division by
    // zero.
    fade.m_step = -fromGain / std::max(fade.m_framesLeft, 1);
    fade.m_gain = fromGain;
    return fade;
}

bool SegmentFade::Apply(const int16_t* samples, int32_t* mix, int frames, int channels) {
    int done = std::min(m_delay, frames);
    m_delay -= done;
    AddScaled(samples, mix, 0, done * channels, m_gain);

    for (; done < frames && m_framesLeft > 0; ++done, --m_framesLeft) {
        AddScaled(samples, mix, done * channels, channels, m_gain);
        m_gain += m_step;
    }
    if (m_delay > 0 || m_framesLeft > 0) return true;

    const bool fadedOut = m_direction == Direction::Out;
    *this = {};
    // With no fade set, this plays the whole buffer.
    if (!fadedOut) AddScaled(samples, mix, done * channels, (frames - done) * channels, kUnity);
    return !fadedOut;
}

}  // namespace kiru
