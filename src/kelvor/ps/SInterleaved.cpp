/*
 * Decides from the stream descriptions alone whether the vertex data forms one interleaved block,
 * and maps the buffer only when it does.
 */
#include "kelvor/ps/SInterleaved.h"

#include <algorithm>

namespace kelvor::ps {

SInterleaved interleavedBlock(video::CVertexStreams& streams) {
    const video::IBuffer* buffer = nullptr;
    std::uint32_t stride = 0;
    std::uint32_t size = 0;
    std::int32_t lowest = 0;
    for (const video::SVertexStream& stream : streams) {
        if (stream.componentCount == 0) continue;
        if (!stream.buffer || (buffer && (stream.buffer != buffer || stream.stride != stride))) return {};
        if (!buffer) lowest = stream.offset;
        buffer = stream.buffer.get();
        stride = stream.stride;
        lowest = std::min(lowest, stream.offset);
        size += stream.getElementSize();
    }
    // The sizes have to fill the stride: 12 + 4 + 8 bytes fit a stride of 24, while a vertex
    // padded to 28 is refused.
    if (!buffer || lowest != 0 || size != stride) return {};
    auto* bytes =
        static_cast<std::byte*>(const_cast<video::IBuffer*>(buffer)->map(video::E_BUFFER_MAP_ACCESS::ReadWrite));
    buffer->unmap();
    return {bytes, stride};
}

}  // namespace kelvor::ps
