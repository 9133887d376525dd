/*
 * Lays out one interleaved vertex from a template's streams and wraps a block of lent memory as a
 * vertex buffer.
 */
#include "kelvor/ps/SRenderData.h"

#include "kelvor/video/buffer/CSystemBuffer.h"

namespace kelvor::ps {

namespace {

using video::E_VERTEX_ATTRIBUTE;
using video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;

}  // namespace

boost::intrusive_ptr<video::IBuffer> makeLentBuffer(void* block, std::uint32_t size) {
    // Memory that stays its owner's: the buffer neither frees it nor uploads it, and no driver's registry holds it.
    return new video::CSystemBuffer(nullptr, video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly, size,
                                    block, false);
}

std::uint32_t describeRenderStreams(const video::CVertexStreams& source, std::uint32_t mask,
                                    boost::intrusive_ptr<video::CVertexStreams>& streams) {
    // Allocated only when the caller passes none; streams that exist already are described anew in
    // place.
    if (!streams) streams = video::CVertexStreams::allocate(source.getTexCoordCount(), mask);
    std::uint32_t stride = 0;
    for (video::SVertexStream& stream : *streams) {
        const video::SVertexStream* from = source.getStream(stream.attribute);
        if (!from || (video::attributeBit(stream.attribute) & mask) == 0 || !from->buffer) {
            // An attribute that is masked out, or has no buffer in the template, takes no room in
            // the vertex.
            stream.valueType = E_VERTEX_ATTRIBUTE_VALUE_TYPE::None;
            stream.componentCount = 0;
            continue;
        }
        stream.valueType = from->valueType;
        stream.componentCount = from->componentCount;
        // Sizes of 12, 4 and 8 bytes give the offsets 0, 12 and 16 and a stride of 24.
        stream.offset = static_cast<std::int32_t>(stride);
        stride += stream.getElementSize();
    }
    // A second pass, since the stride is known only once the sizes are summed.
    for (video::SVertexStream& stream : *streams) stream.stride = static_cast<std::uint16_t>(stride);
    return stride;
}

}  // namespace kelvor::ps
