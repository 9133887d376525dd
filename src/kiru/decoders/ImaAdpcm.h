#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kiru {

class StreamCursorInterface;

/// The format tags that WAV and interactive-music files share.
enum class WaveFormatTag : uint16_t { Pcm = 1, ImaAdpcm = 17 };

/// The decoding state of one channel, which every block header sets afresh.
struct AdpcmState {
    int16_t predictor = -1;
    uint8_t stepIndex = 0;

    static AdpcmState FromHeader(const uint8_t* header);
    /// Decodes one 4-bit code and moves on.
    int16_t Decode(int code);
};

/// Random access to IMA ADPCM audio that lies in a stream as a run of blocks. It keeps the last block it decoded.
class ImaAdpcmReader {
public:
    static constexpr int kMaxChannels = 8;

    /// Whether a block of this size holds the headers of this many channels.
    static bool IsValidFormat(int channels, int blockAlign);

    /// The format must be valid.
    ImaAdpcmReader(int channels, int blockAlign);

    /// Copies frames, starting at `frame` of the run of `runBytes` at `runStart`, and at most to the end of a block.
    /// Returns how many; 0 when the run or the stream ends before that frame.
    int Read(StreamCursorInterface& stream, int64_t runStart, int64_t runBytes, int frame, void* output, int maxFrames);

    /// The frames that a run of blocks decodes to.
    int64_t FramesIn(int64_t runBytes) const;
    /// Where the block that holds a frame begins, in bytes from the start of the run.
    int64_t GetBytePositionFromSampleOffset(int frame) const {
        return int64_t{frame / m_samplesPerBlock} * m_blockAlign;
    }

private:
    int FramesInBlock(int blockBytes) const;
    int DecodeBlock(std::span<const uint8_t> block);

    std::array<AdpcmState, kMaxChannels> m_channelStates{};
    int m_channels;
    int m_blockAlign;
    int m_samplesPerBlock;
    std::vector<uint8_t> m_rawBlock;
    std::vector<int16_t> m_decodedBlock;
    int64_t m_blockPosition = -1;  ///< Where the decoded block lies in the stream.
    int m_blockFrames = 0;
};

}  // namespace kiru
