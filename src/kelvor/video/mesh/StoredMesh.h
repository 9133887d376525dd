#pragma once

#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"

#include <array>
#include <cstdint>
#include <span>

// The mesh data of a loaded scene file, described with native pointers so that a CMeshBuffer can be built over it.

namespace kelvor::collada {

/// What to do with the driver's buffers of a stored mesh.
struct SBufferConfig {
    video::E_BUFFER_USAGE usage = video::E_BUFFER_USAGE::SystemOnly;
    bool uploadNow = false;
    bool releaseSystemCopy = false;  ///< After that upload.
};

/// The primitive type of each primitive kind of a scene file.
inline constexpr std::array ColladaPrimitiveMap = {
    video::E_PRIMITIVE_TYPE::Triangles, video::E_PRIMITIVE_TYPE::TriangleStrip, video::E_PRIMITIVE_TYPE::Lines,
    video::E_PRIMITIVE_TYPE::LineStrip, video::E_PRIMITIVE_TYPE::LineLoop};

}  // namespace kelvor::collada

namespace kelvor::scene {

/// The values of one attribute.
struct SStoredSource {
    std::uint32_t valueType = 0;  ///< An E_VERTEX_ATTRIBUTE_VALUE_TYPE, as the file has it.
    std::uint32_t componentCount = 0;

    // In an interleaved mesh
    std::uint32_t offset = 0;                      ///< Inside a vertex.
    const video::SDecodeRecord* decode = nullptr;  ///< Null when the values are stored as they are.

    // In any other mesh
    std::uint32_t valueCount = 0;
    void* data = nullptr;
    boost::intrusive_ptr<video::IBuffer> buffer;
};

/// The vertices that the primitive groups of a mesh share.
struct SStoredVertices {
    std::span<SStoredSource> sources;
    bool interleaved = false;

    // In an interleaved mesh
    std::uint32_t vertexCount = 0;
    std::uint32_t stride = 0;
    void* data = nullptr;
    boost::intrusive_ptr<video::IBuffer> buffer;
};

/// Which source feeds each attribute, in the layout of the file. A negative index means none, and ends a list.
struct SSourceIndices {
    using List = std::array<std::int8_t, 4>;

    std::int8_t position = 0;
    std::int8_t normal = -1;
    std::int8_t color0 = -1;
    std::int8_t color1 = -1;
    List texCoords{-1, -1, -1, -1};
    List binormals{-1, -1, -1, -1};
    List tangents{-1, -1, -1, -1};
    std::int8_t skinWeights = -1;
    std::int8_t skinIndices = -1;
};
static_assert(sizeof(SSourceIndices) == 18);

/// One primitive group.
struct SStoredPrimitives {
    std::uint32_t kind = 0;  ///< An index into ColladaPrimitiveMap.
    SSourceIndices sources;
    std::uint32_t firstVertex = 0;
    std::uint32_t lastVertex = 0;
    std::uint32_t indexCount = 0;
    void* indices = nullptr;
    boost::intrusive_ptr<video::IBuffer> indexBuffer;

    video::E_INDEX_TYPE getIndexType() const {
        return lastVertex <= UINT16_MAX ? video::E_INDEX_TYPE::U16 : video::E_INDEX_TYPE::U32;
    }
};

/// Why drawing the group would read outside its data, in a few words; null when it is sound. The caller vouches that
/// each data pointer leads to as many bytes as its counts say.
const char* findFault(const SStoredVertices& vertices, const SStoredPrimitives& primitives);

}  // namespace kelvor::scene
