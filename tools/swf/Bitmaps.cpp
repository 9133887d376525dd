/*
 * Builds the bodies of two image tags: a few byte-aligned fields, then the pixels or the image
 * file as one block that runs to the tag's end.
 */
#include "tools/swf/Bitmaps.h"

#include "tools/swf/BitWriter.h"

namespace swf {

Tag defineBitsLossless(int id, bool withAlpha, int format, int width, int height, const Bytes& pixels,
                       int colorTableSize) {
    BitWriter out;
    out.u16(id).u8(format).u16(width).u16(height);
    if (format == 3) out.u8(colorTableSize);
    out.append(deflate(pixels));
    return {withAlpha ? 36 : 20, out.bytes()};
}

Tag defineNativeImage(int id, int width, int height, const Bytes& file, bool compressed) {
    BitWriter out;
    // The length is the file's own, before any deflating.
    out.u16(id).u16(width).u16(height).u8(compressed ? 1 : 0).u32(static_cast<int64_t>(file.size()));
    out.append(compressed ? deflate(file) : file);
    return {200, out.bytes()};
}

}  // namespace swf
