// The default behaviour of each operation. Effects and materials are in material/.

#include "kelvor/collada/CColladaFactory.h"

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/scene/CLightSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/StoredMesh.h"

#include <cstring>

namespace kelvor::collada {

// The file name is ignored, so effects with the same id in two files get the same name. A null id
// gives an empty string, since a std::string must not be built from null.
std::string CColladaFactory::getEffectName(Database, const char* effectId, const char*) {
    return effectId ? effectId : "";
}

CColladaFactory::Ref<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(Database, Driver, SEffect*,
                                                                                       CRootSceneNode*) {
    return nullptr;
}

// Value-initialised, and neither argument is read, so every geometry gets the same configuration
// unless a derived factory overrides this.
SBufferConfig CColladaFactory::getVertexBufferConfig(Database, SGeometry*) {
    return {};
}
SBufferConfig CColladaFactory::getIndexBufferConfig(Database, SGeometry*) {
    return {};
}

// Light nodes outside the scene being built are found among all of the scene manager's.

namespace {

// Gives null when the database has no manager, the manager has no scene manager, or the URL is
// null. The result is a plain pointer with no reference added for the caller.
scene::CLightSceneNode* findExternalLight(const CColladaDatabase& database, const char* url) {
    CResFileManager* files = database.getResFileManager();
    scene::CSceneManager* scenes = files ? files->getSceneManager() : nullptr;
    if (!url || !scenes) return nullptr;
    // Only the part after the first '#' is looked up: "lamps.bdae#key" and "#key" both search for
    // "key", and "key" is used whole. The file part therefore does not narrow the search.
    const char* hash = std::strchr(url, '#');
    scene::ISceneNode* node = scenes->getSceneNodeFromUID(hash ? hash + 1 : url);
    // The type is tested before the cast because a UID can belong to a node of another kind, which
    // gives null here.
    return node && node->getType() == scene::E_SCENE_NODE_TYPE::Light ? static_cast<scene::CLightSceneNode*>(node)
                                                                      : nullptr;
}

}  // namespace

// Material, parameter and index play no part, so this and the renderer overload give the same
// light for the same URL.
scene::CLightSceneNode* CColladaFactory::getExternalLightSceneNode(Database database,
                                                                   const Ref<const video::CMaterial>&, std::uint16_t,
                                                                   std::uint32_t, const char* url) {
    return findExternalLight(database, url);
}

scene::CLightSceneNode* CColladaFactory::getExternalLightSceneNode(Database database,
                                                                   const Ref<const video::CMaterialRenderer>&,
                                                                   std::uint16_t, std::uint32_t, const char* url) {
    return findExternalLight(database, url);
}

}  // namespace kelvor::collada
