/*
 * Opens Mesa's surfaceless EGL display once per process and builds on it an offscreen pbuffer with
 * an OpenGL ES 2 context, made current on the calling thread. Initialisation, the choice of config
 * and the creation of a context each abort the program on failure, so a constructed object is
 * ready to draw. Recreating the context repeats only the last two, because the display stays open.
 */
#include "support/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace support {
namespace {

void require(bool succeeded, const char* call) {
    if (succeeded) return;
    std::fprintf(stderr, "No OpenGL ES context: %s failed with 0x%x. Is Mesa installed?\n", call, eglGetError());
    std::abort();
}

/// Never terminated: unloading Mesa would turn the memory that it keeps into leaks with no name to suppress.
EGLDisplay display() {
    // The static runs this once, even with several threads. The variables come before
    // eglInitialize because Mesa reads them while it starts; a last argument of 0 keeps a value
    // already set outside, 1 replaces it.
    static const EGLDisplay opened = [] {
        ::setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        ::setenv("LP_NUM_THREADS", "0", 0);  // Tests already run side by side.
        // No shader cache: its writer thread can be caught half-way when the leak check stops the process.
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        const EGLDisplay surfaceless = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
        require(eglInitialize(surfaceless, nullptr, nullptr), "eglInitialize");
        return surfaceless;
    }();
    return opened;
}

EGLConfig chooseConfig() {
    // clang-format off
    const EGLint wanted[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    // clang-format on
    EGLConfig config = nullptr;
    EGLint found = 0;
    // EGL reports success even when no config matches, so the count is checked too.
    require(eglChooseConfig(display(), wanted, &config, 1, &found) && found == 1, "eglChooseConfig");
    return config;
}

}  // namespace

GlContext::GlContext(int width, int height) : m_width(width), m_height(height) {
    create();
}

GlContext::~GlContext() {
    destroy();
}

void GlContext::loseAndRecreate() {
    destroy();
    create();
}

Picture GlContext::readPixels() const {
    Picture picture{m_width, m_height, std::vector<Pixel>(static_cast<size_t>(m_width * m_height))};
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());

    const auto row = [&](int y) { return picture.pixels.begin() + y * m_width; };
    // OpenGL returns the bottom row first, so rows are swapped in place to put the top first. With
    // height 48, row 0 trades with 47 and row 23 with 24; an odd height leaves its middle row
    // alone.
    for (int y = 0; y < m_height / 2; ++y) std::swap_ranges(row(y), row(y + 1), row(m_height - 1 - y));
    return picture;
}

void GlContext::create() {
    const EGLConfig config = chooseConfig();
    const EGLint size[] = {EGL_WIDTH, m_width, EGL_HEIGHT, m_height, EGL_NONE};
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_surface = eglCreatePbufferSurface(display(), config, size);
    m_context = eglCreateContext(display(), config, EGL_NO_CONTEXT, version);
    require(m_surface && m_context && eglMakeCurrent(display(), m_surface, m_surface, m_context), "eglMakeCurrent");
}

void GlContext::destroy() {
    // Released first, since EGL puts off destroying a context or surface that is still current.
    eglMakeCurrent(display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display(), m_context);
    eglDestroySurface(display(), m_surface);
}

}  // namespace support
