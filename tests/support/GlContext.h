#pragma once

#include "support/Png.h"

namespace support {

/// A real OpenGL ES 2.0 context with depth and stencil that needs no display; current on the thread that made it.
/// A machine that cannot give one ends the program with the reason.
class GlContext {
public:
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Destroys the context with all its objects and makes another, as a phone does behind a paused game.
    void loseAndRecreate();

    /// The pixels of the bound frame buffer.
    Picture readPixels() const;

private:
    void create();
    void destroy();

    int m_width;
    int m_height;
    void* m_surface = nullptr;
    void* m_context = nullptr;
};

}  // namespace support
