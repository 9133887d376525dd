/*
 * Tracks how many bytes of a vertex and an index buffer are in use, and derives the counts, the
 * free space and the drawable range from those two numbers and the stride. A layout is built
 * first, by configureStream for its attributes and then adjustStride; appends follow between
 * beginAppend and endAppend, and setup passes the totals to the base class's streams. m_configured
 * lists the attributes of the present layout, so that stride changes, reset and copies of the
 * layout leave the mask's other attributes alone. Both reset and resize end the mapping before
 * they touch anything else.
 */
#include "kelvor/video/mesh/CAppendMeshBuffer.h"

#include "kelvor/video/driver/IVideoDriver.h"

#include <algorithm>
#include <cstring>

namespace kelvor::scene {
namespace {

// With at most 65535 vertices the highest index is 65534, which fits the 16-bit index type.
constexpr std::uint64_t MaxVertices = UINT16_MAX;

void copyBytes(const video::IBuffer& buffer, std::uint32_t size, void* destination) {
    const video::CBufferMapping<const void> source(&buffer);
    if (source && size != 0) std::memcpy(destination, source.get(), size);
}

}  // namespace

CAppendMeshBuffer::CAppendMeshBuffer(std::uint32_t vertexCapacity, std::uint32_t indexCapacity,
                                     video::IVideoDriver* driver, video::E_BUFFER_USAGE usage,
                                     std::uint32_t attributeMask)
    : CMeshBuffer(video::CVertexStreams::allocate(attributeMask), {}, true),
      m_vertexCapacity(vertexCapacity),
      m_indexCapacity(indexCapacity),
      m_vertexBuffer(driver->createBuffer(video::E_BUFFER_TYPE::Vertex, usage, vertexCapacity, nullptr, true)),
      m_indexBuffer(driver->createBuffer(video::E_BUFFER_TYPE::Index, usage, indexCapacity, nullptr, true)) {
    makeWritable(*m_vertexBuffer, vertexCapacity);
    makeWritable(*m_indexBuffer, indexCapacity);
    // The index buffer does not exist yet when the base is constructed, so the real primitive
    // stream can only be set here.
    getPrimitiveStream() = video::CPrimitiveStream::indexed(video::E_PRIMITIVE_TYPE::Triangles, m_indexBuffer, 0, 0);
    m_configured.reserve(video::VertexAttributeCount);
}

void CAppendMeshBuffer::makeWritable(video::IBuffer& buffer, std::uint32_t capacity) {
    buffer.bind(false);
    // Without a graphics object the contents need system memory, which is allocated below; one
    // such buffer is enough to set the flag for the whole object.
    if (buffer.hasFlag(video::IBuffer::HasGraphicsObject)) return;
    buffer.allocate(capacity);
    buffer.bind(false);
    m_hasSystemCopies = true;
}

// Dereferences without a check, so it is only for attributes in m_configured, where
// configureStream puts none that the mask lacks.
video::SVertexStream& CAppendMeshBuffer::streamOf(video::E_VERTEX_ATTRIBUTE attribute) const {
    return *getVertexStreams()->getStream(attribute);
}

void CAppendMeshBuffer::configureStream(video::E_VERTEX_ATTRIBUTE attribute, std::int32_t offset,
                                        video::E_VERTEX_ATTRIBUTE_VALUE_TYPE valueType, std::uint16_t componentCount) {
    video::SVertexStream* stream = getVertexStreams()->getStream(attribute);
    if (!stream) return;
    getVertexStreams()->setStream(*stream, {m_vertexBuffer, offset, valueType, componentCount, 0});
    m_configured.push_back(attribute);
}

void CAppendMeshBuffer::adjustStride(std::uint16_t stride) {
    for (const auto attribute : m_configured) streamOf(attribute).stride = stride;
    // At least 1, since the counts and the free space are found by dividing by it.
    m_stride = std::max<std::uint32_t>(stride, 1);
}

void CAppendMeshBuffer::reset() {
    endAppend();
    clear();
    for (const auto attribute : m_configured) streamOf(attribute).buffer = nullptr;
    getVertexStreams()->updateHomogeneityInternal(false);
    m_configured.clear();
}

void CAppendMeshBuffer::resize(std::uint32_t vertexCapacity, std::uint32_t indexCapacity) {
    endAppend();
    clear();
    m_vertexCapacity = vertexCapacity;
    m_indexCapacity = indexCapacity;
    // The buffer objects stay and only their storage changes, so the configured streams still
    // point at the right ones.
    m_vertexBuffer->reset(vertexCapacity, nullptr, true);
    m_indexBuffer->reset(indexCapacity, nullptr, true);
    makeWritable(*m_vertexBuffer, vertexCapacity);
    makeWritable(*m_indexBuffer, indexCapacity);
}

bool CAppendMeshBuffer::hasEnoughSpace(std::uint32_t vertexCount, std::uint32_t indexCount) const {
    // Dividing the free bytes avoids a product that could wrap: 1000 bytes with 240 used and a
    // stride of 24 leave room for 760 / 24 = 31 vertices. The subtraction counts on the used bytes
    // not exceeding the capacity, which grow does not check, so an append has to ask here first.
    return (m_vertexCapacity - m_usedVertexBytes) / m_stride >= vertexCount &&
           (m_indexCapacity - m_usedIndexBytes) / IndexSize >= indexCount &&
           std::uint64_t{getVertexCount()} + vertexCount <= MaxVertices;
}

void CAppendMeshBuffer::beginAppend() {
    if (m_mappedVertices) return;
    m_mappedVertices.reset(m_vertexBuffer.get());
    m_mappedIndices.reset(m_indexBuffer.get());
}

void CAppendMeshBuffer::endAppend() {
    m_mappedVertices.reset();
    m_mappedIndices.reset();
}

void CAppendMeshBuffer::setup() {
    video::CPrimitiveStream& primitives = getPrimitiveStream();
    primitives.elementCount = getIndexCount();
    primitives.vertexStart = 0;
    primitives.vertexEnd = getVertexCount();
    primitives.indexType = video::E_INDEX_TYPE::U16;
    getVertexStreams()->setVertexCount(getVertexCount());
}

void CAppendMeshBuffer::copyVertexData(void* destination) const {
    copyBytes(*m_vertexBuffer, m_usedVertexBytes, destination);
}

void CAppendMeshBuffer::copyIndexData(void* destination) const {
    copyBytes(*m_indexBuffer, m_usedIndexBytes, destination);
}

boost::intrusive_ptr<video::CVertexStreams> CAppendMeshBuffer::allocateConfiguredVertexStreams(
    const boost::intrusive_ptr<video::IBuffer>& vertexBuffer) const {
    std::uint32_t mask = 0;
    for (const auto attribute : m_configured) mask |= video::attributeBit(attribute);

    auto streams = video::CVertexStreams::allocate(mask);
    for (const auto attribute : m_configured) {
        video::SVertexStreamData description = streamOf(attribute);
        description.buffer = vertexBuffer;
        streams->setStream(*streams->getStream(attribute), description);
    }
    streams->setVertexCount(getVertexCount());
    return streams;
}

}  // namespace kelvor::scene
