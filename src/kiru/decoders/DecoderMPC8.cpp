/*
 * Plays Musepack streams through libmpcdec, which reads by way of callbacks that forward to the
 * stream cursor kept in the reader's data pointer. Each cursor owns a demuxer and one decoded
 * frame of floats; reads hand that frame out piece by piece as 16-bit samples and decode the next
 * once it is used up.
 */
#include "kiru/decoders/DecoderMPC8.h"

#include <mpc/mpcdec.h>

#include "kiru/decoders/FrameCursor.h"
#include "platform/Numbers.h"

namespace kiru {
namespace {

constexpr float kFullScale = 32768.f;

StreamCursorInterface& StreamOf(mpc_reader* reader) {
    return *static_cast<StreamCursorInterface*>(reader->data);
}

mpc_int32_t mpc_read(mpc_reader* reader, void* buffer, mpc_int32_t size) {
    return StreamOf(reader).Read(static_cast<unsigned char*>(buffer), size);
}

mpc_bool_t mpc_seek(mpc_reader* reader, mpc_int32_t offset) {
    // The library wants true for success, while the stream gives 0.
    return StreamOf(reader).Seek(offset, KiruFileSeekOrigin::Start) == 0;
}

mpc_int32_t mpc_tell(mpc_reader* reader) {
    return StreamOf(reader).Tell();
}

mpc_int32_t mpc_getsize(mpc_reader* reader) {
    return StreamOf(reader).StreamSize();
}

mpc_bool_t mpc_canseek(mpc_reader*) {
    return true;
}

class DecoderMPC8Cursor final : public FrameCursor {
public:
    DecoderMPC8Cursor(StreamCursorInterface& streamCursor, DecoderMPC8Params params)
        : FrameCursor(streamCursor),
          m_reader{mpc_read, mpc_seek, mpc_tell, mpc_getsize, mpc_canseek, &streamCursor},
          m_demux(mpc_demux_init(&m_reader)) {
        if (!m_demux) return;
        mpc_streaminfo info;
        mpc_demux_get_info(m_demux, &info);
        // A replacement rate changes only what is reported; nothing is resampled here. The length
        // is capped to fit an int.
        m_trackParams = {
            .numChannels = static_cast<int32_t>(info.channels),
            .samplingRate = params.samplingRate > 0 ? params.samplingRate : static_cast<int32_t>(info.sample_freq),
            .bitsPerSample = 16,
            .numSamples = static_cast<int32_t>(std::min<uint64_t>(info.samples, INT32_MAX))};
    }

    ~DecoderMPC8Cursor() override {
        if (m_demux) mpc_demux_exit(m_demux);
    }

private:
    int ReadFrames(void* output, int maxFrames) override {
        // Equal counts mean that nothing is held, as at the start. It loops because a decoded
        // frame may carry no samples.
        while (m_framesUsed == m_framesHeld) {
            if (!DecodeNextFrame()) return 0;
        }

        const int channels = m_trackParams.numChannels;
        // With 1152 frames held and 1000 used, a request for 500 gives 152; the next call decodes
        // again.
        const int frames = std::min(maxFrames, m_framesHeld - m_framesUsed);
        const float* first = m_samples + m_framesUsed * channels;
        std::transform(first, first + frames * channels, static_cast<int16_t*>(output),
                       [](float sample) { return platform::toInt<int16_t>(sample * kFullScale); });
        m_framesUsed += frames;
        return frames;
    }

    /// False at the end of the file, and where it is damaged.
    bool DecodeNextFrame() {
        mpc_frame_info frame{};
        frame.buffer = m_samples;
        // The library reports the end of the stream as bits of -1 with an OK status.
        if (mpc_demux_decode(m_demux, &frame) != MPC_STATUS_OK || frame.bits == -1) return false;
        m_framesHeld = static_cast<int>(frame.samples);
        m_framesUsed = 0;
        return true;
    }

    bool MoveTo(int frame) override {
        if (frame != 0 || mpc_demux_seek_sample(m_demux, 0) != MPC_STATUS_OK) return false;
        // Samples decoded before the seek would otherwise be played first.
        m_framesHeld = m_framesUsed = 0;
        return true;
    }

    // Declared before the demuxer, which is built from its address and keeps using it.
    mpc_reader m_reader;
    mpc_demux* m_demux;
    float m_samples[MPC_DECODER_BUFFER_LENGTH];
    int m_framesHeld = 0;
    int m_framesUsed = 0;
};

}  // namespace

DecoderCursorInterface* DecoderMPC8::CreateNewCursor(StreamCursorInterface& streamCursor) {
    return new DecoderMPC8Cursor(streamCursor, m_params);
}

DecoderInterface* DecoderMPC8Factory(const void* parameter) {
    return new DecoderMPC8(parameter ? *static_cast<const DecoderMPC8Params*>(parameter) : DecoderMPC8Params{});
}

}  // namespace kiru
