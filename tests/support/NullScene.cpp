/*
 * Builds a scene on the null driver that tests fill with nodes, cameras and materials, then step
 * one frame at a time.
 */
#include "support/NullScene.h"

#include "kelvor/device/createDevice.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/IShaderManager.h"

namespace support {

using namespace kelvor;

// Each initializer reads a member set before it, so the header must keep declaring device, driver,
// manager and root in this order.
NullScene::NullScene()
    : device(createDevice(video::E_DRIVER_TYPE::Null, {Width, Height})),
      driver(device->getVideoDriver()),
      manager(device->getSceneManager()),
      root(manager->getRootSceneNode()) {}

scene::ICameraSceneNode* NullScene::addCamera(const core::vector3df& position, const core::vector3df& target) {
    auto* camera = static_cast<scene::ICameraSceneNode*>(manager->addSceneNode("camera"));
    camera->setPosition(position);
    camera->setTarget(target);
    // Position and target are set by now, so both updates work from the new values.
    camera->updateAbsolutePosition();
    camera->recalculateMatrices();
    return camera;
}

boost::intrusive_ptr<video::CMaterial> NullScene::makeMaterial(const char* name, bool blends) {
    video::detail::renderpass::SRenderState state;
    state.BlendEnable = blends;
    video::CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
    renderers.beginMaterialRenderer(name, true);
    renderers.beginTechnique("default", true);
    renderers.addRenderPass(driver->getShaderManager()->createShader(name, "", "", "", ""), state);
    renderers.endTechnique(true);
    // The value that ends the renderer is the key that looks it up, so the material can only be
    // allocated last.
    return video::CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
}

void NullScene::runFrame() {
    manager->update(16);
    manager->drawAll();
}

}  // namespace support
