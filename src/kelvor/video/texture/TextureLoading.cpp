// The texture manager's ways from a file or an image to a texture, and its image services.

#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/archive/CZipReader.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/DecodeLimit.h"
#include "kelvor/video/image/IImageLoader.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/image/PixelConversion.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/SMapTextureWrite.h"
#include "kelvor/video/texture/TextureBudget.h"
#include "platform/AppLog.h"

#include <algorithm>

namespace kelvor::video {

using TexturePtr = CTextureManager::TexturePtr;
using ImagePtr = CTextureManager::ImagePtr;
using FilePtr = boost::intrusive_ptr<io::IReadFile>;

namespace {

/// The file from its start, or, when it is a zip archive, its member of the same name, which may be missing.
FilePtr unwrap(io::IReadFile* file) {
    file->seek(0);
    if (!io::CZipReader::isValid(file)) return file;

    constexpr bool IgnoreCase = true, IgnorePaths = true;
    return makeRef<io::CZipReader>(file, IgnoreCase, IgnorePaths)->openFile(file->getFileName());
}

E_TEXTURE_LAYOUT chooseLayout(const char* name, const CImage& image, E_TEXTURE_LAYOUT wanted) {
    const bool uniformPitch = wanted == E_TEXTURE_LAYOUT::LinearUniformPitch;
    if (wanted == E_TEXTURE_LAYOUT::Linear || (uniformPitch && !image.hasMipmaps())) return wanted;

    if (uniformPitch) {
        os::Printer::logf(ELL_WARNING,
                          "adding texture %s: ignoring layout override %s (not supported when creating textures from "
                          "images with mipmaps)",
                          name, getTextureLayoutName(wanted));
    } else {
        os::Printer::logf(ELL_WARNING,
                          "adding texture %s: ignoring layout override %s (not supported when creating textures from "
                          "images)",
                          name, getTextureLayoutName(wanted));
    }
    return E_TEXTURE_LAYOUT::Linear;
}

bool convertLevels(ITexture& texture, const CImage& image) {
    for (uint8_t level = 0; level < texture.getStoredLevelCount(); ++level) {
        const SMapTextureWrite texels(&texture, level);
        if (!texels || !pixel_format::convert(image.getPixelFormat(), image.getData(level), 0, texture.getPixelFormat(),
                                              texels.get(), texture.getPitch(level), texture.getWidth(level),
                                              texture.getHeight(level))) {
            return false;
        }
    }
    return true;
}

}  // namespace

FilePtr CTextureManager::openFile(const char* path) const {
    io::IFileSystem* const fileSystem = m_driver->getFileSystem();
    return fileSystem && path ? fileSystem->createAndOpenFile(path) : nullptr;
}

std::string CTextureManager::getHashName(const char* path) const {
    if (hasOption(TextureOption::KeyByOpenedName)) {
        const FilePtr file = openFile(path);
        return file ? file->getFileName() : path;
    }
    return hasOption(TextureOption::KeyByAbsolutePath) ? m_driver->getFileSystem()->getAbsolutePath(path) : path;
}

TexturePtr CTextureManager::getTexture(const char* path, const char* key) {
    if (!path) return handOut(findTexture(key), false);
    const std::string name = key ? key : getHashName(path);
    TexturePtr texture = findTexture(name.c_str());
    if (texture) return handOut(std::move(texture), false);

    if (const FilePtr file = openFile(path)) {
        texture = getTextureInternal(file.get(), name.c_str());
    } else {
        appPrint(" FAILED to load file !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        os::Printer::log("Could not find texture file", path, ELL_ERROR);
    }
    if (!texture) appPrint(" FAILED to load TEXTURE !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    return handOut(std::move(texture), true);
}

TexturePtr CTextureManager::getTexture(io::IReadFile* file, const char* key, bool) {
    if (!file) return handOut(findTexture(key), false);
    const std::string name = key ? key : getHashName(file->getFileName());
    if (TexturePtr known = findTexture(name.c_str())) return handOut(std::move(known), false);
    return handOut(getTextureInternal(file, name.c_str()), true);
}

TexturePtr CTextureManager::getTextureInternal(io::IReadFile* file, const char* key) {
    const FilePtr source = unwrap(file);
    E_PIXEL_FORMAT fileFormat = E_PIXEL_FORMAT::Unknown;
    TexturePtr texture;
    if (source) {
        // Under a budget, a file that claims more pixels than it has left is refused at its header.
        const CScopedTextureBudget* budget = CScopedTextureBudget::current();
        const CScopedDecodeLimit limit(budget ? std::min(budget->pixelsLeft(), CScopedDecodeLimit::current())
                                              : CScopedDecodeLimit::current());
        texture = loadTextureFromFile(source.get(), key, fileFormat);
    }
    if (!texture) {
        os::Printer::log("Could not load texture", file->getFileName(), ELL_ERROR);
        return nullptr;
    }
    os::Printer::log("Loaded texture", file->getFileName(), ELL_INFORMATION);
    addTexture(texture, fileFormat, source->getFileName());
    return texture;
}

TexturePtr CTextureManager::handOut(TexturePtr texture, bool loadedNow) {
    CScopedTextureBudget* const budget = CScopedTextureBudget::current();
    if (!texture || !budget || budget->charge(*texture)) return texture;
    // A texture larger than its file's header said (padded, or with levels of its own) may still pass what is left.
    os::Printer::logf(ELL_ERROR, "texture %s: its %llu bytes pass the %llu that the scene's textures have left",
                      texture->getName().c_str(),
                      static_cast<unsigned long long>(CScopedTextureBudget::costOf(*texture)),
                      static_cast<unsigned long long>(budget->left()));
    if (loadedNow) removeTexture(texture);
    return nullptr;
}

TexturePtr CTextureManager::loadTextureFromFile(io::IReadFile* file, const char* name, E_PIXEL_FORMAT& fileFormat) {
    setOption(TextureOption::PrivateData, true);
    const auto loader = getImageLoader(file);
    if (!loader) return nullptr;
    if (loader->hasTextureLoadInterface()) return loadContainer(*loader, file, name, fileFormat);

    const ImagePtr image = loader->loadImage(file);
    if (!image) return nullptr;
    fileFormat = image->getPixelFormat();
    return createTextureFromImage(name, *image, E_TEXTURE_LAYOUT::Linear);
}

TexturePtr CTextureManager::loadContainer(const IImageLoader& loader, io::IReadFile* file, const char* name,
                                          E_PIXEL_FORMAT& fileFormat) {
    STextureDesc stored;
    if (!loader.loadTextureHeader(file, stored)) {
        os::Printer::logf(ELL_ERROR, "loading %s: corrupt header", file->getFileName());
        return nullptr;
    }
    fileFormat = stored.format;
    TexturePtr texture = m_driver->createTexture(name, describeNewTexture(stored, stored.hasMipmaps));
    if (!texture) return nullptr;
    texture->setData(nullptr, true, !(stored.hasMipmaps && hasOption(TextureOption::KeepMipmaps)));

    const bool dropCopy = !hasOption(TextureOption::PrivateData);
    if (dropCopy && hasOption(TextureOption::BindAtOnce) && m_driver->hasFeature(DriverFeature::BindBeforeLoad)) {
        // The data then goes straight into the driver's memory; there is nothing to commit yet.
        const CScopedDriverOption noCommit(*m_driver, DriverOption::ForceCommitTextures, false);
        texture->bind();
    }
    if (!loader.loadTextureData(file, texture.get(), stored)) {
        os::Printer::logf(ELL_ERROR, "loading %s: failed to load data", file->getFileName());
        return nullptr;
    }
    if (texture->isBound() ? dropCopy && texture->hasData() : hasOption(TextureOption::BindAtOnce)) {
        texture->bind(dropCopy);
    }
    return texture;
}

TexturePtr CTextureManager::createTextureFromImage(const char* name, CImage& image, E_TEXTURE_LAYOUT layout) {
    const STextureDesc description{.format = image.getPixelFormat(),
                                   .layout = chooseLayout(name, image, layout),
                                   .width = static_cast<uint32_t>(image.getWidth()),
                                   .height = static_cast<uint32_t>(image.getHeight())};
    TexturePtr texture = m_driver->createTexture(name, describeNewTexture(description, image.hasMipmaps()));
    return texture && fillFromImage(*texture, image, name) ? texture : nullptr;
}

/// The image must be of the texture's size.
bool CTextureManager::fillFromImage(ITexture& texture, CImage& image, const char* name) const {
    const uint32_t wholeChain = pixel_format::computeMipmapCount(texture.getWidth(), texture.getHeight());
    const bool keepLevels = hasOption(TextureOption::KeepMipmaps) && image.getFurtherLevelCount() + 1 == wholeChain;
    const bool privateData = hasOption(TextureOption::PrivateData);
    const bool bindAtOnce = hasOption(TextureOption::BindAtOnce);
    texture.setData(nullptr, true, !keepLevels);

    const bool sameFormat = texture.getPixelFormat() == image.getPixelFormat();
    const bool sameLayout = texture.getPitch() == image.getPitch() &&
                            (texture.getStoredLevelCount() == 1 || texture.getSizeInBytes() == image.getDataSize());
    const bool borrow = sameFormat && sameLayout && !privateData && bindAtOnce;
    if (borrow) {
        texture.setData(image.getData(), false, !keepLevels);
    } else if (image.getData()) {
        if (!sameFormat) {
            os::Printer::logf(ELL_WARNING, "adding texture %s: slow path pixel format conversion from %s to %s", name,
                              pixel_format::getName(image.getPixelFormat()),
                              pixel_format::getName(texture.getPixelFormat()));
        } else if (!privateData && !sameLayout) {
            os::Printer::logf(ELL_WARNING, "adding texture %s: repacking", name);
        }
        if (!convertLevels(texture, image)) return false;
    }

    if (bindAtOnce) texture.bind(!privateData);
    // A bind that uploaded nothing leaves the texture on the image's memory, which may not last.
    if (borrow) texture.copy();
    return true;
}

void CTextureManager::rmReloadDataTexture(size_t position, const char* name) {
    const TexturePtr texture = getTextureAt(position);
    if (!texture) return;
    const std::string& path = getProperties(texture->getId())->path;
    FilePtr file = path.empty() ? nullptr : openFile(path.c_str());
    if (file) file = unwrap(file.get());
    const auto loader = getImageLoader(file.get());
    if (!loader) return;
    if (loader->hasTextureLoadInterface()) {
        os::Printer::print("Check this part if it is working, removing the define");
        return;
    }

    const ImagePtr image = loader->loadImage(file.get());
    if (!image) return;
    if (image->getDimension() != core::dimension2d<int>(texture->getWidth(), texture->getHeight())) {
        os::Printer::logf(ELL_ERROR, "loading %s: the image has changed its size", path.c_str());
        return;
    }
    if (fillFromImage(*texture, *image, name)) texture->m_reloaded = true;
}

boost::intrusive_ptr<IImageLoader> CTextureManager::getImageLoader(io::IReadFile* file) const {
    if (!file) return nullptr;
    const int32_t start = file->getPos();
    for (const auto& loader : m_loaders) {
        const bool accepts = loader->isALoadableFileFormat(file);
        file->seek(start);
        if (accepts) return loader;
    }
    for (const auto& loader : m_loaders) {
        if (loader->isALoadableFileExtension(file->getFileName())) return loader;
    }
    return nullptr;
}

void CTextureManager::addExternalImageLoader(const boost::intrusive_ptr<IImageLoader>& loader) {
    if (loader) m_loaders.push_back(loader);
}

void CTextureManager::addExternalImageWriter(const boost::intrusive_ptr<IImageWriter>& writer) {
    if (writer) m_writers.push_back(writer);
}

ImagePtr CTextureManager::createImageFromFile(io::IReadFile* file) const {
    const auto loader = getImageLoader(file);
    return loader ? loader->loadImage(file) : nullptr;
}

ImagePtr CTextureManager::createImageFromFile(const char* path) const {
    if (const FilePtr file = openFile(path)) return createImageFromFile(file.get());
    os::Printer::log("Could not open file of image", path ? path : "", ELL_WARNING);
    return nullptr;
}

ImagePtr CTextureManager::createImage(E_PIXEL_FORMAT format, const core::dimension2d<int>& size) const {
    return makeRef<CImage>(format, size);
}

ImagePtr CTextureManager::createImage(E_PIXEL_FORMAT format, const ImagePtr& source) const {
    return source ? makeRef<CImage>(format, *source) : nullptr;
}

ImagePtr CTextureManager::createImage(const ImagePtr& source, const core::position2d<int>& position,
                                      const core::dimension2d<int>& size) const {
    return source ? makeRef<CImage>(*source, position, size) : nullptr;
}

ImagePtr CTextureManager::createImageFromData(E_PIXEL_FORMAT format, const core::dimension2d<int>& size, void* data,
                                              bool useInPlace, bool owns) const {
    return makeRef<CImage>(format, size, data, useInPlace, owns);
}

bool CTextureManager::writeImageToFile(const ImagePtr& image, const char* fileName, uint32_t parameter) const {
    io::IFileSystem* const fileSystem = m_driver->getFileSystem();
    if (!image || !fileName || !fileSystem) return false;
    for (const auto& writer : m_writers) {
        if (!writer->isAWriteableFileExtension(fileName)) continue;
        const auto file = fileSystem->createAndWriteFile(fileName);
        if (file && writer->writeImage(file.get(), image.get(), parameter)) return true;
    }
    return false;
}

}  // namespace kelvor::video
