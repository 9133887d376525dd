#pragma once

#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/gles2/CCommonGLDriverBase.h"

namespace kelvor::video {

/// A render buffer as a render target attaches it: an image with an OpenGL object, made when it is first needed.
class CCommonGLDriverBase::CRenderBufferBase : public IRenderBuffer, public IGLResource {
public:
    /// Makes the object unless it is there.
    virtual void prepare() = 0;

protected:
    CRenderBufferBase(CCommonGLDriverBase& driver, const core::dimension2di& size, E_PIXEL_FORMAT format)
        : IRenderBuffer(size, format), IGLResource(driver.getContext()) {}
    ~CRenderBufferBase() override = default;
};

}  // namespace kelvor::video
