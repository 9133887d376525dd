#include "kelvor/video/gles2/resources/CRenderTarget.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/gles2/CCommonGLDriverBase.h"

namespace kelvor::video::gles2 {
namespace {

constexpr core::dimension2di NoSize{-1, -1};

CCommonGLDriverBase& asGLDriver(IVideoDriver* driver) {
    return *static_cast<CCommonGLDriverBase*>(driver);
}

bool refuse(const char* reason, ELOG_LEVEL level = ELL_ERROR) {
    os::Printer::log(reason, level);
    return false;
}

/// Null for a complete frame buffer.
const char* describeFault(GLenum status) {
    // Only desktop and older embedded drivers report these three.
    constexpr GLenum IncompleteFormats = 0x8CDA;
    constexpr GLenum IncompleteDrawBuffer = 0x8CDB;
    constexpr GLenum IncompleteReadBuffer = 0x8CDC;
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "Some attachments are incomplete";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "Some attachments are missing";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "Dimensions are not the same";
    case IncompleteFormats: return "Some attachments formats are not legal";
    case IncompleteDrawBuffer: return "Draw buffer is not set";
    case IncompleteReadBuffer: return "Read buffer is not set";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "Framebuffer objects are not supported";
    default: return nullptr;
    }
}

}  // namespace

CFramebuffer::CFramebuffer(CCommonGLDriverBase& driver, const core::dimension2di& size) : IFramebuffer(&driver, size) {
    adoptBoundFramebuffer();
}

void CFramebuffer::adoptBoundFramebuffer() {
    if (m_driver->hasFeature(DriverFeature::FramebufferObjects))
        m_hostFramebuffer = static_cast<GLuint>(getGLInteger(GL_FRAMEBUFFER_BINDING));
}

bool CFramebuffer::bind() {
    // Without frame buffer objects, off-screen targets were drawn here and have left their picture behind.
    if (m_driver->hasFeature(DriverFeature::FramebufferObjects))
        glBindFramebuffer(GL_FRAMEBUFFER, m_hostFramebuffer);
    else
        m_driver->clearBuffers(ClearBuffer::All);
    asGLDriver(m_driver).enterTarget(m_viewport, false);
    return true;
}

CRenderBuffer::CRenderBuffer(CCommonGLDriverBase& driver, const core::dimension2di& size, E_PIXEL_FORMAT format)
    : IRenderBuffer(size, format), IGLResource(driver.getContext()), m_driver(driver) {}

CRenderBuffer::~CRenderBuffer() {
    unbind();
    if (m_context) m_driver.unregisterRenderBuffer(this);
}

void CRenderBuffer::prepare() {
    if (m_object != 0) return;
    glGenRenderbuffers(1, &m_object);
    glBindRenderbuffer(GL_RENDERBUFFER, m_object);
    glRenderbufferStorage(GL_RENDERBUFFER, m_driver.getCapabilities().getPixelFormat(getFormat()).renderbufferFormat,
                          getSize().width, getSize().height);
}

void CRenderBuffer::unbind() {
    if (const GLuint object = takeGLObject()) glDeleteRenderbuffers(1, &object);
}

CRenderTarget::SAttachment::SAttachment(const boost::intrusive_ptr<IRenderBuffer>& renderBuffer)
    : buffer(static_cast<CRenderBuffer*>(renderBuffer.get())) {}

CRenderTarget::SAttachment::SAttachment(const boost::intrusive_ptr<ITexture>& image, E_TEXTURE_CUBE_MAP_FACE imageFace,
                                        std::uint8_t imageLevel)
    : texture(static_cast<CTexture*>(image.get())), face(imageFace), level(imageLevel) {}

const IGLResource* CRenderTarget::SAttachment::getResource() const {
    return texture ? static_cast<const IGLResource*>(texture.get()) : buffer.get();
}

E_PIXEL_FORMAT CRenderTarget::SAttachment::getFormat() const {
    if (texture) return texture->getPixelFormat();
    return buffer ? buffer->getFormat() : E_PIXEL_FORMAT::Unknown;
}

core::dimension2di CRenderTarget::SAttachment::getSize() const {
    if (buffer) return buffer->getSize();
    return core::dimension2di(core::dimension2du(texture->getWidth(level), texture->getHeight(level)));
}

CRenderTarget::CRenderTarget(CCommonGLDriverBase& driver)
    : IMultipleRenderTarget(&driver, NoSize), IGLResource(driver.getContext()) {}

CRenderTarget::~CRenderTarget() {
    releaseGLObject();
}

void CRenderTarget::releaseGLObject() {
    if (const GLuint object = takeGLObject()) glDeleteFramebuffers(1, &object);
    m_needsRebuild = true;
}

bool CRenderTarget::addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer) {
    return attach(type, SAttachment(buffer), Append);
}

bool CRenderTarget::addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
                              E_TEXTURE_CUBE_MAP_FACE face, std::uint8_t level) {
    return attach(type, {texture, face, level}, Append);
}

bool CRenderTarget::setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer,
                              std::uint32_t index) {
    return attach(type, SAttachment(buffer), index);
}

bool CRenderTarget::setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
                              E_TEXTURE_CUBE_MAP_FACE face, std::uint8_t level, std::uint32_t index) {
    return attach(type, {texture, face, level}, index);
}

bool CRenderTarget::attach(E_ATTACHMENT_TYPE type, const SAttachment& attachment, std::uint32_t index) {
    using enum E_ATTACHMENT_TYPE;
    if (!attachment || (attachment.texture && attachment.texture->getType() == E_TEXTURE_TYPE::Texture3D)) return false;
    if (!m_driver->hasFeature(DriverFeature::FramebufferObjects) && (attachment.buffer || type != Color)) return false;
    if (m_size != NoSize && m_size != attachment.getSize()) return false;

    const bool adding = index == Append;
    if (type == Color && acceptsColor(index))
        m_color = attachment;
    else if (type == Depth && acceptsDepthOrStencil(type, attachment, adding))
        m_depth = attachment;
    else if (type == Stencil && acceptsDepthOrStencil(type, attachment, adding))
        m_stencil = attachment;
    else if (type == DepthStencil && acceptsDepthStencil(attachment, adding))
        m_depth = m_stencil = attachment;
    else
        return false;

    if (m_size == NoSize) {
        m_size = attachment.getSize();
        m_viewport = {{0, 0}, m_size};
    }
    m_needsRebuild = true;
    return true;
}

bool CRenderTarget::acceptsColor(std::uint32_t index) const {
    if (index == Append) return !m_color || refuse("Color attachment overflow!", ELL_WARNING);
    return (index == 0 && m_color) || refuse("color attachment index out of bounds", ELL_INFORMATION);
}

bool CRenderTarget::acceptsDepthOrStencil(E_ATTACHMENT_TYPE type, const SAttachment& attachment, bool adding) const {
    const bool isDepth = type == E_ATTACHMENT_TYPE::Depth;
    const char* own = isDepth ? "depth" : "stencil";
    const SAttachment& partner = isDepth ? m_stencil : m_depth;

    if (adding && (isDepth ? m_depth : m_stencil)) {
        os::Printer::logf(ELL_ERROR, "%s attachement already added", own);
    } else if (attachment.isPackedDepthStencil() && partner && partner.getResource() != attachment.getResource()) {
        os::Printer::logf(ELL_ERROR, "invalid packed depth stencil attachment (does not match added %s attachment)",
                          isDepth ? "stencil" : "depth");
    } else if (!attachment.isPackedDepthStencil() && partner.isPackedDepthStencil()) {
        os::Printer::logf(ELL_ERROR, "invalid %s attachment (does not match added packed depth stencil attachment)",
                          own);
    } else {
        return true;
    }
    return false;
}

bool CRenderTarget::acceptsDepthStencil(const SAttachment& attachment, bool adding) const {
    if (!attachment.isPackedDepthStencil()) return refuse("invalid depth stencil pixel format");
    return !adding || (!m_depth && !m_stencil) || refuse("depth or stencil attachment already added");
}

std::uint32_t CRenderTarget::getTargetCount(E_ATTACHMENT_TYPE type) const {
    switch (type) {
    case E_ATTACHMENT_TYPE::Color: return m_color ? 1 : 0;
    case E_ATTACHMENT_TYPE::Depth: return m_depth ? 1 : 0;
    case E_ATTACHMENT_TYPE::Stencil: return m_stencil ? 1 : 0;
    case E_ATTACHMENT_TYPE::DepthStencil: return m_depth && m_depth.getResource() == m_stencil.getResource() ? 1 : 0;
    }
    return 0;
}

bool CRenderTarget::removeTarget(E_ATTACHMENT_TYPE type, std::uint32_t index) {
    using enum E_ATTACHMENT_TYPE;
    if ((type == Color && index >= getTargetCount(Color)) || (type == DepthStencil && getTargetCount(type) == 0))
        return false;
    if (type == Color) m_color = {};
    if (type == Depth || type == DepthStencil) m_depth = {};
    if (type == Stencil || type == DepthStencil) m_stencil = {};
    m_needsRebuild = true;
    return true;
}

bool CRenderTarget::bind() {
    if (m_driver->hasFeature(DriverFeature::FramebufferObjects)) {
        // Texels that are waiting for upload would otherwise overwrite what is drawn now.
        for (const SAttachment* attachment : {&m_color, &m_depth, &m_stencil}) {
            if (attachment->texture) attachment->texture->prepare();
            if (attachment->buffer) attachment->buffer->prepare();
            m_needsRebuild |= attachment->isStale();
        }
        if (m_object == 0) glGenFramebuffers(1, &m_object);
        glBindFramebuffer(GL_FRAMEBUFFER, m_object);
        if (m_needsRebuild) rebuild();
    }
    asGLDriver(m_driver).enterTarget(m_viewport, true);
    return true;
}

void CRenderTarget::rebuild() {
    compileAttachment(GL_COLOR_ATTACHMENT0, m_color);
    compileAttachment(GL_DEPTH_ATTACHMENT, m_depth);
    compileAttachment(GL_STENCIL_ATTACHMENT, m_stencil);
    if (const char* fault = describeFault(glCheckFramebufferStatus(GL_FRAMEBUFFER))) os::Printer::log(fault, ELL_ERROR);
    m_needsRebuild = false;
}

void CRenderTarget::compileAttachment(GLenum point, SAttachment& attachment) {
    const GLuint object = attachment ? attachment.getResource()->getGLObject() : 0;
    if (attachment.texture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, point, attachment.texture->getFaceTarget(attachment.face), object,
                               attachment.level);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, object);
    if (attachment) attachment.attachedGeneration = attachment.getResource()->getGeneration();
}

void CRenderTarget::unbind() {
    if (m_driver->hasFeature(DriverFeature::FramebufferObjects) || !m_color.texture || !m_color.texture->prepare())
        return;
    m_context->selectTexture(m_color.texture->getType(), m_color.texture->getGLObject());
    glCopyTexSubImage2D(m_color.texture->getFaceTarget(m_color.face), m_color.level, 0, 0, 0, 0, m_size.width,
                        m_size.height);
}

}  // namespace kelvor::video::gles2
