#pragma once

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/gles2/CGLContext.h"
#include "kelvor/video/gles2/CProgrammableGLFunctionPointerSet.h"
#include "kelvor/video/gles2/GLExtensions.h"
#include "kelvor/video/gles2/GLPixelFormats.h"

#include <algorithm>
#include <optional>

namespace kelvor::video {

struct SRenderPass;

/// What a context can do.
struct SGLCapabilities : detail::CProgrammableGLFunctionPointerSet {
    std::uint32_t version = 0;  ///< Major * 100 + minor.
    CGLExtensions extensions;
    GLPixelFormatTable pixelFormats;
    float maxAnisotropy = 1;
    bool hasTextureMaxLevel = false;
    bool hasLimitedNonPowerOfTwo = false;

    const SGLPixelFormat& getPixelFormat(E_PIXEL_FORMAT format) const {
        return pixelFormats[static_cast<std::size_t>(std::min(format, E_PIXEL_FORMAT::Unknown))];
    }
};

/// The lowest layer of the OpenGL driver: the fixed-function state, and the way from the engine's coordinates (upright,
/// y down, depth from 0 to 1) to OpenGL's.
class CCommonGLDriverBase : public IVideoDriver {
public:
    // What every OpenGL texture, buffer, render buffer, screen and render target is to the driver; the layer above
    // derives the classes that it makes from these.
    class CTextureBase;
    class CBufferBase;
    class CRenderBufferBase;
    class CFramebufferBase;
    class CRenderTargetBase;

    const SGLCapabilities& getCapabilities() const { return m_capabilities; }
    CGLContext& getContext() { return m_context; }

    /// For a render target that has just bound its frame buffer. Off-screen targets are drawn upside down, which
    /// puts their top row first, like that of any other texture.
    void enterTarget(const core::recti& viewport, bool upsideDown);

    /// Writes the whole cached state to OpenGL without comparing.
    void restoreRenderState();

    /// The form of a projection that OpenGL needs for the current target.
    void fixUpProjectionMatrix(core::matrix4& projection) const;
    /// A rectangle of the current target as OpenGL counts, with y0 the lowest row.
    core::recti fixUpScreenArea(core::recti area) const;

protected:
    using IVideoDriver::IVideoDriver;

    void beforeStateChange() override { flush(); }
    void beforeTargetChange() override { flush(); }
    void applyState(const SShadowRenderState& wanted) override { sendState(wanted, false); }
    bool setViewportImpl(const core::recti& viewport) override;
    void onScreenChanged() override;

    /// Applies the states that a pass holds, and leaves those of disabled stages as they are.
    void applyRenderStates(const SRenderPass& pass);

    /// Something that fixUpProjectionMatrix depends on has changed.
    virtual void refreshProjection() = 0;
    virtual void onViewportResized() = 0;

    SGLCapabilities m_capabilities;
    CGLContext m_context;

private:
    void sendState(const SShadowRenderState& wanted, bool force);
    void sendFrontFace(E_FACE_WINDING winding) const;
    void sendScissor(const core::recti& area);

    bool m_upsideDown = false;
    core::dimension2di m_viewportSize;
    // As last given to OpenGL.
    std::optional<core::recti> m_glViewport;
    std::optional<core::recti> m_glScissor;
};

}  // namespace kelvor::video
