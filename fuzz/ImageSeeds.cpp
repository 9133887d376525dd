#include "ImageSeeds.h"

#include "SeedBytes.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

// BMP: the file header, then the information header of 40 bytes or a later, longer version, then masks or the
// palette, then the rows, each padded to 4 bytes.
constexpr uint32_t kBmpNone = 0, kBmpRle8 = 1, kBmpRle4 = 2, kBmpBitFields = 3;

struct Bmp {
    int32_t width, height;
    uint16_t bits;
    uint32_t compression = kBmpNone;
    uint32_t infoSize = 40;
    Bytes table = {};  ///< Masks, the rest of a longer header and the palette.
    Bytes pixels = {};
};

std::string bmp(const Bmp& b) {
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(b.table.size());
    Bytes file;
    file.text("BM").u32(offset + static_cast<uint32_t>(b.pixels.size())).u32(0).u32(offset);
    file.u32(b.infoSize).i32(b.width).i32(b.height).u16(1).u16(b.bits).u32(b.compression);
    file.u32(static_cast<uint32_t>(b.pixels.size())).u32(2835).u32(2835).u32(0).u32(0);
    return file.append(b.table).append(b.pixels).str();
}

Bytes palette(int count) {
    Bytes table;
    for (int i = 0; i < count; ++i) table.u8(i * 40).u8(255 - i * 20).u8(i * 90).u8(0);
    return table;
}

/// Rows of `rowBytes` counting bytes, padded, with every value below `limit`.
Bytes rows(int height, int rowBytes, uint32_t limit = 256) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes; ++x) out.u8(static_cast<uint32_t>(x * 7 + y * 3) % limit);
        out.fill((4 - rowBytes % 4) % 4, 0);
    }
    return out;
}

void bmps(std::vector<std::pair<std::string, std::string>>& out) {
    out.emplace_back("byhand-1bit.bmp",
                     bmp({.width = 5, .height = 3, .bits = 1, .table = palette(2), .pixels = rows(3, 1)}));
    // Two entries of the palette: a nibble of 0 or 1.
    out.emplace_back("byhand-4bit.bmp",
                     bmp({.width = 5, .height = 3, .bits = 4, .table = palette(16), .pixels = rows(3, 3, 256)}));
    out.emplace_back("byhand-8bit-top-down.bmp",
                     bmp({.width = 5, .height = -3, .bits = 8, .table = palette(32), .pixels = rows(3, 5, 32)}));
    // Runs, a literal of odd length, a move, an end of line and the end of the bitmap.
    Bytes rle8;
    rle8.bytes({3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 0, 2, 5, 0, 0, 5, 6, 0, 1});
    out.emplace_back(
        "byhand-rle8.bmp",
        bmp({.width = 5, .height = 3, .bits = 8, .compression = kBmpRle8, .table = palette(8), .pixels = rle8}));
    Bytes rle4;
    rle4.bytes({5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 2, 0x67, 0, 1});
    out.emplace_back(
        "byhand-rle4.bmp",
        bmp({.width = 5, .height = 3, .bits = 4, .compression = kBmpRle4, .table = palette(8), .pixels = rle4}));
    out.emplace_back("byhand-16bit-555.bmp", bmp({.width = 3, .height = 2, .bits = 16, .pixels = rows(2, 6)}));
    Bytes masks565;
    masks565.u32(0xF800).u32(0x07E0).u32(0x001F);
    out.emplace_back("byhand-16bit-565.bmp", bmp({.width = 3,
                                                  .height = 2,
                                                  .bits = 16,
                                                  .compression = kBmpBitFields,
                                                  .table = masks565,
                                                  .pixels = rows(2, 6)}));
    // A version 4 header, whose masks include alpha, and whose 68 further bytes stand in the table.
    Bytes masks4444;
    masks4444.u32(0x0F00).u32(0x00F0).u32(0x000F).u32(0xF000).fill(52, 0);
    out.emplace_back("byhand-16bit-4444-v4.bmp", bmp({.width = 3,
                                                      .height = 2,
                                                      .bits = 16,
                                                      .compression = kBmpBitFields,
                                                      .infoSize = 108,
                                                      .table = masks4444,
                                                      .pixels = rows(2, 6)}));
    out.emplace_back("byhand-24bit.bmp", bmp({.width = 3, .height = 2, .bits = 24, .pixels = rows(2, 9)}));
    out.emplace_back("byhand-32bit-top-down.bmp", bmp({.width = 2, .height = -2, .bits = 32, .pixels = rows(2, 8)}));
    Bytes masks8888;
    masks8888.u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF).u32(0xFF000000);
    out.emplace_back("byhand-32bit-alpha.bmp", bmp({.width = 2,
                                                    .height = 2,
                                                    .bits = 32,
                                                    .compression = kBmpBitFields,
                                                    .infoSize = 56,
                                                    .table = masks8888,
                                                    .pixels = rows(2, 8)}));
    Bytes masksNoAlpha;
    masksNoAlpha.u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000);
    out.emplace_back("byhand-32bit-bgr-masks.bmp", bmp({.width = 2,
                                                        .height = 2,
                                                        .bits = 32,
                                                        .compression = kBmpBitFields,
                                                        .table = masksNoAlpha,
                                                        .pixels = rows(2, 8)}));
}

// DDS: "DDS ", a header of 124 bytes with a pixel format of 32, then the texels, face after face, each from level 0.
namespace ddsFlag {
constexpr uint32_t Caps = 0x1, Height = 0x2, Width = 0x4, Pitch = 0x8, PixelFormat = 0x1000, MipmapCount = 0x20000,
                   LinearSize = 0x80000, Depth = 0x800000;
constexpr uint32_t AlphaPixels = 0x1, FourCC = 0x4, RGB = 0x40, Luminance = 0x20000;
constexpr uint32_t Complex = 0x8, Texture = 0x1000, Mipmap = 0x400000;
constexpr uint32_t CubeMap = 0x200, AllFaces = 0xFC00, Volume = 0x200000;
}  // namespace ddsFlag

struct Dds {
    uint32_t width, height, depth = 0, levels = 1;
    std::string_view fourCC = {};
    uint32_t bits = 0, masks[4] = {}, pixelFlags = 0;
    uint32_t caps2 = 0;
    size_t dataSize;
    bool pitch = false;
    size_t firstLevelSize = dataSize;  ///< The linear size that the header gives, of level 0.
};

std::string dds(const Dds& d) {
    using namespace ddsFlag;
    uint32_t flags = Caps | Height | Width | PixelFormat;
    if (d.levels > 1) flags |= MipmapCount;
    if (d.depth) flags |= Depth;
    flags |= d.pitch ? Pitch : LinearSize;
    Bytes file;
    file.text("DDS ").u32(124).u32(flags).u32(d.height).u32(d.width);
    file.u32(d.pitch ? d.width * d.bits / 8 : static_cast<uint32_t>(d.firstLevelSize)).u32(d.depth).u32(d.levels);
    file.fill(44, 0);
    file.u32(32).u32(d.fourCC.empty() ? d.pixelFlags : FourCC);
    if (d.fourCC.empty())
        file.u32(0);
    else
        file.text(d.fourCC);
    file.u32(d.bits).u32(d.masks[0]).u32(d.masks[1]).u32(d.masks[2]).u32(d.masks[3]);
    file.u32(Texture | (d.levels > 1 ? Complex | Mipmap : 0) | (d.caps2 ? Complex : 0)).u32(d.caps2).fill(12, 0);
    return file.ramp(d.dataSize).str();
}

void ddses(std::vector<std::pair<std::string, std::string>>& out) {
    // 8 × 8 with its whole chain: 4, 1, 1 and 1 blocks of 8 bytes.
    out.emplace_back(
        "byhand-dxt1-mipmaps.dds",
        dds({.width = 8, .height = 8, .levels = 4, .fourCC = "DXT1", .dataSize = 7 * 8, .firstLevelSize = 4 * 8}));
    for (const std::string_view code : {"DXT2", "DXT3", "DXT4", "DXT5"})
        out.emplace_back("byhand-" + std::string(code) + ".dds",
                         dds({.width = 4, .height = 4, .fourCC = code, .dataSize = 16}));
    out.emplace_back("byhand-pvrtc4.dds", dds({.width = 8, .height = 8, .fourCC = "PTC4", .dataSize = 32}));
    out.emplace_back("byhand-pvrtc2.dds", dds({.width = 16, .height = 8, .fourCC = "PTC2", .dataSize = 32}));
    out.emplace_back("byhand-unknown-fourcc.dds", dds({.width = 4, .height = 4, .fourCC = "ATI2", .dataSize = 16}));
    using namespace ddsFlag;
    out.emplace_back("byhand-rgba8.dds", dds({.width = 2,
                                              .height = 2,
                                              .bits = 32,
                                              .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                              .pixelFlags = RGB | AlphaPixels,
                                              .dataSize = 16,
                                              .pitch = true}));
    out.emplace_back("byhand-rgb565-mipmaps.dds", dds({.width = 4,
                                                       .height = 2,
                                                       .levels = 3,
                                                       .bits = 16,
                                                       .masks = {0xF800, 0x07E0, 0x1F},
                                                       .pixelFlags = RGB,
                                                       .dataSize = (8 + 2 + 1) * 2,
                                                       .pitch = true}));
    out.emplace_back(
        "byhand-luminance.dds",
        dds({.width = 2, .height = 2, .bits = 8, .masks = {0xFF}, .pixelFlags = Luminance, .dataSize = 4}));
    out.emplace_back("byhand-luminance-alpha.dds", dds({.width = 2,
                                                        .height = 2,
                                                        .bits = 16,
                                                        .masks = {0xFF, 0, 0, 0xFF00},
                                                        .pixelFlags = Luminance | AlphaPixels,
                                                        .dataSize = 8}));
    out.emplace_back("byhand-cube.dds", dds({.width = 1,
                                             .height = 1,
                                             .bits = 32,
                                             .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                             .pixelFlags = RGB | AlphaPixels,
                                             .caps2 = CubeMap | AllFaces,
                                             .dataSize = 6 * 4}));
    out.emplace_back("byhand-volume.dds", dds({.width = 2,
                                               .height = 2,
                                               .depth = 2,
                                               .bits = 32,
                                               .masks = {0xFF0000, 0xFF00, 0xFF, 0},
                                               .pixelFlags = RGB,
                                               .caps2 = Volume,
                                               .dataSize = 2 * 16}));
}

// PVR, the header of 52 bytes that the tools wrote before version 3, optionally after "BTEXpvr\0".
namespace pvrFlag {
constexpr uint32_t Mipmaps = 0x100, Twiddled = 0x200, CubeMap = 0x1000, Volume = 0x4000, Alpha = 0x8000;
}  // namespace pvrFlag

/// The bytes of one level of `code`'s texels.
uint32_t pvrLevelSize(uint32_t code, uint32_t width, uint32_t height) {
    switch (code) {
    case 12:
    case 24: return std::max(width, 16u) * std::max(height, 8u) / 4;
    case 13:
    case 25: return std::max(width, 8u) * std::max(height, 8u) / 2;
    case 32: return (width + 3) / 4 * ((height + 3) / 4) * 8;
    case 33:
    case 34:
    case 35:
    case 36: return (width + 3) / 4 * ((height + 3) / 4) * 16;
    default: break;
    }
    uint32_t bits = 16;
    if (code == 4 || code == 21) bits = 24;
    if (code == 5 || code == 18 || code == 26 || code == 42) bits = 32;
    if (code == 7 || code == 22 || code == 57) bits = 8;
    if (code == 80) bits = 128;
    if (code == 83) bits = 96;
    if (code == 86) bits = 64;
    return width * height * bits / 8;
}

struct Pvr {
    uint32_t code, width = 8, height = 8, flags = 0, surfaces = 1;
    bool prefixed = false;
};

std::string pvrFile(const Pvr& p) {
    uint32_t levels = 0, size = 0;
    for (uint32_t w = p.width, h = p.height;; w = std::max(w / 2, 1u), h = std::max(h / 2, 1u)) {
        size += pvrLevelSize(p.code, w, h) * (p.flags & pvrFlag::Volume ? p.surfaces : 1);
        if (!(p.flags & pvrFlag::Mipmaps) || (w == 1 && h == 1)) break;
        ++levels;
    }
    Bytes file;
    if (p.prefixed) file.text(std::string_view("BTEXpvr", 8));
    file.u32(52).u32(p.height).u32(p.width).u32(levels).u32(p.flags | p.code).u32(size).u32(32);
    file.u32(0xFF0000).u32(0xFF00).u32(0xFF).u32(0xFF000000).text("PVR!").u32(p.surfaces);
    return file.ramp(size * (p.flags & pvrFlag::CubeMap ? 6 : 1)).str();
}

void pvrs(std::vector<std::pair<std::string, std::string>>& out) {
    using namespace pvrFlag;
    for (const uint32_t code : {0,  1,  2,  4,  5,  7,  8,  12, 13, 16, 17, 18, 19, 21, 22,
                                23, 24, 25, 26, 32, 33, 34, 35, 36, 42, 57, 59, 80, 83, 86})
        out.emplace_back("byhand-type" + std::to_string(code) + ".pvr", pvrFile({.code = code}));
    out.emplace_back("byhand-pvrtc4-alpha-twiddled.pvr", pvrFile({.code = 25, .flags = Alpha | Twiddled}));
    out.emplace_back("byhand-pvrtc2-alpha-mipmaps.pvr", pvrFile({.code = 24, .flags = Alpha | Mipmaps}));
    out.emplace_back("byhand-rgba4444-mipmaps.pvr", pvrFile({.code = 16, .width = 4, .height = 2, .flags = Mipmaps}));
    out.emplace_back("byhand-cube.pvr",
                     pvrFile({.code = 18, .width = 2, .height = 2, .flags = CubeMap, .surfaces = 6}));
    out.emplace_back("byhand-volume.pvr",
                     pvrFile({.code = 18, .width = 2, .height = 2, .flags = Volume, .surfaces = 2}));
    out.emplace_back("byhand-prefixed.btex", pvrFile({.code = 21, .width = 2, .height = 2, .prefixed = true}));
}

// ATC: width, height, the GL format, 2 unused bytes and the data's size, then the whole chain of 4 × 4 blocks.
std::string atc(uint32_t glFormat, uint32_t blockSize) {
    // 8 × 8: 4 blocks, then 1 for each of 4 × 4, 2 × 2 and 1 × 1.
    const uint32_t size = 7 * blockSize;
    Bytes file;
    file.u16(8).u16(8).u16(glFormat).u16(0).u32(size);
    return file.ramp(size).str();
}

// TGA: an 18-byte header, an identifier, a colour map that true-colour images skip, the pixels, then the footer
// that names the format.
std::string tga(uint32_t type, uint32_t depth, uint32_t descriptor, const Bytes& pixels, bool identified) {
    Bytes file;
    const std::string_view identifier = identified ? "by hand" : "";
    file.u8(static_cast<uint32_t>(identifier.size())).u8(identified ? 1 : 0).u8(type);
    file.u16(0).u16(identified ? 2 : 0).u8(identified ? 24 : 0).u16(0).u16(0).u16(3).u16(2).u8(depth).u8(descriptor);
    file.text(identifier);
    if (identified) file.fill(6, 0x55);
    file.append(pixels).u32(0).u32(0).text(std::string_view("TRUEVISION-XFILE.\0", 18));
    return file.str();
}

void tgas(std::vector<std::pair<std::string, std::string>>& out) {
    Bytes raw16;
    raw16.ramp(3 * 2 * 2);
    out.emplace_back("byhand-16bit.tga", tga(2, 16, 0, raw16, false));
    // A run of three pixels, then three stored ones.
    Bytes runs24;
    runs24.u8(0x82).bytes({10, 20, 30}).u8(0x02).ramp(9);
    out.emplace_back("byhand-24bit-rle.tga", tga(10, 24, 0, runs24, false));
    Bytes raw32;
    raw32.ramp(3 * 2 * 4);
    out.emplace_back("byhand-32bit-top-left-identified.tga", tga(2, 32, 0x28, raw32, true));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> handLaidImages() {
    std::vector<std::pair<std::string, std::string>> images;
    bmps(images);
    ddses(images);
    pvrs(images);
    images.emplace_back("byhand-rgb.atc", atc(0x8C92, 8));
    images.emplace_back("byhand-rgba-explicit.atc", atc(0x8C93, 16));
    tgas(images);
    return images;
}
