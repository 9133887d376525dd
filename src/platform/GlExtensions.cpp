/*
 * Looks up OpenGL ES extension functions by name through EGL.
 */
#include "platform/GlExtensions.h"

#include <EGL/egl.h>

namespace platform {

GlFunction findGlFunction(const char* name) {
    return eglGetProcAddress(name);
}

}  // namespace platform
