// Image files: each loader that recognises the file decodes it, and the image is converted once.
#include "kelvor/io/IReadFile.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageLoader.h"

#include <cstddef>
#include <cstdint>

using namespace kelvor;
using namespace kelvor::video;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const boost::intrusive_ptr<IImageLoader> loaders[] = {
        createImageLoaderPNG(), createImageLoaderJPG(), createImageLoaderBMP(), createImageLoaderTGA(),
        createImageLoaderDDS(), createImageLoaderPVR(), createImageLoaderATC()};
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
    return 0;
}
