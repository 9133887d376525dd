#pragma once

#include "kiru/decoders/DecoderInterface.h"
#include "kiru/music/MusicFile.h"

namespace kiru {

/// Interactive music (".kirn"): segments that playlists string together, and that change with a named state.
class DecoderNative final : public DecoderInterface {
public:
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface& streamCursor) override;
    int GetType() const override { return kDecoderNative; }

private:
    MusicFile m_file;  ///< Read for the first cursor, and only read afterwards.
    bool m_headerPending = true;
};

DecoderInterface* DecoderNativeFactory(const void* ignored);

}  // namespace kiru
