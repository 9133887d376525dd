#include "kelvor/scene/IShadowVolumeSceneNode.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"

namespace kelvor::scene {

boost::intrusive_ptr<video::CMaterial> IShadowVolumeSceneNode::Material;

void IShadowVolumeSceneNode::adaptToStencilBits(video::CMaterialRenderer& renderer, std::uint8_t bits) {
    if (bits == 0 || bits == 8) return;
    const auto reference = static_cast<std::uint8_t>((1u << (bits - 1)) - 1);
    for (std::uint8_t technique = 0; technique < renderer.getTechniqueCount(); ++technique) {
        if (renderer.getTechnique(technique).Passes.empty()) continue;
        video::detail::renderpass::SRenderState state = renderer.getPass(technique, 0).RenderState;
        state.StencilFuncRef = reference;
        renderer.setRenderState(technique, 0, state);
    }
}

void IShadowVolumeSceneNode::setupMaterials(video::IVideoDriver* driver) {
    if (!Material && LoadMaterial && driver) {
        Material = LoadMaterial(driver);
        if (Material && Material->getMaterialRenderer()) {
            video::CMaterialRenderer& renderer = *Material->getMaterialRenderer();
            adaptToStencilBits(renderer, driver->getStencilBits());
            TechniqueZPass = {renderer.getTechniqueID("DepthPassFirstPass"),
                              renderer.getTechniqueID("DepthPassSecondPass")};
            TechniqueZFail = {renderer.getTechniqueID("DepthFailFirstPass"),
                              renderer.getTechniqueID("DepthFailSecondPass")};
            TechniqueDraw = renderer.getTechniqueID("DrawShadowZone");
        }
    }
    ++MaterialCount;
}

void IShadowVolumeSceneNode::unSetupMaterials() {
    if (MaterialCount > 0 && --MaterialCount == 0) Material = nullptr;
}

}  // namespace kelvor::scene
