/*
 * Measures what the engine's video driver adds to a frame of 2,000 tiny textured quads by drawing
 * it once through the driver and once with direct GL calls. Both forms share the shader sources,
 * the vertex data, the texel, the tints and the placements, so a change to one of these reaches
 * both. Each sets up its own context and resources, then hands a frame function to a common runner
 * that times it and averages its allocations. The quads are ordered by material, which lets the
 * direct form change state only once per hundred draws.
 */
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/IShaderManager.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "support/AllocationCounter.h"
#include "support/GlDevice.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kelvor;
using namespace kelvor::video;

constexpr int MaterialCount = 20;
constexpr int DrawsPerMaterial = 100;

// The names in the sources are used as strings further down: the uniforms by both benchmarks, the
// attributes where makeProgram binds them. A renaming has to be made in all these places.
constexpr const char* VertexSource = R"(
    uniform mat4 WorldViewProjection; attribute vec4 Position; attribute vec2 TexCoord0; varying vec2 uv;
    void main() { gl_Position = WorldViewProjection * Position; uv = TexCoord0; })";
constexpr const char* FragmentSource = R"(
    precision mediump float; uniform sampler2D Sampler0; uniform vec4 Tint; varying vec2 uv;
    void main() { gl_FragColor = texture2D(Sampler0, uv) * Tint; })";

/// Position and texture coordinates.
constexpr float Quad[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
// All bits are set, so the texel is opaque white in any byte order and a sample times Tint gives
// the tint itself.
constexpr std::uint32_t Texel = 0xFFFFFFFF;

// Only red varies, from 0 for material 0 to 19 / 20 = 0.95 for the last, so no two materials share
// a tint.
SColorf tintOf(int material) {
    return {static_cast<float>(material) / MaterialCount, 1, 1};
}

/// Quads of about two pixels, so that the rasteriser hides little of the cost of a draw.
std::vector<core::matrix4> makePlacements() {
    std::vector<core::matrix4> placements(MaterialCount * DrawsPerMaterial);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const auto column = static_cast<float>(i % 50), row = static_cast<float>(i / 50);
        // The 50 columns and 40 rows spread over clip space from -1 to 0.96 and 0.95. Quad 125 is
        // column 25 of row 2, at x 0 and y -0.9. A scale of 0.015 covers 0.015 * 128 = 1.92 pixels
        // of a 256 pixel target.
        placements[i].setScale({0.015f, 0.015f, 1}).setTranslation({column / 25 - 1, row / 20 - 1, 0.5f});
    }
    return placements;
}

void runFrames(benchmark::State& state, auto drawFrame) {
    // One frame is drawn before the counter exists, so allocations made only by the first frame do
    // not enter the average.
    drawFrame();
    const support::AllocationCounter allocations;
    for (auto _ : state) {
        drawFrame();
        glFinish();
    }
    // The flag divides the total by the iterations, which makes this allocations per frame.
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations.count()), benchmark::Counter::kAvgIterations);
}

std::vector<boost::intrusive_ptr<CMaterial>> makeMaterials(IVideoDriver& driver) {
    CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    // The calls nest: renderer, technique, pass, and then the ends in reverse. The last one
    // returns the identifier by which the finished renderer is fetched.
    renderers.beginMaterialRenderer("tinted", true);
    renderers.beginTechnique("only", true);
    renderers.addRenderPass(driver.getShaderManager()->createShader("tinted", VertexSource, "", FragmentSource, ""),
                            {});
    renderers.endTechnique(true);
    const auto renderer = renderers.get(renderers.endMaterialRenderer());

    std::vector<boost::intrusive_ptr<CMaterial>> materials;
    for (int i = 0; i < MaterialCount; ++i) {
        const auto texture =
            driver.getTextureManager()->addTexture("texel", {.format = E_PIXEL_FORMAT::R8G8B8A8}, false);
        std::memcpy(texture->lock(), &Texel, sizeof Texel);
        texture->unlock();
        // The reference points into the vector and holds only until the next emplace_back, which
        // may move the elements, so it is not used beyond this pass.
        const auto& material = materials.emplace_back(CMaterial::allocate(renderer));
        material->setParameter(renderer->getParameterID("Sampler0"), 0, texture);
        material->setParameterCvt(renderer->getParameterID("Tint"), 0, tintOf(i));
    }
    return materials;
}

void FrameThroughDriver(benchmark::State& state) {
    support::GlDevice device({256, 256});
    IVideoDriver& driver = device.driver();
    driver.setOption(DriverOption::Batching, state.range(0) != 0);
    const auto materials = makeMaterials(driver);
    const auto placements = makePlacements();
    const auto quad = CVertexStreams::allocate(VertexMask::TexCoord0);
    quad->setupStreams(driver.createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, sizeof Quad, Quad));
    const auto strip = CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::TriangleStrip, 0, 4);

    runFrames(state, [&] {
        device.beginFrame();
        for (std::size_t i = 0; i < placements.size(); ++i) {
            driver.setTransform(E_TRANSFORMATION_STATE::World, placements[i]);
            // Set for every quad, although the material changes only at each hundredth: quads 0 to
            // 99 use material 0, quad 100 the next. The direct form binds its state once per run
            // instead.
            driver.setMaterial(materials[i / DrawsPerMaterial]);
            driver.draw(*quad, strip);
        }
        driver.endScene();
    });
    state.counters["draws"] = driver.getDrawCallCount();
}
BENCHMARK(FrameThroughDriver)->ArgName("batching")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

GLuint makeProgram() {
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] :
         {std::pair(GL_VERTEX_SHADER, VertexSource), {GL_FRAGMENT_SHADER, FragmentSource}}) {
        const GLuint shader = glCreateShader(type);
        // Passing null for the lengths makes GL read the source up to its terminating zero.
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    // Attribute locations take effect at linking, so both must be bound before it. They match the
    // indices 0 and 1 of the vertex pointers in FrameAsDirectCalls.
    glBindAttribLocation(program, 0, "Position");
    glBindAttribLocation(program, 1, "TexCoord0");
    glLinkProgram(program);
    return program;
}

/// The same frame with the fewest calls that can draw it.
void FrameAsDirectCalls(benchmark::State& state) {
    const support::GlContext context(256, 256);
    const GLuint program = makeProgram();
    // The program must be in use for the glUniform calls of the frame. Sampler0 is not set, since
    // a sampler starts at 0, the texture unit active by default.
    glUseProgram(program);
    const GLint matrix = glGetUniformLocation(program, "WorldViewProjection"),
                tint = glGetUniformLocation(program, "Tint");

    GLuint buffer = 0, textures[MaterialCount];
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof Quad, Quad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof Quad[0], nullptr);
    // A vertex takes 20 bytes, and its texture coordinates start at byte 12, after three floats of
    // position. GL fills the missing fourth component of Position with 1.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof Quad[0], reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glGenTextures(MaterialCount, textures);
    for (const GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps. With level 0 alone the texture would be
        // incomplete and would not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &Texel);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_DITHER);
    const auto placements = makePlacements();
    // Maps depth from 0 to 1 onto GL's -1 to 1: the quads' 0.5 becomes 0.5 * 2 - 1 = 0.
    const core::matrix4 projection = core::matrix4().setScale({1, 1, 2}).setTranslation({0, 0, -1});

    runFrames(state, [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int material = 0; material < MaterialCount; ++material) {
            const SColorf color = tintOf(material);
            glBindTexture(GL_TEXTURE_2D, textures[material]);
            glUniform4f(tint, color.r, color.g, color.b, color.a);
            for (int i = 0; i < DrawsPerMaterial; ++i) {
                // The product is formed for each quad within the timed frame, so its cost is part
                // of this figure.
                glUniformMatrix4fv(matrix, 1, GL_FALSE,
                                   (projection * placements[material * DrawsPerMaterial + i]).pointer());
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            }
        }
        glFlush();
    });
}
BENCHMARK(FrameAsDirectCalls)->Unit(benchmark::kMillisecond);

}  // namespace
