/*
 * Declares the layer between the cached render state of CCommonGLDriverBase and a concrete driver,
 * which has to supply the version check and the presentation of a frame. Two kinds of state live
 * here: what 2D mode has to put back, and what a lost context takes away. For the second, buffer
 * contents are kept as copies under their OpenGL names, and a running position tells how far
 * texture reloading has come.
 */
#pragma once

#include "kelvor/video/gles2/CCommonGLDriverBase.h"

#include <map>
#include <span>

namespace kelvor::video {

/// The layer of the OpenGL driver that starts it, runs the frame, makes resources, and brings them back after the
/// context has been lost (ContextRecovery.cpp).
class CCommonGLDriver : public CCommonGLDriverBase {
public:
    /// False when the current context is missing or too old.
    bool genericDriverInit(const core::dimension2di& windowSize, bool stencilBuffer);

    E_PIXEL_FORMAT getColorFormat() const override { return m_colorFormat; }
    std::uint32_t getMaxUserClipPlanes() const override { return 6; }
    std::uint16_t queryMaxLightCount() const { return 8; }

    bool endScene() override;
    bool beginScene2D() override;
    bool endScene2D() override;
    void clearBuffers(int buffers) override;
    bool swapBuffers(int buffersToClear) override { return swapBuffersImpl(buffersToClear); }
    void draw2DRectangle(const core::recti& destination, const core::recti& source, const SColor* colors,
                         const core::recti* clipArea) override;
    boost::intrusive_ptr<CImage> createScreenShot() override;

    boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size, void* data,
                                               bool own) override;
    boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2di& size,
                                                           E_PIXEL_FORMAT format) override;
    boost::intrusive_ptr<IRenderTarget> createRenderTarget(const boost::intrusive_ptr<ITexture>& texture,
                                                           std::uint32_t level) override;
    boost::intrusive_ptr<IMultipleRenderTarget> createMultipleRenderTarget() override;

    // Moves only the position back; no texture is touched here.
    void resetTexturesLoader() override { m_nextTextureToReload = 0; }
    bool ReinitDriver() override;
    bool reloadTexturesData() override;
    void restoreShadowState() override;
    void registerBufferMap(std::uint32_t name, std::uint32_t target, std::uint32_t usage, std::uint32_t size,
                           const void* data) override;
    void ReloadbufferMap() override;
    // Erasing a name that was never registered does nothing. A span from getBufferCopy must not be
    // used after its entry has gone.
    void unregisterBufferMap(std::uint32_t name) override { m_bufferCopies.erase(name); }
    void clearBufferMap() override { m_bufferCopies.clear(); }
    /// The registered copy of a buffer's data; empty when there is none.
    std::span<std::byte> getBufferCopy(std::uint32_t name);

protected:
    using CCommonGLDriverBase::CCommonGLDriverBase;

    virtual bool doVersionCheck() = 0;
    /// Starts on the current context, the first one or one that has replaced a lost one.
    virtual bool driverInit() {
        // An override still has to get here: without open() the context keeps a unit count of 1
        // and has no marker, so the next releaseAll would take living objects for dead ones.
        m_context.open();
        return true;
    }
    virtual bool swapBuffersImpl(int buffersToClear) = 0;

    boost::intrusive_ptr<ITexture> createTextureImpl(const char* name, const STextureDesc& description) override;
    bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>&, const core::position2di&, const core::recti&,
                                std::uint8_t, E_TEXTURE_CUBE_MAP_FACE, bool) override {
        return false;
    }
    void onViewportResized() override;
    // The saved state doubles as the mode flag, so the two can't disagree.
    bool isIn2DMode() const { return m_before2D.has_value(); }

private:
    struct SBefore2D {
        std::array<core::matrix4, TransformationStateCount> transforms;
        bool batching;
    };

    // Together these are the arguments that glBufferData needs, so a buffer can be filled again
    // without its first owner.
    struct SBufferCopy {
        GLenum target;
        GLenum usage;
        std::vector<std::byte> data;
    };

    void queryCapabilities();
    void queryDriverNames();
    void set2DProjection();
    void clearWith(const SShadowRenderState& state, GLbitfield planes);
    boost::intrusive_ptr<ITexture> getFirstTexture() const;
    void reloadTexture(ITexture& texture, std::size_t position);

    E_PIXEL_FORMAT m_colorFormat = E_PIXEL_FORMAT::R5G6B5;
    std::optional<SBefore2D> m_before2D;
    // Keyed by OpenGL name. An entry has to go when its name is given up, since OpenGL may hand
    // the same name to a new buffer, which would then find the old bytes.
    std::map<GLuint, SBufferCopy> m_bufferCopies;
    std::size_t m_nextTextureToReload = 0;
};

}  // namespace kelvor::video
