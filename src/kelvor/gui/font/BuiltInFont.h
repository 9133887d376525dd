#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvor::gui {

/// The built-in font as a Windows bitmap file: 128 by 128 pixels of four bits, glyphs framed by marker pixels, for
/// the characters 32 to 278, the last 22 of which are the skin's icons. Made at build time from BuiltInFont.txt.
inline constexpr std::size_t BuiltInFontDataSize = 8266;
extern const std::uint8_t BuiltInFontData[BuiltInFontDataSize];

inline std::span<const std::uint8_t> builtInFontData() {
    return {BuiltInFontData, BuiltInFontDataSize};
}

}  // namespace kelvor::gui
