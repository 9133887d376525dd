/*
 * Walks the chunks of a RIFF file in order, collecting the format, the sample count and where the
 * audio lies, without loading the audio. ParseFile reads each header, and ReadChunk consumes the
 * body that follows.
 */
#include "kiru/decoders/WaveChunk.h"

#include <algorithm>
#include <string_view>

#include "kiru/io/StreamInterface.h"

namespace kiru {
namespace {

struct FourCharacters {
    char text[4];
    bool operator==(std::string_view other) const { return std::string_view(text, sizeof text) == other; }
};

struct ChunkHeader {
    FourCharacters id;
    uint32_t size;
};
// Records are read straight into these structs, so padding would shift their fields.
static_assert(sizeof(ChunkHeader) == 8 && sizeof(WaveChunk::Format) == 16);

/// Moves on by a size from the file, at most to the end of the stream; returns how far that was.
int Skip(StreamCursorInterface& stream, uint32_t bytes) {
    // Compared in 64 bits, so that a huge size from a damaged header is cut to the remaining bytes
    // instead of turning negative.
    const int distance = static_cast<int>(std::min<int64_t>(bytes, stream.StreamSize() - stream.Tell()));
    stream.Seek(distance, KiruFileSeekOrigin::Current);
    return distance;
}

void ReadChunk(StreamCursorInterface& stream, const ChunkHeader& header, WaveChunk& wave) {
    if (header.id == "RIFF") {
        FourCharacters formType{};
        // The RIFF size is not used: its body is itself a list of chunks, which the loop in
        // ParseFile goes on to read.
        wave.isWave = stream.ReadRecord(formType) && formType == "WAVE";
    } else if (header.id == "fmt ") {
        if (!stream.ReadRecord(wave.format)) wave.format = {};
        if (header.size > sizeof wave.format) Skip(stream, header.size - sizeof wave.format);
    } else if (header.id == "fact") {
        stream.ReadRecord(wave.factSampleCount);
    } else if (header.id == "data") {
        const int position = stream.Tell();
        wave.dataNodes.push_back({position, Skip(stream, header.size)});
    } else {
        Skip(stream, header.size);
    }
}

}  // namespace

WaveChunk WaveChunk::ParseFile(StreamCursorInterface& stream) {
    const int start = stream.Tell();
    stream.Seek(0, KiruFileSeekOrigin::Start);

    WaveChunk wave;
    while (!stream.EndOfStream()) {
        // Chunks start at even offsets: after a 5-byte body at 20, the next header is at 26, not
        // 25.
        if (stream.Tell() % 2 != 0) Skip(stream, 1);
        ChunkHeader header;
        if (!stream.ReadRecord(header)) break;
        ReadChunk(stream, header, wave);
        // Still false if the first chunk was not RIFF, so other kinds of file are given up after
        // one chunk.
        if (!wave.isWave) break;
    }

    stream.Seek(start, KiruFileSeekOrigin::Start);
    return wave;
}

}  // namespace kiru
