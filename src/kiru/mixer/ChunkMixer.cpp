/*
 * Adds 16-bit frames to a 32-bit stereo mix under a gain that changes in equal steps. The
 * constructor plans the ramp, the steady part and the fade; AddDirect and AddResampled supply a
 * way to read one frame, and Add does the mixing. The frame count and the gain carry over between
 * calls, so a chunk can be filled piece by piece from several buffers.
 */
#include "kiru/mixer/ChunkMixer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kiru {
namespace {

struct StereoFrame {
    int32_t left;
    int32_t right;
};

/// The application's own memory need not be aligned.
int32_t SampleAt(const std::byte* source, int64_t index) {
    int16_t sample;
    std::memcpy(&sample, source + index * sizeof sample, sizeof sample);
    return sample;
}

// The frame after the position must be readable too. In stereo, position 24576 is frame 1.5, so
// channel 1 comes out halfway between samples 3 and 5. The product stays below 16384 * 65536,
// which fits in 32 bits.
int32_t Interpolate(const std::byte* source, int channels, int channel, int64_t position) {
    const int64_t index = position / kQ14One * channels + channel;
    const int32_t before = SampleAt(source, index);
    const auto fraction = static_cast<Q14>(position & (kQ14One - 1));
    return before + fraction * (SampleAt(source, index + channels) - before) / kQ14One;
}

}  // namespace

ChunkMixer::ChunkMixer(std::span<int32_t> mix, const Plan& plan)
    : m_mix(mix.data()), m_frames(static_cast<int>(mix.size() / 2)), m_gain(plan.gain) {
    // With 500 frames available for a chunk of 1024 and 132 declick frames, 499 are mixed and the
    // last 132 of them, from frame 367, fade.
    if (plan.framesAvailable < m_frames) {
        m_frames = std::max(static_cast<int>(plan.framesAvailable) - 1, 0);
        m_fadeFrames = std::min(plan.declickFrames, m_frames);
    }

    m_rampFrames = std::min(plan.declickFrames, m_frames - m_fadeFrames);
    if (m_rampFrames > 0) {
        // The division drops the remainder: going from 0 to 16384 over 132 frames steps by 124 and
        // ends at 16368.
        m_rampStep = {(plan.targetGain.left - m_gain.left) / m_rampFrames,
                      (plan.targetGain.right - m_gain.right) / m_rampFrames};
    }
}

template <typename ReadFrame>
void ChunkMixer::Add(int frames, ReadFrame readFrame) {
    const int fadeStart = m_frames - m_fadeFrames;
    const int first = m_frame;
    const int end = first + frames;

    // Three stretches with a constant change of gain each: the ramp, the steady part and the fade.
    while (m_frame < end) {
        // Stretches stop exactly at fadeStart, so this is met once even when the chunk takes
        // several calls. Without a fade, fadeStart equals m_frames, which the loop does not enter
        // while callers ask for no more than FramesLeft, so nothing is divided by zero.
        if (m_frame == fadeStart)
            m_rampStep = {-std::abs(m_gain.left / m_fadeFrames), -std::abs(m_gain.right / m_fadeFrames)};
        const bool steady = m_frame >= m_rampFrames && m_frame < fadeStart;
        const int stretchEnd = std::min(end, m_frame < m_rampFrames ? m_rampFrames : steady ? fadeStart : m_frames);
        const StereoGain step = steady ? StereoGain{} : m_rampStep;

        StereoGain gain = m_gain;
        for (int frame = m_frame; frame < stretchEnd; ++frame) {
            gain = {gain.left + step.left, gain.right + step.right};
            const StereoFrame value = readFrame(frame - first);
            m_mix[2 * frame] += gain.left * value.left / kQ14One;
            m_mix[2 * frame + 1] += gain.right * value.right / kQ14One;
        }
        m_gain = gain;
        m_frame = stretchEnd;
    }
}

void ChunkMixer::AddDirect(const std::byte* source, int channels, int frames) {
    // Mono gives 0 here, so both sides get the same sample.
    const int rightChannel = std::min(channels - 1, 1);
    Add(frames, [=](int frame) {
        return StereoFrame{SampleAt(source, frame * channels), SampleAt(source, frame * channels + rightChannel)};
    });
}

void ChunkMixer::AddResampled(const std::byte* source, int channels, Q14 start, int64_t step) {
    if (channels == 1) {
        Add(FramesLeft(), [=](int frame) {
            const int32_t value = Interpolate(source, 1, 0, start + frame * step);
            return StereoFrame{value, value};
        });
    } else {
        Add(FramesLeft(), [=](int frame) {
            const int64_t position = start + frame * step;
            return StereoFrame{Interpolate(source, channels, 0, position), Interpolate(source, channels, 1, position)};
        });
    }
}

}  // namespace kiru
