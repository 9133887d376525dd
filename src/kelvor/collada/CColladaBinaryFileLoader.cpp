/*
 * Turns a binary scene file into nodes under the scene manager's root, and registers a loader that
 * does so with each new manager.
 */
#include "kelvor/collada/CColladaBinaryFileLoader.h"

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

#include <cstring>

namespace kelvor::collada {

CColladaBinaryFileLoader::CColladaBinaryFileLoader(scene::CSceneManager* sceneManager, io::IFileSystem* fileSystem)
    : m_sceneManager(sceneManager), m_fileSystem(fileSystem) {}

bool CColladaBinaryFileLoader::isALoadableFileExtension(const char* fileName) const {
    return fileName && std::strstr(fileName, ".zozi");
}

boost::intrusive_ptr<scene::IAnimatedMesh> CColladaBinaryFileLoader::createMesh(io::IReadFile* file) {
    // Without a manager there is no file manager either, so the test below covers both, and
    // m_sceneManager can be used freely after it.
    CResFileManager* files = m_sceneManager ? CResFileManager::of(m_sceneManager->getVideoDriver()) : nullptr;
    if (!file || !files) return nullptr;
    CResFile* resource = files->load(file, false, false);
    if (!resource) return nullptr;
    {
        // The handle holds the file while the scene and its animator are built from it, and lets
        // go at the end of this block.
        const CColladaDatabase database(resource, &CColladaDatabase::DefaultFactory);
        const boost::intrusive_ptr<CRootSceneNode> root = database.constructScene(m_sceneManager->getVideoDriver());
        if (root) {
            // The animator is optional, and is built only when there is a root to carry it.
            if (const auto animator = database.constructAnimator()) root->addAnimator(animator.get());
            m_sceneManager->getRootSceneNode()->addChild(root.get());
        }
    }
    // The scene is in the graph now; there is no mesh to give back.
    return nullptr;
}

scene::ISceneNode* CColladaBinaryFileLoader::createScene(io::IReadFile*) {
    return nullptr;
}

void installSceneManagerHooks() {
    // The hook runs once for each manager created, giving each its own loader.
    scene::CSceneManager::addHooks({.onCreated = [](scene::CSceneManager& manager) {
        const auto loader = makeRef<CColladaBinaryFileLoader>(&manager, manager.getFileSystem());
        manager.addExternalMeshLoader(loader.get());
    }});
}

}  // namespace kelvor::collada
