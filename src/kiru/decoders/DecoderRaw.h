#pragma once

#include "kiru/decoders/DecoderInterface.h"

namespace kiru {

/// Interleaved PCM with no header; the format comes with the decoder.
class DecoderRaw final : public DecoderInterface {
public:
    explicit DecoderRaw(const TrackParams& trackParams) : m_trackParams(trackParams) {}

    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface& streamCursor) override;
    int GetType() const override { return kDecoderRaw; }
    const void* GetParam() const override { return &m_trackParams; }

private:
    TrackParams m_trackParams;
};

/// The parameter is a TrackParams.
DecoderInterface* DecoderRawFactory(const void* parameter);

}  // namespace kiru
