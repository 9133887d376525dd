/*
 * Turns DDS files into textures or images. Each loading call begins with readHeader, which seeks
 * past the signature and leaves the file at the texels, so none of them depends on where an
 * earlier call left it. For a texture, loadTextureHeader validates the file and fills a
 * description, and loadTextureData is then given that description with a texture to fill. Textures
 * may use a four-character code or channel masks, while loadImage takes just the codes that have a
 * notice in Compressions.
 */
#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/texture/ITexture.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kelvor::video {
namespace formats {
namespace {

using enum E_PIXEL_FORMAT;

constexpr std::string_view Signature = "DDS ";

namespace HeaderFlag {
constexpr uint32_t Caps = 0x1, Pitch = 0x8, PixelFormat = 0x1000, LinearSize = 0x80000, Depth = 0x800000;
}
namespace PixelFlag {
constexpr uint32_t AlphaPixels = 0x1, Alpha = 0x2, FourCC = 0x4, RGB = 0x40, Luminance = 0x20000;
}
constexpr uint32_t CapsMipmaps = 0x400000;
// Caps2AllFaces covers bits 10 to 15, one for each face of a cube map.
constexpr uint32_t Caps2CubeMap = 0x200, Caps2AllFaces = 0xFC00, Caps2Volume = 0x200000;

struct SPixelFormat {
    uint32_t size, flags;
    std::array<char, 4> fourCC;
    uint32_t bitCount, redMask, greenMask, blueMask, alphaMask;
};

struct SHeader {
    uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipmapCount;
    uint32_t reserved[11];
    SPixelFormat pixels;
    uint32_t caps, caps2;
    uint32_t furtherCaps[3];
};
// The header is read from the file as one record, so the structs must match its layout without
// padding. The fields before the pixel format take 18 * 4 = 72 bytes, the format 32 and the rest
// 20, which gives 124.
static_assert(sizeof(SPixelFormat) == 32 && sizeof(SHeader) == 124);

struct SCompression {
    std::string_view fourCC;
    E_PIXEL_FORMAT format;
    const char* imageNotice;  ///< Null for what only loads into textures.
};

// DXT2 and DXT4 have the same block layout as DXT3 and DXT5 and differ in having colour
// premultiplied by alpha. Each pair therefore shares a format, and the premultiplication is not
// passed on to the caller.
constexpr SCompression Compressions[] = {
    {"DXT1", COMPRESSED_RGBA_S3TC_DXT1, "DDS : EPF_DXT1 format"},
    {"DXT2", COMPRESSED_RGBA_S3TC_DXT3, "DDS : EPF_DXT3 format"},
    {"DXT3", COMPRESSED_RGBA_S3TC_DXT3, "DDS : EPF_DXT3 format"},
    {"DXT4", COMPRESSED_RGBA_S3TC_DXT5, "DDS : EPF_DXT5 format"},
    {"DXT5", COMPRESSED_RGBA_S3TC_DXT5, "DDS : EPF_DXT5 format"},
    {"PTC2", COMPRESSED_RGBA_PVRTC_2BPP, nullptr},
    {"PTC4", COMPRESSED_RGBA_PVRTC_4BPP, nullptr},
};

const SCompression* findCompression(const SPixelFormat& pixels) {
    for (const SCompression& compression : Compressions) {
        // The code in the file has no terminating zero, so the view needs its length stated.
        if (compression.fourCC == std::string_view(pixels.fourCC.data(), pixels.fourCC.size())) return &compression;
    }
    return nullptr;
}

/// Leaves the file at the texels.
std::optional<SHeader> readHeader(io::IReadFile* file) {
    SHeader header;
    if (!file || !file->seek(Signature.size()) || !readRecord(*file, header)) return {};
    // Both structs carry their own size in the file. Comparing the two rejects data that merely
    // happens to be long enough.
    if (header.size != sizeof(SHeader) || header.pixels.size != sizeof(SPixelFormat)) return {};
    return header;
}

E_PIXEL_FORMAT identifyFormat(const io::IReadFile& file, const SPixelFormat& pixels) {
    // A four-character code takes precedence over the masks, which are not looked at when this
    // flag is set.
    if (pixels.flags & PixelFlag::FourCC) {
        if (const SCompression* compression = findCompression(pixels)) return compression->format;
        const auto& code = pixels.fourCC;
        os::Printer::logf(ELL_ERROR, "loading %s: unknown FourCC -- %c%c%c%c", file.getFileName(), code[0], code[1],
                          code[2], code[3]);
        return Unknown;
    }

    const bool grey = pixels.flags & PixelFlag::Luminance, color = pixels.flags & PixelFlag::RGB;
    // Masks count only when a flag vouches for them. Luminance has one mask, in the red field, and
    // it is repeated for all three colours: a red mask of 0xFF without alpha gives (0xFF, 0xFF,
    // 0xFF, 0). If both flags are set, luminance wins.
    const uint32_t red = grey || color ? pixels.redMask : 0;
    const uint32_t green = grey ? red : color ? pixels.greenMask : 0;
    const uint32_t blue = grey ? red : color ? pixels.blueMask : 0;
    const uint32_t alpha = pixels.flags & (PixelFlag::AlphaPixels | PixelFlag::Alpha) ? pixels.alphaMask : 0;
    // No masks at all would match the compressed formats.
    const E_PIXEL_FORMAT format =
        red | green | blue | alpha ? pixel_format::getFormat(red, green, blue, alpha) : Unknown;
    if (format == Unknown) {
        os::Printer::logf(ELL_ERROR, "loading %s: unknown pixel format (0x%08x, 0x%08x, 0x%08x, 0x%08x)",
                          file.getFileName(), red, green, blue, alpha);
    }
    return format;
}

class CImageLoaderDDS final : public IImageLoader {
public:
    bool isALoadableFileExtension(const char* fileName) const override { return nameContains(fileName, {".dds"}); }
    bool isALoadableFileFormat(io::IReadFile* file) const override { return file && readsAs(*file, Signature); }
    bool hasTextureLoadInterface() const override { return true; }

    bool loadTextureHeader(io::IReadFile* file, STextureDesc& description) const override {
        const std::optional<SHeader> header = readHeader(file);
        if (!header) return false;

        const bool cube = header->caps2 & Caps2CubeMap;
        // The six face bits must all be set, because the description has no way to say which faces
        // are there.
        if (cube && (header->caps2 & Caps2AllFaces) != Caps2AllFaces) {
            os::Printer::logf(ELL_ERROR, "loading %s: partial cube map not supported", file->getFileName());
            return false;
        }
        // The cube flag is tested first, so a file that sets both flags is described as a cube
        // map.
        description.type = cube                          ? E_TEXTURE_TYPE::CubeMap
                           : header->caps2 & Caps2Volume ? E_TEXTURE_TYPE::Texture3D
                                                         : E_TEXTURE_TYPE::Texture2D;
        description.layout = E_TEXTURE_LAYOUT::Linear;
        description.width = header->width;
        description.height = header->height;
        // The depth field means something only with its flag; otherwise the texture is one layer
        // deep.
        description.depth = header->flags & HeaderFlag::Depth ? header->depth : 1;
        description.hasMipmaps = header->caps & CapsMipmaps;

        const uint32_t levels = pixel_format::computeMipmapCount(header->width, header->height, description.depth);
        // The stored count includes level 0 and must equal the full chain, with depth taken into
        // account. Without the mipmap flag the count is ignored.
        if (description.hasMipmaps && header->mipmapCount != levels) {
            os::Printer::logf(ELL_ERROR, "loading %s: only complete mipmap chains are supported; expected %u, got %u",
                              file->getFileName(), levels, header->mipmapCount);
            return false;
        }
        description.format = identifyFormat(*file, header->pixels);
        return description.format != Unknown && checkSize(*file, description);
    }

    bool loadTextureData(io::IReadFile* file, ITexture* texture, const STextureDesc& description) const override {
        // The header is read again both for its flags and to bring the file to the texels, where
        // loadData has to start.
        const std::optional<SHeader> header = readHeader(file);
        if (!header || !texture) return false;
        // The stated size refers to the format in the file, so it can be compared only if the
        // texture has that same format. A 256x256 level takes 32768 bytes as DXT1 but 65536 as
        // DXT5.
        if (header->flags & HeaderFlag::LinearSize && description.format == texture->getPixelFormat() &&
            header->pitchOrLinearSize != texture->getLevelSize(0)) {
            os::Printer::logf(ELL_ERROR, "loading %s: level 0 size mismatch", file->getFileName());
            return false;
        }
        // One field holds either the row pitch or the size of level 0, and the flags tell which.
        // Zero stands for no stated pitch.
        const uint32_t pitch = header->flags & HeaderFlag::Pitch ? header->pitchOrLinearSize : 0;
        return loadData(file, CPlainDataInfo(*file, pitch), description, texture);
    }

    ImagePtr loadImage(io::IReadFile* file) const override {
        constexpr uint32_t RequiredFlags = HeaderFlag::Caps | HeaderFlag::PixelFormat;
        const std::optional<SHeader> header = readHeader(file);
        if (!header || (header->flags & RequiredFlags) != RequiredFlags) return nullptr;
        if (header->flags & HeaderFlag::Depth && header->depth > 0) {
            os::Printer::log("UNSUPORTED DDS FORMAT TEXTURE", ELL_ERROR);
            return nullptr;
        }
        if (!(header->pixels.flags & PixelFlag::FourCC)) {
            os::Printer::log("UNKNOWN DDS FORMAT TEXTURE", ELL_ERROR);
            return nullptr;
        }
        const SCompression* const compression = findCompression(header->pixels);
        // The PVRTC codes are known but have no notice, so they end here without a message, as
        // unknown codes do.
        if (!compression || !compression->imageNotice) return nullptr;
        os::Printer::log(compression->imageNotice, ELL_INFORMATION);

        const uint32_t width = header->width, height = header->height;
        if (!checkSize(*file, compression->format, width, height)) return nullptr;
        // A count of 0 becomes 1, and one beyond the full chain is cut to it: 20 levels stated for
        // 256x256 become 9. Even the longest chain of 32-bit sides fits in the narrow type.
        const auto levels = static_cast<uint8_t>(
            std::clamp<uint32_t>(header->mipmapCount, 1, pixel_format::computeMipmapCount(width, height)));
        const uint32_t size = pixel_format::computeSizeInBytes(compression->format, width, height, levels, false);
        // The size covers all the levels, whereas the last argument counts those after the first,
        // hence the subtraction.
        ImagePtr image = readMipChain(*file, compression->format, width, height, size, levels - 1);
        if (!image) os::Printer::logf(ELL_ERROR, "loading %s: read error", file->getFileName());
        return image;
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageLoader> createImageLoaderDDS() {
    return makeRef<formats::CImageLoaderDDS>();
}

}  // namespace kelvor::video
