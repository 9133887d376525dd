// Image files: each loader that recognises the file decodes it, and the image is converted once; then, as the game
// loads a texture, the texture manager picks the loader and fills a texture on a real context (a container's texels
// stream in level by level, an image is converted to the texture's format, and compressed texels that the chip does not
// take are decompressed), binds it so that it is uploaded, and lets it go.
#include "DataFolder.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageLoader.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "support/GlDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    return 0;
}
