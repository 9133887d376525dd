/*
 * Decode fills the buffer with whole frames by calling Advance until it has enough or HasData
 * finds none left. Looping happens inside HasData, which rewinds through Seek, so one Decode can
 * run across the loop point.
 */
#include "kiru/decoders/FrameCursor.h"

namespace kiru {

int FrameCursor::Decode(void* buffer, int bytes) {
    const int frameBytes = m_trackParams.BytesPerFrame();
    if (frameBytes <= 0) return 0;

    const int wanted = bytes / frameBytes;
    int done = 0;
    while (done < wanted && HasData()) done += Advance(static_cast<char*>(buffer) + done * frameBytes, wanted - done);
    return done * frameBytes;
}

bool FrameCursor::HasData() {
    if (m_loop && AtEnd()) Seek(0);
    return !AtEnd();
}

int FrameCursor::Seek(unsigned int frame) {
    if (!m_trackParams.IsReadable() || int64_t{frame} > m_trackParams.numSamples) return -1;
    if (!MoveTo(static_cast<int>(frame))) return -1;
    m_samplePosition = static_cast<int>(frame);
    return 0;
}

int FrameCursor::Advance(void* output, int maxFrames) {
    const int frames = ReadFrames(output, std::min(maxFrames, m_trackParams.numSamples - m_samplePosition));
    // An empty read fixes the end here, so AtEnd turns true and Decode stops asking. It outlasts a
    // rewind: a truncated sound loops at this frame.
    if (frames == 0) m_dataEnd = m_samplePosition;
    m_samplePosition += frames;
    return frames;
}

}  // namespace kiru
