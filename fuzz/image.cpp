// Image files: each loader that recognises the file decodes it, and the image is converted once; then, as the game
// loads a texture, the texture manager picks the loader and fills a texture on a real context (a container's texels
// stream in level by level, an image is converted to the texture's format, and compressed texels that the chip does not
// take are decompressed), binds it so that it is uploaded, and lets it go. Last, as the game loads its textures by
// name out of "data.pack" (the menus' pictures and the start-up's splash), the input is a member of a pack mounted
// afresh, which the texture manager opens by its path, under a name of each format's extension in turn; once bound,
// it is read again from its file as a lost context is restored, and let go.
#include "DataFolder.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/archive/CZipWriter.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageLoader.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "support/GlDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kelvor;
using namespace kelvor::video;

namespace {

support::GlDevice& device() {
    // Kept to the end of the process, as the game keeps its driver.
    static support::GlDevice* const made = [] {
        auto* made = new support::GlDevice({16, 16});
        removeAtExit(made->data.path());
        return made;
    }();
    return *made;
}

void decodeWithEachLoader(const uint8_t* data, size_t size) {
    static const auto loaders = createImageLoaders();
    const auto bytes = reinterpret_cast<const std::byte*>(data);
    for (const auto& loader : loaders) {
        const auto file = io::createMemoryReadFile({bytes, bytes + size}, "fuzz");
        if (!loader->isALoadableFileFormat(file.get())) continue;
        file->seek(0);
        const boost::intrusive_ptr<CImage> image = loader->loadImage(file.get());
        if (image && image->getDimension().getArea() <= 1 << 20) {
            const CImage converted(E_PIXEL_FORMAT::R8G8B8A8, *image);
            (void)converted.getDataSize();
        }
    }
}

void loadAsTexture(const uint8_t* data, size_t size) {
    support::GlDevice& engine = device();
    CTextureManager& textures = *engine.driver().getTextureManager();
    static const uint16_t s_driversOwn = textures.getTextureCount();
    const auto bytes = reinterpret_cast<const std::byte*>(data);
    const auto file = io::createMemoryReadFile({bytes, bytes + size}, "fuzz.tex");
    if (CTextureManager::TexturePtr texture = textures.getTexture(file.get(), "fuzz")) {
        texture->bind();
        textures.removeTexture(texture);
    }
    // What one input loaded is gone before the next.
    if (textures.getTextureCount() != s_driversOwn) std::abort();
    engine.log.clear();
}

/// The names under which the game's data holds its pictures: a loader that does not know the bytes by their look
/// may take them by their extension.
constexpr const char* kNames[] = {"data/2d/fuzz.tga", "data/2d/fuzz.png", "data/2d/fuzz.jpg", "data/2d/fuzz.bmp",
                                  "data/2d/fuzz.dds", "data/2d/fuzz.pvr", "data/2d/fuzz.atc", "data/2d/fuzz"};
constexpr const char* kPack = "data.pack";

/// The input as the one member of the pack that the game mounts, in place of the one before.
void mountPackOf(const char* name, const uint8_t* data, size_t size) {
    io::IFileSystem& files = device().fileSystem();
    static bool mounted = false;
    if (mounted && !files.removeFileArchive(kPack)) std::abort();
    const auto pack = makeRef<io::CMemoryWriteFile>();
    {
        io::CZipWriter writer(pack);
        (void)writer.addNewFile(name, data, static_cast<int32_t>(size));
        if (!writer.close()) std::abort();
    }
    writeFile((device().data.path() / kPack).string(), reinterpret_cast<const uint8_t*>(pack->getBuffer()),
              static_cast<size_t>(pack->getBufferSize()));
    mounted = files.addZipFileArchive(kPack, true, true);
    if (!mounted) std::abort();
}

void loadByName(const char* name, const uint8_t* data, size_t size) {
    support::GlDevice& engine = device();
    CTextureManager& textures = *engine.driver().getTextureManager();
    static const uint16_t s_driversOwn = textures.getTextureCount();
    mountPackOf(name, data, size);
    if (CTextureManager::TexturePtr texture = textures.getTexture(name)) {
        texture->bind();
        // Found again by its name, as a second screen that shows it asks.
        if (textures.getTexture(name) != texture) std::abort();
        for (size_t position = 0; position < textures.getTextureCount(); ++position) {
            if (textures.getTextureAt(position) != texture) continue;
            textures.rmReloadDataTexture(position, texture->getName().c_str());
            texture->bind();
            break;
        }
        textures.removeTexture(texture);
    }
    if (textures.getTextureCount() != s_driversOwn) std::abort();
    engine.log.clear();
}

void loadByNames(const uint8_t* data, size_t size) {
    static size_t s_next = 0;
    // A file that is a zip archive stands for the member of its own name: it is tried under every name.
    const bool archive = size >= 4 && std::memcmp(data, "PK\3\4", 4) == 0;
    for (size_t tried = 0; tried < (archive ? std::size(kNames) : 1); ++tried)
        loadByName(kNames[s_next++ % std::size(kNames)], data, size);
}

}  // namespace

// The context is made before the first input, as the leak checker needs the GL driver's thread-local storage to be
// there from the start: a driver loaded later makes it fail as it scans.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeWithEachLoader(data, size);
    loadAsTexture(data, size);
    loadByNames(data, size);
    return 0;
}
