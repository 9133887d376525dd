#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/res/Ptr.h"
#include "kelvor/video/mesh/StoredMesh.h"

#include <array>
#include <cstdint>

namespace kelvor::scene {
class CMeshBuffer;
}

namespace kelvor::collada {

/// A matrix, column by column.
using StoredMatrix = std::array<float, 16>;

/// Vertices in one block. The four arrays have an entry for each source that a primitive group names.
struct SInterleavedLayout {
    std::uint32_t stride;
    std::uint32_t unused4;
    res::Ptr<std::uint32_t> offsets;
    std::uint32_t unused12;
    res::Ptr<std::uint32_t> valueTypes;
    std::uint32_t unused20;
    res::Ptr<std::uint32_t> componentCounts;  ///< In the low 16 bits.
    std::uint32_t unused28;
    res::Ptr<res::Ptr<video::SDecodeRecord>> decodeRecords;
    res::Ptr<std::byte> data;
    res::CountedPtr<video::IBuffer> buffer;
};
static_assert(sizeof(SInterleavedLayout) == 44);

/// The values of one attribute of a mesh that is not interleaved.
struct SSource {
    std::uint32_t valueType;
    std::uint32_t componentCount;
    std::uint32_t valueCount;
    res::Ptr<std::byte> data;
    res::CountedPtr<video::IBuffer> buffer;
};
static_assert(sizeof(SSource) == 20);

/// One primitive group.
struct SMeshBuffer {
    std::uint32_t kind;  ///< An index into ColladaPrimitiveMap.
    std::array<std::uint32_t, 2> unused4;
    scene::SSourceIndices sources;
    std::uint16_t unused30;
    std::uint32_t firstVertex;
    std::uint32_t lastVertex;
    std::uint32_t indexCount;
    res::Ptr<std::byte> indices;
    res::CountedPtr<video::IBuffer> indexBuffer;
    res::CountedPtr<scene::CMeshBuffer> sharedMeshBuffer;

    std::uint32_t getIndexSize() const { return lastVertex <= UINT16_MAX ? 2 : 4; }
};
static_assert(sizeof(SMeshBuffer) == 56 && offsetof(SMeshBuffer, firstVertex) == 32);

struct SMesh {
    std::int32_t interleaved;
    std::uint32_t count;  ///< Of vertices when interleaved, otherwise of sources.
    res::Ptr<void> vertices;
    res::vector<SMeshBuffer> groups;
    core::aabbox3df boundingBox;

    /// Null unless interleaved.
    SInterleavedLayout* getLayout() const { return interleaved ? vertices.as<SInterleavedLayout>().get() : nullptr; }
    /// Empty when interleaved.
    res::vector<SSource> getSources() const { return {interleaved ? 0 : count, vertices.as<SSource>()}; }
};
static_assert(sizeof(SMesh) == 44);

struct SGeometry {
    enum class Kind : std::int32_t { Mesh };

    res::String id;
    std::uint32_t unused4;
    Kind kind;
    res::Ptr<SMesh> data;

    /// Null for the other kinds, which build nothing.
    SMesh* getMesh() const { return kind == Kind::Mesh ? data.get() : nullptr; }
};
static_assert(sizeof(SGeometry) == 16);

struct SSkin {
    static constexpr std::uint32_t MaxInfluences = 4;

    std::uint32_t unused0;
    res::Ptr<StoredMatrix> inverseBindMatrices;
    std::array<std::uint32_t, 2> unused8;
    StoredMatrix bindShapeMatrix;
    std::array<std::uint32_t, 8> unused80;
    res::String sourceUrl;
    res::vector<res::String> joints;  ///< Scope ids.
    std::uint32_t unused124;
    /// For each vertex four joint bytes, then influenceCount weights. The first weight of 0 ends them.
    res::Ptr<std::byte> influences;
    std::array<std::uint32_t, 2> unused132;
    std::int32_t hasJointBoxes;
    res::Ptr<core::aabbox3df> jointBoxes;
    res::CountedPtr<video::IBuffer> influenceBuffer;
    std::uint8_t influenceCount;
    std::array<std::uint8_t, 3> unused153;

    std::uint32_t getInfluenceStride() const { return MaxInfluences + influenceCount * std::uint32_t{sizeof(float)}; }
};
static_assert(sizeof(SSkin) == 156 && offsetof(SSkin, sourceUrl) == 112 && offsetof(SSkin, influenceBuffer) == 148);

struct SMorph {
    enum class Method : std::int32_t { Normalized, Relative };

    res::String sourceUrl;
    Method method;
    std::array<std::uint32_t, 2> unused8;
    res::vector<res::RuntimePtr<SGeometry>> targets;  ///< Stored as indices.
    std::uint32_t unused24;
    res::Ptr<float> weights;
};
static_assert(sizeof(SMorph) == 32);

struct SController {
    enum class Kind : std::int32_t { Skin, Morph };

    Kind kind;
    res::String id;
    res::Ptr<void> data;

    // Null for a controller of another kind.
    SSkin* getSkin() const { return kind == Kind::Skin ? data.as<SSkin>().get() : nullptr; }
    SMorph* getMorph() const { return kind == Kind::Morph ? data.as<SMorph>().get() : nullptr; }
};
static_assert(sizeof(SController) == 12);

}  // namespace kelvor::collada
