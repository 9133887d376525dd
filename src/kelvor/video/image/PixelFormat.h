#pragma once

#include <array>
#include <cstdint>

namespace kelvor::video {

/// Formats made of whole bytes name them in memory order; packed formats name their fields from the top bit down.
/// The values are stored in files.
enum class E_PIXEL_FORMAT : uint8_t {
    L8,
    L16,
    A8,
    A8L8,
    L8A8,
    R5G6B5,
    A4R4G4B4,
    R4G4B4A4,
    A1R5G5B5,
    R5G5B5A1,
    R8G8B8,
    B8G8R8,
    A8R8G8B8,
    B8G8R8A8,
    R8G8B8A8,
    A8B8G8R8,
    A2B10G10R10,
    COMPRESSED_RGB_S3TC_DXT1,
    COMPRESSED_RGBA_S3TC_DXT1,
    COMPRESSED_RGBA_S3TC_DXT3,
    COMPRESSED_RGBA_S3TC_DXT5,
    COMPRESSED_ATC_RGB,
    COMPRESSED_ATC_RGBA,
    COMPRESSED_ATC_ALPHA_INTERP,
    COMPRESSED_RGB_PVRTC_2BPP,
    COMPRESSED_RGBA_PVRTC_2BPP,
    COMPRESSED_RGB_PVRTC_4BPP,
    COMPRESSED_RGBA_PVRTC_4BPP,
    RGB16F,
    RGBA16F,
    RGB32F,
    RGBA32F,
    DEPTH16,
    DEPTH24,
    DEPTH32,
    DEPTH24_STENCIL8,
    STENCIL1,
    STENCIL4,
    STENCIL8,
    Unknown  ///< A failed look-up or an empty image.
};

inline constexpr unsigned PixelFormatCount = static_cast<unsigned>(E_PIXEL_FORMAT::Unknown);

enum E_PIXEL_FORMAT_FLAGS : uint32_t {
    EPFF_ALPHA = 0x01,
    EPFF_FLOAT = 0x02,
    EPFF_LUMINANCE = 0x04,
    EPFF_COMPRESSED = 0x08,
    EPFF_DEPTH = 0x10,
    EPFF_STENCIL = 0x20,
    EPFF_PACKED = 0x40  ///< The channels are bit fields of one word rather than whole components.
};

enum E_COMPONENT_TYPE : uint8_t {
    ECT_UNSIGNED_BYTE,
    ECT_UNSIGNED_SHORT,
    ECT_UNSIGNED_INT,
    ECT_HALF_FLOAT,
    ECT_FLOAT,
    ECT_NONE = 0xFF
};

/// The names of the formats, ending with null. The argument only selects the overload.
const char* const* getStringsInternal(E_PIXEL_FORMAT*);

namespace pixel_format {

/// Indexes the per-channel arrays of a descriptor.
enum E_CHANNEL { EC_RED, EC_GREEN, EC_BLUE, EC_ALPHA, EC_COUNT };

/// In `Offsets`: the channel is absent or does not fill a whole component.
inline constexpr uint8_t NoOffset = 0xFF;

/// Masks and shifts refer to the pixel read as one little-endian word.
struct SPixelFormatDescriptor {
    uint32_t Flags;
    std::array<uint32_t, EC_COUNT> Masks;
    E_COMPONENT_TYPE ComponentType;
    uint8_t BytesPerBlock;  ///< An uncompressed format's block is one pixel.
    uint8_t BitsPerPixel;
    uint8_t ComponentCount;
    std::array<uint8_t, EC_COUNT> Bits;
    std::array<uint8_t, EC_COUNT> Shifts;
    std::array<uint8_t, EC_COUNT> Offsets;  ///< In components from the start of the pixel.
    uint8_t BlockWidth;
    uint8_t BlockHeight;
    uint8_t BlockDepth;
    uint8_t MinimumSize;  ///< No image of the format takes fewer bytes.

    /// True when any of the given E_PIXEL_FORMAT_FLAGS is set.
    constexpr bool has(uint32_t flags) const { return (Flags & flags) != 0; }
};

namespace detail {
extern const std::array<SPixelFormatDescriptor, PixelFormatCount + 1> PFDTable;
}

/// A value outside the enumeration reads as E_PIXEL_FORMAT::Unknown.
inline const SPixelFormatDescriptor& getDescriptor(E_PIXEL_FORMAT format) {
    return detail::PFDTable[static_cast<unsigned>(format < E_PIXEL_FORMAT::Unknown ? format : E_PIXEL_FORMAT::Unknown)];
}

inline bool isCompressed(E_PIXEL_FORMAT format) {
    return getDescriptor(format).has(EPFF_COMPRESSED);
}
inline bool hasAlpha(E_PIXEL_FORMAT format) {
    return getDescriptor(format).has(EPFF_ALPHA);
}

/// For messages; "unknown" when the format has no name.
const char* getName(E_PIXEL_FORMAT format);

/// The first format with exactly these masks, or E_PIXEL_FORMAT::Unknown.
E_PIXEL_FORMAT getFormat(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);

/// The unsigned word that holds one whole pixel, or ECT_NONE.
E_COMPONENT_TYPE getPackedType(E_PIXEL_FORMAT format);

/// One side of a mip level.
constexpr uint32_t computeMipmapExtent(uint32_t extent, uint32_t level) {
    const uint32_t halved = level < 32 ? extent >> level : 0;
    return halved != 0 ? halved : 1;
}

/// The levels of a complete chain, level 0 included.
uint8_t computeMipmapCount(uint32_t width, uint32_t height, uint32_t depth = 1);

/// Bytes of one unpadded row of pixels, or of blocks for a compressed format.
uint32_t computePitch(E_PIXEL_FORMAT format, uint32_t width);

uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height);
uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth);

/// Bytes of one level. With `uniformPitch` every level keeps the row length of level 0.
uint32_t computeMipmapSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint8_t level,
                                  bool uniformPitch);
uint32_t computeMipmapSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth, uint8_t level,
                                  bool uniformPitch);

/// Bytes of the first `levelCount` levels together.
uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint8_t levelCount,
                            bool uniformPitch);
uint32_t computeSizeInBytes(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth, uint8_t levelCount,
                            bool uniformPitch);

/// The sizes above are 32-bit and unchecked. This accepts the non-empty sizes for which they cannot overflow, even
/// for a whole cube map chain decoded to four bytes a pixel; every size that comes from a file must pass it.
bool isSizeSupported(E_PIXEL_FORMAT format, uint32_t width, uint32_t height, uint32_t depth = 1);

}  // namespace pixel_format
}  // namespace kelvor::video
