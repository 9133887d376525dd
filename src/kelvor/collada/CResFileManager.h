#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelvor {
class IDevice;
}
namespace kelvor::io {
class IFileSystem;
class IReadFile;
}  // namespace kelvor::io
namespace kelvor::scene {
class CSceneManager;
}
namespace kelvor::video {
class CTextureManager;
class ITexture;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::collada {

class CAnimationStreamingManager;
class CResFile;
struct SAnimation;
struct SCollada;
struct SImage;

/// Fetches the textures that scene files name. A game derives from it to load them another way.
class CResFactory {
public:
    virtual ~CResFactory() = default;
    /// Null when there is no such texture.
    virtual boost::intrusive_ptr<video::ITexture> getTexture(CResFile* file, const std::string& folder,
                                                             io::IReadFile* source, video::CTextureManager* textures,
                                                             SImage* image);
};

/// The file that stands in for a texture on this device, or null to keep it. The game fills it in; "NPT" and "npt"
/// keep the texture too.
inline const char* (*GetTextureByDeviceCapability)(const char* baseName) = nullptr;

/// The track object that plays an animation record, or null. The animation code fills it in.
inline const void* (*SelectAnimationTrack)(const SAnimation& animation) = nullptr;

/// Lets go of the streamed animation data of a file that is about to be unloaded. The animation code fills it in.
inline void (*ReleaseStreamedAnimation)(CResFile* file) = nullptr;

/// The cache of all loaded scene files, by path. A file is loaded, proved sound and finished once, and every later
/// request gets the same one. Renderer thread only.
class CResFileManager : public IReferenceCounted {
public:
    enum UnloadResult { Unloaded = 0, StillUsed = 1, Kept = 2, NotHeld = 3 };

    static CResFactory DefaultResFactory;

    /// The manager that loads for this driver: its device's, which the device lends to the driver it draws with.
    /// Null when there is no driver or its device has none.
    static CResFileManager* of(video::IVideoDriver* driver);
    /// Lends a manager to the driver, or takes it back with null.
    static void lend(video::IVideoDriver& driver, CResFileManager* manager);

    explicit CResFileManager(IDevice* device);
    ~CResFileManager() override;

    /// Not grabbed: the cache holds it. Null when the file is missing or unsound, with one line in the log.
    CResFile* get(const char* name, bool create);
    CResFile* get(io::IReadFile* file, bool create, bool resident);
    /// Looks in the other file's folder first.
    CResFile* get(CResFile* relativeTo, const char* name, bool create);
    /// There is no loading in the background: with `async` the result is null and nothing is loaded.
    CResFile* load(const char* name, bool async = false);
    CResFile* load(io::IReadFile* file, bool async = false, bool resident = false);

    /// Drops the cache's reference, unless others hold the file and `force` is off.
    UnloadResult unload(const char* name, bool force);
    UnloadResult unload(const SCollada* root, bool force);
    /// Unloads all that nobody else holds, and says how many.
    int unloadAll();

    bool checkVersion(io::IReadFile*) { return false; }
    bool checkVersion(const char* name);

    /// The scene file itself, or the one inside a zip archive.
    boost::intrusive_ptr<io::IReadFile> getReadFile(io::IReadFile* file);
    /// Binds tracks, fetches textures and resolves effects in other files. 0 on success.
    int postLoadProcess(CResFile* file, io::IReadFile* stream);
    void updateExternalResources(CResFile* file, io::IReadFile* stream);

    boost::intrusive_ptr<video::ITexture> getTextureImpl(const std::string& folder, io::IReadFile* source,
                                                         const char* path, const char* name);

    bool getAutoUnload() const { return m_autoUnload; }
    void setAutoUnload(bool on) { m_autoUnload = on; }
    bool getUseImageIds() const { return m_useImageIds; }
    void setUseImageIds(bool on) { m_useImageIds = on; }
    /// With `once`, the first file that is no zip archive turns zip checking off for good.
    void setCheckZip(bool on, bool once) { m_checkZip = on, m_checkZipOnce = once; }
    void setResFactory(CResFactory* factory) { m_factory = factory ? factory : &DefaultResFactory; }

    io::IFileSystem* getFileSystem() const;
    video::IVideoDriver* getVideoDriver() const;
    video::CTextureManager* getTextureManager() const;
    scene::CSceneManager* getSceneManager() const;
    /// The device's manager of animation streams, lent to its files' animators; null when there is none or it has been
    /// taken back with null.
    CAnimationStreamingManager* getAnimationStreamingManager() const { return m_animationStreaming; }
    void setAnimationStreamingManager(CAnimationStreamingManager* manager) { m_animationStreaming = manager; }
    std::size_t getFileCount() const { return m_files.size(); }
    bool isCached(const CResFile* file) const;
    /// In the order of their paths.
    std::vector<CResFile*> getFiles() const;

    /// The most files that one load may bring in, each named by the one before as its parent or its effects' file:
    /// the chain is followed by recursion, and a file deeper in it is not loaded, with a line.
    static constexpr int MaxFileChain = 32;

private:
    CResFile* create(const std::string& key, io::IReadFile* file, bool resident);
    CResFile* createInChain(const std::string& key, io::IReadFile* file, bool resident);
    UnloadResult unload(std::map<std::string, CResFile*>::iterator position, bool force);
    void fetchTextures(CResFile* file, io::IReadFile* stream);

    IDevice* m_device;
    std::map<std::string, CResFile*> m_files;
    std::set<std::string> m_loading;  ///< Files whose parents are being loaded: a parent cycle ends here.
    int m_chain = 0;                  ///< Files being made, each for the one before.
    CResFactory* m_factory = &DefaultResFactory;
    CAnimationStreamingManager* m_animationStreaming = nullptr;
    bool m_autoUnload = true;
    bool m_useImageIds = false;
    bool m_checkZip = true;
    /// Off unless asked for: the effects files load first and are plain, so this rule would read every zipped scene
    /// file after them as a plain one, and refuse it.
    bool m_checkZipOnce = false;
};

}  // namespace kelvor::collada
