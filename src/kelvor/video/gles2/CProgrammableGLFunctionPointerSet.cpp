/*
 * Fills the table of optional entry points, asking the platform for a function by name only when
 * the context reports an extension that provides it.
 */
#include "kelvor/video/gles2/CProgrammableGLFunctionPointerSet.h"

#include "platform/GlExtensions.h"

namespace kelvor::video::detail {
namespace {

template <typename Function>
void lookUpOne(Function& function, const char* name) {
    function = platform::findGlFunction<Function>(name);
}

}  // namespace

void CProgrammableGLFunctionPointerSet::lookUp(const CGLExtensions& extensions) {
    // Either name is enough, and both lead to the same four OES functions.
    if (extensions.hasAny({"GL_EXT_texture3D", "GL_OES_texture_3D"})) {
        lookUpOne(texImage3D, "glTexImage3DOES");
        lookUpOne(texSubImage3D, "glTexSubImage3DOES");
        lookUpOne(compressedTexImage3D, "glCompressedTexImage3DOES");
        lookUpOne(compressedTexSubImage3D, "glCompressedTexSubImage3DOES");
    }
    if (extensions.has("GL_OES_mapbuffer")) {
        lookUpOne(mapBuffer, "glMapBufferOES");
        lookUpOne(unmapBuffer, "glUnmapBufferOES");
    }
}

}  // namespace kelvor::video::detail
