#pragma once

#include "kiru/decoders/DecoderInterface.h"

namespace kiru {

struct DecoderMPC8Params {
    int32_t samplingRate = -1;  ///< Above 0 it replaces the rate that the file declares.
};

/// Musepack files (SV7 and SV8), as 16-bit samples. A cursor can seek to the start only. The installed libmpcdec
/// takes its own memory from the C heap, not from our hooks.
class DecoderMPC8 final : public DecoderInterface {
public:
    explicit DecoderMPC8(DecoderMPC8Params params) : m_params(params) {}

    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface& streamCursor) override;
    int GetType() const override { return kDecoderMPC8; }

private:
    DecoderMPC8Params m_params;
};

/// The parameter is a DecoderMPC8Params or null.
DecoderInterface* DecoderMPC8Factory(const void* parameter);

}  // namespace kiru
