#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/math/aabbox3d.h"

#include <cstdint>

namespace kelvor::video {
class CMaterial;
class CMaterialVertexAttributeMap;
}  // namespace kelvor::video

namespace kelvor::scene {

class CMeshBuffer;

/// Geometry to draw: mesh buffers in order, each with its material. An index out of range gives null or is ignored.
class IMesh : public IReferenceCounted {
public:
    /// A mesh of the same kind that shares the buffers and materials.
    virtual boost::intrusive_ptr<IMesh> clone() const = 0;
    virtual std::uint32_t getMeshBufferCount() const = 0;
    virtual boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t index) const = 0;
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const = 0;
    virtual boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t index) const = 0;
    virtual void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                             const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) = 0;
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    virtual void setBoundingBox(const core::aabbox3df& box) = 0;
    virtual const void* getUserProperty() const { return nullptr; }

protected:
    IMesh() = default;
    explicit IMesh(std::int32_t initialCount) : IReferenceCounted(initialCount) {}
};

}  // namespace kelvor::scene
