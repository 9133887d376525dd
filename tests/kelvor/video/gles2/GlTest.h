/*
 * Gives each test a fresh device and the shortcuts to draw with it and check the result.
 * GoogleTest builds a new fixture object per test, so nothing held in the fixture passes from one
 * test to the next. A test typically makes a material, sets its parameters by name, draws between
 * the device's beginFrame and endFrame, and compares pixels of the returned picture with Shows.
 */
#pragma once

#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "support/GlDevice.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>

#include <initializer_list>
#include <string>

namespace kelvor::video {

using MaterialPtr = boost::intrusive_ptr<CMaterial>;
using TexturePtr = boost::intrusive_ptr<ITexture>;
using PassState = detail::renderpass::SRenderState;
using support::Picture;
using support::Pixel;

inline constexpr SColor Black{0, 0, 0}, White{255, 255, 255}, Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255};

// Alpha takes no part, and isNear decides how far a channel may be off.
MATCHER_P(Shows, color, testing::PrintToString(Pixel{color.r, color.g, color.b})) {
    return arg.isNear({color.r, color.g, color.b});
}

/// A 64 x 48 screen, and short ways to materials, textures and geometry.
class GlTest : public testing::Test {
protected:
    // The field order lets a test write {fragment} or {fragment, state} and keep the standard
    // vertex stage.
    struct Pass {
        std::string fragment;
        PassState state{};
        std::string vertex = StandardVertex;
    };

    /// Hands on `color` and `uv`.
    static const char* const StandardVertex;
    static constexpr const char* Colored = "void main() { gl_FragColor = color; }";
    static constexpr const char* Tinted = "uniform vec4 Tint; void main() { gl_FragColor = color * Tint; }";
    static constexpr const char* Textured =
        "uniform sampler2D Sampler0; void main() { gl_FragColor = color * texture2D(Sampler0, uv); }";

    // Catches GL errors that a test left behind. A derived fixture with its own TearDown has to
    // call this one.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR}); }

    boost::intrusive_ptr<IShader> makeShader(const Pass& pass);
    MaterialPtr makeMaterial(std::initializer_list<Pass> passes);
    MaterialPtr makeMaterial(const std::string& fragment, const PassState& state = {}) {
        return makeMaterial({Pass{fragment, state}});
    }
    template <typename Value>
    static void set(const MaterialPtr& material, const char* name, const Value& value) {
        // A failed ASSERT leaves only this function, so the calling test goes on.
        ASSERT_TRUE(material->setParameterCvt(material->getMaterialRenderer()->getParameterID(name), 0, value)) << name;
    }

    /// Unfiltered, from texels in rows of `width`.
    TexturePtr makeTexture(std::uint32_t width, std::initializer_list<SColor> texels);
    TexturePtr makeTargetTexture(std::uint32_t width, std::uint32_t height);
    boost::intrusive_ptr<CVertexStreams> makePositions(std::initializer_list<core::vector3df> positions,
                                                       E_BUFFER_USAGE usage = E_BUFFER_USAGE::Static);
    boost::intrusive_ptr<IBuffer> makeIndices(std::initializer_list<std::uint16_t> indices);

    /// With the current material, in 2D mode.
    void fill(const core::recti& area, SColor color, const core::recti& source = {});
    /// With the current material, over the whole viewport.
    void cover(SColor color);
    /// What the current program holds in a uniform of up to 16 floats.
    static std::array<float, 16> readUniform(const char* name);

    // Must stay ahead of the references, which are initialised from it in declaration order. Being
    // in the base class, it also outlives the materials and streams that derived fixtures hold as
    // members.
    support::GlDevice device;
    IVideoDriver& driver = device.driver();
    CTextureManager& textures = *driver.getTextureManager();
    CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();

private:
    int m_shaderCount = 0;
};

}  // namespace kelvor::video
