/*
 * Builds the shadow volume material in two steps, scene file then effect renderer, and stops with
 * null at the first that fails, so a material is allocated only for an existing renderer.
 */
#include "kelvor/collada/material/ShadowMaterial.h"

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"

namespace kelvor::collada {

boost::intrusive_ptr<video::CMaterial> loadShadowMaterial(video::IVideoDriver* driver) {
    const CColladaDatabase database(CResFileManager::of(driver), "ShadowVolume.zozi");
    if (!database) return nullptr;
    const auto renderer = database.constructEffect(driver, "ShadowVolume", nullptr);
    return renderer ? video::CMaterial::allocate(renderer) : nullptr;
}

}  // namespace kelvor::collada
