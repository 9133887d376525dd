/*
 * Passes headerless PCM from the stream to the caller unconverted, in the format that the decoder
 * was given. The position is the stream's own, and looping means sending the stream back to its
 * start once it reaches its end.
 */
#include "kiru/decoders/DecoderRaw.h"

namespace kiru {
namespace {

class DecoderRawCursor final : public DecoderCursorInterface {
public:
    DecoderRawCursor(StreamCursorInterface& streamCursor, const TrackParams& trackParams)
        : DecoderCursorInterface(streamCursor) {
        m_trackParams = trackParams;
    }

    int Decode(void* buffer, int bytes) override {
        int done = 0;
        // Looping over 100 bytes, a request for 250 reads 100, 100 and 50.
        while (done < bytes) {
            const int bytesRead = m_streamCursor.Read(static_cast<unsigned char*>(buffer) + done, bytes - done);
            // Also keeps an empty looping stream from spinning here forever.
            if (bytesRead <= 0) break;
            done += bytesRead;
            if (!WrapWhenLooping()) break;
        }
        return done;
    }

    int DecodeRef(void*& buffer, int bytes) override {
        if (!AllowBufferReference()) return Decode(buffer, bytes);
        auto* samples = static_cast<unsigned char*>(buffer);
        const int bytesRead = m_streamCursor.ReadRef(samples, bytes);
        buffer = samples;
        // One reference cannot span the wrap, so the call does not read on as Decode does; the
        // next one starts from the beginning.
        WrapWhenLooping();
        return bytesRead;
    }

    bool AllowBufferReference() override { return m_streamCursor.AllowBufferReference(); }

    bool HasData() override {
        WrapWhenLooping();
        return !m_streamCursor.EndOfStream();
    }

    int Seek(unsigned int frame) override {
        // A frame equal to the length is allowed and means the end.
        if (int64_t{frame} > m_trackParams.numSamples) return -1;
        // At 4 bytes per frame, frame 600,000,000 lies at 2,400,000,000, beyond an int, so the
        // position is held to INT32_MAX.
        const int64_t position = std::min<int64_t>(int64_t{frame} * m_trackParams.BytesPerFrame(), INT32_MAX);
        m_streamCursor.Seek(static_cast<int>(position), KiruFileSeekOrigin::Start);
        return 0;
    }

private:
    /// False when the stream had to go back to its start and could not.
    bool WrapWhenLooping() {
        return !m_loop || !m_streamCursor.EndOfStream() || m_streamCursor.Seek(0, KiruFileSeekOrigin::Start) == 0;
    }
};

}  // namespace

DecoderCursorInterface* DecoderRaw::CreateNewCursor(StreamCursorInterface& streamCursor) {
    return new DecoderRawCursor(streamCursor, m_trackParams);
}

DecoderInterface* DecoderRawFactory(const void* parameter) {
    return new DecoderRaw(parameter ? *static_cast<const TrackParams*>(parameter) : TrackParams{});
}

}  // namespace kiru
