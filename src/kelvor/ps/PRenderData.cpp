/*
 * Lays out the interleaved vertex of a particle system and finds the raw memory behind it. The
 * order matters: describeRenderStreams sets formats, offsets and stride but no buffer, then a
 * buffer such as makeLentBuffer's is attached to the streams, and only then can interleavedBlock
 * and CBakeTarget resolve them to pointers.
 */
#include "kelvor/ps/PRenderData.h"

#include "kelvor/video/buffer/CSystemBuffer.h"

#include <algorithm>

namespace kelvor::ps {

namespace {

using video::E_VERTEX_ATTRIBUTE;
using video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;

}  // namespace

boost::intrusive_ptr<video::IBuffer> makeLentBuffer(void* block, std::uint32_t size) {
    // Memory that stays its owner's: the buffer neither frees it nor uploads it.
    return new video::CSystemBuffer(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly, size, block,
                                    false);
}

// Packs the kept attributes in stream order without gaps: elements of 12, 8 and 4 bytes get
// offsets 0, 12 and 20 and a stride of 24.
std::uint32_t describeRenderStreams(const video::CVertexStreams& source, std::uint32_t mask,
                                    boost::intrusive_ptr<video::CVertexStreams>& streams) {
    if (!streams) streams = video::CVertexStreams::allocate(source.getTexCoordCount(), mask);
    std::uint32_t stride = 0;
    for (video::SVertexStream& stream : *streams) {
        const video::SVertexStream* from = source.getStream(stream.attribute);
        if (!from || (video::attributeBit(stream.attribute) & mask) == 0 || !from->buffer) {
            // A component count of 0 marks the attribute as absent; interleavedBlock and
            // pointStreamsAt skip such streams.
            stream.valueType = E_VERTEX_ATTRIBUTE_VALUE_TYPE::None;
            stream.componentCount = 0;
            continue;
        }
        stream.valueType = from->valueType;
        stream.componentCount = from->componentCount;
        stream.offset = static_cast<std::int32_t>(stride);
        stride += stream.getElementSize();
    }
    // The stride is the sum of all element sizes, so it takes a second pass.
    for (video::SVertexStream& stream : *streams) stream.stride = static_cast<std::uint16_t>(stride);
    return stride;
}

CBakeTarget::CBakeTarget(video::CVertexStreams& streams)
    : m_position(slotOf(streams, E_VERTEX_ATTRIBUTE::Position, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3)),
      m_normal(slotOf(streams, E_VERTEX_ATTRIBUTE::Normal, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3)),
      m_texCoord(slotOf(streams, E_VERTEX_ATTRIBUTE::TexCoord0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 2)),
      m_color(slotOf(streams, E_VERTEX_ATTRIBUTE::Color0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::UnsignedByte, 4)) {}

CBakeTarget::SSlot CBakeTarget::slotOf(video::CVertexStreams& streams, E_VERTEX_ATTRIBUTE attribute,
                                       E_VERTEX_ATTRIBUTE_VALUE_TYPE type, std::uint16_t components) {
    const video::SVertexStream* stream = streams.getStream(attribute);
    // The format must match exactly because write() copies sizeof value bytes blindly; an empty
    // slot turns that write into a no-op.
    if (!stream || !stream->buffer || stream->valueType != type || stream->componentCount != components) return {};
    // The lent vertex memory is system memory, which stays where it is once mapped.
    auto* bytes = static_cast<std::byte*>(stream->buffer->map(video::E_BUFFER_MAP_ACCESS::ReadWrite));
    stream->buffer->unmap();
    if (!bytes) return {};
    return {bytes, stream->offset, stream->stride};
}

SInterleaved interleavedBlock(video::CVertexStreams& streams) {
    const video::IBuffer* buffer = nullptr;
    std::uint32_t stride = 0;
    std::uint32_t size = 0;
    std::int32_t lowest = 0;
    for (const video::SVertexStream& stream : streams) {
        if (stream.componentCount == 0) continue;
        if (!stream.buffer || (buffer && (stream.buffer != buffer || stream.stride != stride))) return {};
        // Starting from the first stream's offset, not 0, lets offsets of 12 and 24 yield 12 and
        // be rejected below.
        if (!buffer) lowest = stream.offset;
        buffer = stream.buffer.get();
        stride = stream.stride;
        lowest = std::min(lowest, stream.offset);
        size += stream.getElementSize();
    }
    // Element sizes that add up to less than the stride mean padding or foreign data between them,
    // so the baker falls back to copying stream by stream.
    if (!buffer || lowest != 0 || size != stride) return {};
    auto* bytes =
        static_cast<std::byte*>(const_cast<video::IBuffer*>(buffer)->map(video::E_BUFFER_MAP_ACCESS::ReadWrite));
    buffer->unmap();
    return {bytes, stride};
}

// Has no null check, unlike write(): call it only when isComplete() holds. The 64-bit product
// keeps large vertex offsets from wrapping.
vector3df CBakeTarget::readPosition(std::uint32_t vertex) const {
    vector3df v;
    std::memcpy(&v, m_position.buffer + m_position.offset + std::int64_t{vertex} * m_position.stride, sizeof v);
    return v;
}

}  // namespace kelvor::ps
