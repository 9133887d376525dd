#pragma once

#include "kelvor/video/gles2/GLExtensions.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace kelvor::video::detail {

/// The entry points of extensions that the driver calls. They are looked up on the context, since OpenGL ES 2.0
/// links only its core; each stays null without its extension.
struct CProgrammableGLFunctionPointerSet {
    PFNGLMAPBUFFEROESPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer = nullptr;
    PFNGLTEXIMAGE3DOESPROC texImage3D = nullptr;
    PFNGLTEXSUBIMAGE3DOESPROC texSubImage3D = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE3DOESPROC compressedTexImage3D = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE3DOESPROC compressedTexSubImage3D = nullptr;

    /// Finds those of the extensions that the context reports.
    void lookUp(const CGLExtensions& extensions);
};

}  // namespace kelvor::video::detail
