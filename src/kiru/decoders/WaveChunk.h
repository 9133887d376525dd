#pragma once

#include <cstdint>
#include <vector>

#include "kiru/decoders/ImaAdpcm.h"

namespace kiru {

/// The body of a "data" chunk, cut to what the file really holds.
struct DataNode {
    int position = 0;
    int size = 0;
};

/// What the chunks of a RIFF/WAVE file say.
struct WaveChunk {
    /// The body of the "fmt " chunk.
    struct Format {
        WaveFormatTag formatTag{};
        uint16_t channels = 0;
        uint32_t sampleRate = 0;
        uint32_t byteRate = 0;
        uint16_t blockAlign = 0;
        uint16_t bitsPerSample = 0;
    };

    bool isWave = false;  ///< The file starts with a RIFF header of form type WAVE.
    Format format;
    uint32_t factSampleCount = 0;
    std::vector<DataNode> dataNodes;

    /// Walks the whole stream and leaves its position as it was.
    static WaveChunk ParseFile(StreamCursorInterface& stream);
};

}  // namespace kiru
