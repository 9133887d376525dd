#pragma once

#include "kelvor/video/mesh/CMeshBuffer.h"

#include <cstdint>
#include <vector>

namespace kelvor::scene {

/// A mesh buffer of fixed capacity that collects small draws as one list of triangles with 16-bit indices.
///
/// It does not write them itself. An appender asks hasEnoughSpace, calls beginAppend, writes behind what is there and
/// reports it with grow; setup then makes the whole drawable.
class CAppendMeshBuffer : public CMeshBuffer {
public:
    static constexpr std::uint32_t IndexSize = sizeof(std::uint16_t);

    /// The capacities are in bytes. The mask names every attribute that a layout may come to use.
    CAppendMeshBuffer(std::uint32_t vertexCapacity, std::uint32_t indexCapacity, video::IVideoDriver* driver,
                      video::E_BUFFER_USAGE usage, std::uint32_t attributeMask);

    /// Adds an attribute to the layout; one outside the mask is ignored. adjustStride completes the layout.
    void configureStream(video::E_VERTEX_ATTRIBUTE attribute, std::int32_t offset,
                         video::E_VERTEX_ATTRIBUTE_VALUE_TYPE valueType, std::uint16_t componentCount);
    void adjustStride(std::uint16_t stride);
    /// Forgets the contents.
    void clear() { m_usedVertexBytes = m_usedIndexBytes = 0; }
    /// Forgets the contents and the layout.
    void reset();
    /// Gives both buffers new storage and forgets the contents.
    void resize(std::uint32_t vertexCapacity, std::uint32_t indexCapacity);

    bool hasEnoughSpace(std::uint32_t vertexCount, std::uint32_t indexCount) const;
    /// Keeps both buffers mapped until endAppend, so that a run of appends maps them once.
    void beginAppend();
    void endAppend();
    void grow(std::uint32_t vertexCount, std::uint32_t indexCount) {
        m_usedVertexBytes += vertexCount * m_stride;
        m_usedIndexBytes += indexCount * IndexSize;
    }
    /// Points the streams at what was appended.
    void setup();

    std::uint32_t getVertexCount() const { return m_usedVertexBytes / m_stride; }
    std::uint32_t getIndexCount() const { return m_usedIndexBytes / IndexSize; }
    std::uint32_t getUsedVertexBytes() const { return m_usedVertexBytes; }
    std::uint32_t getUsedIndexBytes() const { return m_usedIndexBytes; }
    std::uint32_t getVertexCapacity() const { return m_vertexCapacity; }
    std::uint32_t getIndexCapacity() const { return m_indexCapacity; }
    std::uint32_t getStride() const { return m_stride; }
    bool hasSystemCopies() const { return m_hasSystemCopies; }
    const boost::intrusive_ptr<video::IBuffer>& getVertexBuffer() const { return m_vertexBuffer; }
    const boost::intrusive_ptr<video::IBuffer>& getIndexBuffer() const { return m_indexBuffer; }
    /// Null outside a run of appends.
    std::byte* getMappedVertexData() const { return m_mappedVertices.get(); }
    std::byte* getMappedIndexData() const { return m_mappedIndices.get(); }

    /// These copy the used bytes.
    void copyVertexData(void* destination) const;
    void copyIndexData(void* destination) const;
    /// The present layout and vertex count, over another buffer.
    boost::intrusive_ptr<video::CVertexStreams> allocateConfiguredVertexStreams(
        const boost::intrusive_ptr<video::IBuffer>& vertexBuffer) const;

private:
    void makeWritable(video::IBuffer& buffer, std::uint32_t capacity);
    video::SVertexStream& streamOf(video::E_VERTEX_ATTRIBUTE attribute) const;

    std::uint32_t m_vertexCapacity;
    std::uint32_t m_usedVertexBytes = 0;
    std::uint32_t m_indexCapacity;
    std::uint32_t m_usedIndexBytes = 0;
    std::uint32_t m_stride = 1;
    boost::intrusive_ptr<video::IBuffer> m_vertexBuffer;
    boost::intrusive_ptr<video::IBuffer> m_indexBuffer;
    video::CBufferMapping<std::byte> m_mappedVertices;
    video::CBufferMapping<std::byte> m_mappedIndices;
    bool m_hasSystemCopies = false;
    std::vector<video::E_VERTEX_ATTRIBUTE> m_configured;
};

}  // namespace kelvor::scene
