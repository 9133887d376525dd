#pragma once

#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/gles2/CCommonGLDriverBase.h"

namespace kelvor::video {

/// The screen as the driver binds it: the host's frame buffer, of which the screen area is a part.
class CCommonGLDriverBase::CFramebufferBase : public IFramebuffer {
protected:
    CFramebufferBase(CCommonGLDriverBase& driver, const core::dimension2di& size) : IFramebuffer(&driver, size) {}
    ~CFramebufferBase() override = default;

    GLuint m_hostFramebuffer = 0;  ///< The host's name for it; 0 without frame buffer objects.
};

}  // namespace kelvor::video
