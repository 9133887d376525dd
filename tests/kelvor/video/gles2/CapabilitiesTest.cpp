/*
 * Checks what the GLES2 driver derives from the strings a context reports: its extensions, the
 * replacement for each pixel format, and the shading language version. The strings are passed in
 * by hand, so these tests need no OpenGL context. The last test asks for a device without one and
 * expects an error in the log.
 */
#include "kelvor/device/createDevice.h"
#include "kelvor/video/gles2/GLExtensions.h"
#include "kelvor/video/gles2/GLPixelFormats.h"
#include "kelvor/video/gles2/glsl/CGLSLShaderManager.h"
#include "support/RecordedLog.h"

#include <gmock/gmock.h>

namespace kelvor::video {
namespace {

using enum E_PIXEL_FORMAT;

TEST(GlCapabilities, ExtensionsAreFoundByTheirWholeName) {
    support::RecordedLog log;
    CGLExtensions extensions;
    extensions.initExtensions("GL_OES_texture_npot  GL_OES_depth2 GL_IMG_texture_format_BGRA8888");
    EXPECT_TRUE(extensions.has(E_GL_EXTENSION{401}));
    EXPECT_TRUE(extensions.has(E_GL_EXTENSION{438}));
    // The reported GL_OES_depth2 is a prefix of this name, so a plain substring match in either
    // direction would be wrong.
    EXPECT_FALSE(extensions.has("GL_OES_depth24"));
    EXPECT_TRUE(log.contains("\tGL_OES_depth2"));
}

TEST(GlCapabilities, FormatsFallBackToWhatTheContextHas) {
    const struct {
        const char* extensions;
        E_PIXEL_FORMAT format, texture, target;
    } cases[] = {
        {"", R8G8B8A8, R8G8B8A8, R4G4B4A4},
        {"", B8G8R8A8, R8G8B8A8, R4G4B4A4},
        {"GL_ARM_rgba8", B8G8R8, R8G8B8, R8G8B8A8},
        {"GL_OES_rgb8_rgba8", R8G8B8, R8G8B8, R8G8B8},
        {"", COMPRESSED_RGBA_S3TC_DXT1, R5G5B5A1, R5G5B5A1},
        {"GL_EXT_texture_compression_s3tc", COMPRESSED_RGBA_S3TC_DXT5, R8G8B8A8, R4G4B4A4},
        {"GL_IMG_texture_compression_pvrtc", COMPRESSED_RGB_PVRTC_4BPP, COMPRESSED_RGB_PVRTC_4BPP, R5G6B5},
        {"GL_OES_texture_float", RGBA16F, RGBA32F, R4G4B4A4},
        {"GL_OES_depth24", DEPTH32, Unknown, DEPTH24},
        {"GL_OES_stencil8", STENCIL1, Unknown, STENCIL8},
        {"", DEPTH24_STENCIL8, Unknown, Unknown},
    };
    // A format can fall back differently by use. With GL_OES_texture_float alone, RGBA16F becomes
    // RGBA32F as a texture but R4G4B4A4 as a target.
    for (const auto& [reported, format, texture, target] : cases) {
        CGLExtensions extensions;
        extensions.initExtensions(reported);
        const SGLPixelFormat entry = makeGLPixelFormatTable(extensions, false)[static_cast<std::size_t>(format)];
        EXPECT_EQ(entry.textureFormat, texture) << pixel_format::getName(format);
        EXPECT_EQ(entry.renderTargetFormat, target) << pixel_format::getName(format);
    }
    constexpr E_PIXEL_FORMAT Dxt5 = COMPRESSED_RGBA_S3TC_DXT5;
    // The second argument decides here: DXT5 stays DXT5 when it is true, while the case above
    // loses it despite the reported extension.
    EXPECT_EQ(makeGLPixelFormatTable({}, true)[static_cast<std::size_t>(Dxt5)].textureFormat, Dxt5);
}

TEST(GlCapabilities, TheLanguageVersionIsReadFromItsDescription) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"OpenGL ES GLSL ES 1.00 build 7", 100}, {"1.10", 102}, {"1.20", 103}, {"none", 0}, {"", 0}};
    // Words before the number and after it are skipped, so "build 7" does not matter, and a text
    // without a number gives 0.
    for (const auto& [text, version] : cases)
        EXPECT_EQ(CGLSLShaderHandler::parseLanguageVersion(text), version) << text;
}

TEST(GlCapabilities, ThereIsNoDeviceWithoutAContext) {
    support::RecordedLog log;
    EXPECT_FALSE(createDevice(E_DRIVER_TYPE::OpenGLES, {64, 48}));
    EXPECT_THAT(log.errors(), testing::ElementsAre("No OpenGL support compiled in."));
}

}  // namespace
}  // namespace kelvor::video
