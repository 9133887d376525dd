#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/scene/mesh/CBatchMesh.h"

namespace kelvor::io {
class IFileSystem;
}

namespace kelvor::collada {

class CColladaFactory;
class CRootSceneNode;

/// The materials of a batch file, from the scene file that it holds, by their index there.
class CBatchMeshMaterials final : public scene::IBatchMaterialLoader {
public:
    /// Null factory: the default one. The root, which may be null, is that of the scene the batches join.
    CBatchMeshMaterials(video::IVideoDriver* driver, CRootSceneNode* root, CColladaFactory* factory);

    bool open(io::IReadFile* materials) override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint16_t index) override;

private:
    video::IVideoDriver* m_driver;
    CRootSceneNode* m_root;
    CColladaFactory* m_factory;
    CColladaDatabase m_database;
};

/// Reads a batch file into an empty mesh, its materials from its member "materials.zozi". The file system is not
/// needed.
bool loadBatchMesh(scene::CBatchMesh& mesh, io::IReadFile* file, video::IVideoDriver* driver,
                   io::IFileSystem* fileSystem, CRootSceneNode* root, CColladaFactory* factory);

}  // namespace kelvor::collada
