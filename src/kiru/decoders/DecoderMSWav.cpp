#include "kiru/decoders/DecoderMSWav.h"

#include "kiru/decoders/FrameCursor.h"

namespace kiru {
namespace {

/// The cursor over a file that we cannot play, and the base of the two that we can.
class DecoderMSWavCursor : public FrameCursor {
public:
    DecoderMSWavCursor(StreamCursorInterface& streamCursor, const WaveChunk& wave)
        : FrameCursor(streamCursor), m_wave(wave) {}

protected:
    int ReadFrames(void*, int) override { return 0; }
    bool MoveTo(int) override { return true; }

    void SetFormat(int bitsPerSample) {
        m_trackParams = {m_wave.format.channels, static_cast<int32_t>(m_wave.format.sampleRate), bitsPerSample};
    }

    const WaveChunk& m_wave;
};

class KiruMSWavSubDecoderPCM final : public DecoderMSWavCursor {
public:
    KiruMSWavSubDecoderPCM(StreamCursorInterface& streamCursor, const WaveChunk& wave)
        : DecoderMSWavCursor(streamCursor, wave) {
        SetFormat(wave.format.bitsPerSample);
        if (m_trackParams.BytesPerFrame() == 0) return;
        for (const DataNode& node : wave.dataNodes) m_trackParams.numSamples += FramesIn(node);
    }

private:
    int FramesIn(const DataNode& node) const { return node.size / m_trackParams.BytesPerFrame(); }

    int ReadFrames(void* output, int maxFrames) override {
        while (Position() >= m_nodeStart + FramesIn(CurrentNode())) GoToNextDataChunk();

        const int frameBytes = m_trackParams.BytesPerFrame();
        const int first = Position() - m_nodeStart;
        const int frames = std::min(maxFrames, FramesIn(CurrentNode()) - first);
        return m_streamCursor.ReadAt(CurrentNode().position + first * frameBytes, output, frames * frameBytes) /
               frameBytes;
    }

    bool MoveTo(int) override {
        m_currentNode = 0;
        m_nodeStart = 0;
        return true;
    }

    const DataNode& CurrentNode() const { return m_wave.dataNodes[m_currentNode]; }

    void GoToNextDataChunk() {
        m_nodeStart += FramesIn(CurrentNode());
        ++m_currentNode;
    }

    size_t m_currentNode = 0;
    int m_nodeStart = 0;  ///< The first frame of the current data chunk.
};

class KiruMSWavSubDecoderIMAADPCM final : public DecoderMSWavCursor {
public:
    KiruMSWavSubDecoderIMAADPCM(StreamCursorInterface& streamCursor, const WaveChunk& wave)
        : DecoderMSWavCursor(streamCursor, wave),
          m_data(wave.dataNodes.empty() ? DataNode{} : wave.dataNodes.front()),
          m_reader(wave.format.channels, wave.format.blockAlign) {
        SetFormat(16);
        const int64_t frames = std::min<int64_t>({wave.factSampleCount, m_reader.FramesIn(m_data.size), INT32_MAX});
        m_trackParams.numSamples = static_cast<int32_t>(frames);
    }

private:
    int ReadFrames(void* output, int maxFrames) override {
        return m_reader.Read(m_streamCursor, m_data.position, m_data.size, Position(), output, maxFrames);
    }

    bool MoveTo(int frame) override { return frame < m_trackParams.numSamples; }

    DataNode m_data;
    ImaAdpcmReader m_reader;
};

}  // namespace

DecoderCursorInterface* DecoderMSWav::CreateNewCursor(StreamCursorInterface& streamCursor) {
    if (!m_header) m_header = WaveChunk::ParseFile(streamCursor);

    const WaveChunk::Format& format = m_header->format;
    if (m_header->isWave && format.blockAlign > 0) {
        if (format.formatTag == WaveFormatTag::Pcm) return new KiruMSWavSubDecoderPCM(streamCursor, *m_header);
        if (format.formatTag == WaveFormatTag::ImaAdpcm &&
            ImaAdpcmReader::IsValidFormat(format.channels, format.blockAlign)) {
            return new KiruMSWavSubDecoderIMAADPCM(streamCursor, *m_header);
        }
    }
    return new DecoderMSWavCursor(streamCursor, *m_header);
}

DecoderInterface* DecoderMSWavFactory(const void*) {
    return new DecoderMSWav;
}

}  // namespace kiru
