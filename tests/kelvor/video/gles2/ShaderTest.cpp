/*
 * Checks what shaders are given and how they are built. For automatic uniforms, valueOf writes a
 * tiny program around one uniform, draws a point with it and reads the value back from GL, while
 * the tests change the driver's state between such draws. Other tests draw whole frames to see
 * samplers and matrix arrays at work, or count the shader manager's stages and read the log.
 */
#include "GlTest.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/video/gles2/glsl/CGLSLShaderManager.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/CLight.h"
#include "platform/Clock.h"

#include <algorithm>

namespace kelvor::video {
namespace {

using core::matrix4;
using testing::FloatNear;
using testing::Pointwise;
using enum E_TRANSFORMATION_STATE;

class Shader : public GlTest {
protected:
    /// Draws with a program that uses the one uniform, and returns what it was given.
    std::vector<float> valueOf(const std::string& type, const std::string& name, std::size_t components) {
        // The uniform has to affect the color, or the GLSL compiler could drop it and nothing
        // could be read back. For a vec2 the constructor takes two components of color and ignores
        // the surplus.
        const std::string use = type == "mat4" ? name + " * color" : "vec4(" + name + ", color)";
        const std::string source = "uniform " + type + ' ' + name +
                                   "; void main() { gl_FragColor = " + (components == 4 ? "vec4(" + name + ")" : use) +
                                   "; }";
        // Keyed by the source, so a second question about the same uniform uses the same program.
        // That program still holds the old value, and the driver must replace it after a change of
        // state.
        MaterialPtr& material = m_probes[source];
        if (!material) material = makeMaterial(source);
        driver.setMaterial(material);
        driver.draw(*m_point, CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::Points, 0, 1));
        const auto values = readUniform(name.c_str());
        return {values.begin(), values.begin() + components};
    }

    static matrix4 inverse(matrix4 matrix) {
        EXPECT_TRUE(matrix.makeInverse());
        return matrix;
    }

    CGLSLShaderManager& shaders() { return static_cast<CGLSLShaderManager&>(*driver.getShaderManager()); }

    boost::intrusive_ptr<CVertexStreams> m_point = makePositions({{0, 0, 0}});
    std::map<std::string, MaterialPtr> m_probes;
};

auto isNear(std::vector<float> expected) {
    return Pointwise(FloatNear(1e-3f), expected);
}

TEST_F(Shader, GetsEveryAutomaticMatrixAfterEachTransformChanges) {
    matrix4 transforms[3];
    // The order follows the values of the enum, which serve as indices: 0 is View, 1 World and 2
    // Projection.
    const matrix4 changes[] = {
        core::buildCameraLookAtMatrix<float>({1, 2, -5}, {0, 1, 0}, {0, 1, 0}),
        matrix4().setRotationDegrees({10, 20, 30}).postScale({1, 2, 3}).setTranslation({4, 5, 6}),
        core::buildProjectionMatrixPerspectiveFov(1.0f, 1.5f, 1.0f, 50.0f)};
    // World comes twice, the second time multiplied onto the first, so that the products are also
    // checked when World changes with View and Projection in place.
    for (const auto state : {Projection, World, View, World}) {
        const auto index = static_cast<std::size_t>(state);
        transforms[index] = state == World ? transforms[index] * changes[index] : changes[index];
        driver.setTransform(state, transforms[index]);

        // OpenGL's depth runs from -1, not from 0.
        const matrix4 p = matrix4().setScale({1, 1, 2}).setTranslation({0, 0, -1}) * transforms[2];
        const matrix4 &v = transforms[0], &w = transforms[1];
        const std::pair<std::string, matrix4> bases[] = {{"World", w},
                                                         {"View", v},
                                                         {"Projection", p},
                                                         {"WorldView", v * w},
                                                         {"WorldViewProjection", p * v * w},
                                                         {"ViewProjection", v * p}};
        for (const auto& [name, matrix] : bases) {
            std::vector<std::pair<std::string, matrix4>> forms = {{name + "I", inverse(matrix)},
                                                                  {name + "IT", inverse(matrix).getTransposed()}};
            if (name != "ViewProjection")
                forms.insert(forms.end(), {{name, matrix}, {name + "T", matrix.getTransposed()}});
            for (const auto& [uniform, expected] : forms)
                EXPECT_THAT(valueOf("mat4", "mat" + uniform, 16), Pointwise(FloatNear(1e-3f), expected.elements()))
                    << uniform;
        }
    }

    // The determinant is only 8e-9, and such a small scale must still be inverted and not taken
    // for singular. Element 5 is the y scale, 1 / 0.002 = 500.
    driver.setTransform(World, matrix4().setScale({0.001f, 0.002f, 0.004f}));
    EXPECT_NEAR(valueOf("mat4", "matWorldI", 16)[5], 500, 0.01f);
}

TEST_F(Shader, GetsTheCameraTheViewportAndTheTime) {
    const platform::FrozenClock clock;
    // In milliseconds, held still by the frozen clock: a float Time gets 2.5 seconds and an int
    // Time gets 2500.
    driver.getTimer()->setTime(2500);
    driver.setTransform(View, core::buildCameraLookAtMatrix<float>({1, 2, -5}, {0, 1, 0}, {0, 1, 0}));
    driver.setTransform(Projection, core::buildProjectionMatrixPerspectiveFov(1.0f, 1.5f, 2.0f, 50.0f));
    // Corners, not sizes: 24 - 4 = 20 wide and 18 - 8 = 10 high, which gives the inverses 0.05 and
    // 0.1.
    driver.getFramebuffer()->setViewport({4, 8, 24, 18});

    EXPECT_THAT(valueOf("vec3", "EyePosition", 3), isNear({1, 2, -5}));
    EXPECT_THAT(valueOf("vec4", "EyePosition", 4), isNear({1, 2, -5, 1}));
    EXPECT_THAT(valueOf("vec2", "CamNearAndFar", 2), isNear({2, 50}));
    EXPECT_THAT(valueOf("ivec4", "Viewport", 4), isNear({4, 8, 20, 10}));
    EXPECT_THAT(valueOf("vec2", "ViewportSize", 2), isNear({20, 10}));
    EXPECT_THAT(valueOf("vec2", "ViewportDimensionInv", 2), isNear({0.05f, 0.1f}));
    EXPECT_THAT(valueOf("float", "Time", 1), isNear({2.5f}));
    EXPECT_THAT(valueOf("int", "Time", 1), isNear({2500}));
    EXPECT_THAT(valueOf("float", "PointSize", 1), isNear({1}));
}

TEST_F(Shader, GetsDynamicLightsAndFog) {
    const auto light = CLight::allocate();
    light->setAbsoluteTransformation(matrix4().setRotationDegrees({0, 90, 0}).setTranslation({1, 2, 3}));
    light->setDiffuseColor({0.1f, 0.2f, 0.3f, 0.4f});
    driver.addDynamicLight(light);
    EXPECT_THAT(valueOf("vec4", "Light0Position", 4), isNear({1, 2, 3, 1}));
    EXPECT_THAT(valueOf("vec3", "Light0DiffuseColor", 3), isNear({0.1f, 0.2f, 0.3f}));
    EXPECT_THAT(valueOf("float", "Light0SpotCutoff", 1), isNear({45}));
    light->setType(E_LIGHT_TYPE::Directional);
    // A directional light gives a direction with w = 0: the z axis, turned by 90 degrees about y,
    // is x. The place (1, 2, 3) no longer counts.
    EXPECT_THAT(valueOf("vec4", "Light0Position", 4), isNear({1, 0, 0, 0}));
    driver.deleteAllDynamicLights();
    EXPECT_THAT(valueOf("vec3", "Light0DiffuseColor", 3), isNear({0, 0, 0}));

    driver.getGlobalMaterialParameterManager()->setParameter(driver.getFogColorParameterId(1), 0, SColor(51, 102, 0));
    EXPECT_THAT(valueOf("vec4", "FogColor1", 4), isNear({0.2f, 0.4f, 0, 1}));
    EXPECT_THAT(valueOf("vec2", "FogStartEnd", 2), isNear({0, 1}));
}

TEST_F(Shader, GivesEverySamplerAUnitOfItsOwn) {
    const auto shader = makeShader({R"(uniform sampler2D Own[2]; uniform sampler2D Shared;
        void main() { gl_FragColor = texture2D(Own[0], uv) + texture2D(Own[1], uv) * 0.4 + texture2D(Shared, uv); })"});
    auto& globals = *driver.getGlobalMaterialParameterManager();
    const auto global =
        globals.addParameter("Shared", E_SHADER_PARAMETER_TYPE::Texture, E_SHADER_PARAMETER_VALUE_TYPE::Sampler2D);
    globals.setParameter(global, 0, makeTexture(1, {Blue}));
    // Built by hand, because the global has to be bound after endTechnique has returned the
    // technique and before the renderer is closed. The material then sets Own alone, and Shared
    // comes from the globals.
    renderers.beginMaterialRenderer("samplers", true);
    renderers.beginTechnique("only", true);
    renderers.addRenderPass(shader, {});
    ASSERT_TRUE(renderers.bindGlobalParameter(global, renderers.endTechnique(false), 0,
                                              shader->getParameterID("Shared", E_SHADER_STAGE::Vertex),
                                              E_SHADER_STAGE::Vertex));
    const auto material = CMaterial::allocate(renderers.get(renderers.endMaterialRenderer()));
    material->setParameter(0, 0, makeTexture(1, {Red}));
    material->setParameter(0, 1, makeTexture(1, {Green}));

    for (const bool batching : {false, true}) {
        driver.setOption(DriverOption::Batching, batching);
        device.beginFrame();
        driver.setMaterial(material);
        cover(White);
        // Red from Own[0], 0.4 * 255 = 102 from Own[1] and blue from Shared. Two samplers on one
        // unit would repeat one color and lose another.
        EXPECT_THAT(device.endFrame().at(9, 9), Shows(SColor(255, 102, 255)));
    }
}

TEST_F(Shader, GetsArraysOfMatrices) {
    const auto material =
        makeMaterial("uniform mat4 Bones[2]; void main() { gl_FragColor = Bones[0] * Bones[1] * color; }");
    // Bones[0] is left alone and has to arrive as the identity, since zeros would make the result
    // black. The scales give 0.2 * 255 = 51, 102 and 153.
    material->setParameter(0, 1, matrix4().setScale({0.2f, 0.4f, 0.6f}));
    device.beginFrame();
    driver.setMaterial(material);
    cover(White);
    EXPECT_THAT(device.endFrame().at(9, 9), Shows(SColor(51, 102, 153)));
}

TEST_F(Shader, SharesStagesByTextAndNotByHash) {
    // "AN" and "BA" have the same hash.
    const std::string prefix = "const vec4 AN = vec4(1, 0, 0, 1), BA = vec4(0, 1, 0, 1); void main() { gl_FragColor = ";
    const std::size_t before = shaders().getShaderCodeCount();
    const auto red = makeMaterial(prefix + "AN; }"), green = makeMaterial(prefix + "BA; }");
    // One vertex stage, shared by both, and two fragment stages.
    EXPECT_EQ(shaders().getShaderCodeCount(), before + 3);

    device.beginFrame();
    driver.beginScene2D();
    driver.setMaterial(red);
    fill({0, 0, 8, 8}, White);
    driver.setMaterial(green);
    fill({8, 0, 16, 8}, White);
    driver.endScene2D();
    const Picture picture = device.endFrame();
    EXPECT_THAT(picture.at(4, 4), Shows(Red));
    EXPECT_THAT(picture.at(12, 4), Shows(Green));

    // The returned shader is dropped at once. Its vertex stage is still used by red and green, so
    // one stage, the fragment, can go.
    makeShader({"void main() { gl_FragColor = vec4(0.5); }"});
    EXPECT_EQ(shaders().removeUnusedShaders(), 1);
    EXPECT_EQ(shaders().getShaderCodeCount(), before + 3);
}

TEST_F(Shader, StartsWithTheOptionsAndTheConfigurationFile) {
    const char* source = R"(
        #if !defined(KELVOR_USE_HIGHP) || defined(KELVOR_USE_BIAS) || !defined(KELVOR_OPENGLES_2) || FIRST + SECOND != 3
        #error prelude
        #endif
        void main() { gl_FragColor = color; })";
    driver.setOption(DriverOption::ShaderHighPrecision, true);
    EXPECT_FALSE(makeShader({source}));
    EXPECT_TRUE(device.log.contains("GLSL fargment shader failed to compile\n"));

    // Each ^ has to become a line end, or the second #define would be part of the first one's text
    // and 1 + 2 = 3 would not come out.
    device.data.write("glsl.config", "#define FIRST 1^#define SECOND 2^");
    EXPECT_TRUE(makeShader({source}));
}

TEST_F(Shader, IsNotRegisteredWhenItDoesNotLink) {
    const auto before = shaders().getShaders().size();
    // Each stage compiles on its own; the link fails because the fragment stage reads a varying
    // that the vertex stage does not declare.
    EXPECT_FALSE(makeShader({"varying vec3 unwritten; void main() { gl_FragColor = vec4(unwritten, 1); }"}));
    EXPECT_TRUE(device.log.contains(" : GLSL shader program failed to link\n"));
    EXPECT_EQ(shaders().getShaders().size(), before);
}

}  // namespace
}  // namespace kelvor::video
