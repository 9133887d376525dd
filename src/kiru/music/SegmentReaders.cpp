// The two audio formats of interactive music.

#include "kiru/io/StreamInterface.h"
#include "kiru/music/KiruNativeSubDecoder.h"

namespace kiru {
namespace {

class KiruNativeSubDecoderPCM final : public KiruNativeSubDecoder {
public:
    KiruNativeSubDecoderPCM(const MusicFile& file, StreamCursorInterface& stream)
        : KiruNativeSubDecoder(file, stream) {}

private:
    int ReadFrames(const SegmentState& slot, int16_t* output, int maxFrames) override {
        const int frameBytes = m_file.chunks.format.blockAlign;
        const int64_t segmentStart = int64_t{m_file.chunks.dataStart} + SegmentOf(slot).info.dataOffset;
        return m_stream.ReadAt(segmentStart + GetBytePositionFromSampleOffset(slot.position), output,
                               maxFrames * frameBytes) /
               frameBytes;
    }

    /// Where a frame lies in its segment's data.
    int64_t GetBytePositionFromSampleOffset(int32_t frame) const {
        return int64_t{frame} * m_file.chunks.format.blockAlign;
    }
};

class KiruNativeSubDecoderIMAADPCM final : public KiruNativeSubDecoder {
public:
    KiruNativeSubDecoderIMAADPCM(const MusicFile& file, StreamCursorInterface& stream)
        : KiruNativeSubDecoder(file, stream),
          m_readers(kSlots, ImaAdpcmReader(file.chunks.format.channels, file.chunks.format.blockAlign)) {}

private:
    static constexpr size_t kSlots = 3;

    int ReadFrames(const SegmentState& slot, int16_t* output, int maxFrames) override {
        const SegmentInfo& info = SegmentOf(slot).info;
        ImaAdpcmReader& reader = m_readers[static_cast<size_t>(slot.role)];
        return reader.Read(m_stream, int64_t{m_file.chunks.dataStart} + info.dataOffset, info.dataSize, slot.position,
                           output, maxFrames);
    }

    /// One a slot, so that the slots of a cross-fade do not evict each other's block. A reader finds its block by
    /// position, so a saved state has nothing to say about them.
    std::vector<ImaAdpcmReader> m_readers;
};

}  // namespace

std::unique_ptr<KiruNativeSubDecoder> KiruNativeSubDecoder::Create(const MusicFile& file,
                                                                   StreamCursorInterface& stream) {
    if (file.chunks.format.formatTag == WaveFormatTag::Pcm)
        return std::make_unique<KiruNativeSubDecoderPCM>(file, stream);
    return std::make_unique<KiruNativeSubDecoderIMAADPCM>(file, stream);
}

}  // namespace kiru
