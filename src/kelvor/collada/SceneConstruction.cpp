// Scenes, nodes and the objects they place, from the records of a handle's file.

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CImage.h"
#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/CSceneNodeAnimator.h"
#include "kelvor/collada/mesh/CMorphingMesh.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CCameraSceneNode.h"
#include "kelvor/collada/node/CCoronasSceneNode.h"
#include "kelvor/collada/node/CLightSceneNode.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/IParticleSystemSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::collada {

namespace {

using Database = CColladaDatabase;
template <class T>
using Ref = boost::intrusive_ptr<T>;

/// Keeps files cached while a static entry point builds from them.
class NoAutoUnload {
public:
    // The old setting is read before it is changed, and a null manager counts as false and is
    // never touched.
    explicit NoAutoUnload(CResFileManager* manager)
        : m_manager(manager), m_saved(m_manager && m_manager->getAutoUnload()) {
        if (m_manager) m_manager->setAutoUnload(false);
    }
    // Puts back the saved value, not a fixed true, so guards can nest: with the setting on at
    // first, an inner guard saves false and restores false, and only the outer one turns it on
    // again.
    ~NoAutoUnload() {
        if (m_manager) m_manager->setAutoUnload(m_saved);
    }
    // A copy would restore the setting a second time, possibly while the first guard still needs
    // it off.
    NoAutoUnload(const NoAutoUnload&) = delete;
    NoAutoUnload& operator=(const NoAutoUnload&) = delete;

private:
    // Must stay declared before m_saved, because members are initialised in declaration order and
    // m_saved is read through this pointer.
    CResFileManager* m_manager;
    bool m_saved;
};

/// Mounts a file's folder for a scope, so that names relative to the file resolve.
class FolderMount {
public:
    // Mounts nothing when the manager, its file system, the name or the folder is missing. The
    // object is then inert and its destructor does nothing.
    FolderMount(CResFileManager* manager, const char* fileName) {
        m_files = manager ? manager->getFileSystem() : nullptr;
        if (!m_files || !fileName) return;
        m_folder = m_files->getFileDir(fileName);
        if (m_folder.empty()) return;
        // Adds a separator only where there is none: "models" becomes "models/", while "models/"
        // and "models\" stay as they are. The empty check above has to come first, since back()
        // needs at least one character.
        if (m_folder.back() != '/' && m_folder.back() != '\\') m_folder += '/';
        // The result decides whether the destructor removes the archive, so a mount that failed is
        // not undone.
        m_added = m_files->addFolderFileArchive(m_folder.c_str(), true, true);
    }
    // Removes by the same string that was mounted, separator included, which is why m_folder is
    // kept after the constructor. m_added can only be true when m_files is set, so no null check
    // is needed.
    ~FolderMount() {
        if (m_added) m_files->removeFileArchive(m_folder.c_str());
    }
    FolderMount(const FolderMount&) = delete;
    FolderMount& operator=(const FolderMount&) = delete;

private:
    io::IFileSystem* m_files = nullptr;
    std::string m_folder;
    bool m_added = false;
};

// Turns a null factory into the shared default one, so callers can dereference the result without
// a check.
CColladaFactory* orDefault(CColladaFactory* factory) {
    return factory ? factory : &Database::DefaultFactory;
}

// A null manager gives a null file, which buildFrom then turns into a null result.
CResFile* loadFile(CResFileManager* files, const char* path) {
    return files ? files->load(path) : nullptr;
}
CResFile* loadFile(CResFileManager* files, io::IReadFile* file, bool resident) {
    return files ? files->load(file, false, resident) : nullptr;
}

// Shared body of the static entry points: a database is opened on the loaded file just long enough
// for build to run. The return type is whatever build returns, and it must be constructible from
// nullptr for the case where no file was loaded.
template <class Build>
auto buildFrom(CResFile* file, CColladaFactory* factory, Build build) -> decltype(build(std::declval<Database&>())) {
    if (!file) return nullptr;
    // Declared before the database so that it is destroyed after it. Auto-unload therefore stays
    // off until the result is built and the database is gone.
    const NoAutoUnload keep(file->getManager());
    Database database(file, factory);
    return build(database);
}

// Ignores a null on either side, so callers can pass on the result of a failed construction and
// carry on with the next sibling.
void addChild(scene::ISceneNode* parent, scene::ISceneNode* child) {
    if (parent && child) parent->addChild(child);
}

}  // namespace

// Static entry points

Ref<CRootSceneNode> Database::constructScene(Driver driver, const char* path, CColladaFactory* factory) {
    // Leaving out the flag asks for the animator as well.
    return constructScene(driver, path, true, factory);
}
Ref<CRootSceneNode> Database::constructScene(Driver driver, const char* path, bool withAnimator,
                                             CColladaFactory* factory) {
    // The driver serves twice: here it leads to the file manager, and inside the lambda it goes on
    // to the objects being built.
    return buildFrom(loadFile(CResFileManager::of(driver), path), orDefault(factory),
                     [&](Database& database) { return database.constructScene(driver, withAnimator); });
}
Ref<CRootSceneNode> Database::constructScene(Driver driver, io::IReadFile* file, bool withAnimator,
                                             CColladaFactory* factory) {
    // Without the flag the file is loaded as not resident.
    return constructScene(driver, file, withAnimator, false, factory);
}
Ref<CRootSceneNode> Database::constructScene(Driver driver, io::IReadFile* file, bool withAnimator, bool resident,
                                             CColladaFactory* factory) {
    return buildFrom(loadFile(CResFileManager::of(driver), file, resident), orDefault(factory),
                     [&](Database& database) { return database.constructScene(driver, withAnimator); });
}
Ref<CRootSceneNode> Database::constructNode(Driver driver, const char* path, const char* uid,
                                            CColladaFactory* factory) {
    // The factory is handed over even when null, since the member functions put it through
    // orDefault at each use.
    return buildFrom(loadFile(CResFileManager::of(driver), path), factory,
                     [&](Database& database) { return database.constructNode(driver, uid); });
}
Ref<CRootSceneNode> Database::constructNode(Driver driver, io::IReadFile* file, const char* uid,
                                            CColladaFactory* factory) {
    return constructNode(driver, file, uid, false, factory);
}
Ref<CRootSceneNode> Database::constructNode(Driver driver, io::IReadFile* file, const char* uid, bool resident,
                                            CColladaFactory* factory) {
    return buildFrom(loadFile(CResFileManager::of(driver), file, resident), factory,
                     [&](Database& database) { return database.constructNode(driver, uid); });
}
Ref<scene::ISceneNodeAnimator> Database::constructAnimator(CResFileManager* files, const char* path,
                                                           CColladaFactory* factory) {
    // Takes the file manager directly, because building an animator needs no video driver.
    return buildFrom(loadFile(files, path), orDefault(factory),
                     [](Database& database) { return database.constructAnimator(); });
}
Ref<scene::ISceneNodeAnimator> Database::constructAnimator(CResFileManager* files, io::IReadFile* file,
                                                           CColladaFactory* factory) {
    return constructAnimator(files, file, false, factory);
}
Ref<scene::ISceneNodeAnimator> Database::constructAnimator(CResFileManager* files, io::IReadFile* file, bool resident,
                                                           CColladaFactory* factory) {
    return buildFrom(loadFile(files, file, resident), orDefault(factory),
                     [](Database& database) { return database.constructAnimator(); });
}

// Scenes and nodes

Ref<CRootSceneNode> Database::constructScene(Driver driver) const {
    // A handle without a file has no scene records to read, so this test comes before getScene.
    if (!m_file) return nullptr;
    // The root is made first, because every visual scene below is built into it and cameras,
    // lights and meshes register with it as they are made.
    Ref<CRootSceneNode> root = orDefault(m_factory)->createScene(*this);
    if (!root) return nullptr;
    for (const SInstance& instance : getScene()) {
        // Other kinds of instance at this level are skipped; those inside nodes go through
        // constructInstance.
        if (instance.type != SInstance::Type::VisualScene) continue;
        // The returned pointer can be dropped, since the nodes were added to the root passed in.
        // With two visual scenes both sets of nodes share that root, and it keeps the name of the
        // last scene found.
        constructVisualScene(driver, instance.get<SInstanceVisualScene>()->url.urlId(), root.get());
    }
    // Both calls come once, after the loop, when the nodes of all visual scenes are in the tree.
    // Moved inside the loop, they would run on a partly built scene.
    root->onPostLoad();
    root->resolveURLs();
    return root;
}

// Builds the scene first and then hangs the file's animator on its root. A file with nothing to
// animate gives a null animator, and the scene is returned without one.
Ref<CRootSceneNode> Database::constructScene(Driver driver, bool withAnimator) const {
    Ref<CRootSceneNode> root = constructScene(driver);
    if (root && withAnimator) {
        if (const Ref<scene::ISceneNodeAnimator> animator = constructAnimator()) root->addAnimator(animator.get());
    }
    return root;
}

// Fills the root it is given, or makes one when root is null, and returns whichever it used. It
// doesn't call onPostLoad or resolveURLs: a caller may still have more scenes to add, as
// constructScene does.
Ref<CRootSceneNode> Database::constructVisualScene(Driver driver, SVisualScene* scene, Root root) const {
    if (!scene) return nullptr;
    // Takes a reference of its own, so the same return path serves both a borrowed root and one
    // made here.
    Ref<CRootSceneNode> result(root);
    if (!result) result = orDefault(m_factory)->createScene(*this);
    if (!result) return nullptr;
    result->setName(scene->name.c_str());
    for (SNode& node : scene->nodes) {
        // Passes result and not root, because root may be null while the nodes below still need
        // somewhere to register.
        const Ref<scene::ISceneNode> built = constructNode(driver, &node, result.get());
        addChild(result.get(), built.get());
    }
    return result;
}

Ref<CRootSceneNode> Database::constructVisualScene(Driver driver, int index, Root root) const {
    return constructVisualScene(driver, getVisualScene(index), root);
}
Ref<CRootSceneNode> Database::constructVisualScene(Driver driver, const char* id, Root root) const {
    return constructVisualScene(driver, getVisualScene(id), root);
}

// Builds a node record and everything under it by recursion. The root is passed down unchanged for
// registration only; the caller attaches the returned node. If the factory returns null, the
// record's instances and children are dropped with it.
Ref<scene::ISceneNode> Database::constructNode(Driver driver, SNode* node, Root root) const {
    if (!node) return nullptr;
    CColladaFactory& factory = *orDefault(m_factory);
    Ref<scene::ISceneNode> result =
        node->billboard ? factory.createBillboard(*this, node) : factory.createNode(*this, node);
    if (!result) return nullptr;
    for (const SInstance& instance : node->instances) {
        // Each instance becomes a child node of its own, so it follows the transform set below.
        // Instances are added before the child records and so come first among the children. The
        // user property reaches only the mesh and skin nodes.
        const Ref<scene::ISceneNode> child = constructInstance(driver, instance, node->userProperty.get(), root);
        addChild(result.get(), child.get());
    }
    result->setName(node->name.c_str());
    // Set here from the record and not left to the factory, so nodes of a custom factory get the
    // same name, transform and visibility.
    result->setPosition(node->position);
    result->setRotation(node->rotation);
    result->setScale(node->scale);
    // The record holds a number, and any value but zero means visible.
    result->setVisible(node->visible != 0);
    // The load has proved that no node contains itself, so this ends.
    for (SNode& child : node->children) {
        // The child comes back with its own subtree complete before it is attached here.
        const Ref<scene::ISceneNode> built = constructNode(driver, &child, root);
        addChild(result.get(), built.get());
    }
    return result;
}

// Turns one placed object into a scene node by its type. Null means there is nothing to attach,
// and addChild in constructNode accepts that, so one unresolved reference costs one object and not
// the whole scene.
Ref<scene::ISceneNode> Database::constructInstance(Driver driver, const SInstance& instance, void* userData,
                                                   Root root) const {
    CColladaFactory& factory = *orDefault(m_factory);
    using Type = SInstance::Type;
    switch (instance.type) {
    case Type::Camera: return constructCamera(instance.get<SInstanceCamera>()->url.urlId(), root);
    case Type::Light: return constructLight(instance.get<SInstanceLight>()->url.urlId(), root);
    case Type::Controller: {
        auto* placed = instance.get<SInstanceController>();
        // The final true is transientOutput, which goes on to the mesh's init.
        const Ref<IMesh> mesh = constructController(driver, placed, root, true);
        if (!mesh) return nullptr;
        // The built mesh decides the node class, not the record: skinned and modular skinned
        // meshes get a skin node, and others, such as a morph, get a plain mesh node.
        const bool skinned = mesh->getType() == E_MESH_TYPE::Skinned || mesh->getType() == E_MESH_TYPE::ModularSkinned;
        Ref<scene::ISceneNode> node =
            skinned ? factory.createSkinNode(*this, mesh, userData) : factory.createMeshNode(*this, mesh, userData);
        if (node) {
            node->setRenderingLayer(placed->renderingLayer);
            // Controller and modular skin nodes are set to frustum box culling here, while nodes
            // for plain geometry keep the culling they were created with.
            node->setAutomaticCulling(scene::E_CULLING_TYPE::FrustumBox);
        }
        return node;
    }
    case Type::Geometry: {
        auto* placed = instance.get<SInstanceGeometry>();
        const Ref<IMesh> mesh = constructGeometry(driver, placed, root);
        // The factory is asked for a node only when there is a mesh to show.
        Ref<scene::ISceneNode> node = mesh ? factory.createMeshNode(*this, mesh, userData) : nullptr;
        if (node) node->setRenderingLayer(placed->renderingLayer);
        return node;
    }
    case Type::Emitter:
    case Type::KNPSEmitter: {
        // Both emitter kinds differ only in how the node is built. Their layer is read through
        // SInstanceParticles for either one.
        Ref<IParticleSystemSceneNode> node =
            instance.type == Type::Emitter ? constructEmitter(instance.get<SInstanceEmitter>(), driver, root)
                                           : constructKNPSEmitter(instance.get<SInstanceKNPSEmitter>(), driver, root);
        if (node) {
            node->setRenderingLayer(instance.get<SInstanceParticles>()->renderingLayer);
            // Comes last, once the instance's materials have been added and the rendering layer is
            // set.
            node->init();
        }
        return node;
    }
    case Type::Coronas: return constructCoronas(instance.get<SInstanceCoronas>(), driver, root);
    case Type::Force: return constructForce(instance.get<SInstanceForce>(), root);
    case Type::ModularSkin: {
        // The whole instance goes to the factory here, without the lookup by URL that the other
        // object types use.
        const Ref<IMesh> mesh = constructModularSkin(instance.get<SInstanceModularSkin>(), root);
        Ref<scene::ISceneNode> node = mesh ? factory.createModularSkinNode(*this, mesh, userData) : nullptr;
        if (node) node->setAutomaticCulling(scene::E_CULLING_TYPE::FrustumBox);
        return node;
    }
    // A visual scene is only followed from the top-level scene in constructScene, never from
    // inside a node.
    case Type::VisualScene: return nullptr;
    }
    return nullptr;
}

// Wraps a single record in a root of its own, so its cameras, lights and skins have somewhere to
// register. If the node itself can't be built, the result is an empty root and not null; only a
// null record or a failed root gives null.
Ref<CRootSceneNode> Database::constructNode(Driver driver, SNode* node) const {
    if (!node) return nullptr;
    Ref<CRootSceneNode> root = orDefault(m_factory)->createScene(*this);
    if (!root) return nullptr;
    const Ref<scene::ISceneNode> built = constructNode(driver, node, root.get());
    addChild(root.get(), built.get());
    root->onPostLoad();
    return root;
}

// An id that getNode doesn't find, giving null, ends as a null result in the overload above.
Ref<CRootSceneNode> Database::constructNode(Driver driver, const char* uid) const {
    return constructNode(driver, getNode(uid));
}

// Returns null when there is nothing to play, which callers take as a normal outcome and not as an
// error.
Ref<scene::ISceneNodeAnimator> Database::constructAnimator() const {
    if (!m_file) return nullptr;
    SCollada& root = getRoot();
    std::uint32_t imageLists = 0;
    // The comparison adds 0 or 1, so three images with two animated lists give 2.
    for (const SImage& image : root.images) imageLists += image.kind == SImage::Kind::AnimatedList;
    // One of the three sources is enough: a file without animations but with one animated image
    // list still gets an animator.
    if (root.animations.empty() && imageLists == 0 && !root.events) return nullptr;
    // The factory only makes the animator, so that one of a game's own plays the file's tracks and events too.
    const Ref<scene::ISceneNodeAnimator> animator = orDefault(m_factory)->createAnimator(*this, &root.clips);
    // A cast of null gives null, so a factory that returned no animator falls through both blocks.
    // An animator of another class keeps its own way of getting tracks.
    if (auto* tracks = dynamic_cast<CSceneNodeAnimator*>(animator.get())) {
        for (SAnimation& animation : root.animations) {
            // Records without a track have nothing to play and are left out.
            if (animation.track) tracks->addAnimationTrack(&animation);
        }
    }
    // The events may be null here, when animations or image lists alone called for the animator.
    if (auto* timeline = dynamic_cast<ISceneNodeAnimator*>(animator.get())) timeline->setEventsTrack(root.events.get());
    return animator;
}

// Effects, materials and images

Ref<video::CMaterialRenderer> Database::constructEffect(Driver driver, SEffect* effect, Root root) const {
    // A null effect isn't turned away as a null material is: the factory is still called, with an
    // empty id, and decides what to return. The id is read only when there is a record.
    return orDefault(m_factory)->createMaterialRenderer(*this, driver, effect, effect ? effect->id.c_str() : "",
                                                        getFileName(), root);
}
Ref<video::CMaterialRenderer> Database::constructEffect(Driver driver, int index, Root root) const {
    return constructEffect(driver, getEffect(index), root);
}
Ref<video::CMaterialRenderer> Database::constructEffect(Driver driver, const char* id, Root root) const {
    return constructEffect(driver, getEffect(id), root);
}

Ref<video::CMaterial> Database::constructMaterial(Driver driver, SMaterial* material, Root root) const {
    if (!material) return nullptr;
    // Has to be alive while the factory runs, so that names relative to this handle's file
    // resolve. The folder is unmounted on return, after the material has been made.
    const FolderMount folder(getResFileManager(), getFileName());
    return orDefault(m_factory)->createMaterial(*this, driver, material, root);
}
Ref<video::CMaterial> Database::constructMaterial(Driver driver, int index, Root root) const {
    return constructMaterial(driver, getMaterial(index), root);
}
Ref<video::CMaterial> Database::constructMaterial(Driver driver, const char* id, Root root) const {
    return constructMaterial(driver, getMaterial(id), root);
}

// Images are made directly and not through the factory, and the root plays no part.
Ref<CImage> Database::constructImage(SImage* image, Root) const {
    return image ? makeRef<CImage>(*this, image) : nullptr;
}
Ref<CImage> Database::constructImage(int index, Root root) const {
    return constructImage(getImage(index), root);
}

// Meshes

Ref<IMesh> Database::constructGeometry(Driver driver, SGeometry* geometry) const {
    // A geometry record can exist without mesh data, and there is then nothing to build.
    if (!geometry || !geometry->getMesh()) return nullptr;
    return orDefault(m_factory)->createGeometry(*this, driver, geometry);
}
Ref<IMesh> Database::constructGeometry(Driver driver, int index) const {
    return constructGeometry(driver, getGeometry(index));
}
Ref<IMesh> Database::constructGeometry(Driver driver, const char* id) const {
    return constructGeometry(driver, getGeometry(id));
}

// Builds a geometry that may live in another file. A null or empty file name means this handle's
// own file; otherwise a second database is opened, and failures are logged along with the names
// involved.
Ref<IMesh> Database::constructGeometry(Driver driver, const char* file, const char* id) const {
    if (!file || !*file) return constructGeometry(driver, id);
    // Keeps the other file cached until the mesh is built. It is declared before the second
    // database and so outlasts it.
    const NoAutoUnload keep(getResFileManager());
    // Opened from this handle and with the same factory, so a custom factory also makes the meshes
    // of other files.
    const Database other(this, file, m_factory);
    if (!other) {
        os::Printer::log("File not found", ELL_ERROR);
        os::Printer::log(file, ELL_ERROR);
        return nullptr;
    }
    SGeometry* geometry = other.getGeometry(id);
    if (!geometry) {
        os::Printer::log("Geometry not found", ELL_ERROR);
        os::Printer::log(file, ELL_ERROR);
        // The id may be null, so an empty text takes its place in the log.
        os::Printer::log(id ? id : "", ELL_ERROR);
        return nullptr;
    }
    // Called on the other database, so the mesh is built against the file its record comes from.
    return other.constructGeometry(driver, geometry);
}

// Builds the mesh and then gives binding i to mesh buffer i. With three bindings and two buffers,
// the third is ignored; with one binding and two buffers, the second buffer keeps what it had.
Ref<IMesh> Database::constructGeometry(Driver driver, SInstanceGeometry* instance, Root root) const {
    if (!instance) return nullptr;
    Ref<IMesh> mesh = constructGeometry(driver, instance->file.c_str(), instance->url.urlId());
    if (!mesh) return nullptr;
    CColladaFactory& factory = *orDefault(m_factory);
    const std::uint32_t buffers = mesh->getMeshBufferCount();
    for (std::uint32_t i = 0; i < instance->bindings.size(); ++i) {
        // Bindings beyond the mesh's buffers have nothing to bind.
        if (i >= buffers) break;
        SInstanceMaterial& binding = instance->bindings[i];
        // Looked up in this database even when the mesh came from another file, because the
        // binding belongs to the instance and the instance is recorded here.
        SMaterial* record = getMaterial(binding);
        // With a root, the material is requested from it; without one, each binding builds its
        // own.
        const Ref<video::CMaterial> material =
            root ? root->getMaterial(record, driver) : constructMaterial(driver, record, nullptr);
        // An unresolved material leaves this buffer alone, and the next binding still gets its
        // turn.
        if (!material) continue;
        const auto map = factory.createMaterialVertexAttributeMap(*this, &binding, mesh, material, i, false);
        mesh->setMaterial(i, material, map);
    }
    return mesh;
}

// Chooses between skin and morph by the record's kind; a kind that is neither gives null.
Ref<IMesh> Database::constructController(Driver driver, SController* controller, Root root) const {
    if (!controller) return nullptr;
    if (controller->kind == SController::Kind::Skin) return constructSkin(driver, controller, root);
    if (controller->kind == SController::Kind::Morph) return constructMorph(driver, controller, root);
    return nullptr;
}
Ref<IMesh> Database::constructController(Driver driver, int index, Root root) const {
    return constructController(driver, getController(index), root);
}
Ref<IMesh> Database::constructController(Driver driver, const char* id, Root root) const {
    return constructController(driver, getController(id), root);
}

// Materials are set in two passes with the mesh's init between them: first the bare materials,
// then the same ones with their vertex attribute maps. So init already finds the materials, and
// the maps are made from an initialised mesh.
Ref<IMesh> Database::constructController(Driver driver, SInstanceController* instance, Root root,
                                         bool transientOutput) const {
    if (!instance) return nullptr;
    Ref<IMesh> mesh = constructController(driver, instance->url.urlId(), root);
    if (!mesh) return nullptr;
    const std::uint32_t buffers = mesh->getMeshBufferCount();
    // Limits both passes to pairs that exist: three bindings on two buffers give 2, so neither
    // list is read past its end.
    const std::uint32_t bound = std::min<std::uint32_t>(instance->bindings.size(), buffers);
    for (std::uint32_t i = 0; i < bound; ++i) {
        SMaterial* record = getMaterial(instance->bindings[i]);
        const Ref<video::CMaterial> material =
            root ? root->getMaterial(record, driver) : constructMaterial(driver, record, nullptr);
        // The map is null for now and is filled in by the second pass.
        if (material) mesh->setMaterial(i, material, nullptr);
    }
    mesh->init(driver, transientOutput);
    CColladaFactory& factory = *orDefault(m_factory);
    for (std::uint32_t i = 0; i < bound; ++i) {
        // Read back from the mesh and not looked up again; without a root, a second lookup would
        // build another material.
        const Ref<video::CMaterial> material = mesh->getMaterial(i);
        if (!material) continue;
        const auto map =
            factory.createMaterialVertexAttributeMap(*this, &instance->bindings[i], mesh, material, i, false);
        mesh->setMaterial(i, material, map);
    }
    return mesh;
}

// Geometry is tried first, so an id that names both a geometry and a controller gives the
// geometry.
Ref<IMesh> Database::constructSource(Driver driver, const char* id, Root root) const {
    if (SGeometry* geometry = getGeometry(id)) return constructGeometry(driver, geometry);
    return constructController(driver, id, root);
}

// The root gets the skin twice: as an argument while the mesh is made, and through attachSkin once
// it exists. A null root skips only the second step.
Ref<CSkinnedMesh> Database::constructSkin(Driver driver, SController* controller, Root root) const {
    Ref<CSkinnedMesh> mesh = orDefault(m_factory)->createSkin(*this, driver, controller, root);
    if (mesh && root) root->attachSkin(mesh.get());
    return mesh;
}

// Follows the same pattern as constructSkin, but registers through addMorphingMesh.
Ref<CMorphingMesh> Database::constructMorph(Driver driver, SController* controller, Root root) const {
    Ref<CMorphingMesh> mesh = orDefault(m_factory)->createMorph(*this, driver, controller, root);
    if (mesh && root) root->addMorphingMesh(mesh.get());
    return mesh;
}

Ref<IMesh> Database::constructModularSkin(SInstanceModularSkin* instance, Root root) const {
    return orDefault(m_factory)->createModularSkin(*this, instance, root);
}

// Cameras and lights

Ref<CCameraSceneNode> Database::constructCamera(SCamera* camera, Root root) const {
    if (!camera) return nullptr;
    Ref<CCameraSceneNode> node = orDefault(m_factory)->createCameraNode(*this, camera);
    // Registers the camera with the root but doesn't place it in the tree; that is left to whoever
    // receives the node, such as constructNode.
    if (node && root) root->addCamera(node.get());
    return node;
}
Ref<CCameraSceneNode> Database::constructCamera(int index, Root root) const {
    return constructCamera(getCamera(index), root);
}
Ref<CCameraSceneNode> Database::constructCamera(const char* id, Root root) const {
    return constructCamera(getCamera(id), root);
}
Ref<CCameraSceneNode> Database::constructCamera(SInstanceCamera*, Root) const {
    return nullptr;
}

Ref<CLightSceneNode> Database::constructLight(SLight* light, Root root) const {
    if (!light) return nullptr;
    Ref<CLightSceneNode> node = orDefault(m_factory)->createLight(*this, light);
    // As with cameras, this only registers the light, and the caller attaches it.
    if (node && root) root->addLight(node.get());
    return node;
}
Ref<CLightSceneNode> Database::constructLight(int index, Root root) const {
    return constructLight(getLight(index), root);
}
Ref<CLightSceneNode> Database::constructLight(const char* id, Root root) const {
    return constructLight(getLight(id), root);
}

// Particles and coronas: their nodes come from the factory.

Ref<scene::ISceneNode> Database::constructCoronas(SCoronas* coronas, Driver driver, Root root) const {
    return coronas ? orDefault(m_factory)->createCoronas(*this, driver, coronas, root) : nullptr;
}
Ref<scene::ISceneNode> Database::constructCoronas(const char* id, Driver driver, Root root) const {
    return constructCoronas(getCoronas(id), driver, root);
}
Ref<scene::ISceneNode> Database::constructCoronas(SInstanceCoronas* instance, Driver driver, Root root) const {
    if (!instance) return nullptr;
    // The factory may return a node of another class. The cast below then gives null, and the node
    // is returned without the instance's materials.
    Ref<scene::ISceneNode> node = constructCoronas(instance->url.urlId(), driver, root);
    // Each binding in turn: the last material found wins.
    if (auto* coronas = dynamic_cast<CCoronasSceneNode*>(node.get())) {
        for (const SInstanceMaterial& binding : instance->bindings) coronas->setMaterial(getMaterial(binding), driver);
    }
    return node;
}

Ref<IParticleSystemSceneNode> Database::constructEmitter(SEmitter* emitter, Driver driver, ForceNames names,
                                                         Root root) const {
    // The force names are passed on as a pointer to the caller's list, so that list must live at
    // least through this call.
    return emitter ? orDefault(m_factory)->createParticleSystem(*this, driver, emitter, names, root) : nullptr;
}
Ref<IParticleSystemSceneNode> Database::constructEmitter(int index, Driver driver, ForceNames names, Root root) const {
    return constructEmitter(getEmitter(index), driver, names, root);
}
Ref<IParticleSystemSceneNode> Database::constructEmitter(const char* id, Driver driver, ForceNames names,
                                                         Root root) const {
    return constructEmitter(getEmitter(id), driver, names, root);
}

namespace {

// Shared by both emitter kinds, whose instance records both have a list of bindings. Materials
// that can't be made are skipped, and the rest keep their order.
template <class Instance>
void addParticleMaterials(const Database& database, const Ref<IParticleSystemSceneNode>& node, Instance* instance,
                          CColladaDatabase::Driver driver, CRootSceneNode* root) {
    // The materials are made by the root, so without one there is nothing to add. The node is
    // tested here too, so callers can pass on a failed construction.
    if (!node || !root) return;
    for (const SInstanceMaterial& binding : instance->bindings) {
        if (const Ref<video::CMaterial> material =
                root->addMaterial(database.getMaterial(binding.materialIndex), driver))
            node->addMaterial(material);
    }
}

}  // namespace

// Resolves the emitter by URL, hands over the instance's force names and then adds its materials.
// The node's init is left to constructInstance, which sets the rendering layer first.
Ref<IParticleSystemSceneNode> Database::constructEmitter(SInstanceEmitter* instance, Driver driver, Root root) const {
    if (!instance) return nullptr;
    Ref<IParticleSystemSceneNode> node =
        constructEmitter(instance->url.urlId(), driver, &instance->forceNodeUrls, root);
    addParticleMaterials(*this, node, instance, driver, root);
    return node;
}

Ref<IParticleSystemSceneNode> Database::constructKNPSEmitter(SKNPSEmitter* emitter, Driver driver, ForceNames names,
                                                             Root root) const {
    // Mirrors constructEmitter, but with its own record type and factory function.
    return emitter ? orDefault(m_factory)->createKelvorNewParticleSystem(*this, driver, emitter, names, root) : nullptr;
}
Ref<IParticleSystemSceneNode> Database::constructKNPSEmitter(int index, Driver driver, ForceNames names,
                                                             Root root) const {
    return constructKNPSEmitter(getKNPSEmitter(index), driver, names, root);
}
Ref<IParticleSystemSceneNode> Database::constructKNPSEmitter(const char* id, Driver driver, ForceNames names,
                                                             Root root) const {
    return constructKNPSEmitter(getKNPSEmitter(id), driver, names, root);
}
Ref<IParticleSystemSceneNode> Database::constructKNPSEmitter(SInstanceKNPSEmitter* instance, Driver driver,
                                                             Root root) const {
    if (!instance) return nullptr;
    Ref<IParticleSystemSceneNode> node =
        constructKNPSEmitter(instance->url.urlId(), driver, &instance->forceNodeUrls, root);
    addParticleMaterials(*this, node, instance, driver, root);
    return node;
}

Ref<scene::ISceneNode> Database::constructForce(SForce* force, Root) const {
    if (!force) return nullptr;
    CColladaFactory& factory = *orDefault(m_factory);
    // Each kind of force has its own factory function. A value outside the three kinds reaches the
    // null return below.
    switch (force->kind) {
    case SForce::Kind::Gravity: return factory.createParticleSystemGravityForce(*this, force);
    case SForce::Kind::Wind: return factory.createParticleSystemWindForce(*this, force);
    case SForce::Kind::Deflector: return factory.createParticleSystemDeflectorForce(*this, force);
    }
    return nullptr;
}
Ref<scene::ISceneNode> Database::constructForce(int index, Root root) const {
    return constructForce(getForce(index), root);
}
Ref<scene::ISceneNode> Database::constructForce(const char* id, Root root) const {
    return constructForce(getForce(id), root);
}
Ref<scene::ISceneNode> Database::constructForce(SInstanceForce* instance, Root root) const {
    return instance ? constructForce(instance->url.urlId(), root) : nullptr;
}

// The lights that materials name outside their scene

scene::CLightSceneNode* Database::getExternalLightSceneNode(const video::CMaterial& material, std::uint16_t parameter,
                                                            std::uint32_t index, const char* url) const {
    // The temporary pointer holds a reference during the call. The material must already have an
    // owner, or the release at the end could destroy the object the caller still refers to.
    return orDefault(m_factory)->getExternalLightSceneNode(*this, Ref<const video::CMaterial>(&material), parameter,
                                                           index, url);
}

scene::CLightSceneNode* Database::getExternalLightSceneNode(const video::CMaterialRenderer& renderer,
                                                            std::uint16_t parameter, std::uint32_t index,
                                                            const char* url) const {
    // The same ownership rule holds for the renderer.
    return orDefault(m_factory)->getExternalLightSceneNode(*this, Ref<const video::CMaterialRenderer>(&renderer),
                                                           parameter, index, url);
}

}  // namespace kelvor::collada
