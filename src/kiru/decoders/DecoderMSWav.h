#pragma once

#include <optional>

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
    std::optional<WaveChunk> m_header;  ///< Read for the first cursor.
};

DecoderInterface* DecoderMSWavFactory(const void* ignored);

}  // namespace kiru
