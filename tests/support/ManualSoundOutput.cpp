/*
 * Mixes sound only on demand, two samples a frame: pull(3) returns six.
 */
#include "support/ManualSoundOutput.h"

namespace support {

std::vector<int16_t> ManualSoundOutput::pull(int frames) {
    std::vector<int16_t> chunk(2 * static_cast<size_t>(frames));
    FillBuffer(chunk.data(), frames);
    return chunk;
}

}  // namespace support
