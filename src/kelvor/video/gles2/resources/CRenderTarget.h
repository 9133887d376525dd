#pragma once

#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/gles2/resources/CTexture.h"

namespace kelvor::video::gles2 {

/// The frame buffer that the host has made.
class CFramebuffer final : public IFramebuffer {
public:
    CFramebuffer(CCommonGLDriverBase& driver, const core::dimension2di& size);

    /// Takes the frame buffer that is bound now for the host's.
    void adoptBoundFramebuffer();

    bool bind() override;
    void unbind() override {}

private:
    GLuint m_hostFramebuffer = 0;
};

/// A render buffer object, made when it is first attached.
class CRenderBuffer final : public IRenderBuffer, public IGLResource {
public:
    CRenderBuffer(CCommonGLDriverBase& driver, const core::dimension2di& size, E_PIXEL_FORMAT format);
    ~CRenderBuffer() override;

    void prepare();
    void unbind() override;

private:
    void releaseGLObject() override { unbind(); }

    CCommonGLDriverBase& m_driver;  ///< Usable while m_context is set.
};

/// A frame buffer object, built at the first bind after its attachments have changed or been made anew.
class CRenderTarget final : public IMultipleRenderTarget, public IGLResource {
public:
    explicit CRenderTarget(CCommonGLDriverBase& driver);
    ~CRenderTarget() override;

    /// An incomplete target is logged, and used all the same.
    bool bind() override;
    void unbind() override;

    E_PIXEL_FORMAT getColorFormat() const override { return m_color.getFormat(); }
    bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer) override;
    bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture, E_TEXTURE_CUBE_MAP_FACE face,
                   std::uint8_t level) override;
    bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer,
                   std::uint32_t index) override;
    bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture, E_TEXTURE_CUBE_MAP_FACE face,
                   std::uint8_t level, std::uint32_t index) override;
    std::uint32_t getTargetCount(E_ATTACHMENT_TYPE type) const override;
    bool removeTarget(E_ATTACHMENT_TYPE type, std::uint32_t index) override;

private:
    /// A level of a texture, a render buffer, or nothing.
    struct SAttachment {
        SAttachment() = default;
        explicit SAttachment(const boost::intrusive_ptr<IRenderBuffer>& renderBuffer);
        SAttachment(const boost::intrusive_ptr<ITexture>& image, E_TEXTURE_CUBE_MAP_FACE imageFace,
                    std::uint8_t imageLevel);

        explicit operator bool() const { return getResource() != nullptr; }
        const IGLResource* getResource() const;
        E_PIXEL_FORMAT getFormat() const;
        core::dimension2di getSize() const;
        bool isPackedDepthStencil() const { return getFormat() == E_PIXEL_FORMAT::DEPTH24_STENCIL8; }
        bool isStale() const { return *this && getResource()->getGeneration() != attachedGeneration; }

        boost::intrusive_ptr<CTexture> texture;
        boost::intrusive_ptr<CRenderBuffer> buffer;
        E_TEXTURE_CUBE_MAP_FACE face = FirstFace;
        std::uint8_t level = 0;
        std::uint32_t attachedGeneration = 0;
    };

    /// The index of an attachment that is added, not set.
    static constexpr std::uint32_t Append = ~std::uint32_t{0};

    void releaseGLObject() override;
    bool attach(E_ATTACHMENT_TYPE type, const SAttachment& attachment, std::uint32_t index);
    bool acceptsColor(std::uint32_t index) const;
    bool acceptsDepthOrStencil(E_ATTACHMENT_TYPE type, const SAttachment& attachment, bool adding) const;
    bool acceptsDepthStencil(const SAttachment& attachment, bool adding) const;
    void rebuild();
    static void compileAttachment(GLenum point, SAttachment& attachment);

    // OpenGL ES 2.0 has one colour attachment.
    SAttachment m_color;
    SAttachment m_depth;
    SAttachment m_stencil;
    bool m_needsRebuild = true;
};

}  // namespace kelvor::video::gles2
