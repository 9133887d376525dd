/*
 * Loads scene files, keeps them in a map under their absolute paths and ties them to textures,
 * effects and particle shapes. A miss in get goes through create, which bounds the recursion, to
 * createInChain, which builds the file, makes it hold the files it points into, puts it in the map
 * and runs postLoadProcess. That last step may call get again for effect files. The map owns one
 * reference to each file in it, so a count above one means that somebody else uses the file too.
 */
#include "kelvor/collada/CResFileManager.h"

#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/archive/CZipReader.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "kelvor/video/texture/TextureBudget.h"
#include "platform/MissingData.h"

#include <vector>

namespace kelvor::collada {

namespace {

// The one member that getReadFile opens in a zip archive; other members are not looked at.
constexpr const char* ZippedMemberName = "little_endian_not_quantized.zozi";

/// Keeps a flag off for a scope: nothing that a load does in between may unload files.
class FlagOff {
public:
    // The old value is saved before the body clears the flag. Loads nest, so an inner scope saves
    // and restores false, and only the outermost one brings back the caller's setting.
    explicit FlagOff(bool& flag) : m_flag(flag), m_saved(flag) { flag = false; }
    ~FlagOff() { m_flag = m_saved; }
    FlagOff(const FlagOff&) = delete;
    FlagOff& operator=(const FlagOff&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// Raises the log threshold for a scope and puts the old one back at its end. A threshold that is
// already at or above the requested level stays, so this can make the log quieter but never more
// talkative.
class LogLevel {
public:
    explicit LogLevel(ELOG_LEVEL level) : m_saved(os::Printer::getLogLevel()) {
        if (m_saved < level) os::Printer::setLogLevel(level);
    }
    ~LogLevel() { os::Printer::setLogLevel(m_saved); }

private:
    ELOG_LEVEL m_saved;
};

void logMissing(const char* name) {
    os::Printer::log("- Error - File not found   -", ELL_ERROR);
    os::Printer::log(name, ELL_ERROR);
    os::Printer::log("----------------------------", ELL_ERROR);
    platform::noteMissingData(name);
}

}  // namespace

CResFactory CResFileManager::DefaultResFactory;

boost::intrusive_ptr<video::ITexture> CResFactory::getTexture(CResFile* file, const std::string& folder,
                                                              io::IReadFile* source, video::CTextureManager*,
                                                              SImage* image) {
    // The texture manager passed in is not used here: the lookup goes through the manager of the
    // file, so a file without one gets no texture. The image's id goes along as the texture's name
    // only when image ids are switched on; otherwise the name is null.
    CResFileManager* manager = file ? file->getManager() : nullptr;
    if (!manager || !image) return nullptr;
    return manager->getTextureImpl(folder, source, image->path.c_str(),
                                   manager->getUseImageIds() ? image->id.c_str() : nullptr);
}

namespace {

/// What a driver keeps of the manager that its device lent it.
struct SLentManager {
    CResFileManager* manager = nullptr;
};

}  // namespace

CResFileManager* CResFileManager::of(video::IVideoDriver* driver) {
    return driver ? driver->kept<SLentManager>().manager : nullptr;
}

void CResFileManager::lend(video::IVideoDriver& driver, CResFileManager* manager) {
    driver.kept<SLentManager>().manager = manager;
}

CResFileManager::CResFileManager(IDevice* device) : m_device(device) {}

CResFileManager::~CResFileManager() {
    // Files that hold others go first, so that each is freed here and not by a holder.
    while (!m_files.empty()) {
        const auto last = std::prev(m_files.end());
        // The pointer is copied out first because erasing the entry invalidates the iterator. The
        // entry goes before the drop, so the map never lists a file that may already be freed.
        CResFile* file = last->second;
        m_files.erase(last);
        // One that others still hold outlives its manager, and lets go of what it built without it.
        if (file->getReferenceCount() > 1) file->forgetManager();
        file->drop();
    }
}

// Asked from the device on each call and not stored. Without a device the result is null, and the
// get overloads then return null too.
io::IFileSystem* CResFileManager::getFileSystem() const {
    return m_device ? m_device->getFileSystem() : nullptr;
}

video::IVideoDriver* CResFileManager::getVideoDriver() const {
    return m_device ? m_device->getVideoDriver() : nullptr;
}

scene::CSceneManager* CResFileManager::getSceneManager() const {
    return m_device ? m_device->getSceneManager() : nullptr;
}

video::CTextureManager* CResFileManager::getTextureManager() const {
    video::IVideoDriver* driver = getVideoDriver();
    return driver ? driver->getTextureManager() : nullptr;
}

// Compares addresses and does not read through the pointer. The map is keyed by path, so this
// walks all entries.
bool CResFileManager::isCached(const CResFile* file) const {
    for (const auto& [name, cached] : m_files) {
        if (cached == file) return true;
    }
    return false;
}

// The pointers carry no reference of their own: an unload after this call can leave some of them
// dangling.
std::vector<CResFile*> CResFileManager::getFiles() const {
    std::vector<CResFile*> files;
    for (const auto& [name, file] : m_files) files.push_back(file);
    return files;
}

// Finding and loading

CResFile* CResFileManager::get(const char* name, bool create) {
    const FlagOff noUnloading(m_autoUnload);
    io::IFileSystem* files = getFileSystem();
    if (!name || !files) return nullptr;
    // The absolute path is the key, so a relative and an absolute name for the same file meet in
    // one entry. The file itself is opened below by the name as given.
    const std::string key = files->getAbsolutePath(name);
    if (const auto found = m_files.find(key); found != m_files.end()) {
        found->second->getImage().registerSlot();
        return found->second;
    }
    // A request without create misses silently; the missing-file log is for a file that was to be
    // loaded and could not be opened.
    if (!create) return nullptr;
    const boost::intrusive_ptr<io::IReadFile> file = files->createAndOpenFile(name);
    if (!file) {
        logMissing(name);
        return nullptr;
    }
    return this->create(key, file.get(), false);
}

CResFile* CResFileManager::get(io::IReadFile* file, bool create, bool resident) {
    const FlagOff noUnloading(m_autoUnload);
    io::IFileSystem* files = getFileSystem();
    if (!file || !files) return nullptr;
    const std::string key = files->getAbsolutePath(file->getFileName());
    if (const auto found = m_files.find(key); found != m_files.end()) {
        found->second->getImage().registerSlot();
        return found->second;
    }
    return create ? this->create(key, file, resident) : nullptr;
}

CResFile* CResFileManager::get(CResFile* relativeTo, const char* name, bool create) {
    io::IFileSystem* files = getFileSystem();
    if (!relativeTo || !files) return get(name, create);
    std::string folder = files->getFileDir(relativeTo->getName());
    if (folder.empty()) return get(name, create);
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    // The folder is mounted for the length of the load, nested loads included. It is removed below
    // only if this call added it, so a folder that was mounted before stays mounted.
    const bool added = files->addFolderFileArchive(folder.c_str(), true, true);
    CResFile* file = get(name, create);
    if (added) files->removeFileArchive(folder.c_str());
    return file;
}

CResFile* CResFileManager::load(const char* name, bool async) {
    return async ? nullptr : get(name, true);
}

CResFile* CResFileManager::load(io::IReadFile* file, bool async, bool resident) {
    return async ? nullptr : get(file, true, resident);
}

CResFile* CResFileManager::create(const std::string& key, io::IReadFile* file, bool resident) {
    // With a limit of 32, the 32nd nested load still enters with m_chain at 31, and the 33rd finds
    // 32 and is refused.
    if (m_chain >= MaxFileChain) {
        os::Printer::logf(ELL_ERROR, "%s: scene files name each other more than %d deep", key.c_str(), MaxFileChain);
        return nullptr;
    }
    // The count spans the whole of createInChain, postLoadProcess included, so parents and effect
    // files both add to it. Keeping it in this wrapper lets one decrement serve each return in
    // there.
    ++m_chain;
    CResFile* made = createInChain(key, file, resident);
    --m_chain;
    return made;
}

CResFile* CResFileManager::createInChain(const std::string& key, io::IReadFile* file, bool resident) {
    // If A names B as parent and B names A, the second request for A finds no entry in the map yet
    // and arrives here, where the insert fails. This return leaves the key in the set, because it
    // belongs to the outer load that is still running.
    if (!m_loading.insert(key).second) {
        os::Printer::log("Scene files name each other as parents", key.c_str(), ELL_ERROR);
        return nullptr;
    }
    std::vector<CResFile*> parents;
    // Handed to the file's constructor to fetch parents by name. Each one found is noted, because
    // the new file can hold it only once it has itself been built.
    const auto loadParent = [&](const char* name) -> const res::File* {
        CResFile* parent = get(name, true);
        if (!parent) return nullptr;
        parents.push_back(parent);
        return &parent->getImage();
    };
    const auto loaded = adopt(new CResFile(this, key.c_str(), file, resident, loadParent));
    m_loading.erase(key);
    // On failure the local pointer frees the new file, which never reached the map. Parents loaded
    // on its behalf stay cached.
    if (!loaded->isLoaded()) {
        os::Printer::log("Scene file not loaded", (key + ": " + loaded->getError()).c_str(), ELL_ERROR);
        return nullptr;
    }
    // The files that its pointers lead into stay while it does.
    for (CResFile* parent : parents) loaded->hold(parent);
    // Dependencies come as images and not as files, so the map is searched for the file that owns
    // each image. The new file is not in the map yet and cannot match itself.
    for (const res::File* image : loaded->getImage().getDependencies()) {
        for (const auto& [name, other] : m_files) {
            if (&other->getImage() == image) loaded->hold(other);
        }
    }
    CResFile* result = loaded.get();
    // The file is cached before it is finished. If its effects lie in a file that points back to
    // it, that file finds it here and does not load it again.
    m_files.emplace(key, loaded.get());
    // This is the map's own reference, the one that unload or the destructor drops later. The
    // local pointer gives up its reference on return.
    intrusive_ptr_add_ref(result);

    if (loaded->getImage().getHeader().base == 0) {
        const boost::intrusive_ptr<io::IReadFile> stream = getReadFile(file);
        if (postLoadProcess(result, stream.get()) != 0) {
            // Force is needed: the map and the local pointer both hold the file, so its count is
            // at least two and a plain unload would keep it.
            unload(key.c_str(), true);
            return nullptr;
        }
    }
    return result;
}

boost::intrusive_ptr<io::IReadFile> CResFileManager::getReadFile(io::IReadFile* file) {
    if (!file) return nullptr;
    if (m_checkZip && io::CZipReader::isValid(file)) {
        // The check may have moved the read position, so the archive reader is given the file from
        // its start.
        file->seek(0);
        io::CZipReader archive(file, true, true);
        return archive.openFile(ZippedMemberName);
    }
    if (m_checkZipOnce) m_checkZip = false;
    return file;
}

bool CResFileManager::checkVersion(const char* name) {
    io::IFileSystem* files = getFileSystem();
    const auto file = files && name ? files->createAndOpenFile(name) : nullptr;
    return file ? checkVersion(file.get()) : false;
}

// Unloading

CResFileManager::UnloadResult CResFileManager::unload(std::map<std::string, CResFile*>::iterator position, bool force) {
    CResFile* file = position->second;
    // Read before the drop, since the file may be gone after it. With force on a shared file the
    // entry goes but the file lives on, which is reported as StillUsed; a later get by that path
    // loads a second copy.
    const bool used = file->getReferenceCount() > 1;
    if (used && !force) return Kept;
    m_files.erase(position);
    file->drop();
    return used ? StillUsed : Unloaded;
}

CResFileManager::UnloadResult CResFileManager::unload(const char* name, bool force) {
    io::IFileSystem* files = getFileSystem();
    if (!name || !files) return NotHeld;
    const auto found = m_files.find(files->getAbsolutePath(name));
    return found == m_files.end() ? NotHeld : unload(found, force);
}

CResFileManager::UnloadResult CResFileManager::unload(const SCollada* root, bool force) {
    for (auto position = m_files.begin(); position != m_files.end(); ++position) {
        // A null root matches nothing, so files without a root are not unloaded by mistake.
        if (root && position->second->getRoot() == root) return unload(position, force);
    }
    return NotHeld;
}

int CResFileManager::unloadAll() {
    std::vector<std::string> names;
    for (const auto& [name, file] : m_files) names.push_back(name);
    // A file that another holds is let go once that one has gone, which may come later in the order of names.
    int unloaded = 0;
    // Passes repeat until one unloads nothing. If "a" is held by "b", the first pass keeps "a" and
    // unloads "b", the second unloads "a", the third changes nothing, and the result is 2. Names
    // are copied beforehand because unloading erases map entries.
    for (int before = -1; before != unloaded;) {
        before = unloaded;
        for (const std::string& name : names) {
            const auto found = m_files.find(name);
            if (found != m_files.end() && unload(found, false) == Unloaded) ++unloaded;
        }
    }
    return unloaded;
}

// Finishing a load

namespace {

void logVersionMismatch(const CResFile& file, const SCollada& root) {
    os::Printer::log("- Error - Collada binary version check failed -----", ELL_WARNING);
    os::Printer::log((std::string("- Expected versions : ") + SceneFileVersion).c_str(), ELL_WARNING);
    os::Printer::log(file.getName().c_str(), ELL_WARNING);
    os::Printer::log(root.version.c_str(), ELL_WARNING);
    os::Printer::log("- The file will be loaded\t\t\t\t\t\t\t -", ELL_WARNING);
    os::Printer::log("- see CColladaDatabase::setVersionCheckBehavior(...) -", ELL_WARNING);
    os::Printer::log("------------------------------------------------------", ELL_WARNING);
}

}  // namespace

int CResFileManager::postLoadProcess(CResFile* file, io::IReadFile* stream) {
    SCollada& root = *file->getRoot();
    // The mark lives in the root record. A root that carries it has its tracks, effects and shapes
    // bound already, so only the textures are fetched anew.
    if (root.processed) {
        updateExternalResources(file, stream);
        return 0;
    }
    if (root.version != SceneFileVersion) logVersionMismatch(*file, root);
    // For a zipped scene the stream is the archive member that getReadFile opened, so the path
    // kept is that of the member's stream.
    if (file->getImage().getTailSize() != 0) file->setStreamPath(stream ? stream->getFullPath() : nullptr);
    if (SelectAnimationTrack) {
        for (SAnimation& animation : root.animations) animation.track.set(SelectAnimationTrack(animation));
    }
    fetchTextures(file, stream);

    // Effects in other files. Those of this file were found when its records were checked.
    for (SMaterial& material : root.materials) {
        if (material.effect || material.effectFile.empty()) continue;
        CResFile* other = get(file, material.effectFile.c_str(), true);
        if (!other) {
            os::Printer::logf(ELL_ERROR, "File : [%s] not found", material.effectFile.c_str());
            continue;
        }
        // A pointer into a file that nobody holds would dangle; two files cannot hold each other.
        if (!file->hold(other)) {
            os::Printer::log("Scene files take effects from each other", file->getName().c_str(), ELL_ERROR);
            continue;
        }
        material.effect.set(findById(other->getRoot()->effects, material.effectUrl.urlId()));
    }

    // Particles shaped like a node's geometry.
    for (SEmitter& emitter : root.emitters) {
        // The kind must be checked before the cast, since it tells which record type the shape
        // pointer leads to.
        if (emitter.shapeKind != SEmitter::ShapeKind::Node || !emitter.shape) continue;
        auto& shape = *emitter.shape.as<SNodeParticleShape>();
        const SNode* node = nullptr;
        for (SVisualScene& scene : root.visualScenes) {
            // Searches depth first, a node before its children, and the first scene with a match
            // ends the search. The lambda receives itself as an argument because it cannot name
            // itself while its type is being deduced.
            const auto search = [&](auto& self, res::vector<SNode>& nodes) -> const SNode* {
                for (SNode& candidate : nodes) {
                    if (candidate.id == shape.nodeUrl.urlId()) return &candidate;
                    if (const SNode* found = self(self, candidate.children)) return found;
                }
                return nullptr;
            };
            if ((node = search(search, scene.nodes))) break;
        }
        // Only the node's first instance counts: a node whose geometry comes second gives the
        // shape a null geometry.
        const SInstance* first = node && !node->instances.empty() ? &node->instances[0] : nullptr;
        shape.geometry.set(first && first->type == SInstance::Type::Geometry ? first->get<SInstanceGeometry>()
                                                                             : nullptr);
    }
    root.processed = 1;
    return 0;
}

void CResFileManager::updateExternalResources(CResFile* file, io::IReadFile* stream) {
    // Cleared first, so an image whose texture can no longer be found ends up with none and does
    // not keep the old one.
    for (SImage& image : file->getRoot()->images) image.texture.reset();
    fetchTextures(file, stream);
}

void CResFileManager::fetchTextures(CResFile* file, io::IReadFile* stream) {
    io::IFileSystem* files = getFileSystem();
    const std::string folder = files ? files->getFileDir(file->getName()) : "";
    // A file may name many images, each within the loaders' own cap: together they hold one scene's worth.
    const video::CScopedTextureBudget budget(video::MaxSceneTextureBytes);
    for (SImage& image : file->getRoot()->images) {
        if (image.kind != SImage::Kind::TextureFile) continue;
        boost::intrusive_ptr<video::ITexture> texture;
        {
            // The lookup tries several places, so misses on the way are normal; the threshold
            // keeps messages below error level out of the log and is restored before the next
            // image.
            const LogLevel errorsOnly(ELL_ERROR);
            texture = m_factory->getTexture(file, folder, stream, getTextureManager(), &image);
        }
        if (texture) image.texture.reset(texture);
    }
}

boost::intrusive_ptr<video::ITexture> CResFileManager::getTextureImpl(const std::string& folder, io::IReadFile* source,
                                                                      const char* path, const char* name) {
    video::CTextureManager* textures = getTextureManager();
    if (!textures || !path || !*path) return nullptr;
    std::string buffer = path;
    const std::string_view whole = path;
    const std::size_t slash = whole.rfind('/');
    const std::string base(slash == std::string_view::npos ? whole : whole.substr(slash + 1));
    // The game's hook sees the bare file name. For "tex/wall.tga" it gets "wall.tga"; if it
    // answers "wall_lo.tga", the path becomes "tex/wall_lo.tga".
    const char* substitute = GetTextureByDeviceCapability ? GetTextureByDeviceCapability(base.c_str()) : nullptr;
    if (substitute && std::string_view(substitute) != "NPT" && std::string_view(substitute) != "npt") {
        const std::size_t at = buffer.find(base);
        if (at != std::string::npos) buffer = buffer.substr(0, at) + substitute;
    }
    // The order matters: the scene's folder wins over the path as written, and bytes supplied by
    // the source stream are the last resort.
    const std::string inFolder = folder + "/" + buffer;
    if (auto texture = textures->getTexture(inFolder.c_str(), name)) return texture;
    if (auto texture = textures->getTexture(buffer.c_str(), name)) return texture;
    long size = 0;
    const void* bytes = source ? source->getExternalBuffer(buffer.c_str(), &size) : nullptr;
    io::IFileSystem* files = getFileSystem();
    // The memory file takes a 32-bit size, so a larger block is turned away before the cast could
    // cut it short.
    if (!bytes || !files || size <= 0 || size > INT32_MAX) return nullptr;
    const auto memory = files->createMemoryReadFile(bytes, static_cast<std::int32_t>(size), inFolder.c_str());
    return memory ? textures->getTexture(memory.get(), name) : nullptr;
}

}  // namespace kelvor::collada
