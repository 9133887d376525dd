#pragma once

#include "kelvor/video/image/PixelFormat.h"

#include <GLES2/gl2.h>

#include <array>

namespace kelvor::video {

class CGLExtensions;

/// What becomes of one pixel format on one context.
struct SGLPixelFormat {
    /// The format that is used in its place, which may be itself; Unknown when there is none.
    E_PIXEL_FORMAT textureFormat = E_PIXEL_FORMAT::Unknown;
    E_PIXEL_FORMAT renderTargetFormat = E_PIXEL_FORMAT::Unknown;
    /// How it is uploaded as itself; a compressed format has only the first.
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
    GLenum renderbufferFormat = 0;
};

/// By E_PIXEL_FORMAT, with an empty entry for Unknown.
using GLPixelFormatTable = std::array<SGLPixelFormat, PixelFormatCount + 1>;

GLPixelFormatTable makeGLPixelFormatTable(const CGLExtensions& extensions, bool decodesDxt5);

}  // namespace kelvor::video
