#pragma once

#include <cstdint>
#include <string_view>

/// The layout of TGA files.
namespace kelvor::video::formats::tga {

enum class ImageType : uint8_t { TrueColor = 2, RunLengthTrueColor = 10 };

/// Bits of the descriptor.
inline constexpr uint8_t OneAlphaBit = 0x01, TopRowFirst = 0x20;

#pragma pack(push, 1)
struct SHeader {
    uint8_t identifierLength = 0;
    uint8_t colorMapType = 0;
    ImageType imageType = ImageType::TrueColor;
    uint16_t colorMapStart = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntryBits = 0;
    uint16_t originX = 0;
    uint16_t originY = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
};
#pragma pack(pop)
static_assert(sizeof(SHeader) == 18);

/// Ends a file of version 2: two offsets that we leave at zero, and the signature with its terminator.
inline constexpr std::string_view Footer("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.", 26);
inline constexpr std::string_view Signature = Footer.substr(8);

}  // namespace kelvor::video::formats::tga
