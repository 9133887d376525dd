#pragma once

#include <vector>

#include "kiru/decoders/DecoderInterface.h"
#include "kiru/mixer/DriverInterface.h"

namespace kiru {

/// Keeps a voice supplied from a decoding cursor, through a ring of buffers that is one longer than the voice's queue.
/// The voice plays from that ring, so it must go first.
class VoiceFeeder {
public:
    VoiceFeeder(DecoderCursorInterface& cursor, DriverSourceInterface& voice);

    /// False when the sound's format leaves no size for a buffer, or there was no memory for any.
    bool IsUsable() const { return m_bufferSize > 0 && (m_borrowsSamples || !m_buffers.empty()); }

    /// Gives the voice one buffer, if it has room and the cursor has data.
    void Feed();
    /// Takes back what the voice is not about to play, and winds the cursor back by as much. False when that was
    /// nothing.
    bool TakeBackQueuedData();

private:
    DecoderCursorInterface& m_cursor;
    DriverSourceInterface& m_voice;
    bool m_borrowsSamples;  ///< The voice plays the cursor's own memory.
    int m_bufferSize = 0;
    std::vector<Buffer<std::byte>> m_buffers;
    size_t m_next = 0;
};

}  // namespace kiru
