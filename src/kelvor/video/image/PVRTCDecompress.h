#pragma once

#include <cstdint>

namespace kelvor::video {

/// Decodes one PVRTC level into width x height pixels of R8G8B8A8 without padding; `twoBitMode` is non-zero for the
/// formats of 2 bits a pixel. Reads no more than `pixel_format::computeSizeInBytes` gives for that size.
void PVRTCDecompress(const void* compressed, int twoBitMode, int width, int height, uint8_t* output);

}  // namespace kelvor::video
