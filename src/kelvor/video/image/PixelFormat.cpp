#include "kelvor/video/image/PixelFormat.h"

#include <algorithm>
#include <bit>

namespace kelvor::video {
namespace {

using pixel_format::EC_COUNT;
using pixel_format::SPixelFormatDescriptor;
using PerChannel = std::array<uint8_t, EC_COUNT>;

constexpr uint8_t No = pixel_format::NoOffset;
constexpr PerChannel NoOffsets = {No, No, No, No};

constexpr uint8_t bytesOf(E_COMPONENT_TYPE type) {
    return type == ECT_UNSIGNED_BYTE ? 1 : type == ECT_UNSIGNED_SHORT || type == ECT_HALF_FLOAT ? 2 : 4;
}

/// Channels that each fill a whole component, at the given positions.
constexpr SPixelFormatDescriptor components(uint32_t flags, E_COMPONENT_TYPE type, uint8_t count, PerChannel offsets) {
    const uint8_t bits = bytesOf(type) * 8;
    SPixelFormatDescriptor row{
        flags, {}, type, uint8_t(bytesOf(type) * count), uint8_t(bits * count), count, {}, {}, offsets, 1, 1, 1, 0};
    for (int channel = 0; channel < EC_COUNT; ++channel) {
        if (offsets[channel] == No) continue;
        row.Bits[channel] = bits;
        if (flags & EPFF_FLOAT) continue;
        row.Shifts[channel] = offsets[channel] * bits;
        row.Masks[channel] = (~0u >> (32 - bits)) << row.Shifts[channel];
    }
    return row;
}

/// Channels that are bit fields of one word.
constexpr SPixelFormatDescriptor packed(uint32_t flags, E_COMPONENT_TYPE word, std::array<uint32_t, EC_COUNT> masks,
                                        PerChannel offsets = NoOffsets) {
    SPixelFormatDescriptor row{
        flags | EPFF_PACKED, masks, word, bytesOf(word), uint8_t(bytesOf(word) * 8), 0, {}, {}, offsets, 1, 1, 1, 0};
    for (int channel = 0; channel < EC_COUNT; ++channel) {
        if (masks[channel] == 0) continue;
        ++row.ComponentCount;
        row.Bits[channel] = uint8_t(std::popcount(masks[channel]));
        row.Shifts[channel] = uint8_t(std::countr_zero(masks[channel]));
    }
    return row;
}

constexpr SPixelFormatDescriptor blocks(uint32_t flags, uint8_t bytes, uint8_t width = 4, uint8_t minimumSize = 0) {
    constexpr uint8_t Height = 4;
    const uint8_t bitsPerPixel = bytes * 8 / (width * Height);
    const uint8_t count = flags & EPFF_ALPHA ? 4 : 3;
    flags |= EPFF_COMPRESSED;
    return {flags, {}, ECT_UNSIGNED_BYTE, bytes, bitsPerPixel, count, {}, {}, NoOffsets, width, Height, 1, minimumSize};
}

/// `tag` stands in for the mask, so that `getFormat` never takes a stencil format for a colour channel.
constexpr SPixelFormatDescriptor stencil(uint8_t bits, uint32_t tag) {
    if (bits == 8) return {EPFF_STENCIL, {tag}, ECT_UNSIGNED_BYTE, 1, 8, 1, {8}, {}, {0, No, No, No}, 1, 1, 1, 0};
    return {EPFF_STENCIL | EPFF_PACKED, {tag}, ECT_NONE, 1, bits, 1, {bits}, {}, NoOffsets, 1, 1, 1, 0};
}

/// PVRTC blends the colours of neighbouring blocks, so even one pixel takes two by two of them.
constexpr uint8_t PvrtcMinimumSize = 32;

// clang-format off
constexpr const char* Names[PixelFormatCount + 1] = {
    "L8", "L16", "A8", "A8L8", "L8A8",
    "R5G6B5", "A4R4G4B4", "R4G4B4A4", "A1R5G5B5", "R5G5B5A1",
    "R8G8B8", "B8G8R8", "A8R8G8B8", "B8G8R8A8", "R8G8B8A8", "A8B8G8R8", "A2B10G10R10",
    "COMPRESSED_RGB_S3TC_DXT1", "COMPRESSED_RGBA_S3TC_DXT1",
    "COMPRESSED_RGBA_S3TC_DXT3", "COMPRESSED_RGBA_S3TC_DXT5",
    "COMPRESSED_ATC_RGB", "COMPRESSED_ATC_RGBA", "COMPRESSED_ATC_ALPHA_INTERP",
    "COMPRESSED_RGB_PVRTC_2BPP", "COMPRESSED_RGBA_PVRTC_2BPP",
    "COMPRESSED_RGB_PVRTC_4BPP", "COMPRESSED_RGBA_PVRTC_4BPP",
    "RGB16F", "RGBA16F", "RGB32F", "RGBA32F",
    "DEPTH16", "DEPTH24", "DEPTH32", "DEPTH24_STENCIL8", "STENCIL1", "STENCIL4", "STENCIL8",
    nullptr};
// clang-format on

constexpr uint32_t divideRoundingUp(uint32_t value, uint32_t divisor) {
    return value / divisor + (value % divisor != 0);
}

}  // namespace

const char* const* getStringsInternal(E_PIXEL_FORMAT*) {
    return Names;
}

namespace pixel_format {

constinit const std::array<SPixelFormatDescriptor, PixelFormatCount + 1> detail::PFDTable = {{
    components(EPFF_LUMINANCE, ECT_UNSIGNED_BYTE, 1, {0, 0, 0, No}),                 // L8
    components(EPFF_LUMINANCE, ECT_UNSIGNED_SHORT, 1, {0, 0, 0, No}),                // L16
    components(EPFF_ALPHA, ECT_UNSIGNED_BYTE, 1, {No, No, No, 0}),                   // A8
    components(EPFF_ALPHA | EPFF_LUMINANCE, ECT_UNSIGNED_BYTE, 2, {1, 1, 1, 0}),     // A8L8
    components(EPFF_ALPHA | EPFF_LUMINANCE, ECT_UNSIGNED_BYTE, 2, {0, 0, 0, 1}),     // L8A8
    packed(0, ECT_UNSIGNED_SHORT, {0xF800, 0x07E0, 0x001F, 0}),                      // R5G6B5
    packed(EPFF_ALPHA, ECT_UNSIGNED_SHORT, {0x0F00, 0x00F0, 0x000F, 0xF000}),        // A4R4G4B4
    packed(EPFF_ALPHA, ECT_UNSIGNED_SHORT, {0xF000, 0x0F00, 0x00F0, 0x000F}),        // R4G4B4A4
    packed(EPFF_ALPHA, ECT_UNSIGNED_SHORT, {0x7C00, 0x03E0, 0x001F, 0x8000}),        // A1R5G5B5
    packed(EPFF_ALPHA, ECT_UNSIGNED_SHORT, {0xF800, 0x07C0, 0x003E, 0x0001}),        // R5G5B5A1
    components(0, ECT_UNSIGNED_BYTE, 3, {0, 1, 2, No}),                              // R8G8B8
    components(0, ECT_UNSIGNED_BYTE, 3, {2, 1, 0, No}),                              // B8G8R8
    components(EPFF_ALPHA, ECT_UNSIGNED_BYTE, 4, {1, 2, 3, 0}),                      // A8R8G8B8
    components(EPFF_ALPHA, ECT_UNSIGNED_BYTE, 4, {2, 1, 0, 3}),                      // B8G8R8A8
    components(EPFF_ALPHA, ECT_UNSIGNED_BYTE, 4, {0, 1, 2, 3}),                      // R8G8B8A8
    components(EPFF_ALPHA, ECT_UNSIGNED_BYTE, 4, {3, 2, 1, 0}),                      // A8B8G8R8
    packed(EPFF_ALPHA, ECT_UNSIGNED_INT, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}),  // A2B10G10R10
    blocks(0, 8),                                                                    // RGB DXT1
    blocks(EPFF_ALPHA, 8),                                                           // RGBA DXT1
    blocks(EPFF_ALPHA, 16),                                                          // DXT3
    blocks(EPFF_ALPHA, 16),                                                          // DXT5
    blocks(0, 8),                                                                    // ATC RGB
    blocks(EPFF_ALPHA, 16),                                                          // ATC RGBA
    blocks(EPFF_ALPHA, 16),                                                          // ATC interpolated alpha
    blocks(0, 8, 8, PvrtcMinimumSize),                                               // RGB PVRTC 2 bpp
    blocks(EPFF_ALPHA, 8, 8, PvrtcMinimumSize),                                      // RGBA PVRTC 2 bpp
    blocks(0, 8, 4, PvrtcMinimumSize),                                               // RGB PVRTC 4 bpp
    blocks(EPFF_ALPHA, 8, 4, PvrtcMinimumSize),                                      // RGBA PVRTC 4 bpp
    components(EPFF_FLOAT, ECT_HALF_FLOAT, 3, {0, 1, 2, No}),                        // RGB16F
    components(EPFF_ALPHA | EPFF_FLOAT, ECT_HALF_FLOAT, 4, {0, 1, 2, 3}),            // RGBA16F
    components(EPFF_FLOAT, ECT_FLOAT, 3, {0, 1, 2, No}),                             // RGB32F
    components(EPFF_ALPHA | EPFF_FLOAT, ECT_FLOAT, 4, {0, 1, 2, 3}),                 // RGBA32F
    components(EPFF_DEPTH, ECT_UNSIGNED_SHORT, 1, {0, No, No, No}),                  // DEPTH16
    packed(EPFF_DEPTH, ECT_UNSIGNED_INT, {0xFFFFFF00, 0, 0, 0}, {0, No, No, No}),    // DEPTH24
    components(EPFF_DEPTH, ECT_UNSIGNED_INT, 1, {0, No, No, No}),                    // DEPTH32
    packed(EPFF_DEPTH | EPFF_STENCIL, ECT_UNSIGNED_INT, {0xFFFFFF00, 0xFF, 0, 0}),   // DEPTH24_STENCIL8
    stencil(1, 0xFFFFFFFE),                                                          // STENCIL1
    stencil(4, 0xFFFFFFF8),                                                          // STENCIL4
    stencil(8, 0xFFFFFFF0),                                                          // STENCIL8
    {0, {}, ECT_UNSIGNED_BYTE, 0, 0, 0, {}, {}, NoOffsets, 0, 0, 0, 0},              // unknown
}};

const char* getName(E_PIXEL_FORMAT format) {
    return format < E_PIXEL_FORMAT::Unknown ? Names[static_cast<unsigned>(format)] : "unknown";
}

E_PIXEL_FORMAT getFormat(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    const std::array masks{red, green, blue, alpha};
    for (uint8_t format = 0; format < PixelFormatCount; ++format) {
        if (detail::PFDTable[format].Masks == masks) return E_PIXEL_FORMAT(format);
    }
    return E_PIXEL_FORMAT::Unknown;
}

E_COMPONENT_TYPE getPackedType(E_PIXEL_FORMAT format) {
    const SPixelFormatDescriptor& row = getDescriptor(format);
    if (row.has(EPFF_PACKED) || row.ComponentCount == 1) return row.ComponentType;
    if (row.ComponentType == ECT_UNSIGNED_BYTE) return row.ComponentCount > 2 ? ECT_UNSIGNED_INT : ECT_UNSIGNED_SHORT;
    if (row.ComponentType == ECT_UNSIGNED_SHORT && row.ComponentCount == 2) return ECT_UNSIGNED_INT;
    return ECT_NONE;
}

uint8_t computeMipmapCount(uint32_t width, uint32_t height, uint32_t depth) {
    return uint8_t(std::bit_width(width | height | depth | 1u));
}

uint32_t computePitch(E_PIXEL_FORMAT format, uint32_t width) {
    const SPixelFormatDescriptor& row = getDescriptor(format);
    if (row.BlockWidth < 2) return uint32_t(uint64_t{width} * row.BitsPerPixel / 8);
    return divideRoundingUp(width, row.BlockWidth) * row.BytesPerBlock;
}

uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height) {
    const SPixelFormatDescriptor& row = getDescriptor(format);
    const uint32_t rows = row.BlockHeight < 2 ? height : divideRoundingUp(height, row.BlockHeight);
    return std::max<uint32_t>(computePitch(format, width) * rows, row.MinimumSize);
}

uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth) {
    return depth * computeSizeInBytes(format, width, height);
}

uint32_t computeMipmapSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint8_t level,
                                  bool uniformPitch) {
    return computeSizeInBytes(format, uniformPitch ? width : computeMipmapExtent(width, level),
                              computeMipmapExtent(height, level));
}

uint32_t computeMipmapSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth, uint8_t level,
                                  bool uniformPitch) {
    return computeMipmapExtent(depth, level) * computeMipmapSizeInBytes(format, width, height, level, uniformPitch);
}

uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint8_t levelCount,
                            bool uniformPitch) {
    return computeSizeInBytes(format, width, height, 1, levelCount, uniformPitch);
}

uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth, uint8_t levelCount,
                            bool uniformPitch) {
    uint32_t size = 0;
    for (uint8_t level = 0; level < levelCount; ++level) {
        size += computeMipmapSizeInBytes(format, width, height, depth, level, uniformPitch);
    }
    return size;
}

bool isSizeSupported(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth) {
    constexpr uint32_t MaxExtent = 0xFFFF;
    constexpr uint64_t MaxLevelBytes = 256 << 20;
    if (std::min({width, height, depth}) == 0 || std::max({width, height, depth}) > MaxExtent) return false;

    const SPixelFormatDescriptor& row = getDescriptor(format);
    const uint64_t decodedPixel = std::max(row.BitsPerPixel / 8, 4);
    const uint64_t slice = uint64_t{width} * height * decodedPixel;
    return std::max<uint64_t>(slice, row.MinimumSize) * depth <= MaxLevelBytes;
}

}  // namespace pixel_format
}  // namespace kelvor::video
