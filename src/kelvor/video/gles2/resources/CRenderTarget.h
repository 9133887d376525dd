#pragma once

#include "kelvor/video/gles2/resources/CFramebufferBase.h"
#include "kelvor/video/gles2/resources/CRenderBufferBase.h"
#include "kelvor/video/gles2/resources/CRenderTargetBase.h"

namespace kelvor::video::gles2 {

/// The frame buffer that the host has made.
class CFramebuffer final : public CCommonGLDriverBase::CFramebufferBase {
public:
    CFramebuffer(CCommonGLDriverBase& driver, const core::dimension2di& size);

    /// Takes the frame buffer that is bound now for the host's.
    void adoptBoundFramebuffer();

    bool bind() override;
    void unbind() override {}
};

/// A render buffer object, made when it is first attached.
class CRenderBuffer final : public CCommonGLDriverBase::CRenderBufferBase {
public:
    CRenderBuffer(CCommonGLDriverBase& driver, const core::dimension2di& size, E_PIXEL_FORMAT format);
    ~CRenderBuffer() override;

    void prepare() override;
    void unbind() override;

private:
    void releaseGLObject() override { unbind(); }

    CCommonGLDriverBase& m_driver;  ///< Usable while m_context is set.
};

/// A frame buffer object, built at the first bind after its attachments have changed or been made anew.
class CRenderTarget final : public CCommonGLDriverBase::CRenderTargetBase, public IGLResource {
public:
    explicit CRenderTarget(CCommonGLDriverBase& driver);
    ~CRenderTarget() override;

    /// An incomplete target is logged, and used all the same.
    bool bind() override;
    void unbind() override;

private:
    void releaseGLObject() override;
    void rebuild();
    static void compileAttachment(GLenum point, SAttachment& attachment);
};

}  // namespace kelvor::video::gles2
