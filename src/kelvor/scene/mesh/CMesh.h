#pragma once

#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <vector>

namespace kelvor::scene {

/// A static mesh. A new one has no references; hand it straight to an intrusive_ptr.
class CMesh : public IMesh {
public:
    CMesh() : IMesh(0) {}

    /// Ignores a null buffer. The box stays as it is, here and in clear.
    void addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                       const boost::intrusive_ptr<video::CMaterial>& material = nullptr,
                       const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap = nullptr);
    void clear() { m_buffers.clear(); }
    void recalculateBoundingBox();

    boost::intrusive_ptr<IMesh> clone() const override;
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_buffers.size()); }
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t index) const override;
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

private:
    struct SBuffer {
        boost::intrusive_ptr<CMeshBuffer> buffer;
        boost::intrusive_ptr<video::CMaterial> material;
        boost::intrusive_ptr<video::CMaterialVertexAttributeMap> attributeMap;
    };

    std::vector<SBuffer> m_buffers;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

}  // namespace kelvor::scene
