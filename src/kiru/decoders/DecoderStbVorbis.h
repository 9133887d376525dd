#pragma once

#include "kiru/decoders/DecoderInterface.h"

namespace kiru {

/// Ogg Vorbis files, as 16-bit samples. A cursor can seek to the start only.
class DecoderStbVorbis final : public DecoderInterface {
public:
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface& streamCursor) override;
    int GetType() const override { return kDecoderStbVorbis; }
};

DecoderInterface* DecoderStbVorbisFactory(const void* ignored);

}  // namespace kiru
