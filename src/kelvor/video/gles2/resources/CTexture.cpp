/*
 * Creates textures in a form the context supports and keeps their OpenGL object in step with the
 * system copy. create settles type, format and layout before anything is constructed. bindImpl
 * then generates the object and calls update, which selects it, uploads the levels, generates
 * mipmaps where needed and sends the sampling settings last. Dirty flags and m_specifiedLevels
 * decide what is sent. unbindImpl deletes the object and marks everything dirty, so that the next
 * bind builds the texture again from the system copy.
 */
#include "kelvor/video/gles2/resources/CTexture.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/gles2/CCommonGLDriverBase.h"
#include "platform/Numbers.h"

#include <bit>
#include <cmath>
#include <utility>

namespace kelvor::video::gles2 {
namespace {

using os::Printer;

// The filter's numeric value is the index into the table, so the table must keep the order of the
// enumeration. A value past the end gives GL_LINEAR.
GLenum toGL(E_TEXTURE_FILTER_TYPE filter) {
    constexpr GLenum TextureFilterMap[] = {GL_NEAREST,
                                           GL_LINEAR,
                                           GL_NEAREST_MIPMAP_NEAREST,
                                           GL_LINEAR_MIPMAP_NEAREST,
                                           GL_NEAREST_MIPMAP_LINEAR,
                                           GL_LINEAR_MIPMAP_LINEAR};
    const auto index = static_cast<std::size_t>(filter);
    return index < std::size(TextureFilterMap) ? TextureFilterMap[index] : GL_LINEAR;
}

/// Mirror repeats plainly; stored materials may rely on that.
GLenum toGL(E_TEXTURE_CLAMP wrap) {
    constexpr GLenum TextureWrapModeMap[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE,
                                             GL_REPEAT};
    const auto index = static_cast<std::size_t>(wrap);
    return index < std::size(TextureWrapModeMap) ? TextureWrapModeMap[index] : GL_CLAMP_TO_EDGE;
}

// A zero extent does not count as a power of two. Depth is looked at for 3D textures alone.
bool isPowerOfTwo(const STextureDesc& texture) {
    return std::has_single_bit(texture.width) && std::has_single_bit(texture.height) &&
           (texture.type != E_TEXTURE_TYPE::Texture3D || std::has_single_bit(texture.depth));
}

bool checkType(const SGLCapabilities& can, const char* name, const STextureDesc& texture) {
    using enum E_TEXTURE_TYPE;
    // With limited support a 2D texture of 100x64 still passes here, while a cube map of 100x100
    // is refused.
    if (can.hasLimitedNonPowerOfTwo && !isPowerOfTwo(texture) &&
        (texture.type == Texture3D || texture.type == CubeMap)) {
        Printer::logf(ELL_ERROR, "creating %s: %s NPOT (%dx%dx%u) texture not supported", name,
                      getTextureTypeName(texture.type), static_cast<int>(texture.width),
                      static_cast<int>(texture.height), texture.depth);
        return false;
    }
    if (pixel_format::getDescriptor(texture.format).has(EPFF_DEPTH | EPFF_STENCIL) &&
        (texture.type == Texture3D || texture.type == Rectangle)) {
        Printer::logf(ELL_ERROR, "creating %s: %s formats can only be used with 2D textures", name,
                      pixel_format::getName(texture.format));
        return false;
    }
    return true;
}

// Writes the usable format back into the description, so the texture is constructed, sized and
// uploaded in that format and not in the one asked for. A render target is looked up separately,
// since a format may be fit for sampling but not for drawing into.
bool chooseFormat(const SGLCapabilities& can, const char* name, STextureDesc& texture) {
    const SGLPixelFormat& entry = can.getPixelFormat(texture.format);
    const E_PIXEL_FORMAT usable = texture.isRenderTarget ? entry.renderTargetFormat : entry.textureFormat;
    if (usable == E_PIXEL_FORMAT::Unknown) {
        Printer::logf(ELL_ERROR, "creating %s: pixel format %s not supported", name,
                      pixel_format::getName(texture.format));
        return false;
    }
    if (usable != texture.format) {
        Printer::logf(ELL_WARNING, "creating %s: %s is not a supported %s pixel format; using %s instead", name,
                      pixel_format::getName(texture.format), texture.isRenderTarget ? "render target" : "texture",
                      pixel_format::getName(usable));
    }
    texture.format = usable;
    return true;
}

bool chooseLayout(const char* name, STextureDesc& texture) {
    if (texture.layout == E_TEXTURE_LAYOUT::Linear) return true;
    const char* layout = getTextureLayoutName(texture.layout);
    if (texture.layout == E_TEXTURE_LAYOUT::Tiled32) {
        Printer::logf(ELL_ERROR, "creating %s: %s layout not supported", name, layout);
        return false;
    }
    // Has to come before the layout is changed below: a swizzled texture that is not a power of
    // two is refused, not converted.
    if (texture.layout == E_TEXTURE_LAYOUT::Swizzled && !isPowerOfTwo(texture)) {
        Printer::logf(ELL_ERROR, "creating %s: swizzled textures must have power-of-two size (provided: %dx%dx%u)",
                      name, static_cast<int>(texture.width), static_cast<int>(texture.height), texture.depth);
        return false;
    }
    Printer::logf(ELL_WARNING, "creating %s: %s layout not supported (will convert to linear)", name, layout);
    texture.layout = E_TEXTURE_LAYOUT::Linear;
    return true;
}

}  // namespace

boost::intrusive_ptr<ITexture> CTexture::create(CCommonGLDriverBase& driver, const char* name,
                                                STextureDesc description) {
    const SGLCapabilities& can = driver.getCapabilities();
    // The checks stop at the first failure. They work on a copy of the caller's description, which
    // chooseFormat and chooseLayout may alter.
    if (!checkType(can, name, description) || !chooseFormat(can, name, description) || !chooseLayout(name, description))
        return nullptr;
    return adopt(new CTexture(driver, name, description));
}

CTexture::CTexture(CCommonGLDriverBase& driver, const char* name, const STextureDesc& description)
    : CTextureBase(driver, name, description) {}

CTexture::~CTexture() {
    if (m_object != 0) m_context->deleteTexture(takeGLObject());
}

bool CTexture::bindImpl(bool releaseSystemCopy) {
    // Without a context no object is generated, m_object stays 0 and the bind counts as failed.
    if (m_object == 0 && m_context) glGenTextures(1, &m_object);
    const bool uploaded = m_object != 0 && update();
    if (!uploaded)
        unbindImpl();
    else if (releaseSystemCopy && hasData())
        releaseData();
    setBound(uploaded);
    // Must follow unbindImpl, which clears this flag. While it is set, prepare does not try the
    // bind again.
    setBindFailed(!uploaded);
    return uploaded;
}

bool CTexture::update() {
    m_context->selectTexture(getType(), m_object);
    // No level specified means a new object: all data has to be sent, whatever the dirty flags
    // say.
    if (m_specifiedLevels == 0) {
        setDataDirty(true);
        if (getMipmapCount() > 1 && !isCompressedLevel0Only()) announceMipmaps();
    }
    if (isDirty(TextureDirty::Data) && !updateData()) return false;
    // The previous object had mipmaps made by OpenGL that the system copy does not hold, so they
    // are made again after the upload. The exchange makes this happen once.
    if (std::exchange(m_mipmapsWereGenerated, false)) generateMipmapsImpl();
    // Comes last because announceMipmaps may have put a temporary minification filter in place and
    // marked it dirty; the filter asked for is restored here.
    if (isDirty(TextureDirty::Parameters)) updateParameters();
    return true;
}

/// Some drivers set memory aside for the smaller levels, or make them, only under a filter that reads them.
void CTexture::announceMipmaps() {
    setParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    // The value just sent is not the one the texture asks for, so updateParameters has to send
    // that again.
    markDirty(TextureDirty::MinFilter);
}

// Acts on whichever texture is selected for the target, so selectTexture must have run before.
void CTexture::setParameter(GLenum name, GLenum value) const {
    glTexParameteri(CGLContext::getTarget(getType()), name, static_cast<GLint>(value));
}

void CTexture::updateParameters() {
    const SGLCapabilities& can = m_driver.getCapabilities();
    if (isDirty(TextureDirty::MinFilter)) {
        if (isCompressedLevel0Only()) {
            Printer::logf(ELL_ERROR,
                          "texture %s: mipmap filtering with level 0 only data and %s not supported; using %s instead",
                          getName().c_str(), "compressed pixel format", "Nearest");
            // The stored setting is replaced too, so the line below already sends Nearest.
            setMinFilter(E_TEXTURE_FILTER_TYPE::Nearest);
        }
        setParameter(GL_TEXTURE_MIN_FILTER, toGL(getMinFilter()));
    }
    if (isDirty(TextureDirty::MagFilter)) setParameter(GL_TEXTURE_MAG_FILTER, toGL(getMagFilter()));
    if (isDirty(TextureDirty::WrapS)) setParameter(GL_TEXTURE_WRAP_S, toGL(getWrapS()));
    if (isDirty(TextureDirty::WrapT)) setParameter(GL_TEXTURE_WRAP_T, toGL(getWrapT()));
    if (isDirty(TextureDirty::WrapR) && m_driver.hasFeature(DriverFeature::Texture3D))
        setParameter(GL_TEXTURE_WRAP_R_OES, toGL(getWrapR()));
    if (isDirty(TextureDirty::Anisotropy) && m_driver.hasFeature(DriverFeature::AnisotropicFiltering)) {
        // A request for 16 on a context whose limit is 8 sends 8.
        glTexParameterf(CGLContext::getTarget(getType()), GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        std::min(can.maxAnisotropy, getAnisotropy()));
    }
    if (isDirty(TextureDirty::MaxLod) && can.hasTextureMaxLevel) {
        // A filter that blends two levels needs the upper one as well: a maximum of 2.3 gives
        // level 3 by rounding up. The other filters pick a single level, and 2.3 gives level 2.
        const bool blendsLevels = getMinFilter() >= E_TEXTURE_FILTER_TYPE::NearestMipmapLinear;
        setParameter(GL_TEXTURE_MAX_LEVEL_APPLE,
                     platform::toInt<std::uint16_t>(blendsLevels ? std::ceil(getMaxLod()) : std::round(getMaxLod())));
    }
    // Settings skipped for lack of a feature are cleared too; otherwise prepare would bind again
    // at every use.
    clearDirty(TextureDirty::Parameters);
}

bool CTexture::updateData() {
    // Takes errors left by earlier calls, so that the check after the loops judges these uploads
    // alone.
    takeGLErrors();
    for (std::uint8_t index = 0; index < getFaceCount(); ++index) {
        const auto face = static_cast<E_TEXTURE_CUBE_MAP_FACE>(index);
        // A level without storage is sent even when there is no data, which reserves its memory,
        // as an empty render target needs. A level with storage is sent if it is dirty and data
        // exists.
        for (std::uint8_t level = 0; level < getStoredLevelCount(); ++level)
            if (level >= m_specifiedLevels || (isLevelDirty(face, level) && hasData())) uploadLevel(face, level);
    }
    // Raised only after all faces are done, since uploadLevel compares against it; raising it
    // earlier would make the next cube face look as if it had storage. The maximum keeps the count
    // of a generated chain, such as 9 levels with 1 stored.
    m_specifiedLevels = std::max(m_specifiedLevels, getStoredLevelCount());
    clearDirtyLevels();
    clearDirty(TextureDirty::Data | TextureDirty::GeneratedMipmaps);
    if (takeGLErrors()) return false;

    if (isCompressedLevel0Only()) {
        Printer::logf(ELL_WARNING,
                      "texture %s: mipmap generation with compressed pixel format not supported; provide full data",
                      getName().c_str());
    } else if (hasLevel0Only() && hasData() && m_driver.hasFeature(DriverFeature::MipmapGeneration)) {
        // Runs after every successful data update of such a texture, so the smaller levels follow
        // the new level 0.
        generateMipmapsImpl();
    }
    return true;
}

// Sends one level of one face to the selected texture. The unpack alignment is the largest power
// of two up to 4 that divides the pitch: a pitch of 3 gives 1, 6 gives 2 and 16 gives 4.
void CTexture::uploadLevel(E_TEXTURE_CUBE_MAP_FACE face, std::uint8_t level) const {
    const SGLCapabilities& can = m_driver.getCapabilities();
    const auto [textureFormat, targetFormat, sizedFormat, format, type, bufferFormat] =
        can.getPixelFormat(getPixelFormat());
    const bool compressed = pixel_format::isCompressed(getPixelFormat());
    // The float extensions of OpenGL ES take the precision from the type, and refuse a sized format.
    const GLenum internal = type == GL_HALF_FLOAT_OES || (type == GL_FLOAT && can.version < 300) ? format : sizedFormat;

    const GLenum target = getFaceTarget(face);
    const auto width = static_cast<GLsizei>(getWidth(level));
    const auto height = static_cast<GLsizei>(getHeight(level));
    const auto depth = static_cast<GLsizei>(getDepth(level));
    const auto size = static_cast<GLsizei>(getLevelSize(level));
    const void* data = getData(face, level);
    // A fresh level is specified in full, which creates its storage; an existing one is
    // overwritten in place through the Sub calls.
    const bool fresh = level >= m_specifiedLevels;
    // Rows are not padded, so the alignment must divide the pitch of this very level.
    m_context->setUnpackAlignment(1 << std::min(std::countr_zero(getPitch(level)), 2));

    // OpenGL ES 2.0 has no 3D textures in its core, so these calls go through the capabilities.
    if (getType() == E_TEXTURE_TYPE::Texture3D) {
        if (compressed && fresh)
            can.compressedTexImage3D(target, level, internal, width, height, depth, 0, size, data);
        else if (compressed)
            can.compressedTexSubImage3D(target, level, 0, 0, 0, width, height, depth, internal, size, data);
        else if (fresh)
            can.texImage3D(target, level, internal, width, height, depth, 0, format, type, data);
        else
            can.texSubImage3D(target, level, 0, 0, 0, width, height, depth, format, type, data);
    } else {
        if (compressed && fresh)
            glCompressedTexImage2D(target, level, internal, width, height, 0, size, data);
        else if (compressed)
            glCompressedTexSubImage2D(target, level, 0, 0, width, height, internal, size, data);
        else if (fresh)
            glTexImage2D(target, level, static_cast<GLint>(internal), width, height, 0, format, type, data);
        else
            glTexSubImage2D(target, level, 0, 0, width, height, format, type, data);
    }
}

void CTexture::generateMipmapsImpl() {
    if (m_object == 0) return;
    m_context->selectTexture(getType(), m_object);
    if (!isMipmapFilter(getMinFilter())) announceMipmaps();
    glGenerateMipmap(CGLContext::getTarget(getType()));
    // The whole chain has storage now, so later uploads of the smaller levels overwrite them in
    // place.
    m_specifiedLevels = getMipmapCount();
    // Generated levels differ from a full chain in the system copy, so unbindImpl must learn of
    // them. With level 0 alone, updateData generates them anyway.
    if (!hasLevel0Only()) markDirty(TextureDirty::GeneratedMipmaps);
}

void CTexture::unbindImpl() {
    if (m_object != 0) m_context->deleteTexture(takeGLObject());
    m_specifiedLevels = 0;
    // Must read the flag before it is cleared below. The "or" keeps a request that no bind has
    // served yet.
    m_mipmapsWereGenerated |= isDirty(TextureDirty::GeneratedMipmaps);
    setBound(false);
    setBindFailed(false);
    clearDirty(TextureDirty::GeneratedMipmaps);
    markDirty(TextureDirty::Parameters);
    setDataDirty(true);
}

// Hands out the system copy and not memory of the OpenGL object, so the access mode plays no part
// and unmapImpl has nothing to do.
void* CTexture::mapImpl(E_BUFFER_MAP_ACCESS, E_TEXTURE_CUBE_MAP_FACE face, std::uint8_t level) {
    if (!hasData()) Printer::log("CTexture::mapImpl", "reallocating client data", ELL_WARNING);
    return mapSystemCopy(face, level);
}

}  // namespace kelvor::video::gles2
