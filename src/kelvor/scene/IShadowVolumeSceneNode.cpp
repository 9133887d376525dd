#include "kelvor/scene/IShadowVolumeSceneNode.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"

namespace kelvor::scene {

boost::intrusive_ptr<video::CMaterial> IShadowVolumeSceneNode::Material;

void IShadowVolumeSceneNode::setupMaterials(video::IVideoDriver* driver) {
    if (!Material && LoadMaterial && driver) {
        Material = LoadMaterial(driver);
        if (Material && Material->getMaterialRenderer()) {
            const video::CMaterialRenderer& renderer = *Material->getMaterialRenderer();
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
