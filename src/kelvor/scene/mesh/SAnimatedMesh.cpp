/*
 * Answers for a frame animation by passing buffer and material calls to the first frame, while
 * getMesh picks a frame by number. The box is stored apart from the frames, so it follows them
 * only when recalculated. Without frames, the queries give zero or null and setMaterial does
 * nothing.
 */
#include "kelvor/scene/mesh/SAnimatedMesh.h"

#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

namespace kelvor::scene {

SAnimatedMesh::SAnimatedMesh(const boost::intrusive_ptr<IMesh>& firstFrame, E_ANIMATED_MESH_TYPE type)
    : IAnimatedMesh(0), m_type(type) {
    addFrame(firstFrame);
    recalculateBoundingBox();
}

void SAnimatedMesh::addFrame(const boost::intrusive_ptr<IMesh>& mesh) {
    if (mesh) m_frames.push_back(mesh);
}

void SAnimatedMesh::recalculateBoundingBox() {
    // Starting from the first frame's box keeps the origin out of the union: frames spanning x 2
    // to 3 and 4 to 6 give 2 to 6.
    m_box = m_frames.empty() ? core::aabbox3df(core::vector3df(0, 0, 0)) : m_frames.front()->getBoundingBox();
    for (const auto& frame : m_frames) m_box.addInternalBox(frame->getBoundingBox());
}

boost::intrusive_ptr<IMesh> SAnimatedMesh::getMesh(std::int32_t frame, std::int32_t, std::int32_t, std::int32_t) const {
    // A negative frame becomes a huge unsigned value, so -1 fails the same range check as a number
    // past the end.
    const auto index = static_cast<std::size_t>(frame);
    return index < m_frames.size() ? m_frames[index] : nullptr;
}

boost::intrusive_ptr<IMesh> SAnimatedMesh::clone() const {
    // Null adds no frame. The list is new but the frames are shared, so setMaterial on either mesh
    // shows in both.
    auto copy = makeRef<SAnimatedMesh>(nullptr, m_type);
    copy->m_box = m_box;
    copy->m_frames = m_frames;
    return copy;
}

std::uint32_t SAnimatedMesh::getMeshBufferCount() const {
    return m_frames.empty() ? 0 : m_frames.front()->getMeshBufferCount();
}

boost::intrusive_ptr<CMeshBuffer> SAnimatedMesh::getMeshBuffer(std::uint32_t index) const {
    return m_frames.empty() ? nullptr : m_frames.front()->getMeshBuffer(index);
}

boost::intrusive_ptr<video::CMaterial> SAnimatedMesh::getMaterial(std::uint32_t index) const {
    return m_frames.empty() ? nullptr : m_frames.front()->getMaterial(index);
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> SAnimatedMesh::getMaterialVertexAttributeMap(
    std::uint32_t index) const {
    return m_frames.empty() ? nullptr : m_frames.front()->getMaterialVertexAttributeMap(index);
}

void SAnimatedMesh::setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                                const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) {
    if (!m_frames.empty()) m_frames.front()->setMaterial(index, material, attributeMap);
}

}  // namespace kelvor::scene
