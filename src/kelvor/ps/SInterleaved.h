#pragma once

#include "kelvor/video/buffer/CVertexStreams.h"

#include <cstddef>
#include <cstdint>

namespace kelvor::ps {

/// The bytes of vertex 0 and the stride, when every stream with values lies in one buffer from offset 0 on, one
/// vertex after the other; null otherwise.
struct SInterleaved {
    std::byte* bytes = nullptr;
    std::uint32_t stride = 0;
};
SInterleaved interleavedBlock(video::CVertexStreams& streams);

}  // namespace kelvor::ps
