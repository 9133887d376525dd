/*
 * Loads ATC compressed textures, whose header is directly followed by the blocks of the mip
 * levels. `loadImage` builds an image with its whole chain, while `loadTextureHeader` and
 * `loadTextureData` fill a description and then a texture. These three go through `readHeader`,
 * which rewinds the file, so none depends on where an earlier call left it.
 */
#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/texture/TextureTypes.h"

#include <cstddef>
#include <optional>

namespace kelvor::video {
namespace formats {
namespace {

using enum E_PIXEL_FORMAT;

/// A complete mip chain follows.
struct SHeader {
    uint16_t width, height, glFormat, unused;
    uint32_t dataSize;
};
// The struct mirrors the bytes in the file; padding would misplace `dataSize` and the start of the
// texels.
static_assert(sizeof(SHeader) == 12);

// `loadImage` refuses a file for which this gives Unknown, whereas `loadTextureHeader` keeps the
// format already in the description.
E_PIXEL_FORMAT identifyFormat(uint16_t glFormat) {
    constexpr uint16_t RGB = 0x8C92, RGBAExplicitAlpha = 0x8C93;
    return glFormat == RGB ? COMPRESSED_ATC_RGB : glFormat == RGBAExplicitAlpha ? COMPRESSED_ATC_RGBA : Unknown;
}

void logCorrupt(const io::IReadFile& file) {
    os::Printer::log("corrupt ATC file", file.getFileName(), ELL_ERROR);
}

/// Leaves the file at the texels.
std::optional<SHeader> readHeader(io::IReadFile* file) {
    if (!file) return {};
    SHeader header;
    // The remaining size is taken after the header has been read, so it is compared with the
    // texels alone.
    if (file->seek(0) && readRecord(*file, header) && header.dataSize <= getRemainingSize(*file)) return header;
    logCorrupt(*file);
    return {};
}

class CImageLoaderATC final : public IImageLoader {
public:
    bool isALoadableFileExtension(const char* fileName) const override {
        return nameContains(fileName, {".atc", ".ATC"});
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override {
        SHeader header;
        // Reads just the eight bytes before `dataSize`, so a truncated file can still be
        // recognised here and fail later in `readHeader`.
        return file && file->seek(0) && file->readExactly(&header, offsetof(SHeader, dataSize)) &&
               identifyFormat(header.glFormat) != Unknown;
    }

    bool hasTextureLoadInterface() const override { return true; }

    bool loadTextureHeader(io::IReadFile* file, STextureDesc& description) const override {
        const std::optional<SHeader> header = readHeader(file);
        if (!header) return false;

        description.type = E_TEXTURE_TYPE::Texture2D;
        description.layout = E_TEXTURE_LAYOUT::Linear;
        description.width = header->width;
        description.height = header->height;
        description.depth = 1;
        description.hasMipmaps = true;
        // Any other code leaves the format to the caller.
        if (const E_PIXEL_FORMAT format = identifyFormat(header->glFormat); format != Unknown)
            description.format = format;
        return checkSize(*file, description);
    }

    bool loadTextureData(io::IReadFile* file, ITexture* texture, const STextureDesc& description) const override {
        // The header's fields are not used here; reading it again validates the file and moves it
        // to the texels.
        return readHeader(file) && loadData(file, CPlainDataInfo(*file), description, texture);
    }

    ImagePtr loadImage(io::IReadFile* file) const override {
        const std::optional<SHeader> header = readHeader(file);
        if (!header) return nullptr;
        const E_PIXEL_FORMAT format = identifyFormat(header->glFormat);
        if (format == Unknown) {
            os::Printer::log("Unsupported ATC format", file->getFileName(), ELL_ERROR);
            return nullptr;
        }
        if (!checkSize(*file, format, header->width, header->height)) return nullptr;
        // The count includes level 0, which is not a further level: 64 x 32 has 7 levels, so 6 are
        // further ones.
        const uint32_t furtherLevels = pixel_format::computeMipmapCount(header->width, header->height) - 1;
        ImagePtr image = readMipChain(*file, format, header->width, header->height, header->dataSize, furtherLevels);
        if (!image) logCorrupt(*file);
        return image;
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageLoader> createImageLoaderATC() {
    return makeRef<formats::CImageLoaderATC>();
}

}  // namespace kelvor::video
