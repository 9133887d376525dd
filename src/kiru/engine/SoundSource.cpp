/*
 * Turns a sound's stream and decoder into its format, a memory copy of its bytes, or a memory copy
 * of its decoded samples. Probing and decoding go through a SoundCursor, which opens the stream
 * and then the decoder on it, while copying the bytes needs just a stream cursor. Both copies end
 * in StreamOver, which wraps the filled buffer as a new stream.
 */
#include "kiru/engine/SoundSource.h"

#include "kiru/io/StreamMemoryBuffer.h"

#include <algorithm>

namespace kiru {
namespace {

std::unique_ptr<StreamInterface> StreamOver(Buffer<unsigned char>& bytes, int size) {
    if (size <= 0) return nullptr;
    return std::make_unique<StreamMemoryBuffer>(StreamMemoryBufferParams{bytes.Release(), size, false, true});
}

}  // namespace

TrackParams SoundSource::Probe() const {
    const SoundCursor cursor(*this);
    return cursor ? cursor->GetTrackParams() : TrackParams{};
}

std::unique_ptr<StreamInterface> SoundSource::ReadIntoMemory() const {
    const int size = stream->Size();
    Buffer<unsigned char> bytes;
    // Size and room are settled before the cursor is made, so a return here leaves none to
    // destroy.
    StreamCursorInterface* cursor = size > 0 && bytes.Reserve(size) ? stream->CreateNewCursor() : nullptr;
    if (!cursor) return nullptr;

    const bool complete = cursor->ReadAt(0, bytes.data(), size) == size;
    stream->DestroyCursor(cursor);
    return complete ? StreamOver(bytes, size) : nullptr;
}

std::unique_ptr<StreamInterface> SoundSource::DecodeIntoMemory(TrackParams& decoded) const {
    const SoundCursor cursor(*this);
    decoded = cursor ? cursor->GetTrackParams() : TrackParams{};
    const int64_t claimed = decoded.TotalBytes();
    const int64_t frame = decoded.BytesPerFrame();
    // An unreadable sound has all-zero parameters and leaves here, before the cursor is used.
    if (claimed <= 0 || frame <= 0) return nullptr;
    // A header may claim any length in a few bytes: the room grows with what the decoder gives, up to the length
    // claimed, and a sound that gives more than may be held is none.
    const int64_t total = std::min(claimed, MostDecodedBytes + frame);
    Buffer<unsigned char> samples;
    int64_t held = 0;
    cursor->Seek(0);
    while (held < total) {
        if (held == static_cast<int64_t>(samples.size())) {
            // Whole frames, which are all that the decoder writes.
            const int64_t room = std::min(total, std::max(FirstDecodedRoom, held * 2) / frame * frame);
            // With 6-byte frames the first room is 262144 / 6 * 6 = 262140 bytes, the next 524280.
            if (!samples.Grow(static_cast<size_t>(room), static_cast<size_t>(held))) return nullptr;
        }
        const int64_t asked = std::min<int64_t>(static_cast<int64_t>(samples.size()) - held, INT32_MAX / frame * frame);
        const int got = cursor->Decode(samples.data() + held, static_cast<int>(asked));
        // Running dry early is no failure: what was decoded is kept, and the length below is
        // counted from it.
        if (got <= 0) break;
        held += got;
    }
    // The loop may go one frame past the limit, so a sound of exactly 64 MiB is kept and a longer
    // one shows itself here.
    if (held > MostDecodedBytes) return nullptr;
    decoded.numSamples = static_cast<int32_t>(held / frame);
    return StreamOver(samples, static_cast<int>(held));
}

SoundCursor::SoundCursor(const SoundSource& source)
    : m_source(source),
      m_streamCursor(source.stream->CreateNewCursor()),
      m_decoderCursor(m_streamCursor ? source.decoder->CreateNewCursor(*m_streamCursor) : nullptr) {}

// The decoding cursor was made on the stream cursor, so it goes first.
SoundCursor::~SoundCursor() {
    m_source.decoder->DestroyCursor(m_decoderCursor);
    m_source.stream->DestroyCursor(m_streamCursor);
}

}  // namespace kiru
