/*
 * Loads PVR files, with or without a leading prefix, as textures or images. readHeader rewinds the
 * file, checks the header and stops at the texels, so every loading call can start from any
 * position. The low byte of the flags then selects a pixel format from PixelTypes, which opens
 * fewer codes to images than to textures. isALoadableFileFormat works on its own, from the current
 * position, and returns to it.
 */
#include "kelvor/video/image/formats/ImageFiles.h"
#include "kelvor/video/texture/TextureTypes.h"

#include <array>
#include <optional>

namespace kelvor::video {
namespace formats {
namespace {

using enum E_PIXEL_FORMAT;

/// May stand before the header, with its terminating zero.
constexpr std::string_view Prefix("BTEXpvr", 8);

namespace Flag {
// The low byte is a number and the rest are single bits. Flags of 0x8118 mean type 24 with mipmaps
// and alpha, which selects COMPRESSED_RGBA_PVRTC_2BPP.
constexpr uint32_t PixelType = 0xFF, Mipmaps = 0x100, Twiddled = 0x200, CubeMap = 0x1000, Volume = 0x4000,
                   Alpha = 0x8000;
}

struct SHeader {
    uint32_t size, height, width, furtherLevels, flags;
    uint32_t surfaceSize;  ///< With all its levels.
    uint32_t bitCount, masks[4];
    std::array<char, 4> tag;
    // Holds the number of faces for a cube map and the depth for a volume.
    uint32_t surfaceCount;

    bool isPVR() const { return size == sizeof(SHeader) && std::string_view(tag.data(), tag.size()) == "PVR!"; }
    bool has(uint32_t flag) const { return (flags & flag) != 0; }
};
// Thirteen four-byte fields without padding. isPVR compares the size stored in the file with this
// one, so a changed layout would reject every file.
static_assert(sizeof(SHeader) == 52);

struct SPixelType {
    uint8_t code;
    bool loadsAsImage;
    E_PIXEL_FORMAT format;
    // Entries that name one format use it whether or not the alpha flag is set.
    E_PIXEL_FORMAT formatWithAlpha = format;
};

constexpr SPixelType PixelTypes[] = {
    {0, false, A4R4G4B4},
    {1, true, A1R5G5B5},
    {2, false, R5G6B5},
    {4, false, R8G8B8},
    {5, false, B8G8R8A8},
    {7, false, L8},
    {8, false, L8A8},
    {12, false, COMPRESSED_RGB_PVRTC_2BPP, COMPRESSED_RGBA_PVRTC_2BPP},
    {13, false, COMPRESSED_RGB_PVRTC_4BPP, COMPRESSED_RGBA_PVRTC_4BPP},
    {16, true, R4G4B4A4},
    {17, true, R5G5B5A1},
    {18, true, R8G8B8A8},
    {19, true, R5G6B5},
    {21, true, R8G8B8},
    {22, true, L8},
    {23, true, L8A8},
    {24, true, COMPRESSED_RGB_PVRTC_2BPP, COMPRESSED_RGBA_PVRTC_2BPP},
    {25, true, COMPRESSED_RGB_PVRTC_4BPP, COMPRESSED_RGBA_PVRTC_4BPP},
    {26, false, B8G8R8A8},
    {32, false, COMPRESSED_RGB_S3TC_DXT1, COMPRESSED_RGBA_S3TC_DXT1},
    {33, false, COMPRESSED_RGBA_S3TC_DXT3},
    {34, false, COMPRESSED_RGBA_S3TC_DXT3},
    {35, false, COMPRESSED_RGBA_S3TC_DXT5},
    {36, false, COMPRESSED_RGBA_S3TC_DXT5},
    {42, false, A2B10G10R10},
    {57, false, A8},
    {59, false, L16},
    {80, false, RGBA32F},
    {83, false, RGB32F},
    {86, false, RGBA16F},
};

E_PIXEL_FORMAT identifyFormat(const SHeader& header, bool forImage) {
    for (const SPixelType& type : PixelTypes) {
        // Code 4 gives R8G8B8 for a texture but Unknown for an image, while code 21 gives R8G8B8
        // for both.
        if (type.code != (header.flags & Flag::PixelType) || (forImage && !type.loadsAsImage)) continue;
        return header.has(Flag::Alpha) ? type.formatWithAlpha : type.format;
    }
    return Unknown;
}

/// Leaves the file at the texels.
std::optional<SHeader> readHeader(io::IReadFile* file) {
    if (!file || !file->seek(0)) return {};
    // The failed comparison has already consumed bytes, so the header has to be read from the
    // start again.
    if (!readsAs(*file, Prefix)) file->seek(0);

    SHeader header;
    if (!readRecord(*file, header) || !header.isPVR()) return {};
    if (header.has(Flag::CubeMap) && header.surfaceCount != CubeMapFaceCount) return {};
    if (!header.has(Flag::Mipmaps)) return header;
    // The mipmap flag promises at least one level after the first, so a 1x1 file that sets it is
    // refused.
    if (header.furtherLevels == 0) return {};

    const uint32_t depth = header.has(Flag::Volume) ? header.surfaceCount : 1;
    // The header leaves level 0 out of its count, unlike the computed one: a 256x256 surface has 9
    // levels and must state 8.
    if (header.furtherLevels != pixel_format::computeMipmapCount(header.width, header.height, depth) - 1u) {
        os::Printer::logf(ELL_ERROR, "loading %s: incomplete mipmap chain not supported", file->getFileName());
        return {};
    }
    return header;
}

class CImageLoaderPVR final : public IImageLoader {
public:
    bool isALoadableFileExtension(const char* fileName) const override {
        return nameContains(fileName, {".pvr", ".btex"});
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override {
        if (!file) return false;
        const int32_t start = file->getPos();
        SHeader header;
        // A bare header is tried first, then the prefix from the same position. Either way a whole
        // header's worth of bytes must be readable, and the position is restored whatever the
        // outcome.
        const bool accepted =
            readRecord(*file, header) && (header.isPVR() || (file->seek(start) && readsAs(*file, Prefix)));
        file->seek(start);
        return accepted;
    }

    bool hasTextureLoadInterface() const override { return true; }

    bool loadTextureHeader(io::IReadFile* file, STextureDesc& description) const override {
        const std::optional<SHeader> header = readHeader(file);
        if (!header) return false;

        // A cube map takes precedence over a volume, and its surface count is then not used as a
        // depth.
        const bool cube = header->has(Flag::CubeMap), volume = !cube && header->has(Flag::Volume);
        description.type = cube     ? E_TEXTURE_TYPE::CubeMap
                           : volume ? E_TEXTURE_TYPE::Texture3D
                                    : E_TEXTURE_TYPE::Texture2D;
        description.layout = E_TEXTURE_LAYOUT::Linear;
        description.width = header->width;
        description.height = header->height;
        description.depth = volume ? header->surfaceCount : 1;
        description.hasMipmaps = header->has(Flag::Mipmaps);
        // This relies on the file standing right after the header. The stated size covers one face
        // with its levels, so an 8x8 cube map of four-byte pixels without mipmaps states 256 and
        // must have 1536 bytes left. The product is 64-bit so that a large stated size cannot wrap
        // round to a match.
        if (getRemainingSize(*file) != uint64_t{header->surfaceSize} * (cube ? CubeMapFaceCount : 1)) {
            os::Printer::logf(ELL_ERROR, "loading %s: file size mismatches header info", file->getFileName());
            return false;
        }

        description.format = identifyFormat(*header, false);
        if (description.format == Unknown) {
            os::Printer::logf(ELL_ERROR, "loading %s: pixel format %0x02u not supported", file->getFileName(),
                              header->flags & Flag::PixelType);
            return false;
        }
        // PVRTC blocks are stored in twiddled order by definition, so the flag changes nothing for
        // compressed formats. Other formats would need their pixels reordered, which is not done
        // here.
        if (header->has(Flag::Twiddled) && !pixel_format::isCompressed(description.format)) {
            os::Printer::logf(ELL_ERROR, "loading %s: twiddled format not supported", file->getFileName());
            return false;
        }
        return checkSize(*file, description);
    }

    bool loadTextureData(io::IReadFile* file, ITexture* texture, const STextureDesc& description) const override {
        // The header is read for its checks and to place the file at the texels. That must happen
        // before the data info is built from the file.
        return readHeader(file) && loadData(file, CPlainDataInfo(*file), description, texture);
    }

    ImagePtr loadImage(io::IReadFile* file) const override {
        const std::optional<SHeader> header = readHeader(file);
        if (!header) return nullptr;
        // Codes that are open to textures alone come back as Unknown here.
        const E_PIXEL_FORMAT format = identifyFormat(*header, true);
        if (format == Unknown) {
            os::Printer::log("PVR loader", "unsupported format", ELL_ERROR);
            return nullptr;
        }
        if (!checkSize(*file, format, header->width, header->height)) return nullptr;
        ImagePtr image =
            readMipChain(*file, format, header->width, header->height, header->surfaceSize, header->furtherLevels);
        if (!image) os::Printer::log("corrupt PVR file", file->getFileName(), ELL_ERROR);
        return image;
    }
};

}  // namespace
}  // namespace formats

boost::intrusive_ptr<IImageLoader> createImageLoaderPVR() {
    return makeRef<formats::CImageLoaderPVR>();
}

}  // namespace kelvor::video
