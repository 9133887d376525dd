/*
 * Works out from a context's extensions which format stands in for each pixel format, as a texture
 * and as a render target, and which OpenGL ES 2 enums upload it. A temporary builder fills one
 * table group by group and returns a copy of it. The order of the groups matters: an alias copies
 * the render target of an entry that must already be filled, so the true color formats come before
 * the compressed ones. Entries that no step fills keep Unknown and zeros.
 */
#include "kelvor/video/gles2/GLPixelFormats.h"

#include "kelvor/video/gles2/GLExtensions.h"

#include <GLES2/gl2ext.h>

#include <utility>

namespace kelvor::video {
namespace {

using enum E_PIXEL_FORMAT;

// Keeps a reference to the extensions and so must not outlive them; makeGLPixelFormatTable uses it
// as a temporary.
class CTableBuilder {
public:
    explicit CTableBuilder(const CGLExtensions& extensions)
        : m_extensions(extensions),
          m_hasRgb8(extensions.has("GL_OES_rgb8_rgba8")),
          m_hasRgba8(m_hasRgb8 || extensions.has("GL_ARM_rgba8")) {}

    GLPixelFormatTable build(bool decodesDxt5) {
        addSmallFormats();
        addTrueColorFormats();
        addCompressedFormats(decodesDxt5);
        addFloatFormats();
        addDepthFormats();
        addStencilFormats();
        return m_table;
    }

private:
    // Zero stands for an enum that the context does not offer.
    static GLenum when(bool supported, GLenum value) { return supported ? value : 0; }

    /// The first choice that is available.
    static E_PIXEL_FORMAT firstOf(std::initializer_list<std::pair<bool, E_PIXEL_FORMAT>> choices,
                                  E_PIXEL_FORMAT otherwise) {
        // The list is in order of preference: the first true entry wins, even if later ones are
        // true as well.
        for (const auto& [available, format] : choices)
            if (available) return format;
        return otherwise;
    }

    SGLPixelFormat& at(E_PIXEL_FORMAT format) { return m_table[static_cast<std::size_t>(format)]; }
    E_PIXEL_FORMAT rgba8Or(E_PIXEL_FORMAT smaller) const { return m_hasRgba8 ? R8G8B8A8 : smaller; }
    // An RGB target may end up with four channels: with GL_ARM_rgba8 alone, rgb8Or(R5G6B5) gives
    // R8G8B8A8, and with neither extension it gives R5G6B5.
    E_PIXEL_FORMAT rgb8Or(E_PIXEL_FORMAT smaller) const { return m_hasRgb8 ? R8G8B8 : rgba8Or(smaller); }

    /// A format that is converted to another, whatever it is used for.
    void alias(E_PIXEL_FORMAT format, E_PIXEL_FORMAT to) { at(format) = {to, at(to).renderTargetFormat}; }

    void addSmallFormats() {
        // Luminance has no renderbuffer format in OpenGL ES 2, so that field stays 0 and rendering
        // goes to a color format instead.
        at(L8) = {L8, rgba8Or(R5G6B5), GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE};
        at(A8) = {A8, R8G8B8A8, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE};
        at(L8A8) = {L8A8, rgba8Or(R4G4B4A4), GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        // The three 16 bit color formats are core renderbuffer formats, so they render as
        // themselves without asking for an extension.
        at(R5G6B5) = {R5G6B5, R5G6B5, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB565};
        at(R4G4B4A4) = {R4G4B4A4, R4G4B4A4, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA4};
        at(R5G5B5A1) = {R5G5B5A1, R5G5B5A1, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1};
        // Aliases follow the entries they point to, because alias reads the target's render format
        // at the moment of the call.
        alias(L16, L8);
        alias(A8L8, L8A8);
        alias(A4R4G4B4, R4G4B4A4);
        alias(A1R5G5B5, R5G5B5A1);
    }

    void addTrueColorFormats() {
        at(R8G8B8) = {R8G8B8, rgb8Or(R5G6B5), GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, when(m_hasRgb8, GL_RGB8_OES)};
        at(R8G8B8A8) = {R8G8B8A8, rgba8Or(R4G4B4A4), GL_RGBA,
                        GL_RGBA,  GL_UNSIGNED_BYTE,  when(m_hasRgba8, GL_RGBA8_OES)};
        at(A8R8G8B8) = {R8G8B8A8, R8G8B8A8};
        alias(B8G8R8, R8G8B8);
        alias(A8B8G8R8, R8G8B8A8);

        // This is the default; it is replaced below when the context takes BGRA data directly.
        alias(B8G8R8A8, R8G8B8A8);
        // The extensions differ in the internal format: Apple's wants GL_RGBA with BGRA data,
        // while the others want GL_BGRA_EXT for both.
        if (m_extensions.has("GL_APPLE_texture_format_BGRA8888"))
            at(B8G8R8A8) = {B8G8R8A8, rgba8Or(R4G4B4A4), GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE};
        else if (m_extensions.hasAny({"GL_EXT_texture_format_BGRA8888", "GL_IMG_texture_format_BGRA8888"}))
            at(B8G8R8A8) = {B8G8R8A8, rgba8Or(R4G4B4A4), GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE};

        const bool tenBits = m_extensions.has("GL_EXT_texture_type_2_10_10_10_REV");
        // Without the packed type, textures are converted to R8G8B8A8, which keeps eight of the
        // ten color bits but has more alpha.
        at(A2B10G10R10) = {tenBits ? A2B10G10R10 : R8G8B8A8, rgba8Or(R5G5B5A1), when(tenBits, GL_RGBA), GL_RGBA,
                           when(tenBits, GL_UNSIGNED_INT_2_10_10_10_REV_EXT)};
    }

    void addCompressedFormats(bool decodesDxt5) {
        const auto add = [this](E_PIXEL_FORMAT format, bool decoded, GLenum internalFormat, E_PIXEL_FORMAT unpacked,
                                E_PIXEL_FORMAT target) {
            // The internal format is stored even if the context cannot decode the format, so
            // support shows in textureFormat, not in a nonzero enum. Without DXT1, for example,
            // COMPRESSED_RGB_S3TC_DXT1 has textureFormat R5G6B5 but still carries its DXT1 enum.
            at(format) = {decoded ? format : unpacked, target, internalFormat};
        };

        const bool dxt1 = m_extensions.hasAny({"GL_EXT_texture_compression_dxt1", "GL_EXT_texture_compression_s3tc"});
        // The unpacked formats take 16 bits per pixel; the RGBA variant gets R5G5B5A1 because DXT1
        // alpha is a single bit.
        add(COMPRESSED_RGB_S3TC_DXT1, dxt1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, R5G6B5, R5G6B5);
        add(COMPRESSED_RGBA_S3TC_DXT1, dxt1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, R5G5B5A1, R5G5B5A1);
        alias(COMPRESSED_RGBA_S3TC_DXT3, R8G8B8A8);
        alias(COMPRESSED_RGBA_S3TC_DXT5, R8G8B8A8);
        // Replaces the alias set just above. DXT5 depends on the caller's flag and not on the
        // extensions read here.
        if (decodesDxt5) add(COMPRESSED_RGBA_S3TC_DXT5, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, R8G8B8A8, A8R8G8B8);

        const bool atc = m_extensions.has("GL_AMD_compressed_ATC_texture");
        add(COMPRESSED_ATC_RGB, atc, GL_ATC_RGB_AMD, R8G8B8A8, R8G8B8A8);
        add(COMPRESSED_ATC_RGBA, atc, GL_ATC_RGBA_EXPLICIT_ALPHA_AMD, R8G8B8A8, R8G8B8A8);
        add(COMPRESSED_ATC_ALPHA_INTERP, atc, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, R8G8B8A8, R8G8B8A8);

        const bool pvrtc = m_extensions.has("GL_IMG_texture_compression_pvrtc");
        add(COMPRESSED_RGB_PVRTC_2BPP, pvrtc, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, R8G8B8A8, R5G6B5);
        add(COMPRESSED_RGBA_PVRTC_2BPP, pvrtc, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, R8G8B8A8, R4G4B4A4);
        add(COMPRESSED_RGB_PVRTC_4BPP, pvrtc, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, R8G8B8A8, R5G6B5);
        add(COMPRESSED_RGBA_PVRTC_4BPP, pvrtc, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, R8G8B8A8, R4G4B4A4);
    }

    void addFloatFormats() {
        const bool esHalf = m_extensions.has("GL_OES_texture_half_float");
        const bool esFull = m_extensions.has("GL_OES_texture_float");
        const bool desktopFull = m_extensions.has("GL_ARB_texture_float");
        const bool half =
            esHalf || (desktopFull && m_extensions.hasAny({"GL_ARB_half_float_pixel", "GL_NV_half_float"}));
        const bool full = esFull || desktopFull;

        at(RGB16F) = {firstOf({{half, RGB16F}, {esFull, RGB32F}}, R8G8B8A8), rgb8Or(R5G6B5),
                      when(esHalf, GL_RGB16F_EXT), when(esHalf, GL_RGB), when(esHalf, GL_HALF_FLOAT_OES)};
        at(RGBA16F) = {firstOf({{half, RGBA16F}, {esFull, RGBA32F}}, R8G8B8A8), rgb8Or(R4G4B4A4),
                       when(esHalf, GL_RGBA16F_EXT), when(esHalf, GL_RGBA), when(esHalf, GL_HALF_FLOAT_OES)};
        // Three channels are widened to four here, so RGB32F and RGBA32F share one substitute:
        // RGBA32F with full floats, RGBA16F with GL_OES_texture_half_float alone, and R8G8B8A8
        // with neither.
        const E_PIXEL_FORMAT widest = firstOf({{full, RGBA32F}, {esHalf, RGBA16F}}, R8G8B8A8);
        at(RGB32F) = {widest, rgb8Or(R5G6B5), when(esFull, GL_RGB32F_EXT), when(full, GL_RGB), when(full, GL_FLOAT)};
        at(RGBA32F) = {widest, rgba8Or(R4G4B4A4), when(full, GL_RGBA32F_EXT), when(full, GL_RGBA),
                       when(full, GL_FLOAT)};
    }

    void addDepthFormats() {
        const bool textures = m_extensions.has("GL_OES_depth_texture");
        const bool has24 = m_extensions.has("GL_OES_depth24");
        const bool has32 = m_extensions.has("GL_OES_depth32");
        const GLenum component = when(textures, GL_DEPTH_COMPONENT);
        at(DEPTH16) = {textures ? DEPTH16 : Unknown, DEPTH16, component, component, when(textures, GL_UNSIGNED_SHORT),
                       GL_DEPTH_COMPONENT16};
        // A 24 bit depth texture is replaced by a 16 bit one, so there are no upload enums; only
        // the renderbuffer can have 24 bits.
        at(DEPTH24) = {textures ? DEPTH16 : Unknown,         has24 ? DEPTH24 : DEPTH16, 0, 0, 0,
                       when(has24, GL_DEPTH_COMPONENT24_OES)};
        // Texture and renderbuffer support are independent: with GL_OES_depth_texture and
        // GL_OES_depth24 but no GL_OES_depth32, the texture stays DEPTH32 while the render target
        // becomes DEPTH24.
        at(DEPTH32) = {textures ? DEPTH32 : Unknown,
                       firstOf({{has32, DEPTH32}, {has24, DEPTH24}}, DEPTH16),
                       component,
                       component,
                       when(textures, GL_UNSIGNED_INT),
                       when(has32, GL_DEPTH_COMPONENT32_OES)};
        // The three extensions share one enum value, so the OES name serves for each. Without them
        // the entry stays Unknown for both uses.
        if (m_extensions.hasAny(
                {"GL_EXT_packed_depth_stencil", "GL_NV_packed_depth_stencil", "GL_OES_packed_depth_stencil"}))
            at(DEPTH24_STENCIL8) = {Unknown, DEPTH24_STENCIL8, 0, 0, 0, GL_DEPTH24_STENCIL8_OES};
    }

    void addStencilFormats() {
        const std::pair one(m_extensions.has("GL_OES_stencil1"), STENCIL1);
        const std::pair four(m_extensions.has("GL_OES_stencil4"), STENCIL4);
        const std::pair eight(m_extensions.has("GL_OES_stencil8"), STENCIL8);
        // Tries the sizes upwards, so the smallest one that suffices is taken: with only
        // GL_OES_stencil4, STENCIL1 renders as STENCIL4.
        at(STENCIL1) = {Unknown, firstOf({one, four, eight}, Unknown), 0, 0, 0, when(one.first, GL_STENCIL_INDEX1_OES)};
        // Prefers more bits to fewer; STENCIL1 is the last resort before Unknown.
        at(STENCIL4) = {Unknown, firstOf({four, eight, one}, Unknown),   0, 0,
                        0,       when(four.first, GL_STENCIL_INDEX4_OES)};
        at(STENCIL8) = {Unknown, STENCIL8, 0, 0, 0, GL_STENCIL_INDEX8};
    }

    const CGLExtensions& m_extensions;
    // Must be declared before m_hasRgba8, whose initializer reads it, since members are
    // initialized in the order of declaration.
    bool m_hasRgb8;
    bool m_hasRgba8;
    GLPixelFormatTable m_table;
};

}  // namespace

GLPixelFormatTable makeGLPixelFormatTable(const CGLExtensions& extensions, bool decodesDxt5) {
    return CTableBuilder(extensions).build(decodesDxt5);
}

}  // namespace kelvor::video
