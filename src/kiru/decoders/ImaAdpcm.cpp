/*
 * Decodes IMA ADPCM one whole block at a time and serves 16-bit frames from the result. Read works
 * out which block holds a frame, fetches and decodes it unless it is the one already kept, and
 * copies from it. DecodeBlock restarts each channel from the block's own header, so blocks can be
 * read in any order.
 */
#include "kiru/decoders/ImaAdpcm.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "kiru/base/TrackParams.h"
#include "kiru/io/StreamInterface.h"

namespace kiru {
namespace {

// A block gives each channel in turn one word: first a header, and then round after round of eight 4-bit codes.
constexpr int kWordBytes = 4;
constexpr int kFramesPerRound = 8;

constexpr int16_t kSteps[] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                              25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                              88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                              307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                              1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                              3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                              12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kLastStepIndex = std::size(kSteps) - 1;
constexpr int8_t kStepIndexChanges[] = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

AdpcmState AdpcmState::FromHeader(const uint8_t* header) {
    // The predictor is little-endian: bytes 0x34 0x12 give 0x1234. The index is capped at 88, the
    // last entry of kSteps, because Decode uses it unchecked.
    return {static_cast<int16_t>(header[0] | header[1] << 8), std::min<uint8_t>(header[2], kLastStepIndex)};
}

int16_t AdpcmState::Decode(int code) {
    const int step = kSteps[stepIndex];
    // Each part is rounded down by itself. With step 16 (index 8), code 5 gives 2 + 16 + 0 + 4 =
    // 22, and code 13 gives -22; both then raise the index by 4, to 12.
    const int difference = step / 8 + (code & 4 ? step : 0) + (code & 2 ? step / 2 : 0) + (code & 1 ? step / 4 : 0);
    predictor = SaturateSample(predictor + (code & 8 ? -difference : difference));
    stepIndex = static_cast<uint8_t>(std::clamp(stepIndex + kStepIndexChanges[code & 7], 0, kLastStepIndex));
    return predictor;
}

bool ImaAdpcmReader::IsValidFormat(int channels, int blockAlign) {
    // Room for one header per channel means that a full block yields at least one frame, so the
    // divisions by m_samplesPerBlock cannot be by zero. The channel limit is the size of
    // m_channelStates.
    return channels >= 1 && channels <= kMaxChannels && blockAlign >= channels * kWordBytes;
}

// FramesInBlock reads m_channels, and the size of m_decodedBlock needs m_samplesPerBlock, so the
// members must stay declared in this order.
ImaAdpcmReader::ImaAdpcmReader(int channels, int blockAlign)
    : m_channels(channels),
      m_blockAlign(blockAlign),
      m_samplesPerBlock(FramesInBlock(blockAlign)),
      m_rawBlock(blockAlign),
      m_decodedBlock(m_samplesPerBlock * channels) {}

int ImaAdpcmReader::Read(StreamCursorInterface& stream, int64_t runStart, int64_t runBytes, int frame, void* output,
                         int maxFrames) {
    const int64_t blockOffset = GetBytePositionFromSampleOffset(frame);
    if (blockOffset >= runBytes) return 0;
    if (runStart + blockOffset != m_blockPosition) {
        m_blockPosition = runStart + blockOffset;
        // The last block of a run may be shorter than the others.
        const int wanted = static_cast<int>(std::min<int64_t>(m_blockAlign, runBytes - blockOffset));
        const int bytesRead = stream.ReadAt(m_blockPosition, m_rawBlock.data(), wanted);
        m_blockFrames = DecodeBlock(std::span(m_rawBlock).first(bytesRead));
    }

    const int first = frame % m_samplesPerBlock;
    // A short block may end before the wanted frame; the count is then zero or negative, and Read
    // reports the end of the data.
    const int frames = std::min(maxFrames, m_blockFrames - first);
    if (frames <= 0) return 0;
    std::memcpy(output, &m_decodedBlock[first * m_channels], frames * m_channels * sizeof(int16_t));
    return frames;
}

int64_t ImaAdpcmReader::FramesIn(int64_t runBytes) const {
    // For mono blocks of 36 bytes, a run of 80 holds two full blocks of 65 frames and a tail of 8
    // bytes with 9 more: 139.
    return runBytes / m_blockAlign * m_samplesPerBlock + FramesInBlock(static_cast<int>(runBytes % m_blockAlign));
}

int ImaAdpcmReader::FramesInBlock(int blockBytes) const {
    const int words = blockBytes / (kWordBytes * m_channels);
    // The header carries a frame itself, the predictor. A stereo block of 72 bytes has 9 words per
    // channel: 1 + 8 * 8 = 65 frames.
    return words == 0 ? 0 : 1 + (words - 1) * kFramesPerRound;
}

int ImaAdpcmReader::DecodeBlock(std::span<const uint8_t> block) {
    const int frames = FramesInBlock(static_cast<int>(block.size()));
    if (frames == 0) return 0;

    for (int channel = 0; channel < m_channels; ++channel) {
        const uint8_t* word = &block[channel * kWordBytes];
        AdpcmState& state = m_channelStates[channel] = AdpcmState::FromHeader(word);
        m_decodedBlock[channel] = state.predictor;
        for (int frame = 1; frame < frames;) {
            // Jumps over the other channels' words to this channel's next one, 8 bytes on in
            // stereo.
            word += kWordBytes * m_channels;
            for (const uint8_t codes : std::span(word, kWordBytes)) {
                // The low half of a byte comes first in time. A word fills exactly one round of 8
                // frames, so the inner loop cannot run past the frame count.
                m_decodedBlock[frame++ * m_channels + channel] = state.Decode(codes & 0xF);
                m_decodedBlock[frame++ * m_channels + channel] = state.Decode(codes >> 4);
            }
        }
    }
    return frames;
}

}  // namespace kiru
