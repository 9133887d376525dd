#pragma once

#include <cstddef>
#include <span>

#include "kiru/mixer/FixedPoint.h"

namespace kiru {

/// Adds one voice's 16-bit frames to one chunk of the mix. So that nothing clicks, a change of gain is spread over the
/// chunk's first few frames, and audio that runs out inside the chunk fades over its last few.
class ChunkMixer {
public:
    struct Plan {
        int64_t framesAvailable;  ///< In output frames.
        int declickFrames;
        StereoGain gain;
        StereoGain targetGain;
    };

    /// `mix` holds interleaved stereo frames.
    ChunkMixer(std::span<int32_t> mix, const Plan& plan);

    /// The output frames still to be added.
    int FramesLeft() const { return m_frames - m_frame; }
    bool IsRamping() const { return m_rampStep != StereoGain{} || m_fadeFrames > 0; }
    bool IsSilent() const { return !IsRamping() && m_gain == StereoGain{}; }

    /// Adds source frames as they are. Of more than two channels, the first two are heard.
    void AddDirect(const std::byte* source, int channels, int frames);
    /// Adds all the frames left, stepping through the source and interpolating between its frames.
    void AddResampled(const std::byte* source, int channels, Q14 start, int64_t step);

private:
    template <typename ReadFrame>
    void Add(int frames, ReadFrame readFrame);

    int32_t* m_mix;
    int m_frames;
    int m_frame = 0;
    int m_rampFrames = 0;
    int m_fadeFrames = 0;
    StereoGain m_gain;
    StereoGain m_rampStep;
};

}  // namespace kiru
