/*
 * Converts colours to and from a single integer and hexadecimal text, going through `getColor` and
 * `setColor` so that the stored components stay floats.
 */
#include "kelvor/io/attribute/ShapedAttributes.h"

#include "kelvor/core/strings/Strings.h"
#include "platform/Numbers.h"

#include <bit>
#include <cstdio>

namespace kelvor::io {

// The rotation moves the top byte to the bottom: packed 0x11223344 becomes 0x22334411. `setInt`
// rotates back.
int32_t CColorfAttribute::getInt() const {
    return static_cast<int32_t>(std::rotl(getColor().toPacked(), 8));
}

void CColorfAttribute::setInt(int32_t value) {
    setColor(video::SColor::fromPacked(std::rotr(static_cast<uint32_t>(value), 8)));
}

void CColorfAttribute::setFloat(float value) {
    setInt(platform::toInt(value));
}

std::wstring CColorAttribute::getStringW() const {
    const video::SColor color = getColor();
    return core::stringc2stringw(platform::format("%02x%02x%02x%02x", color.a, color.r, color.g, color.b));
}

// Channels that the text does not reach keep the default of `SColor`: "ff8000" sets alpha, red and
// green only.
void CColorAttribute::setString(const char* text) {
    video::SColor color;
    if (text) std::sscanf(text, "%2hhx%2hhx%2hhx%2hhx", &color.a, &color.r, &color.g, &color.b);
    setColor(color);
}

}  // namespace kelvor::io
