/*
 * Supplies a batch mesh with materials from a scene file, through a loader that lives only as long
 * as loadBatchMesh runs.
 */
#include "kelvor/collada/BatchMeshMaterials.h"

#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/video/material/CMaterial.h"

namespace kelvor::collada {

CBatchMeshMaterials::CBatchMeshMaterials(video::IVideoDriver* driver, CRootSceneNode* root, CColladaFactory* factory)
    : m_driver(driver), m_root(root), m_factory(factory ? factory : &CColladaDatabase::DefaultFactory) {}

bool CBatchMeshMaterials::open(io::IReadFile* materials) {
    // Assigning swaps the new handle in, so opening again replaces the earlier file. A failed load
    // leaves no file, and the result is false.
    m_database = CColladaDatabase(CResFileManager::of(m_driver), materials, m_factory);
    return m_database.getFile() != nullptr;
}

boost::intrusive_ptr<video::CMaterial> CBatchMeshMaterials::getMaterial(std::uint16_t index) {
    return m_database.constructMaterial(m_driver, index, m_root);
}

bool loadBatchMesh(scene::CBatchMesh& mesh, io::IReadFile* file, video::IVideoDriver* driver, io::IFileSystem*,
                   CRootSceneNode* root, CColladaFactory* factory) {
    CBatchMeshMaterials materials(driver, root, factory);
    return mesh.load(file, driver, materials);
}

}  // namespace kelvor::collada
