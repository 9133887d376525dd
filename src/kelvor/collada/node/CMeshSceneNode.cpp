/*
 * Draws a mesh one buffer at a time, in two phases. onRegisterSceneNode has the mesh prepare each
 * buffer and enters those that need their own draw with the scene manager, under the buffer's
 * index plus one. render gets that number back, turns it into an index again, lets the mesh
 * prepare the buffer for drawing if needed, and draws it. Number zero is left over for a call that
 * only sets the transformation. A node without a mesh answers queries with empty values and draws
 * nothing.
 */
#include "kelvor/collada/node/CMeshSceneNode.h"

#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CSkinnedMeshSceneNode.h"

#include "kelvor/collada/records/SCollada.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

namespace kelvor::collada {

namespace {
using Result = video::E_DRIVER_ALLOCATION_RESULT;
}

CMeshSceneNode::CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, SNode* record, std::int32_t id,
                               const core::vector3df& position, const core::quaternion& rotation,
                               const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), m_record(record), m_mesh(mesh) {
    setAutomaticCulling(scene::E_CULLING_TYPE::FrustumBox);
    animateEveryFrame();  // The mesh's own animation.
}

// The record's id wins over the mesh's. The text belongs to the record or the mesh, so it must not
// be kept longer than they live.
const char* CMeshSceneNode::getUID() const {
    if (m_record) return m_record->id.c_str();
    return m_mesh ? m_mesh->getId() : "";
}

const core::aabbox3df& CMeshSceneNode::getBoundingBox() const {
    // Static because the method returns a reference, which must outlive the call.
    static const core::aabbox3df none{{0, 0, 0}, {0, 0, 0}};
    return m_mesh ? m_mesh->getBoundingBox() : none;
}

boost::intrusive_ptr<video::CMaterial> CMeshSceneNode::getMaterial(std::uint32_t index) const {
    return m_mesh ? m_mesh->getMaterial(index) : nullptr;
}

std::uint32_t CMeshSceneNode::getMaterialCount() const {
    return m_mesh ? m_mesh->getMeshBufferCount() : 0;
}

std::int32_t CMeshSceneNode::getRenderVertexCount(scene::RenderData data) const {
    // data counts from one: 3 asks for buffer 2, while 0 names no buffer and gives -1.
    const auto buffer = m_mesh && data ? m_mesh->getMeshBuffer(static_cast<std::uint32_t>(data - 1)) : nullptr;
    return buffer ? static_cast<std::int32_t>(buffer->getPrimitiveStream().getVertexCount()) : -1;
}

void CMeshSceneNode::onAnimate(std::uint32_t timeMs) {
    // A hidden node leaves its mesh unanimated too, so the mesh keeps its last pose until the node
    // shows again.
    if (!isVisible()) return;
    IMeshSceneNode::onAnimate(timeMs);
    if (m_mesh) m_mesh->onAnimate(timeMs);
}

bool CMeshSceneNode::onRegisterSceneNode() {
    scene::CSceneManager* scenes = getSceneManager();
    video::IVideoDriver* driver = scenes ? scenes->getVideoDriver() : nullptr;
    if (!m_mesh || !driver) return true;
    for (std::uint32_t i = 0; i < m_mesh->getMeshBufferCount(); ++i) {
        if (!m_mesh->getMeshBuffer(i)) continue;
        const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(i);
        const std::uint32_t result =
            m_mesh->onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP::Registration, driver, i);
        // An unavailable buffer is entered as well, because render asks the mesh for it once more
        // in the drawing step.
        if (result == resultCode(Result::Allocated) || result == resultCode(Result::Unavailable)) {
            // The scene manager sorts a blending material among the transparent entries.
            scenes->registerNodeForRendering(this, material, i + 1, scene::E_SCENE_NODE_RENDER_PASS::Automatic);
            if (isShadowCaster()) {
                // A second entry under the same number, so render draws the buffer again in the
                // shadow pass.
                scenes->registerNodeForRendering(this, material, i + 1, scene::E_SCENE_NODE_RENDER_PASS::ShadowCaster);
            }
        } else if (result == resultCode(Result::InBatch)) {
            (void)m_mesh->getBoundingBox();
        }
    }
    return true;
}

void CMeshSceneNode::render(scene::RenderData data) {
    scene::CSceneManager* scenes = getSceneManager();
    video::IVideoDriver* driver = scenes ? scenes->getVideoDriver() : nullptr;
    if (!m_mesh || !driver) return;
    // Set before data is checked, so that a call with zero still passes the transformation on.
    m_mesh->setTransform(driver, getAbsoluteTransformation());
    if (!data) return;
    const auto index = static_cast<std::uint32_t>(data - 1);
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = m_mesh->getMeshBuffer(index);
    if (!buffer) return;
    bool release = false;
    if (!m_mesh->isSelfPrepared(index)) {
        const std::uint32_t result = m_mesh->onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP::Drawing, driver, index);
        // Only an allocation made by this call is given back below, after the draw that reads it.
        release = (result & resultCode(Result::Allocated)) != 0;
    }
    const boost::intrusive_ptr<video::CMaterial> material = m_mesh->getMaterial(index);
    driver->setMaterial(material, m_mesh->getMaterialVertexAttributeMap(index));
    driver->drawMeshBuffer(buffer);
    if (release) m_mesh->releaseProcessBuffer(driver, index);
}

void CSkinnedMeshSceneNode::setIsSkinningEnabled(bool enabled) {
    // The cast gives null for a missing mesh or one of another kind, and the call then does
    // nothing.
    if (auto* skinned = dynamic_cast<ISkinnedMesh*>(getAssetMesh().get())) skinned->setIsSkinningEnabled(enabled);
}

}  // namespace kelvor::collada
