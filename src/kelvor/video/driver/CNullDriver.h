/*
 * Answers the whole driver interface with fixed results, so that code written for a real driver
 * can run its frame loop unchanged. Scene calls and buffer swaps report success, while the drawing
 * and capture hooks report that nothing was done. Only a few calls have a real effect: transforms
 * are stored here, and buffers and textures are made in the source file. A derived driver replaces
 * just the hooks it needs, as none is left pure here.
 */
#pragma once

#include "kelvor/video/driver/IVideoDriver.h"

namespace kelvor::video {

/// A driver that draws nothing. Materials, textures, buffers, transforms and the screen's geometry all work, so it
/// serves tests and tools, and is the base of drivers that record draws.
class CNullDriver : public IVideoDriver {
public:
    // Sets the driver up in full, with its own shader manager.
    explicit CNullDriver(IDevice* device);
    /// Shares the device, the managers and the default light of a driver that outlives this one.
    explicit CNullDriver(IVideoDriver* other);
    // Releases the resources while this class's overrides can still be called.
    ~CNullDriver() override;

    void printVersion() const;

    E_DRIVER_TYPE getDriverType() const override { return E_DRIVER_TYPE::Null; }
    // A fixed answer that does not depend on the window or the device.
    E_PIXEL_FORMAT getColorFormat() const override { return E_PIXEL_FORMAT::R5G6B5; }
    std::uint32_t getMaxUserClipPlanes() const override { return 0; }

    // True lets callers that stop when a scene fails to begin go on to issue their draws.
    bool beginScene() override { return true; }
    bool beginScene2D() override { return true; }
    bool endScene2D() override { return true; }
    void clearBuffers(int) override {}
    bool swapBuffers(int) override { return true; }

    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
    // No scissor is stored apart from the viewport, so the two are the same here.
    core::recti getScissor() const override { return getViewport(); }
    bool setViewportImpl(const core::recti&) override { return true; }

    void draw2DLine(const core::position2di&, const core::position2di&, SColor) override {}
    void draw2DRectangle(const core::recti&, const core::recti&, const SColor*, const core::recti*) override {}

    // The defaults make an empty buffer. Default arguments follow the static type of the call, so
    // they apply to calls made through CNullDriver, whatever a derived class declares.
    boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size = 0,
                                               void* data = nullptr, bool own = true) override;
    boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2di&, E_PIXEL_FORMAT) override;
    boost::intrusive_ptr<IRenderTarget> createRenderTarget(const boost::intrusive_ptr<ITexture>&,
                                                           std::uint32_t) override;
    boost::intrusive_ptr<IMultipleRenderTarget> createMultipleRenderTarget() override;
    boost::intrusive_ptr<CImage> createScreenShot() override;

    void resetTexturesLoader() override {}
    bool ReinitDriver() override { return true; }
    // Reports failure, unlike the texture reload below, and leaves the iterator untouched.
    bool reloadShaders(SShaderIterator&) override { return false; }
    bool reloadTexturesData() override { return true; }
    void restoreShadowState() override {}
    void registerBufferMap(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, const void*) override {}
    void ReloadbufferMap() override {}
    void unregisterBufferMap(std::uint32_t) override {}
    void clearBufferMap() override {}

    // What a recording driver may override.
    virtual bool setRenderTarget(const boost::intrusive_ptr<ITexture>&, std::int32_t) { return false; }
    // New virtual functions rather than overrides, so they can be called only through CNullDriver
    // or a class derived from it.
    virtual void beginCompile(ICompileData*) {}
    virtual void endCompile() {}
    // An overload apart from the protected one without arguments. A derived class that declares
    // either one hides the other by name unless it adds a using declaration.
    virtual void commitCurrentMaterial(bool) {}

protected:
    // False says that nothing was drawn; the streams and the binding are not touched.
    bool drawImpl(const CVertexStreams&, const CPrimitiveStream&, CDriverBinding**) override { return false; }
    boost::intrusive_ptr<ITexture> createTextureImpl(const char* name, const STextureDesc& description) override;
    bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>&, const core::position2di&, const core::recti&,
                                std::uint8_t, E_TEXTURE_CUBE_MAP_FACE, bool) override {
        return false;
    }
    // Empty because no graphics state exists that a material or a state change could be written
    // to.
    void commitCurrentMaterial() override {}
    void commitMaterialRenderer(CMaterialRenderer*) override {}
    void beforeStateChange() override {}
    void applyState(const SShadowRenderState&) override {}

private:
    // Only declared here and defined in the source file, so code elsewhere handles them through
    // ITexture and IFramebuffer.
    class CTexture;
    class CFramebuffer;

    void initDriver();

    // One matrix for each transformation state, indexed by the enumerator's value.
    std::array<core::matrix4, TransformationStateCount> m_transforms;
};

// Returns the driver by its interface, which lets callers make one without including the class.
boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice* device);

}  // namespace kelvor::video
