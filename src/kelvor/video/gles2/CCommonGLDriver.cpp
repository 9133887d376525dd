/*
 * Implements the driver on OpenGL ES 2.0: start-up, 2D drawing, clearing, screenshots and the
 * creation of GL resources. genericDriverInit reads version, extensions and limits into
 * m_capabilities and m_features, and the creating methods consult these later. m_state mirrors the
 * GL state, so a clear applies a changed copy and then goes back. Drawing may wait in a batch,
 * which is why methods that alter transforms, clear or read pixels call flush first. Between
 * beginScene2D and endScene2D, m_before2D keeps the caller's transforms and batching option.
 */
#include "kelvor/video/gles2/CCommonGLDriver.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/gles2/CreateDriver.h"
#include "kelvor/video/gles2/resources/CBuffer.h"
#include "kelvor/video/gles2/resources/CRenderTarget.h"
#include "kelvor/video/gles2/resources/CTexture.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/material/CMaterial.h"

#include <cstdio>
#include <cstring>

namespace kelvor::video {
namespace {

using enum E_TRANSFORMATION_STATE;

/// Bits that every OpenGL ES 2.0 context earns and that no code reads.
constexpr std::uint32_t UnnamedFeatures = 0x1 | 0x1000 | 0x80000 | 0x200000;

// Set without asking the context; queryCapabilities adds those features that depend on texture
// units or extensions.
constexpr std::uint32_t CoreFeatures = DriverFeature::MipmapGeneration | DriverFeature::StencilBuffer |
                                       DriverFeature::NonSquareTextures | DriverFeature::TextureCubeMap |
                                       DriverFeature::FramebufferObjects | DriverFeature::BlendEquation |
                                       DriverFeature::ForceCommit | UnnamedFeatures;

/// Major * 100 + minor of the first number in the text; 0 without one.
std::uint32_t parseVersion(const char* text) {
    unsigned major = 0;
    unsigned minor = 0;
    // "OpenGL ES 3.2" gives 302 and "OpenGL ES-CM 1.1" gives 101. Null or a text without digits
    // leaves both numbers at 0.
    if (const char* number = text ? std::strpbrk(text, "0123456789") : nullptr)
        std::sscanf(number, "%3u.%2u", &major, &minor);
    return major * 100 + minor;
}

}  // namespace

// Needs a current GL context. The log about version 1.1 is only a message; doVersionCheck decides
// whether start-up goes on, and when it refuses, no render target has been pushed yet.
bool CCommonGLDriver::genericDriverInit(const core::dimension2di& windowSize, bool) {
    m_capabilities.version = parseVersion(getGLString(GL_VERSION));
    if (m_capabilities.version > 100)
        os::Printer::log("    OpenGL|ES driver version is 1.1 or better.");
    else
        os::Printer::log("    Warning: OpenGL|ES driver version is not 1.1 or better.", ELL_WARNING);
    if (!doVersionCheck()) return false;

    driverInit();
    queryCapabilities();
    queryDriverNames();
    init(queryMaxLightCount(), queryMaxLightCount(), static_cast<std::uint8_t>(getGLInteger(GL_STENCIL_BITS)));
    // Becomes the lowest entry of the target stack, and has to be there before clearBuffers asks
    // whether the screen is being drawn to.
    pushRenderTarget(new gles2::CFramebuffer(*this, windowSize));
    // clearWith returns to the shadow state after clearing, so that state is put in order before
    // the first clear.
    restoreShadowState();
    clearBuffers(ClearBuffer::Color);
    initImplementationDependentData();
    return true;
}

void CCommonGLDriver::queryCapabilities() {
    SGLCapabilities& can = m_capabilities;
    can.extensions.initExtensions(getGLString(GL_EXTENSIONS));
    // Built from the extensions, so these must be read first.
    can.pixelFormats = makeGLPixelFormatTable(can.extensions, g_isDxTCompression != 0);
    can.hasTextureMaxLevel = can.extensions.has("GL_APPLE_texture_max_level");
    can.hasLimitedNonPowerOfTwo = can.extensions.has("GL_APPLE_texture_2D_limited_npot");
    m_textureUnitCount = m_context.getTextureUnitCount();
    // With fewer than 8 bits of red, m_colorFormat keeps its earlier value.
    if (getGLInteger(GL_RED_BITS) >= 8)
        m_colorFormat = getGLInteger(GL_ALPHA_BITS) != 0 ? E_PIXEL_FORMAT::R8G8B8A8 : E_PIXEL_FORMAT::R8G8B8;

    m_features |= CoreFeatures;
    if (m_textureUnitCount > 1) m_features |= DriverFeature::Multitexture;
    // Limited support is enough to set the feature; hasLimitedNonPowerOfTwo tells the two cases
    // apart.
    if (can.hasLimitedNonPowerOfTwo ||
        can.extensions.hasAny({"GL_ARB_texture_non_power_of_two", "GL_OES_texture_npot"}))
        m_features |= DriverFeature::NonPowerOfTwoTextures;
    if (can.extensions.hasAny({"GL_ARB_texture_rectangle", "GL_NV_texture_rectangle"}))
        m_features |= DriverFeature::TextureRectangle;
    if (can.extensions.has("GL_EXT_texture_filter_anisotropic")) {
        m_features |= DriverFeature::AnisotropicFiltering;
        // GL knows this query only with the extension; without it the call would raise an error
        // and the stored value stays as it was.
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &can.maxAnisotropy);
    }
    // Has to run before texImage3D is tested, as the lookup is what fills it in.
    can.lookUp(can.extensions);
    if (can.texImage3D) m_features |= DriverFeature::Texture3D;
}

void CCommonGLDriver::queryDriverNames() {
    os::Printer::log("Driver informations:");
    m_name = getGLString(GL_VERSION);
    // Only added when the version text does not already contain it, so the name does not read
    // "OpenGL OpenGL ES".
    if (m_name.find("OpenGL ") == std::string::npos) m_name.insert(0, "OpenGL ");
    os::Printer::log("    Driver ", m_name.c_str());

    const char* renderer = getGLString(GL_RENDERER);
    const char* vendor = getGLString(GL_VENDOR);
    // The vendor is remembered only if both strings are available.
    if (!renderer || !vendor) return;
    os::Printer::log("    Renderer ", renderer);
    os::Printer::log("    Vendor ", vendor);
    m_vendor = vendor;
}

bool CCommonGLDriver::endScene() {
    // Hands the batch to GL before glFlush, which covers only commands GL has already received.
    flush();
    glFlush();
    return IVideoDriver::endScene();
}

bool CCommonGLDriver::beginScene2D() {
    // Geometry still waiting was meant for the old transforms, so it is drawn before they change.
    flush();
    // A second beginning must not take the first one's transforms for those to return to.
    if (!isIn2DMode()) {
        // The order is that of the E_TRANSFORMATION_STATE values, because endScene2D uses those as
        // indices. Rearranging the list would restore the wrong matrices.
        m_before2D = {{getTransform(View), getTransform(World), getTransform(Projection)},
                      hasOption(DriverOption::Batching)};
    }
    setOption(DriverOption::Batching, true);
    // With world and view at identity, vertices can be given directly in viewport pixels.
    setTransform(World, core::IdentityMatrix);
    setTransform(View, core::IdentityMatrix);
    set2DProjection();
    return true;
}

bool CCommonGLDriver::endScene2D() {
    flush();
    // Without a matching beginScene2D there is nothing to restore, and only the flush takes place.
    if (!isIn2DMode()) return true;
    if (!m_before2D->batching) setOption(DriverOption::Batching, false);
    for (const E_TRANSFORMATION_STATE state : {World, View, Projection})
        setTransform(state, m_before2D->transforms[static_cast<std::size_t>(state)]);
    m_before2D.reset();
    return true;
}

void CCommonGLDriver::set2DProjection() {
    // Three eighths of a pixel, in half-widths: lines and points then fall inside pixels, not on their borders.
    constexpr float Nudge = 0.75f;
    // The lower bound of 1 avoids dividing by zero when the viewport is empty.
    const auto width = static_cast<float>(std::max(getViewport().getWidth(), 1));
    const auto height = static_cast<float>(std::max(getViewport().getHeight(), 1));
    core::matrix4 projection;
    // Pixel x becomes 2 * (x + 0.375) / width - 1, so with width 800, x = 400 lands just right of
    // the centre at 0.0009. The negative y scale puts row 0 at the top, and z from -1 to 1 is
    // squeezed into 0 to 1.
    projection.setScale({2 / width, -2 / height, 0.5f});
    projection.setTranslation({Nudge / width - 1, 1 - Nudge / height, 0.5f});
    setTransform(Projection, projection);
}

void CCommonGLDriver::onViewportResized() {
    // The projection contains the viewport's size, so it is out of date after a resize. Outside 2D
    // mode the projection is the caller's and is left alone.
    if (isIn2DMode()) set2DProjection();
}

void CCommonGLDriver::clearBuffers(int buffers) {
    flush();
    // Wipes the whole screen once after the screen area has changed, as the margin may still show
    // old pixels. While another target is current the flag stays set, and the wipe waits for the
    // screen.
    if (m_screenAreaChanged && isDrawingToScreen()) {
        SShadowRenderState everywhere = m_state;
        // glClear respects the scissor box, which would otherwise keep it out of the margin.
        everywhere.scissorEnable = false;
        // The comparison takes over the colour's own alpha, so only red, green and blue decide
        // whether it counts as black.
        if (everywhere.clearColor != SColor(0, 0, 0, everywhere.clearColor.a)) everywhere.clearColor = {};
        clearWith(everywhere, GL_COLOR_BUFFER_BIT);
        m_screenAreaChanged = false;
    }

    SShadowRenderState state = m_state;
    GLbitfield planes = (buffers & ClearBuffer::Color) != 0 ? GL_COLOR_BUFFER_BIT : 0;
    if ((buffers & ClearBuffer::Depth) != 0) {
        planes |= GL_DEPTH_BUFFER_BIT;
        // glClear also respects the write masks, so a depth mask that is off would leave the depth
        // buffer unchanged. The stencil mask below is opened for the same reason.
        state.depthMask = true;
    }
    if ((buffers & ClearBuffer::Stencil) != 0) {
        planes |= GL_STENCIL_BUFFER_BIT;
        state.stencilMask = 0xFF;
    }
    if (isDrawingToScreen() && getFramebuffer()->hasMargin()) {
        // Confines the clear to the viewport, so that the margin keeps its content.
        state.scissorEnable = true;
        state.scissor = getViewport();
    }
    if (planes != 0) clearWith(state, planes);
}

void CCommonGLDriver::clearWith(const SShadowRenderState& state, GLbitfield planes) {
    // Taken as a copy, so that the masks and scissor changed for the clear do not last beyond it.
    const SShadowRenderState before = m_state;
    applyState(state);
    glClear(planes);
    applyState(before);
}

boost::intrusive_ptr<ITexture> CCommonGLDriver::getFirstTexture() const {
    // The batch material orders its parameters as its shader does, not as the caller's material does.
    const CMaterial* material =
        m_batch.clone && m_current.material == m_batch.material ? m_batch.clone.get() : m_current.material;
    boost::intrusive_ptr<ITexture> texture;
    // The texture parameter is looked up by type in the material's own renderer. Without a
    // material the result stays null, and draw2DRectangle then draws untextured.
    if (material)
        material->getParameter(material->getMaterialRenderer()->getParameterID(E_SHADER_PARAMETER_TYPE::Texture), 0,
                               texture);
    return texture;
}

void CCommonGLDriver::draw2DRectangle(const core::recti& destination, const core::recti& source, const SColor* colors,
                                      const core::recti* clipArea) {
    std::array<SColor, 4> corners;
    corners.fill({255, 255, 255, 255});
    // Given colours must number four, one for each corner; without them the corners are opaque
    // white.
    if (colors) std::copy_n(colors, corners.size(), corners.begin());

    core::recti area = destination;
    core::rectf texCoords;
    if (const auto texture = getFirstTexture()) {
        // Turns texels into texture coordinates: x = 64 in a texture 256 wide gives 0.25.
        const auto u = [&](std::int32_t x) { return static_cast<float>(x) / static_cast<float>(texture->getWidth()); };
        const auto v = [&](std::int32_t y) { return static_cast<float>(y) / static_cast<float>(texture->getHeight()); };
        texCoords = {u(source.x0), v(source.y0), u(source.x1), v(source.y1)};
        // Cuts the area and its texture coordinates together, so the visible part keeps its scale
        // instead of squeezing in the whole image. Nothing is drawn if no part remains.
        if (clipArea && !clip(area, texCoords, *clipArea, corners.data())) return;
    } else if (clipArea) {
        area.clipAgainst(*clipArea);
    }
    drawQuads(area, texCoords, corners.data());
}

boost::intrusive_ptr<CImage> CCommonGLDriver::createScreenShot() {
    // Brings waiting draws into the picture before it is read.
    flush();
    // The image takes its size from the converted box, not from the render target, since the two
    // may differ on a turned screen.
    const core::recti box = fixUpScreenArea({{0, 0}, getCurrentRenderTarget()->getSize()});
    auto image = makeRef<CImage>(E_PIXEL_FORMAT::R8G8B8, box.getSize());
    if (!image->getData()) return nullptr;

    // The one format that every context must be able to read.
    const auto width = static_cast<std::size_t>(box.getWidth());
    const auto height = static_cast<std::size_t>(box.getHeight());
    std::vector<SColor> pixels(width * height);
    glReadPixels(box.x0, box.y0, box.getWidth(), box.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    for (std::size_t row = 0; row < height; ++row) {
        // GL delivers the bottom row first, so for the screen the order is reversed: at height
        // 480, image row 0 comes from row 479. Other targets are copied in the order read.
        const SColor* from = &pixels[(isDrawingToScreen() ? height - 1 - row : row) * width];
        std::uint8_t* to = image->getData() + row * image->getPitch();
        // Copies red, green and blue and leaves out alpha, which relies on SColor storing its four
        // bytes in that order. Each target row starts at the image's pitch, which may exceed three
        // bytes per pixel.
        for (std::size_t column = 0; column < width; ++column) std::memcpy(to + column * 3, from + column, 3);
    }
    return image;
}

boost::intrusive_ptr<IBuffer> CCommonGLDriver::createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage,
                                                            std::uint32_t size, void* data, bool own) {
    return new gles2::CBuffer(*this, type, usage, size, data, own);
}

boost::intrusive_ptr<ITexture> CCommonGLDriver::createTextureImpl(const char* name, const STextureDesc& description) {
    return gles2::CTexture::create(*this, name, description);
}

boost::intrusive_ptr<IRenderBuffer> CCommonGLDriver::createRenderBuffer(const core::dimension2di& size,
                                                                        E_PIXEL_FORMAT format) {
    if (!hasFeature(DriverFeature::FramebufferObjects)) return nullptr;
    const E_PIXEL_FORMAT usable = m_capabilities.getPixelFormat(format).renderTargetFormat;
    if (usable == E_PIXEL_FORMAT::Unknown) {
        os::Printer::log("Render buffer format not supported", pixel_format::getName(format), ELL_ERROR);
        return nullptr;
    }
    // A substitute format is logged as an error but still used, so the caller may get a buffer in
    // another format than the one requested.
    if (usable != format) {
        os::Printer::logf(ELL_ERROR, "Render buffer format not supported: using %s instead of %s",
                          pixel_format::getName(usable), pixel_format::getName(format));
    }
    m_renderBuffers.push_back(new gles2::CRenderBuffer(*this, size, usable));
    // The list only has a plain pointer; the first counted reference is the one returned here.
    return m_renderBuffers.back();
}

boost::intrusive_ptr<IRenderTarget> CCommonGLDriver::createRenderTarget(const boost::intrusive_ptr<ITexture>& texture,
                                                                        std::uint32_t level) {
    if (!texture) return nullptr;
    const E_PIXEL_FORMAT usable = m_capabilities.getPixelFormat(texture->getPixelFormat()).renderTargetFormat;
    // Unlike a render buffer, the texture already has its format, so no substitute can be used and
    // the result is null.
    if (usable != texture->getPixelFormat()) {
        os::Printer::logf(ELL_ERROR,
                          "Texture has an unsupported render target pixel format: %s (%s is suggested instead)",
                          pixel_format::getName(texture->getPixelFormat()), pixel_format::getName(usable));
        return nullptr;
    }
    const boost::intrusive_ptr<IMultipleRenderTarget> target = createMultipleRenderTarget();
    target->addTarget(IRenderTarget::E_ATTACHMENT_TYPE::Color, texture, FirstFace, static_cast<std::uint8_t>(level));
    return target;
}

boost::intrusive_ptr<IMultipleRenderTarget> CCommonGLDriver::createMultipleRenderTarget() {
    // Starts without attachments; createRenderTarget shows how addTarget supplies them.
    return new gles2::CRenderTarget(*this);
}

}  // namespace kelvor::video
