/*
 * Registers a mesh node in the passes its materials call for, then draws in each pass the buffers
 * that belong there. Registration only settles the passes; render walks the buffers again and asks
 * isDrawnInCurrentPass about each, so both must sort materials alike, with a null material counted
 * as solid. The free functions take a mesh that may be null, which keeps the null checks out of
 * the node's getters.
 */
#include "kelvor/scene/stock/CMeshSceneNode.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/mesh/IAnimatedMesh.h"
#include "kelvor/scene/mesh/IMeshCache.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

namespace kelvor::scene {

using Pass = E_SCENE_NODE_RENDER_PASS;

// A node outside a scene has no manager and is skipped. With both flags set the node is registered
// twice, and isDrawnInCurrentPass then splits its buffers between the two passes.
void registerByMaterials(ISceneNode& node, const SMaterialPasses& passes, bool castsShadows) {
    CSceneManager* manager = node.getSceneManager();
    if (!manager) return;
    if (passes.solid) manager->registerNodeForRendering(&node, Pass::Solid);
    if (passes.transparent) manager->registerNodeForRendering(&node, Pass::Transparent);
    if (castsShadows) manager->registerNodeForRendering(&node, Pass::ShadowCaster);
}

bool isDrawnInCurrentPass(const CSceneManager& manager, const video::CMaterial* material) {
    if (manager.isTransparentAsSolid()) return true;
    // Both sides are booleans: a blending material matches the transparent pass, and a solid or
    // null one matches every other pass, the shadow pass included.
    const bool transparentPass = manager.getSceneNodeRenderPass() == Pass::Transparent;
    return transparentPass == (material && material->isTransparent());
}

CMeshSceneNode::CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, std::int32_t id,
                               const core::vector3df& position, const core::quaternion& rotation,
                               const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale), m_mesh(mesh) {
    setAutomaticCulling(E_CULLING_TYPE::FrustumBox);
}

bool CMeshSceneNode::onRegisterSceneNode() {
    if (!m_mesh) return true;
    SMaterialPasses passes;
    // The loop stops early once both passes are found, since further materials could add nothing.
    for (std::uint32_t i = 0; i < m_mesh->getMeshBufferCount() && !(passes.solid && passes.transparent); ++i) {
        const auto material = m_mesh->getMaterial(i);
        (material && material->isTransparent() ? passes.transparent : passes.solid) = true;
    }
    registerByMaterials(*this, passes, isShadowCaster());
    return true;
}

void CMeshSceneNode::render(RenderData) {
    video::IVideoDriver* driver = getCurrentDriver();
    if (!m_mesh || !driver) return;
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, getAbsoluteTransformation());
    for (std::uint32_t i = 0; i < m_mesh->getMeshBufferCount(); ++i) {
        const auto buffer = m_mesh->getMeshBuffer(i);
        if (!buffer) continue;
        const auto material = m_mesh->getMaterial(i);
        if (!isDrawnInCurrentPass(*getSceneManager(), material.get())) continue;
        driver->setMaterial(material, m_mesh->getMaterialVertexAttributeMap(i));
        driver->drawMeshBuffer(buffer);
    }
}

const core::aabbox3df& CMeshSceneNode::getBoundingBox() const {
    return meshBoundingBox(m_mesh.get());
}

boost::intrusive_ptr<video::CMaterial> CMeshSceneNode::getMaterial(std::uint32_t index) const {
    return meshMaterial(m_mesh.get(), index);
}

std::uint32_t CMeshSceneNode::getMaterialCount() const {
    return meshMaterialCount(m_mesh.get());
}

const core::aabbox3df& meshBoundingBox(const IMesh* mesh) {
    // Static because the function returns a reference, which must outlive the call.
    static const core::aabbox3df none{{0, 0, 0}, {0, 0, 0}};
    return mesh ? mesh->getBoundingBox() : none;
}

boost::intrusive_ptr<video::CMaterial> meshMaterial(const IMesh* mesh, std::uint32_t index) {
    return mesh && index < mesh->getMeshBufferCount() ? mesh->getMaterial(index) : nullptr;
}

std::uint32_t meshMaterialCount(const IMesh* mesh) {
    return mesh ? mesh->getMeshBufferCount() : 0;
}

boost::intrusive_ptr<ISceneNode> CMeshSceneNode::clone() const {
    auto copy =
        makeRef<CMeshSceneNode>(m_mesh ? m_mesh->clone() : nullptr, getID(), getPosition(), getRotation(), getScale());
    copy->cloneMembers(*this);
    return copy;
}

namespace {
const char* cachedName(const CSceneManager* manager, const IMesh* mesh) {
    // A mesh for which the cache gives no name comes out as an empty string, so callers can
    // compare and store the result without a null check.
    const char* name = manager && mesh ? manager->getMeshCache()->getMeshFilename(mesh) : nullptr;
    return name ? name : "";
}
}  // namespace

void CMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IMeshSceneNode::serializeAttributes(out, options);
    out->addString("Mesh", cachedName(getSceneManager(), m_mesh.get()));
}

void CMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    const std::string name = in->getString("Mesh");
    // An unchanged name keeps the mesh in place, so changes made to it outlive the read, and a
    // mesh that fails to load leaves the old one. Of a loaded animated mesh the node takes only
    // mesh 0.
    if (!name.empty() && getSceneManager() && name != cachedName(getSceneManager(), m_mesh.get()))
        if (const auto loaded = getSceneManager()->getMesh(name.c_str())) m_mesh = loaded->getMesh(0);
    IMeshSceneNode::deserializeAttributes(in, options);
}

}  // namespace kelvor::scene
