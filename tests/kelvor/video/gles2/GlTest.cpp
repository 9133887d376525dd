/*
 * Builds shaders, materials, textures and vertex and index buffers for the tests through the
 * driver's own managers, and draws flat quads. A material starts as a list of passes: each pass
 * becomes a shader with a shared preamble, and the renderer manager collects them between its
 * begin and end calls. The drawing helpers set no material, so a test sets one first, and uniforms
 * are read back from whatever program GL has in use.
 */
#include "GlTest.h"

#include "kelvor/video/material/shader/IShaderManager.h"

#include <cstring>

namespace kelvor::video {

// Declares neither color nor uv, because makeShader puts the varyings in front. The point size is
// written for tests that draw points, whose size would otherwise be undefined.
const char* const GlTest::StandardVertex = R"(
    uniform mat4 WorldViewProjectionMatrix;
    attribute vec4 Position;
    attribute vec4 Color0;
    attribute vec2 TexCoord0;
    void main() {
        gl_Position = WorldViewProjectionMatrix * Position;
        gl_PointSize = 1.0;
        color = Color0;
        uv = TexCoord0;
    })";

boost::intrusive_ptr<IShader> GlTest::makeShader(const Pass& pass) {
    // An #extension line has to come before any ordinary GLSL, and its newline ends the directive,
    // so the pass text goes after this string.
    const std::string shared =
        "#extension GL_OES_texture_3D : enable\nprecision highp float; varying vec4 color; varying vec2 uv;\n";
    // The counter keeps names apart within one fixture: test0, test1 and so on.
    return driver.getShaderManager()->createShader(("test" + std::to_string(m_shaderCount++)).c_str(),
                                                   (shared + pass.vertex).c_str(), "", (shared + pass.fragment).c_str(),
                                                   "");
}

MaterialPtr GlTest::makeMaterial(std::initializer_list<Pass> passes) {
    renderers.beginMaterialRenderer(nullptr, false);
    renderers.beginTechnique(nullptr, false);
    for (const Pass& pass : passes)
        EXPECT_TRUE(renderers.addRenderPass(makeShader(pass), pass.state))
            << testing::PrintToString(device.log.errors());
    renderers.endTechnique(true);
    return CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
}

TexturePtr GlTest::makeTexture(std::uint32_t width, std::initializer_list<SColor> texels) {
    // The texel count must be a multiple of a nonzero width: four texels at width 2 give two rows.
    const auto height = static_cast<std::uint32_t>(texels.size() / width);
    TexturePtr texture =
        textures.addTexture("texture", {.format = E_PIXEL_FORMAT::R8G8B8A8, .width = width, .height = height}, false);
    std::memcpy(texture->lock(), texels.begin(), texels.size() * sizeof(SColor));
    texture->unlock();
    texture->setMinFilter(E_TEXTURE_FILTER_TYPE::Nearest);
    texture->setMagFilter(E_TEXTURE_FILTER_TYPE::Nearest);
    return texture;
}

TexturePtr GlTest::makeTargetTexture(std::uint32_t width, std::uint32_t height) {
    TexturePtr texture = textures.addTexture(
        "target", {.format = E_PIXEL_FORMAT::R8G8B8A8, .width = width, .height = height, .isRenderTarget = true},
        false);
    texture->setMinFilter(E_TEXTURE_FILTER_TYPE::Nearest);
    texture->setMagFilter(E_TEXTURE_FILTER_TYPE::Nearest);
    return texture;
}

boost::intrusive_ptr<CVertexStreams> GlTest::makePositions(std::initializer_list<core::vector3df> positions,
                                                           E_BUFFER_USAGE usage) {
    const auto count = static_cast<std::uint32_t>(positions.size());
    const auto streams = CVertexStreams::allocate(VertexMask::Position);
    streams->setupStreams(
        driver.createBufferCopy(E_BUFFER_TYPE::Vertex, usage, count * sizeof(core::vector3df), positions.begin()));
    streams->setVertexCount(count);
    return streams;
}

boost::intrusive_ptr<IBuffer> GlTest::makeIndices(std::initializer_list<std::uint16_t> indices) {
    return driver.createBufferCopy(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::Static,
                                   static_cast<std::uint32_t>(indices.size() * sizeof(std::uint16_t)), indices.begin());
}

void GlTest::fill(const core::recti& area, SColor color, const core::recti& source) {
    const SColor corners[] = {color, color, color, color};
    driver.draw2DRectangle(area, source, corners, nullptr);
}

void GlTest::cover(SColor color) {
    const SColor corners[] = {color, color, color, color};
    driver.drawFullScreenQuad(corners);
}

std::array<float, 16> GlTest::readUniform(const char* name) {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    std::array<float, 16> values{};
    // A name the program lacks gives location -1; the values then stay zero and GL records an
    // error, which TearDown reports. Elements beyond the uniform's size stay zero too.
    glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name),
                   values.data());
    return values;
}

}  // namespace kelvor::video
