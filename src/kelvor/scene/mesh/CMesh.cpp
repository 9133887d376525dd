/*
 * Collects the buffers of a static mesh and measures the box around them when asked.
 */
#include "kelvor/scene/mesh/CMesh.h"

namespace kelvor::scene {

void CMesh::addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
                          const boost::intrusive_ptr<video::CMaterial>& material,
                          const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) {
    if (buffer) m_buffers.push_back({buffer, material, attributeMap});
}

void CMesh::recalculateBoundingBox() {
    m_box.reset({0, 0, 0});
    for (std::size_t i = 0; i < m_buffers.size(); ++i) {
        const core::aabbox3df box = m_buffers[i].buffer->computeBoundingBox();
        // The first box replaces the origin point set above, which remains only when there are no
        // buffers.
        if (i == 0)
            m_box = box;
        else
            m_box.addInternalBox(box);
    }
}

boost::intrusive_ptr<IMesh> CMesh::clone() const {
    auto copy = makeRef<CMesh>();
    // Copies pointers, so both meshes share their buffers.
    copy->m_buffers = m_buffers;
    copy->m_box = m_box;
    return copy;
}

}  // namespace kelvor::scene
