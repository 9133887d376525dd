#pragma once

#include "kiru/decoders/DecoderInterface.h"

namespace kiru {

/// A cursor over a sound of known length: it keeps the position, loops and notices data that ends early. A format
/// adds how to read frames and how to move to one.
class FrameCursor : public DecoderCursorInterface {
public:
    using DecoderCursorInterface::DecoderCursorInterface;

    int Decode(void* buffer, int bytes) override;
    bool HasData() override;
    int Seek(unsigned int frame) override;

protected:
    /// Reads the next frames, at most `maxFrames`, and returns how many; 0 when the data has run out.
    virtual int ReadFrames(void* output, int maxFrames) = 0;
    /// Prepares to read from a frame of the sound, or from its very end; false when the format cannot.
    virtual bool MoveTo(int frame) = 0;

    /// One ReadFrames, with the position kept; returns the frames read.
    int Advance(void* output, int maxFrames);
    int Position() const { return m_samplePosition; }

private:
    bool AtEnd() const { return m_samplePosition >= std::min(m_trackParams.numSamples, m_dataEnd); }

    int m_samplePosition = 0;
    int m_dataEnd = INT32_MAX;  ///< The frame at which a truncated file was found to stop.
};

}  // namespace kiru
