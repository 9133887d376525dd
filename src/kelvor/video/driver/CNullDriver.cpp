/*
 * Provides the parts of the null driver that need more than an empty body: construction,
 * transforms, and the making of resources. Both constructors go through initDriver, which sets the
 * starting state and pushes a framebuffer as the first render target. Buffers are held in system
 * memory, and textures keep their description but offer no pixels to map. Render buffers, render
 * targets and screenshots come back null, so callers have to expect that.
 */
#include "kelvor/video/driver/CNullDriver.h"

#include "kelvor/core/IDevice.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/buffer/CSystemBuffer.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/material/shader/CNullShaderManager.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::video {

class CNullDriver::CTexture : public ITexture {
public:
    CTexture(const char* name, IVideoDriver* driver, const STextureDesc& description)
        : ITexture(name, driver, description) {}

private:
    bool bindImpl(bool) override {
        // Nothing is uploaded, but the flags are cleared as if it had been, so the texture does
        // not stay marked as changed.
        clearDirty(TextureDirty::Data | TextureDirty::GeneratedMipmaps);
        return false;
    }
    void unbindImpl() override {}
    // Callers that map a texture of this driver get null and must not write through it.
    void* mapImpl(E_BUFFER_MAP_ACCESS, E_TEXTURE_CUBE_MAP_FACE, std::uint8_t) override { return nullptr; }
    void unmapImpl() const override {}
    void* getMappedPtr() const override { return nullptr; }
    void generateMipmapsImpl() override {}
};

class CNullDriver::CFramebuffer : public IFramebuffer {
public:
    CFramebuffer(IVideoDriver* driver, const core::dimension2di& size) : IFramebuffer(driver, size) {}

    // Reports success, so that code which switches render targets carries on; the framebuffer
    // contributes only its size.
    bool bind() override { return true; }
    void unbind() override {}
};

CNullDriver::CNullDriver(IDevice* device) : IVideoDriver(device, std::make_unique<CNullShaderManager>()) {
    m_name = "NullDriver";
    m_vendor = "Not available on this driver.";
    // Pushes the framebuffer before init runs, so a render target is already in place by then.
    initDriver();
    init(1, 1, 0);
    initImplementationDependentData();
}

CNullDriver::CNullDriver(IVideoDriver* other)
    : IVideoDriver(other->getDevice(), std::make_unique<CNullShaderManager>(), other) {
    // Runs only the state setup. The other driver goes to the base class, and the two later init
    // steps of the constructor above are not repeated.
    initDriver();
}

CNullDriver::~CNullDriver() {
    // Called here rather than left to the base destructor, because by then virtual calls no longer
    // reach this class and m_transforms is gone.
    destroyResources();
}

void CNullDriver::initDriver() {
    m_state.clearColor = {};
    m_state.clearDepth = 0;
    m_state.depthTestEnable = false;
    m_state.depthFunc = E_COMPARE_FUNC::Less;
    m_state.sampleCoverageValue = 0;
    // The size is that of the window the device was created with, so the device must have its
    // creation parameters by now.
    pushRenderTarget(new CFramebuffer(this, getDevice()->getCreationParameters().windowSize));
}

void CNullDriver::printVersion() const {
    os::Printer::log((L"Using renderer: " + core::stringc2stringw(m_name)).c_str());
}

void CNullDriver::setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) {
    // The state is used as an index unchecked and must lie below TransformationStateCount.
    m_transforms[static_cast<std::size_t>(state)] = matrix;
}

const core::matrix4& CNullDriver::getTransform(E_TRANSFORMATION_STATE state) const {
    // Refers to the stored matrix itself, so a later setTransform for the same state changes what
    // the caller sees.
    return m_transforms[static_cast<std::size_t>(state)];
}

boost::intrusive_ptr<IBuffer> CNullDriver::createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size,
                                                        void* data, bool own) {
    // Works on ordinary memory, so what is written to a buffer can be used without graphics
    // hardware.
    return new CSystemBuffer(&getInterruptHandler(), type, usage, size, data, own);
}

boost::intrusive_ptr<ITexture> CNullDriver::createTextureImpl(const char* name, const STextureDesc& description) {
    return makeRef<CTexture>(name, this, description);
}

boost::intrusive_ptr<IRenderBuffer> CNullDriver::createRenderBuffer(const core::dimension2di&, E_PIXEL_FORMAT) {
    return nullptr;
}

boost::intrusive_ptr<IRenderTarget> CNullDriver::createRenderTarget(const boost::intrusive_ptr<ITexture>&,
                                                                    std::uint32_t) {
    return nullptr;
}

boost::intrusive_ptr<IMultipleRenderTarget> CNullDriver::createMultipleRenderTarget() {
    return nullptr;
}

boost::intrusive_ptr<CImage> CNullDriver::createScreenShot() {
    return nullptr;
}

boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice* device) {
    return makeRef<CNullDriver>(device);
}

}  // namespace kelvor::video
