/*
 * Runs a scene: it owns the root of the node tree, the active camera, the queue of nodes to be
 * removed and the lists of factories and mesh loaders. Requests for nodes or meshes go through
 * askInTurn, which puts them to one factory or loader after another until one answers. Loaded
 * meshes go into a cache that several managers can share. Hooks installed for the whole process
 * are told when a manager is created and when it is destroyed.
 */
#include "kelvor/scene/CSceneManager.h"

#include "kelvor/core/ICursorControl.h"
#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/file/Names.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/CBatchSceneNode.h"
#include "kelvor/scene/CSceneManagerRootNode.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/IShadowReceiverTarget.h"
#include "kelvor/scene/RenderLists.h"
#include "kelvor/scene/SceneWalk.h"
#include "kelvor/scene/collision/CSceneCollisionManager.h"
#include "kelvor/scene/factory/CDefaultSceneNodeAnimatorFactory.h"
#include "kelvor/scene/factory/CDefaultSceneNodeFactory.h"
#include "kelvor/scene/factory/ISceneNodeAnimatorFactory.h"
#include "kelvor/scene/mesh/CMeshCache.h"
#include "kelvor/scene/mesh/IMeshLoader.h"
#include "kelvor/video/batch/CBatchDriver.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <algorithm>
#include <string>

namespace kelvor::scene {
namespace {

/// Mid-range, so that shadow volumes can count both up and down.
constexpr std::uint8_t ClearStencil = 127;
constexpr std::uint8_t ShadowAlpha = 150;

// A static inside a function exists from the first call on, so hooks can be added even during the
// static initialization of other source files.
std::vector<CSceneManager::SHooks>& installedHooks() {
    // Never destroyed: a manager may be dropped while the process exits.
    static auto* const hooks = new std::vector<CSceneManager::SHooks>;
    return *hooks;
}

/// The first answer that is not null.
template <class Iterator, class Question>
auto askInTurn(Iterator first, Iterator last, Question ask) -> decltype(ask(**first)) {
    for (; first != last; ++first)
        if (auto answer = ask(**first)) return answer;
    return nullptr;
}

}  // namespace

void CSceneManager::addHooks(const SHooks& hooks) {
    auto& installed = installedHooks();
    // Adding the same hooks twice has no effect. Managers that already exist get no onCreated for
    // new hooks, but their destructors do call onDestroyed.
    if (std::find(installed.begin(), installed.end(), hooks) == installed.end()) installed.push_back(hooks);
}

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                             gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                             gui::IGUIEnvironment* guiEnvironment)
    : m_videoDriver(driver),
      m_currentDriver(driver),
      m_fileSystem(fileSystem),
      m_guiEnvironment(guiEnvironment),
      m_cursorControl(cursorControl),
      m_parameters(makeRef<io::CAttributes>()),
      m_meshCache(meshCache),
      m_collisionManager(makeRef<CSceneCollisionManager>(this, driver)),
      m_root(makeRef<CSceneManagerRootNode>(this)),
      m_lists(std::make_unique<SRenderLists>()) {
    // The driver must not be null: it is used here without a check.
    driver->setClearStencil(ClearStencil);
    setShadowColor(video::SColor(0, 0, 0, ShadowAlpha));
    if (!m_meshCache) m_meshCache = makeRef<CMeshCache>(driver);
    m_nodeFactories.push_back(makeRef<CDefaultSceneNodeFactory>(this, cursorControl, fileSystem));
    m_animatorFactories.push_back(makeRef<CDefaultSceneNodeAnimatorFactory>(this, cursorControl));
    // Comes last, so that hooks find the factories, mesh cache and root in place. A callback must
    // not add hooks, since a growing vector would invalidate this loop's iterators.
    for (const SHooks& hooks : installedHooks())
        if (hooks.onCreated) hooks.onCreated(*this);
}

CSceneManager::~CSceneManager() {
    // Comes first, because removing a queued camera calls back into this manager, which still
    // needs its root and active camera for that.
    clearDeletionList();
    m_shadowReceivers.clear();
    // Assigned directly, as setActiveCamera would send out a visibility notification in the middle
    // of destruction.
    m_activeCamera = nullptr;
    m_root->setSceneManager(nullptr);  // Nodes that others hold must not point back here.
    m_root = nullptr;
    // The root is already gone at this point, so an onDestroyed hook must not search or change the
    // tree.
    for (const SHooks& hooks : installedHooks())
        if (hooks.onDestroyed) hooks.onDestroyed(*this);
}

boost::intrusive_ptr<CSceneManager> CSceneManager::createNewSceneManager(bool cloneContent) const {
    auto manager = makeRef<CSceneManager>(m_videoDriver.get(), m_fileSystem, m_cursorControl.get(), m_meshCache.get(),
                                          m_guiEnvironment.get());
    if (cloneContent) {
        // Replaces the root that the constructor made, after the creation hooks have run on it.
        // Just the tree is copied: the active camera, shadow receivers, ambient light and
        // registered factories and loaders are not taken over.
        manager->m_root = m_root->clone();
        manager->m_root->setSceneManager(manager.get());
    }
    return manager;
}

void CSceneManager::clear() {
    m_root->removeAll();
    m_shadowReceivers.clear();
}

bool CSceneManager::postEventFromUser(const SEvent& event) {
    // The copy keeps the camera alive while it handles the event, in case an animator removes it
    // or makes another one active.
    const auto camera = m_activeCamera;
    return camera && camera->onEvent(event);
}

void CSceneManager::setActiveCamera(ICameraSceneNode* camera) {
    // Setting the same camera again sends no notification.
    if (m_activeCamera == camera) return;
    m_activeCamera = camera;
    notifyVisibilityChanged();
}

// The node stays in the tree until clearDeletionList runs, so this can be called while the tree is
// being walked.
void CSceneManager::addToDeletionQueue(ISceneNode* node) {
    if (node) m_deletionQueue.emplace_back(node);
}

void CSceneManager::clearDeletionList() {
    // By index: a node that goes may queue others.
    for (std::size_t i = 0; i < m_deletionQueue.size(); ++i) {
        // Moved out before the call, because remove may add to the queue and make the vector
        // reallocate. The local pointer also keeps the node alive until its remove has returned.
        const auto node = std::move(m_deletionQueue[i]);
        node->remove();
    }
    m_deletionQueue.clear();
}

void CSceneManager::addShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target) {
    // Refusing duplicates means that one removal by target is enough.
    if (target && std::ranges::find(m_shadowReceivers, target) == m_shadowReceivers.end())
        m_shadowReceivers.push_back(target);
}

void CSceneManager::removeShadowReceiverTarget(const boost::intrusive_ptr<IShadowReceiverTarget>& target) {
    std::erase(m_shadowReceivers, target);
}

void CSceneManager::removeShadowReceiverTarget(const boost::intrusive_ptr<video::ITexture>& texture) {
    const auto found =
        std::ranges::find_if(m_shadowReceivers, [&](const auto& target) { return target->texture == texture; });
    // Takes out the first match only; if two targets share a texture, the second stays.
    if (found != m_shadowReceivers.end()) m_shadowReceivers.erase(found);
}

// Searches

ISceneNode* CSceneManager::getSceneNodeFromId(std::int32_t id, ISceneNode* start) const {
    // Ids need not be unique. Cameras and empty nodes get -1 by default, so a search for -1 may
    // have many matches but returns a single node.
    return findInSubtree(orRoot(start), [id](const ISceneNode& node) { return node.getID() == id; });
}

ISceneNode* CSceneManager::getSceneNodeFromUID(const char* uid, ISceneNode* start) const {
    return orRoot(start).getSceneNodeFromUID(uid);
}

ISceneNode* CSceneManager::getSceneNodeFromName(const char* name, ISceneNode* start) const {
    return orRoot(start).getSceneNodeFromName(name);
}

ISceneNode* CSceneManager::getSceneNodeFromType(E_SCENE_NODE_TYPE type, ISceneNode* start) const {
    return orRoot(start).getSceneNodeFromType(type);
}

void CSceneManager::getSceneNodesFromType(E_SCENE_NODE_TYPE type, std::vector<ISceneNode*>& found,
                                          ISceneNode* start) const {
    orRoot(start).getSceneNodesFromType(type, found);
}

// Factories and loaders

void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factory) {
    if (factory) m_nodeFactories.emplace_back(factory);
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory) {
    if (factory) m_animatorFactories.emplace_back(factory);
}

void CSceneManager::addExternalMeshLoader(IMeshLoader* loader) {
    if (loader) m_meshLoaders.emplace_back(loader);
}

ISceneNode* CSceneManager::addSceneNode(const char* typeName, ISceneNode* parent) {
    // Asked from the newest to the oldest, so a registered factory can override a type name that
    // the default factory, added in the constructor, also knows.
    return askInTurn(m_nodeFactories.rbegin(), m_nodeFactories.rend(),
                     [&](ISceneNodeFactory& factory) { return factory.addSceneNode(typeName, &orRoot(parent)).get(); });
}

const char* CSceneManager::getSceneNodeTypeName(E_SCENE_NODE_TYPE type) const {
    return askInTurn(m_nodeFactories.rbegin(), m_nodeFactories.rend(),
                     [type](const auto& factory) { return factory.getCreateableSceneNodeTypeName(type); });
}

const char* CSceneManager::getAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const {
    // Asked from the oldest, so here the default factory's answer comes before those of registered
    // ones.
    return askInTurn(m_animatorFactories.begin(), m_animatorFactories.end(),
                     [type](const auto& factory) { return factory.getCreateableSceneNodeAnimatorTypeName(type); });
}

boost::intrusive_ptr<IAnimatedMesh> CSceneManager::getMesh(const char* fileName) {
    // The cache is asked before the file system, so a mesh that is already loaded needs no file at
    // all.
    if (auto cached = m_meshCache->getMeshByFilename(fileName)) return cached;
    const auto file = m_fileSystem->createAndOpenFile(fileName);
    if (file) return loadMesh(*file, fileName);
    os::Printer::log("Could not load mesh, because file could not be opened.", fileName, ELL_ERROR);
    return nullptr;
}

boost::intrusive_ptr<IAnimatedMesh> CSceneManager::getMesh(io::IReadFile* file) {
    if (!file) return nullptr;
    if (auto cached = m_meshCache->getMeshByFilename(file->getFileName())) return cached;
    return loadMesh(*file, file->getFileName());
}

boost::intrusive_ptr<IAnimatedMesh> CSceneManager::loadMesh(io::IReadFile& file, const char* name) {
    // Lower case serves only to match extensions; the cache and the log get the name as it was
    // given.
    const std::string lowerName = io::toLowerAscii(name);
    // The newest loader comes first, and one that returns null passes the file on to the next. The
    // lambda spells out its return type because nullptr and the mesh pointer would be deduced as
    // different types.
    auto mesh = askInTurn(m_meshLoaders.rbegin(), m_meshLoaders.rend(),
                          [&](IMeshLoader& loader) -> boost::intrusive_ptr<IAnimatedMesh> {
                              if (!loader.isALoadableFileExtension(lowerName.c_str())) return nullptr;
                              // An earlier loader may have read part of the file before giving up,
                              // so each attempt starts at the beginning.
                              file.seek(0, false);
                              return loader.createMesh(&file);
                          });
    if (!mesh) {
        os::Printer::log("Could not load mesh, file format seems to be unsupported", name, ELL_ERROR);
        return nullptr;
    }
    // Only successes are cached: a file that no loader could read is tried again at the next
    // request.
    m_meshCache->addMesh(name, mesh);
    os::Printer::log("Loaded mesh", name, ELL_INFORMATION);
    return mesh;
}

// Attributes

void CSceneManager::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    if (!out) return;
    out->addString("Name", m_root->getName());
    out->addInt("Id", m_root->getID());
    out->addColorf("AmbientLight", m_ambientLight);
}

void CSceneManager::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    if (!in) return;
    m_root->setName(in->getString("Name"));
    m_root->setID(in->getInt("Id"));
    m_ambientLight = in->getColorf("AmbientLight");

    // The attributes hold no transformation for the root, so it is reset to the identity, with (0,
    // 0, 0, 1) as the quaternion for no rotation. A root that was moved earlier would otherwise
    // shift the whole loaded scene.
    m_root->setPosition(0, 0, 0);
    m_root->setRotation({0, 0, 0, 1});
    m_root->setScale({1, 1, 1});
    m_root->setVisible(true);
    m_root->setAutomaticCulling(E_CULLING_TYPE::Off);
    m_root->setIsDebugObject(false);
    // Has to follow the three setters above, whose values it turns into the absolute
    // transformation.
    m_root->updateAbsolutePosition(false);
}

}  // namespace kelvor::scene
