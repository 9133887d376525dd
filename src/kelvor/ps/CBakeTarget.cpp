/*
 * Resolves each vertex attribute once to a base address, offset and stride, so that writing a
 * vertex is just address arithmetic and a memcpy. An attribute that cannot be used gets an empty
 * slot, which write() skips.
 */
#include "kelvor/ps/CBakeTarget.h"

#include <cstring>

namespace kelvor::ps {

namespace {

using video::E_VERTEX_ATTRIBUTE;
using video::E_VERTEX_ATTRIBUTE_VALUE_TYPE;

}  // namespace

CBakeTarget::CBakeTarget(video::CVertexStreams& streams)
    : m_position(slotOf(streams, E_VERTEX_ATTRIBUTE::Position, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3)),
      m_normal(slotOf(streams, E_VERTEX_ATTRIBUTE::Normal, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 3)),
      m_texCoord(slotOf(streams, E_VERTEX_ATTRIBUTE::TexCoord0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float, 2)),
      m_color(slotOf(streams, E_VERTEX_ATTRIBUTE::Color0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::UnsignedByte, 4)) {}

CBakeTarget::SSlot CBakeTarget::slotOf(video::CVertexStreams& streams, E_VERTEX_ATTRIBUTE attribute,
                                       E_VERTEX_ATTRIBUTE_VALUE_TYPE type, std::uint16_t components) {
    const video::SVertexStream* stream = streams.getStream(attribute);
    // The match must be exact because write() copies raw bytes: a position of three floats put
    // into a smaller format would run over the neighbouring attribute.
    if (!stream || !stream->buffer || stream->valueType != type || stream->componentCount != components) return {};
    // The lent vertex memory is system memory, which stays where it is once mapped.
    auto* bytes = static_cast<std::byte*>(stream->buffer->map(video::E_BUFFER_MAP_ACCESS::ReadWrite));
    stream->buffer->unmap();
    if (!bytes) return {};
    return {bytes, stream->offset, stream->stride};
}

core::vector3df CBakeTarget::readPosition(std::uint32_t vertex) const {
    core::vector3df v;
    // Unlike write(), this does not test for an empty slot, so call it only when isComplete()
    // holds. With offset 12 and stride 32, vertex 3 starts at byte 108. memcpy makes no demand on
    // the alignment of that address.
    std::memcpy(&v, m_position.buffer + m_position.offset + std::int64_t{vertex} * m_position.stride, sizeof v);
    return v;
}

}  // namespace kelvor::ps
