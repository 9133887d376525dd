/*
 * Collects the images of a render target and checks that they fit together. Adding and setting,
 * for buffers and textures alike, wrap the image in an SAttachment and meet in attach, which tests
 * the driver's features, the size and the rules of the slot before it stores the image. Removal
 * empties the slots directly. A successful change raises m_needsRebuild, while a refused one
 * returns false and leaves the slots, the size and the flag as they were.
 */
#include "kelvor/video/gles2/resources/CRenderTargetBase.h"

#include "kelvor/os/Printer.h"

namespace kelvor::video {
namespace {

// Stands for a size not fixed yet: attach lets a first image of any size pass while m_size equals
// this.
constexpr core::dimension2di NoSize{-1, -1};

// The result is false in every case, so a check can end in an "or" with this call and log on its
// way out.
bool refuse(const char* reason, ELOG_LEVEL level = ELL_ERROR) {
    os::Printer::log(reason, level);
    return false;
}

}  // namespace

const CCommonGLDriverBase::CRenderTargetBase::SSlotRule CCommonGLDriverBase::CRenderTargetBase::DepthRule = {
    "depth attachement already added",
    "invalid packed depth stencil attachment (does not match added stencil attachment)",
    "invalid depth attachment (does not match added packed depth stencil attachment)",
};

const CCommonGLDriverBase::CRenderTargetBase::SSlotRule CCommonGLDriverBase::CRenderTargetBase::StencilRule = {
    "stencil attachement already added",
    "invalid packed depth stencil attachment (does not match added depth attachment)",
    "invalid stencil attachment (does not match added packed depth stencil attachment)",
};

// The cast is unchecked, so the buffer must really be a CRenderBufferBase. A null pointer gives an
// empty attachment, which attach turns away.
CCommonGLDriverBase::CRenderTargetBase::SAttachment::SAttachment(
    const boost::intrusive_ptr<IRenderBuffer>& renderBuffer)
    : buffer(static_cast<CRenderBufferBase*>(renderBuffer.get())) {}

CCommonGLDriverBase::CRenderTargetBase::SAttachment::SAttachment(const boost::intrusive_ptr<ITexture>& image,
                                                                 E_TEXTURE_CUBE_MAP_FACE imageFace,
                                                                 std::uint8_t imageLevel)
    : texture(static_cast<CTextureBase*>(image.get())), face(imageFace), level(imageLevel) {}

const IGLResource* CCommonGLDriverBase::CRenderTargetBase::SAttachment::getResource() const {
    return texture ? static_cast<const IGLResource*>(texture.get()) : buffer.get();
}

E_PIXEL_FORMAT CCommonGLDriverBase::CRenderTargetBase::SAttachment::getFormat() const {
    if (texture) return texture->getPixelFormat();
    return buffer ? buffer->getFormat() : E_PIXEL_FORMAT::Unknown;
}

// Must not be called on an empty attachment, because without a buffer the texture is dereferenced.
// A texture counts with the size of the attached level: level 2 of a 256x128 texture is 64x32.
core::dimension2di CCommonGLDriverBase::CRenderTargetBase::SAttachment::getSize() const {
    if (buffer) return buffer->getSize();
    return core::dimension2di(core::dimension2du(texture->getWidth(level), texture->getHeight(level)));
}

CCommonGLDriverBase::CRenderTargetBase::CRenderTargetBase(CCommonGLDriverBase& driver)
    : IMultipleRenderTarget(&driver, NoSize) {}

bool CCommonGLDriverBase::CRenderTargetBase::addTarget(E_ATTACHMENT_TYPE type,
                                                       const boost::intrusive_ptr<IRenderBuffer>& buffer) {
    return attach(type, SAttachment(buffer), Append);
}

bool CCommonGLDriverBase::CRenderTargetBase::addTarget(E_ATTACHMENT_TYPE type,
                                                       const boost::intrusive_ptr<ITexture>& texture,
                                                       E_TEXTURE_CUBE_MAP_FACE face, std::uint8_t level) {
    return attach(type, {texture, face, level}, Append);
}

bool CCommonGLDriverBase::CRenderTargetBase::setTarget(E_ATTACHMENT_TYPE type,
                                                       const boost::intrusive_ptr<IRenderBuffer>& buffer,
                                                       std::uint32_t index) {
    return attach(type, SAttachment(buffer), index);
}

bool CCommonGLDriverBase::CRenderTargetBase::setTarget(E_ATTACHMENT_TYPE type,
                                                       const boost::intrusive_ptr<ITexture>& texture,
                                                       E_TEXTURE_CUBE_MAP_FACE face, std::uint8_t level,
                                                       std::uint32_t index) {
    return attach(type, {texture, face, level}, index);
}

bool CCommonGLDriverBase::CRenderTargetBase::attach(E_ATTACHMENT_TYPE type, const SAttachment& attachment,
                                                    std::uint32_t index) {
    using enum E_ATTACHMENT_TYPE;
    if (!attachment || (attachment.texture && attachment.texture->getType() == E_TEXTURE_TYPE::Texture3D)) return false;
    // Without frame buffer objects, a colour texture is all that can be attached.
    if (!m_driver->hasFeature(DriverFeature::FramebufferObjects) && (attachment.buffer || type != Color)) return false;
    if (m_size != NoSize && m_size != attachment.getSize()) return false;

    const bool adding = index == Append;
    // Each branch runs its check before it stores, so a refusal changes nothing. For depth and
    // stencil the index matters just as Append or not Append.
    if (type == Color && acceptsColor(index))
        m_color = attachment;
    else if (type == Depth && acceptsDepthOrStencil(DepthRule, m_depth, m_stencil, attachment, adding))
        m_depth = attachment;
    else if (type == Stencil && acceptsDepthOrStencil(StencilRule, m_stencil, m_depth, attachment, adding))
        m_stencil = attachment;
    else if (type == DepthStencil && acceptsDepthStencil(attachment, adding))
        m_depth = m_stencil = attachment;
    else
        return false;

    // removeTarget does not reset the size, so a target that has been emptied again still refuses
    // images of another size.
    if (m_size == NoSize) {
        m_size = attachment.getSize();
        m_viewport = {{0, 0}, m_size};
    }
    m_needsRebuild = true;
    return true;
}

bool CCommonGLDriverBase::CRenderTargetBase::acceptsColor(std::uint32_t index) const {
    // Adding needs an empty slot, whereas setting needs index 0 and a slot that is already filled,
    // so it replaces an image but does not bring in the first one.
    if (index == Append) return !m_color || refuse("Color attachment overflow!", ELL_WARNING);
    return (index == 0 && m_color) || refuse("color attachment index out of bounds", ELL_INFORMATION);
}

bool CCommonGLDriverBase::CRenderTargetBase::acceptsDepthOrStencil(const SSlotRule& rule, const SAttachment& own,
                                                                   const SAttachment& partner,
                                                                   const SAttachment& attachment, bool adding) {
    // With packed image A in the partner slot, this slot takes A as well, but refuses another
    // packed image B as a packed mismatch and a plain image as a plain mismatch.
    if (adding && own) return refuse(rule.alreadyAdded);
    // A packed image fills both slots, so the other slot may hold nothing but the same image.
    if (attachment.isPackedDepthStencil() && partner.holdsAnotherThan(attachment)) return refuse(rule.packedMismatch);
    if (!attachment.isPackedDepthStencil() && partner.isPackedDepthStencil()) return refuse(rule.plainMismatch);
    return true;
}

bool CCommonGLDriverBase::CRenderTargetBase::acceptsDepthStencil(const SAttachment& attachment, bool adding) const {
    if (!attachment.isPackedDepthStencil()) return refuse("invalid depth stencil pixel format");
    // Setting overwrites both slots at once, so their old contents need not match; adding requires
    // both to be empty.
    return !adding || (!m_depth && !m_stencil) || refuse("depth or stencil attachment already added");
}

std::uint32_t CCommonGLDriverBase::CRenderTargetBase::getTargetCount(E_ATTACHMENT_TYPE type) const {
    switch (type) {
    case E_ATTACHMENT_TYPE::Color: return m_color ? 1 : 0;
    case E_ATTACHMENT_TYPE::Depth: return m_depth ? 1 : 0;
    case E_ATTACHMENT_TYPE::Stencil: return m_stencil ? 1 : 0;
    // Two empty slots both yield a null resource and would compare equal, hence the test of
    // m_depth first.
    case E_ATTACHMENT_TYPE::DepthStencil: return m_depth && m_depth.getResource() == m_stencil.getResource() ? 1 : 0;
    }
    return 0;
}

// A colour index must lie below the count, so index 0 fails on an empty slot. Removing depth or
// stencil alone succeeds even on an empty slot, and of a packed image it takes away one half,
// after which the count for DepthStencil is 0.
bool CCommonGLDriverBase::CRenderTargetBase::removeTarget(E_ATTACHMENT_TYPE type, std::uint32_t index) {
    using enum E_ATTACHMENT_TYPE;
    if ((type == Color && index >= getTargetCount(Color)) || (type == DepthStencil && getTargetCount(type) == 0))
        return false;
    if (type == Color) m_color = {};
    if (type == Depth || type == DepthStencil) m_depth = {};
    if (type == Stencil || type == DepthStencil) m_stencil = {};
    m_needsRebuild = true;
    return true;
}

}  // namespace kelvor::video
