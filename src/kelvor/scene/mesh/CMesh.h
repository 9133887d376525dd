#pragma once

#include "kelvor/scene/mesh/TMeshBufferList.h"

namespace kelvor::scene {

/// A static mesh. A new one has no references; hand it straight to an intrusive_ptr.
class CMesh : public TMeshBufferList<IMesh> {
public:
    CMesh() : TMeshBufferList(0) {}

    /// Ignores a null buffer. The box stays as it is, here and in clear.
    void addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                       const boost::intrusive_ptr<video::CMaterial>& material = nullptr,
                       const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap = nullptr);
    void clear() { m_buffers.clear(); }
    void recalculateBoundingBox();

    boost::intrusive_ptr<IMesh> clone() const override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

private:
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
};

}  // namespace kelvor::scene
