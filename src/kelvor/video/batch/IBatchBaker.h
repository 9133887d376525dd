#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/video/buffer/CVertexAttributeMap.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace kelvor::scene {
class CAppendMeshBuffer;
}

namespace kelvor::video {

class CMaterial;
class IVideoDriver;
struct CPrimitiveStream;

/// One draw on its way into a batch.
struct SBakeSource {
    const CVertexStreams& streams;
    const CPrimitiveStream& primitives;
    const VertexAttributeTable& attributes;
    const CMaterial& material;
    std::uint8_t technique;
    std::uint32_t vertexStart;
    std::uint32_t vertexEnd;
    std::uint32_t firstPrimitive;
    std::uint32_t endPrimitive;
};

/// The place in a batch where it goes.
struct SBakeDestination {
    const CVertexStreams& streams;
    const CPrimitiveStream& primitives;
    const VertexAttributeTable& attributes;
    std::uint32_t firstVertex;
    std::uint32_t firstTriangle;
};

/// Merges draws that share a shader: it knows the vertex layout of their batch, and owns the material that draws it.
class IBatchBaker : public IReferenceCounted {
public:
    /// Position, the first eight texture-coordinate sets, Normal, Color0, the tangents and the binormals.
    static constexpr std::uint32_t BakedAttributes = VertexMask::Position | 0xFF * VertexMask::TexCoord0 |
                                                     VertexMask::Normal | VertexMask::Color0 |
                                                     0xFF * attributeBit(E_VERTEX_ATTRIBUTE::Tangent0);

    /// Writes the masked attributes, moved by the driver's world transform, and the triangles' 16-bit indices.
    virtual void bake(const SBakeSource& source, const SBakeDestination& destination, const IVideoDriver& driver,
                      std::uint32_t attributeMask = VertexMask::All) const = 0;

    /// The batch's material, set up to look like that technique of the given one; null when it cannot be made.
    virtual boost::intrusive_ptr<CMaterial> getBatchMaterial(const CMaterial& material,
                                                             std::uint8_t technique) const = 0;

    /// Which stream of a configured append buffer feeds which input of the shader.
    virtual const boost::intrusive_ptr<CVertexAttributeMap>* getVertexAttributeMap() const = 0;

    /// Empties the buffer and gives it the batch's vertex layout.
    virtual void configureAppendBuffer(scene::CAppendMeshBuffer& buffer) const = 0;

    /// Whether a draw with this material would look the same with the present batch material.
    virtual bool isCompatible(const CMaterial* material, std::uint8_t technique) const = 0;
};

}  // namespace kelvor::video
