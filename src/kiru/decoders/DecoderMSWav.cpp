#include "kiru/decoders/DecoderMSWav.h"

#include "kiru/decoders/FrameCursor.h"

#include <algorithm>
#include <vector>

namespace kiru {
namespace {

/// The base of the two formats that we can play: each is itself the cursor over its file, with the position, the
/// loop and an early end kept by the frame cursor.
class KiruMSWavSubDecoder : public FrameCursor {
public:
    KiruMSWavSubDecoder(StreamCursorInterface& streamCursor, const WaveChunk& wave)
        : FrameCursor(streamCursor), m_wave(wave) {}

protected:
    void SetFormat(int bitsPerSample) {
        m_trackParams = {m_wave.format.channels, static_cast<int32_t>(m_wave.format.sampleRate), bitsPerSample};
    }

    const WaveChunk& m_wave;
};

/// The cursor over a file that we cannot play: it has no format and gives nothing.
class DecoderMSWavCursor final : public KiruMSWavSubDecoder {
public:
    using KiruMSWavSubDecoder::KiruMSWavSubDecoder;

private:
    int ReadFrames(void*, int) override { return 0; }
    bool MoveTo(int) override { return true; }
};

/// Plays the data chunks one after the other, as one run of bytes: a frame that one chunk leaves unfinished goes on
/// in the next. Frames are cut by the format's sample size and channels; a block alignment that says otherwise
/// would split them, so it is not used.
class KiruMSWavSubDecoderPCM final : public KiruMSWavSubDecoder {
public:
    KiruMSWavSubDecoderPCM(StreamCursorInterface& streamCursor, const WaveChunk& wave)
        : KiruMSWavSubDecoder(streamCursor, wave) {
        SetFormat(wave.format.bitsPerSample);
        if (m_trackParams.BytesPerFrame() == 0) return;
        int64_t bytes = 0;
        for (const DataNode& node : wave.dataNodes) bytes += node.size;
        m_trackParams.numSamples =
            static_cast<int32_t>(std::min<int64_t>(bytes / m_trackParams.BytesPerFrame(), INT32_MAX));
    }

private:
    int ReadFrames(void* output, int maxFrames) override {
        const int frameBytes = m_trackParams.BytesPerFrame();
        const std::vector<DataNode>& nodes = m_wave.dataNodes;
        const int64_t offset = int64_t{Position()} * frameBytes;
        while (m_currentNode < nodes.size() && offset >= m_nodeStart + nodes[m_currentNode].size) {
            m_nodeStart += nodes[m_currentNode].size;
            ++m_currentNode;
        }

        const int64_t wanted = int64_t{maxFrames} * frameBytes;
        int64_t got = 0;
        int64_t nodeStart = m_nodeStart;
        for (size_t node = m_currentNode; got < wanted && node < nodes.size(); ++node) {
            const int64_t inNode = offset + got - nodeStart;
            const auto take = static_cast<int>(std::min(wanted - got, nodes[node].size - inNode));
            const int read =
                m_streamCursor.ReadAt(nodes[node].position + inNode, static_cast<char*>(output) + got, take);
            got += read;
            if (read < take) break;
            nodeStart += nodes[node].size;
        }
        return static_cast<int>(got / frameBytes);
    }

    bool MoveTo(int) override {
        m_currentNode = 0;
        m_nodeStart = 0;
        return true;
    }

    size_t m_currentNode = 0;
    int64_t m_nodeStart = 0;  ///< The offset of the current data chunk's first byte in the run of all of them.
};

/// Plays the first data chunk.
class KiruMSWavSubDecoderIMAADPCM final : public KiruMSWavSubDecoder {
public:
    KiruMSWavSubDecoderIMAADPCM(StreamCursorInterface& streamCursor, const WaveChunk& wave)
        : KiruMSWavSubDecoder(streamCursor, wave),
          m_dataStart(wave.dataNodes.empty() ? 0 : wave.dataNodes.front().position),
          m_chunkSize(wave.dataNodes.empty() ? 0 : wave.dataNodes.front().size),
          m_reader(wave.format.channels, wave.format.blockAlign) {
        SetFormat(16);
        const int64_t frames = std::min<int64_t>({wave.factSampleCount, m_reader.FramesIn(m_chunkSize), INT32_MAX});
        m_trackParams.numSamples = static_cast<int32_t>(frames);
    }

private:
    int ReadFrames(void* output, int maxFrames) override {
        return m_reader.Read(m_streamCursor, m_dataStart, m_chunkSize, Position(), output, maxFrames);
    }

    bool MoveTo(int frame) override { return frame < m_trackParams.numSamples; }

    int m_dataStart;  ///< The stream position of the first data byte.
    int m_chunkSize;
    ImaAdpcmReader m_reader;
};

}  // namespace

DecoderCursorInterface* DecoderMSWav::CreateNewCursor(StreamCursorInterface& streamCursor) {
    if (m_headerPending) {
        m_header = WaveChunk::ParseFile(streamCursor);
        m_headerPending = false;
    }

    const WaveChunk::Format& format = m_header.format;
    if (m_header.isWave && format.blockAlign > 0) {
        if (format.formatTag == WaveFormatTag::Pcm) return new KiruMSWavSubDecoderPCM(streamCursor, m_header);
        if (format.formatTag == WaveFormatTag::ImaAdpcm &&
            ImaAdpcmReader::IsValidFormat(format.channels, format.blockAlign)) {
            return new KiruMSWavSubDecoderIMAADPCM(streamCursor, m_header);
        }
    }
    return new DecoderMSWavCursor(streamCursor, m_header);
}

DecoderInterface* DecoderMSWavFactory(const void*) {
    return new DecoderMSWav;
}

}  // namespace kiru
