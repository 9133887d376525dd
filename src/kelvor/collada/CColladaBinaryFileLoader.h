#pragma once

#include "kelvor/scene/mesh/IMeshLoader.h"

namespace kelvor::io {
class IFileSystem;
}

namespace kelvor::scene {
class CSceneManager;
class ISceneNode;
}  // namespace kelvor::scene

namespace kelvor::collada {

/// Opens binary scene files (".zozi") for CSceneManager::getMesh. Such a file holds a scene, not a mesh: its scene,
/// with its animator, goes under the manager's root node, and the manager is told that no mesh was loaded.
class CColladaBinaryFileLoader : public scene::IMeshLoader {
public:
    /// Neither the manager nor the file system is held; both must outlive the loader.
    CColladaBinaryFileLoader(scene::CSceneManager* sceneManager, io::IFileSystem* fileSystem);

    /// True when ".zozi" occurs anywhere in the name.
    bool isALoadableFileExtension(const char* fileName) const override;
    /// Always null.
    boost::intrusive_ptr<scene::IAnimatedMesh> createMesh(io::IReadFile* file) override;
    /// Always null.
    virtual scene::ISceneNode* createScene(io::IReadFile* file);

private:
    scene::CSceneManager* m_sceneManager;
    io::IFileSystem* m_fileSystem;
};

/// Makes every scene manager made from now on open binary scene files. The device calls this before it makes its
/// manager; anything that makes a manager without a device calls this first.
void installSceneManagerHooks();

}  // namespace kelvor::collada
