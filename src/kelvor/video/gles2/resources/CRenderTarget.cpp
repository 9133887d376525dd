/*
 * Directs drawing to the screen or to an off-screen target, in one of two ways. With frame buffer
 * objects, a target has its own object, and bind rebuilds its attachments when one of them has
 * changed. Without them, a target is drawn into the host's frame buffer; unbind copies the picture
 * into the colour texture, and binding the screen afterwards clears what is left. The copy
 * therefore has to come before the screen is bound.
 */
#include "kelvor/video/gles2/resources/CRenderTarget.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/gles2/CCommonGLDriverBase.h"

namespace kelvor::video::gles2 {
namespace {

CCommonGLDriverBase& asGLDriver(IVideoDriver* driver) {
    return *static_cast<CCommonGLDriverBase*>(driver);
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

CFramebuffer::CFramebuffer(CCommonGLDriverBase& driver, const core::dimension2di& size)
    : CFramebufferBase(driver, size) {
    adoptBoundFramebuffer();
}

// Takes whatever frame buffer is bound at the moment, so it must run while the host's own is bound
// and not a render target's. The host's name need not be 0.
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
    : CRenderBufferBase(driver, size, format), m_driver(driver) {}

CRenderBuffer::~CRenderBuffer() {
    unbind();
    // The driver is touched only while m_context is set.
    if (m_context) m_driver.unregisterRenderBuffer(this);
}

void CRenderBuffer::prepare() {
    if (m_object != 0) return;
    glGenRenderbuffers(1, &m_object);
    glBindRenderbuffer(GL_RENDERBUFFER, m_object);
    // An attachment without storage would leave the frame buffer incomplete, so the storage is
    // reserved together with the object. Its contents are undefined until something is drawn or
    // cleared.
    glRenderbufferStorage(GL_RENDERBUFFER, m_driver.getCapabilities().getPixelFormat(getFormat()).renderbufferFormat,
                          getSize().width, getSize().height);
}

void CRenderBuffer::unbind() {
    if (const GLuint object = takeGLObject()) glDeleteRenderbuffers(1, &object);
}

CRenderTarget::CRenderTarget(CCommonGLDriverBase& driver)
    : CRenderTargetBase(driver), IGLResource(driver.getContext()) {}

CRenderTarget::~CRenderTarget() {
    releaseGLObject();
}

void CRenderTarget::releaseGLObject() {
    if (const GLuint object = takeGLObject()) glDeleteFramebuffers(1, &object);
    // A frame buffer object made later starts without attachments, so they have to be attached
    // again.
    m_needsRebuild = true;
}

bool CRenderTarget::bind() {
    if (m_driver->hasFeature(DriverFeature::FramebufferObjects)) {
        // Texels that are waiting for upload would otherwise overwrite what is drawn now.
        for (const SAttachment* attachment : {&m_color, &m_depth, &m_stencil}) {
            if (attachment->texture) attachment->texture->prepare();
            if (attachment->buffer) attachment->buffer->prepare();
            // Tested after prepare, which may have just made the object that is to be attached.
            // The |= keeps a rebuild that was already due.
            m_needsRebuild |= attachment->isStale();
        }
        if (m_object == 0) glGenFramebuffers(1, &m_object);
        glBindFramebuffer(GL_FRAMEBUFFER, m_object);
        if (m_needsRebuild) rebuild();
    }
    asGLDriver(m_driver).enterTarget(m_viewport, true);
    return true;
}

// Works on the frame buffer that bind has just bound. A fault is only logged, and the flag is
// cleared all the same, so the message comes once for each rebuild and not at every bind.
void CRenderTarget::rebuild() {
    compileAttachment(GL_COLOR_ATTACHMENT0, m_color);
    compileAttachment(GL_DEPTH_ATTACHMENT, m_depth);
    compileAttachment(GL_STENCIL_ATTACHMENT, m_stencil);
    if (const char* fault = describeFault(glCheckFramebufferStatus(GL_FRAMEBUFFER))) os::Printer::log(fault, ELL_ERROR);
    m_needsRebuild = false;
}

void CRenderTarget::compileAttachment(GLenum point, SAttachment& attachment) {
    // An empty attachment gives object 0, which takes the render buffer branch and detaches
    // whatever was at that point.
    const GLuint object = attachment ? attachment.getResource()->getGLObject() : 0;
    if (attachment.texture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, point, attachment.texture->getFaceTarget(attachment.face), object,
                               attachment.level);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, object);
    // Noted so that isStale can tell at the next bind whether the resource has a new object since.
    if (attachment) attachment.attachedGeneration = attachment.getResource()->getGeneration();
}

void CRenderTarget::unbind() {
    // With frame buffer objects the picture is already in the texture. Otherwise prepare has to
    // succeed first, because glCopyTexSubImage2D writes only into a level that exists.
    if (m_driver->hasFeature(DriverFeature::FramebufferObjects) || !m_color.texture || !m_color.texture->prepare())
        return;
    m_context->selectTexture(m_color.texture->getType(), m_color.texture->getGLObject());
    // Copies m_size pixels from the lower left corner of the frame buffer to the texture's origin,
    // into the texture selected just before.
    glCopyTexSubImage2D(m_color.texture->getFaceTarget(m_color.face), m_color.level, 0, 0, 0, 0, m_size.width,
                        m_size.height);
}

}  // namespace kelvor::video::gles2
