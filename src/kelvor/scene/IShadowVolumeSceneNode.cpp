/*
 * Lets the shadow volumes of one driver share a material by counting its users. The first setup
 * loads it through LoadMaterial, fits its stencil reference to the driver's buffer and notes the
 * technique ids of the passes; the last release drops it. Each setup that returned non-null needs
 * exactly one matching release.
 */
#include "kelvor/scene/IShadowVolumeSceneNode.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/ShadowVolumeMaterial.h"

namespace kelvor::scene {

void IShadowVolumeSceneNode::adaptToStencilBits(video::CMaterialRenderer& renderer, std::uint8_t bits) {
    if (bits == 0 || bits == 8) return;
    // The largest value with the top bit clear, which leaves room to count both up and down: 4
    // bits give 7, 6 bits give 31.
    const auto reference = static_cast<std::uint8_t>((1u << (bits - 1)) - 1);
    for (std::uint8_t technique = 0; technique < renderer.getTechniqueCount(); ++technique) {
        if (renderer.getTechnique(technique).Passes.empty()) continue;
        video::detail::renderpass::SRenderState state = renderer.getPass(technique, 0).RenderState;
        state.StencilFuncRef = reference;
        renderer.setRenderState(technique, 0, state);
    }
}

std::shared_ptr<video::SShadowVolumeMaterial> IShadowVolumeSceneNode::setupMaterials(video::IVideoDriver* driver) {
    if (!driver) return nullptr;
    std::shared_ptr<video::SShadowVolumeMaterial> shared = driver->getShadowVolumeMaterial();
    if (!shared->material && LoadMaterial) {
        shared->material = LoadMaterial(driver);
        if (shared->material && shared->material->getMaterialRenderer()) {
            video::CMaterialRenderer& renderer = *shared->material->getMaterialRenderer();
            adaptToStencilBits(renderer, driver->getStencilBits());
            shared->zPass = {renderer.getTechniqueID("DepthPassFirstPass"),
                             renderer.getTechniqueID("DepthPassSecondPass")};
            shared->zFail = {renderer.getTechniqueID("DepthFailFirstPass"),
                             renderer.getTechniqueID("DepthFailSecondPass")};
            shared->draw = renderer.getTechniqueID("DrawShadowZone");
        }
    }
    // Counted even when loading gave no material; the next setup then tries to load again.
    ++shared->users;
    return shared;
}

void IShadowVolumeSceneNode::unSetupMaterials(video::SShadowVolumeMaterial& shared) {
    if (shared.users > 0 && --shared.users == 0) shared.material = nullptr;
}

}  // namespace kelvor::scene
