#pragma once

#include <cstdint>
#include <memory>

#include "kiru/decoders/DecoderInterface.h"

namespace kiru {

/// A sound's bytes and the decoder that understands them.
struct SoundSource {
    std::unique_ptr<StreamInterface> stream;
    std::unique_ptr<DecoderInterface> decoder;

    /// Opens the sound just to learn its format; all zero when it cannot be read.
    TrackParams Probe() const;

    /// A stream over a copy in memory of this one's bytes, or of its decoded samples. Null when there are none, or
    /// not all could be read or held.
    std::unique_ptr<StreamInterface> ReadIntoMemory() const;
    /// The samples take what the decoder gives, which may be fewer than the header claims, and at most
    /// MostDecodedBytes: six minutes of 16-bit stereo at 44.1 kHz. `decoded` is their format and length.
    std::unique_ptr<StreamInterface> DecodeIntoMemory(TrackParams& decoded) const;

    static constexpr int64_t MostDecodedBytes = int64_t{64} << 20;
    /// The room that decoding starts with, doubled as the samples fill it.
    static constexpr int64_t FirstDecodedRoom = int64_t{256} << 10;
};

/// A stream cursor with a decoding cursor on it, for as long as it lives; the source must outlive it.
class SoundCursor {
public:
    explicit SoundCursor(const SoundSource& source);
    ~SoundCursor();
    SoundCursor(const SoundCursor&) = delete;
    SoundCursor& operator=(const SoundCursor&) = delete;

    /// Whether the sound opened and has a format.
    explicit operator bool() const { return m_decoderCursor && m_decoderCursor->GetTrackParams().IsReadable(); }
    DecoderCursorInterface* operator->() const { return m_decoderCursor; }
    DecoderCursorInterface& operator*() const { return *m_decoderCursor; }

private:
    const SoundSource& m_source;
    StreamCursorInterface* m_streamCursor;
    DecoderCursorInterface* m_decoderCursor;
};

}  // namespace kiru
