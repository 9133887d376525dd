#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/core/math/position2d.h"
#include "kelvor/video/texture/ITexture.h"

#include <array>
#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvor::io {
class IFileSystem;
class IReadFile;
}  // namespace kelvor::io

namespace kelvor::video {

class CImage;
class IImageLoader;
class IImageWriter;

namespace detail::texturemanager {

/// Where a texture came from.
struct STextureProperties {
    std::string path;  ///< Empty when from no file.
    E_PIXEL_FORMAT fileFormat = E_PIXEL_FORMAT::Unknown;
};

}  // namespace detail::texturemanager

/// The bits of the texture manager's option word.
namespace TextureOption {
/// Textures keep a system copy of their own. Without it uploads drop the copy, and an image's memory may be uploaded
/// where it is. Loading a texture from a file switches it on for good.
inline constexpr uint32_t PrivateData = 0x01;
inline constexpr uint32_t BindAtOnce = 0x02;
inline constexpr uint32_t KeyByAbsolutePath = 0x04;
inline constexpr uint32_t KeyByOpenedName = 0x08;  ///< Wins over KeyByAbsolutePath.
inline constexpr uint32_t DynamicUsage = 0x10;
inline constexpr uint32_t SystemUsage = 0x20;  ///< Wins over DynamicUsage.
inline constexpr uint32_t KeepMipmaps = 0x40;  ///< Use the levels that an image or a file brings along.
}  // namespace TextureOption

/// The registry of a driver's textures, and the door to image files. It holds one reference to every texture, under a
/// unique name and a small id, until the texture is removed; one that is still held elsewhere is not removed.
/// Failure is null or false, after a log line. Renderer thread only.
class CTextureManager {
public:
    using TexturePtr = boost::intrusive_ptr<ITexture>;
    using ImagePtr = boost::intrusive_ptr<CImage>;
    using STextureProperties = detail::texturemanager::STextureProperties;

    /// What a placeholder texture stands in for.
    enum class E_PLACE_HOLDER : uint8_t { TextureNotFound, TextureBindFailed };

    /// The driver must outlive the manager, and need not be fully constructed yet.
    explicit CTextureManager(IVideoDriver* driver);
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    bool hasOption(uint32_t option) const { return (m_options & option) != 0; }
    void setOption(uint32_t option, bool on) { m_options = on ? m_options | option : m_options & ~option; }

    // Looking up

    TexturePtr findTexture(const char* name) const;
    TexturePtr getTextureById(uint16_t id) const;
    uint16_t getTextureCount() const;
    /// In name order; null past the end.
    TexturePtr getTextureAt(size_t position) const;
    /// Null for an id without a texture.
    const STextureProperties* getProperties(uint16_t id) const;

    // Loading and creating

    /// The name that a file's texture gets when none is given.
    std::string getHashName(const char* path) const;

    /// The texture registered under `key`, or else the file's, which is then registered under it.
    /// A file may be a zip archive with one member named like itself. Under a CScopedTextureBudget, what it hands out
    /// is charged to that budget.
    TexturePtr getTexture(const char* path, const char* key = nullptr);
    TexturePtr getTexture(io::IReadFile* file, const char* key = nullptr, bool /*unused*/ = false);

    /// When the name is taken, `reportExisting` gives the texture that has it; otherwise letters are appended to it.
    TexturePtr addTexture(const char* name, const STextureDesc& description, bool reportExisting = true);
    TexturePtr addTexture(const core::dimension2d<int>& size, const char* name, E_PIXEL_FORMAT format,
                          bool reportExisting = true);
    TexturePtr addTexture(const char* name, const ImagePtr& image, bool reportExisting = true,
                          E_TEXTURE_LAYOUT layout = E_TEXTURE_LAYOUT::Linear);

    /// Registers a texture under its own name. ITexture::NoId when it is null or the name is taken.
    uint16_t addTexture(const TexturePtr& texture, E_PIXEL_FORMAT fileFormat, const char* path = nullptr);

    /// False when the name is taken.
    bool renameTexture(const TexturePtr& texture, const char* name);
    void markTextureAsUnloadable(const TexturePtr& texture);
    const std::vector<ITexture*>& getUnloadableTextures() const { return m_unloadable; }

    // Removing

    bool removeTexture(ITexture* texture);
    /// Releases the caller's reference first.
    bool removeTexture(TexturePtr& texture);
    /// Removes every texture that nothing else holds, or with `force` every texture, and returns how many.
    uint16_t removeAll(bool force = false);
    uint16_t removeUnused() { return removeAll(); }

    // Placeholders are registered textures like any other: a slot holds no reference, and empties on their removal.

    /// One texel of a signal colour, made on first request. Null when the driver has no textures of the type.
    ITexture* getPlaceHolder(E_PLACE_HOLDER holder, E_TEXTURE_TYPE type);
    /// The slot's previous texture is removed. An unknown type means the texture's own.
    void setPlaceHolder(E_PLACE_HOLDER holder, const TexturePtr& texture,
                        E_TEXTURE_TYPE type = E_TEXTURE_TYPE::Unknown);
    void clearPlaceHolder(E_TEXTURE_TYPE type, const ITexture* texture);
    /// Empties the slots whose texture nothing else holds.
    void clearPlaceHolders();

    // The driver's context

    /// Unbinds every bound texture.
    void clearDriverSpecificResources();
    /// Fills the texture at that position of the name order from its image file again; `name` is for messages.
    void rmReloadDataTexture(size_t position, const char* name);

    // Images

    /// Asks the loaders about the content first and then about the name. The file's position is kept.
    boost::intrusive_ptr<IImageLoader> getImageLoader(io::IReadFile* file) const;
    void addExternalImageLoader(const boost::intrusive_ptr<IImageLoader>& loader);
    void addExternalImageWriter(const boost::intrusive_ptr<IImageWriter>& writer);

    ImagePtr createImageFromFile(io::IReadFile* file) const;
    ImagePtr createImageFromFile(const char* path) const;
    ImagePtr createImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size) const;
    ImagePtr createImage(E_PIXEL_FORMAT format, const ImagePtr& source) const;
    ImagePtr createImage(const ImagePtr& source, const core::position2d<int>& position,
                         const core::dimension2d<int>& size) const;
    ImagePtr createImageFromData(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data,
                                 bool useInPlace = false, bool owns = true) const;

    /// The name's extension chooses the format; `parameter` is the JPEG quality.
    bool writeImageToFile(const ImagePtr& image, const char* fileName, uint32_t parameter = 0) const;

    // Rewriting level 0 of an A1R5G5B5 or A8R8G8B8 texture

    /// Texels of the key colour become transparent black, all others opaque.
    void makeColorKeyTexture(const TexturePtr& texture, SColor key) const;
    void makeColorKeyTexture(const TexturePtr& texture, const core::position2d<int>& keyPosition) const;
    /// Turns heights into normals, wrapping around at the edges.
    void makeNormalMapTexture(const TexturePtr& texture, float amplitude = 1) const;

private:
    struct SCollection;
    static constexpr size_t PlaceHolderCount = 2;

    bool isRegistered(const ITexture* texture) const;
    bool remove(ITexture* texture, bool force);
    TexturePtr resolveName(std::string& name, bool reportExisting) const;
    STextureDesc describeNewTexture(STextureDesc description, bool bringsMipmaps) const;

    boost::intrusive_ptr<io::IReadFile> openFile(const char* path) const;
    TexturePtr getTextureInternal(io::IReadFile* file, const char* key);
    /// `texture`, charged to the budget that holds on this thread, if any; null when it passes what is left, and then,
    /// when `loadedNow`, no longer registered.
    TexturePtr handOut(TexturePtr texture, bool loadedNow);
    TexturePtr loadTextureFromFile(io::IReadFile* file, const char* name, E_PIXEL_FORMAT& fileFormat);
    TexturePtr loadContainer(const IImageLoader& loader, io::IReadFile* file, const char* name,
                             E_PIXEL_FORMAT& fileFormat);
    TexturePtr createTextureFromImage(const char* name, CImage& image, E_TEXTURE_LAYOUT layout);
    bool fillFromImage(ITexture& texture, CImage& image, const char* name) const;

    std::unique_ptr<SCollection> m_textures;
    IVideoDriver* m_driver;
    std::vector<boost::intrusive_ptr<IImageLoader>> m_loaders;
    std::vector<boost::intrusive_ptr<IImageWriter>> m_writers;
    std::array<std::array<ITexture*, TextureTypeCount>, PlaceHolderCount> m_placeHolders{};
    std::vector<ITexture*> m_unloadable;
    uint32_t m_options = TextureOption::PrivateData | TextureOption::BindAtOnce | TextureOption::KeepMipmaps;
};

}  // namespace kelvor::video
