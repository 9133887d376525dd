#pragma once

#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/gles2/resources/CRenderBufferBase.h"
#include "kelvor/video/gles2/resources/CTextureBase.h"

namespace kelvor::video {

/// What a render target is made of, and the rules of putting it together: one colour image, and a depth and a stencil
/// image that are either apart or one packed depth-stencil image. The first attachment fixes the size. The layer
/// below turns the attachments into a frame buffer object.
class CCommonGLDriverBase::CRenderTargetBase : public IMultipleRenderTarget {
public:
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

protected:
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
        /// Whether this slot is taken by an image other than that one.
        bool holdsAnotherThan(const SAttachment& other) const { return *this && getResource() != other.getResource(); }
        /// Whether the object has been made anew since it was attached to the frame buffer object.
        bool isStale() const { return *this && getResource()->getGeneration() != attachedGeneration; }

        boost::intrusive_ptr<CTextureBase> texture;
        boost::intrusive_ptr<CRenderBufferBase> buffer;
        E_TEXTURE_CUBE_MAP_FACE face = FirstFace;
        std::uint8_t level = 0;
        std::uint32_t attachedGeneration = 0;
    };

    explicit CRenderTargetBase(CCommonGLDriverBase& driver);
    ~CRenderTargetBase() override = default;

    // OpenGL ES 2.0 has one colour attachment.
    SAttachment m_color;
    SAttachment m_depth;
    SAttachment m_stencil;
    /// Set by every change of the attachments.
    bool m_needsRebuild = true;

private:
    /// The index of an attachment that is added, not set.
    static constexpr std::uint32_t Append = ~std::uint32_t{0};

    bool attach(E_ATTACHMENT_TYPE type, const SAttachment& attachment, std::uint32_t index);
    bool acceptsColor(std::uint32_t index) const;
    /// What refuses an attachment to the depth slot or to the stencil slot.
    struct SSlotRule {
        const char* alreadyAdded;
        const char* packedMismatch;  ///< A packed image where the other slot holds another image.
        const char* plainMismatch;   ///< A plain image where the other slot holds a packed one.
    };
    static const SSlotRule DepthRule;
    static const SSlotRule StencilRule;

    static bool acceptsDepthOrStencil(const SSlotRule& rule, const SAttachment& own, const SAttachment& partner,
                                      const SAttachment& attachment, bool adding);
    bool acceptsDepthStencil(const SAttachment& attachment, bool adding) const;
};

}  // namespace kelvor::video
