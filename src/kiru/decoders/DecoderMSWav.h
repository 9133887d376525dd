#pragma once

#include "kiru/decoders/DecoderInterface.h"
#include "kiru/decoders/WaveChunk.h"

namespace kiru {

/// RIFF/WAVE files: PCM, passed through in its own bit depth with its data chunks one after the other, or IMA ADPCM
/// from the first data chunk.
class DecoderMSWav final : public DecoderInterface {
public:
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface& streamCursor) override;
    int GetType() const override { return kDecoderMSWav; }

private:
    WaveChunk m_header;  ///< Read for the first cursor, and only read afterwards.
    bool m_headerPending = true;
};

DecoderInterface* DecoderMSWavFactory(const void* ignored);

}  // namespace kiru
