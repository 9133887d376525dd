// The factory's operations for nodes and meshes.

#include "kelvor/collada/CColladaFactory.h"

#include "kelvor/collada/mesh/CMesh.h"
#include "kelvor/collada/mesh/CMorphingMesh.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CBillboardSceneNode.h"
#include "kelvor/collada/node/CCameraSceneNode.h"
#include "kelvor/collada/node/CLightSceneNode.h"
#include "kelvor/collada/node/CMeshSceneNode.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/CSkinnedMeshSceneNode.h"

namespace kelvor::collada {

using Factory = CColladaFactory;

// Makes an empty root; constructVisualScene names it and fills it.
Factory::Ref<CRootSceneNode> Factory::createScene(Database database) {
    return makeRef<CRootSceneNode>(database);
}

// Instances, children and transform are added afterwards by constructNode, so a replacement for
// this function needs to return only the bare node.
Factory::Ref<scene::ISceneNode> Factory::createNode(Database database, SNode* node) {
    return makeRef<CSceneNode>(database, node);
}

Factory::Ref<scene::ISceneNode> Factory::createBillboard(Database database, SNode* node) {
    return makeRef<CBillboardSceneNode>(database, node);
}

Factory::Ref<CCameraSceneNode> Factory::createCameraNode(Database database, SCamera* camera) {
    return makeRef<CCameraSceneNode>(database, camera);
}

Factory::Ref<CLightSceneNode> Factory::createLight(Database database, SLight* light) {
    return makeRef<CLightSceneNode>(database, light);
}

// The node starts at the origin, unrotated and at scale 1, because the transform belongs to the
// parent that constructNode builds from the record. Database and user data aren't used here.
Factory::Ref<scene::ISceneNode> Factory::createMeshNode(Database, const Ref<IMesh>& mesh, void*) {
    return makeRef<CMeshSceneNode>(mesh, nullptr, -1, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
                                   core::vector3df(1, 1, 1));
}

// The buffer settings and the sharing choice are asked for per geometry. C++ doesn't fix the order
// in which these arguments are evaluated, so the three calls must not depend on one another.
Factory::Ref<IMesh> Factory::createGeometry(Database database, Driver driver, SGeometry* geometry) {
    return makeRef<CMesh>(database, driver, geometry, getVertexBufferConfig(database, geometry),
                          getIndexBufferConfig(database, geometry), isSharingMeshBuffers(database, geometry));
}

// Starts with the same neutral transform as createMeshNode; only the node class differs.
Factory::Ref<scene::ISceneNode> Factory::createSkinNode(Database, const Ref<IMesh>& mesh, void*) {
    return makeRef<CSkinnedMeshSceneNode>(mesh, nullptr, -1, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
                                          core::vector3df(1, 1, 1));
}

// Passes the root, which may be null, to the mesh. Attaching the finished skin to the root is done
// by constructSkin.
Factory::Ref<CSkinnedMesh> Factory::createSkin(Database database, Driver driver, SController* controller,
                                               CRootSceneNode* root) {
    return makeRef<CSkinnedMesh>(database, driver, controller, root);
}

// As with skins, registration with the root is left to the caller, constructMorph.
Factory::Ref<CMorphingMesh> Factory::createMorph(Database database, Driver driver, SController* controller,
                                                 CRootSceneNode* root) {
    return makeRef<CMorphingMesh>(database, driver, controller, root);
}

}  // namespace kelvor::collada
