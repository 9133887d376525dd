#pragma once

#include "tools/swf/Movie.h"

/// Bitmap tags.
namespace swf {

/// DefineBitsLossless (`withAlpha` false) or DefineBitsLossless2; `pixels` is what the tag's zlib stream holds.
Tag defineBitsLossless(int id, bool withAlpha, int format, int width, int height, const Bytes& pixels,
                       int colorTableSize = -1);
/// The player's own tag 200, with the image file raw or deflated.
Tag defineNativeImage(int id, int width, int height, const Bytes& file, bool compressed);

}  // namespace swf
