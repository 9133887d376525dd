/*
 * Renders small frames on a 64 x 48 screen and reads back pixels, so that the driver is judged by
 * what it shows. Several tests share paint, a picture without symmetry, and compare its plain
 * version with one that is turned, drawn through a texture or confined to a part of the screen.
 * Others set up one kind of state, such as blending, depth or stencil, and check a few telling
 * pixels. The last test looks at cost instead, and counts OpenGL calls and allocations of a
 * repeated draw.
 */
#include "GlCallCounter.h"
#include "GlTest.h"
#include "kelvor/video/image/CImage.h"
#include "support/AllocationCounter.h"

namespace kelvor::video {
namespace {

using enum E_TRANSFORMATION_STATE;
using enum E_PRIMITIVE_TYPE;

class Frame : public GlTest {
protected:
    Frame() { set(m_textured, "Sampler0", makeTexture(2, {Red, Green, Blue, White})); }

    // With culling on, a picture that is mirrored by mistake loses its faces altogether, because
    // mirroring reverses their winding.
    static PassState culling() {
        PassState state;
        state.CullFaceEnable = true;
        return state;
    }

    /// A picture without symmetry that depends on winding, viewport and scissor, within 40 x 40.
    void paint() {
        // When paint draws into a pushed texture, the clear done by beginFrame has gone to the
        // screen, so the texture has to be cleared here.
        driver.clearBuffers(ClearBuffer::All);
        driver.beginScene2D();
        driver.setMaterial(m_textured);
        fill({2, 4, 22, 16}, White, {0, 0, 2, 2});
        driver.setMaterial(m_colored);
        // The fill below covers 40 x 40, so the edges of the orange area come from the scissor
        // alone: pixels 5 to 29 across and 20 to 26 down.
        driver.setScissor({5, 20, 30, 27});
        driver.setScissorEnable(true);
        fill({0, 0, 40, 40}, {255, 128, 0});
        driver.setScissorEnable(false);
        driver.endScene2D();

        // The viewport belongs to the current target, which need not be the screen, so it is saved
        // and put back on that target.
        const core::recti viewport = driver.getViewport();
        driver.getCurrentRenderTarget()->setViewport({30, 32, 38, 36});
        driver.setMaterial(m_plain);
        cover({0, 255, 255});
        driver.getCurrentRenderTarget()->setViewport(viewport);
    }

    Picture paintFrame(std::string_view name = {}) {
        device.beginFrame();
        paint();
        return device.endFrame(name);
    }

    static Pixel pixelOf(const CImage& image, int x, int y) {
        const SColor color = image.getPixel(x, y);
        return {color.r, color.g, color.b};
    }

    MaterialPtr m_textured = makeMaterial(Textured, culling());
    MaterialPtr m_colored = makeMaterial(Colored, culling());
    MaterialPtr m_plain = makeMaterial(Colored);
};

TEST_F(Frame, PutsTheOriginInTheUpperLeftCorner) {
    const Picture picture = paintFrame("driver-upright");
    EXPECT_THAT(picture.at(2, 4), Shows(Red));
    EXPECT_THAT(picture.at(21, 4), Shows(Green));
    EXPECT_THAT(picture.at(2, 15), Shows(Blue));
    EXPECT_THAT(picture.at(21, 15), Shows(White));
    for (const auto& [x, y] : {std::pair(5, 20), {29, 26}}) EXPECT_THAT(picture.at(x, y), Shows(SColor(255, 128, 0)));
    for (const auto& [x, y] : {std::pair(30, 32), {37, 35}}) EXPECT_THAT(picture.at(x, y), Shows(SColor(0, 255, 255)));
    // Right and lower edges are exclusive. The textured rectangle from 2 to 22 ends at pixel 21,
    // so pixel 22 is still black, and the same holds for the scissor and the viewport.
    for (const auto& [x, y] : {std::pair(1, 4), {22, 15}, {2, 16}, {4, 20}, {30, 26}, {29, 27}, {38, 35}, {30, 31}})
        EXPECT_THAT(picture.at(x, y), Shows(Black)) << x << ' ' << y;
}

TEST_F(Frame, IsTheSameInEveryOrientation) {
    const Picture upright = paintFrame();
    for (const auto orientation : {E_ORIENTATION::Rotate90, E_ORIENTATION::Rotate180, E_ORIENTATION::Rotate270}) {
        driver.setOrientation(orientation);
        const Picture turned = paintFrame("driver-turned-" + std::to_string(static_cast<int>(orientation) * 90));
        // Only 40 x 40 pixels are compared, because a quarter turn makes the upright screen 48 x
        // 64 and this part fits both shapes. Upright (2, 4) is found at (4, 45) after Rotate90, at
        // (61, 43) after Rotate180 and at (59, 2) after Rotate270.
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                const Pixel pixel = orientation == E_ORIENTATION::Rotate90    ? turned.at(y, 47 - x)
                                    : orientation == E_ORIENTATION::Rotate180 ? turned.at(63 - x, 47 - y)
                                                                              : turned.at(63 - y, x);
                ASSERT_EQ(pixel, upright.at(x, y)) << static_cast<int>(orientation) << ": " << x << ' ' << y;
            }
        }
    }
}

TEST_F(Frame, IsTheSameDrawnOffScreen) {
    const Picture direct = paintFrame();
    const TexturePtr canvas = makeTargetTexture(64, 48);
    const auto target = driver.createRenderTarget(canvas);

    device.beginFrame();
    driver.pushRenderTarget(target);
    paint();
    // Taken while the target is still pushed, so the shot shows the texture and not the screen.
    const auto shot = driver.createScreenShot();
    // The target has to come off before the canvas goes into m_textured. Paint draws with that
    // same material, and a texture must not be sampled while it is being rendered to.
    EXPECT_EQ(driver.popRenderTarget(), target);
    set(m_textured, "Sampler0", canvas);
    driver.beginScene2D();
    driver.setMaterial(m_textured);
    fill({0, 0, 64, 48}, White, {0, 0, 64, 48});
    driver.endScene2D();

    EXPECT_EQ(device.endFrame(), direct);
    EXPECT_EQ(pixelOf(*shot, 2, 4), direct.at(2, 4));
}

TEST_F(Frame, KeepsToTheScreenAreaAndBlacksOutTheRest) {
    const Picture whole = paintFrame();
    // The whole screen turns red first, so that black outside the area proves that the rest was
    // blacked out and not merely left alone.
    driver.setClearColor(Red);
    driver.clearBuffers(ClearBuffer::Color);
    driver.setFramebufferScreen({7, 3, 50, 44});  // 43 wide: rows of three bytes that four does not divide
    device.beginFrame(Blue);
    paint();
    const Picture picture = device.endFrame("driver-screen-area");

    EXPECT_THAT(picture.at(7, 3), Shows(Blue));
    EXPECT_THAT(picture.at(49, 43), Shows(Blue));
    for (const auto& [x, y] : {std::pair(6, 3), {7, 2}, {50, 43}, {49, 44}})
        EXPECT_THAT(picture.at(x, y), Shows(Black));
    // Positions inside the area start at its corner, so what was at (2, 4) is now at (9, 7).
    for (const auto& [x, y] : {std::pair(2, 4), {21, 15}, {29, 26}, {37, 35}})
        EXPECT_EQ(picture.at(x + 7, y + 3), whole.at(x, y));

    const auto shot = driver.createScreenShot();
    ASSERT_EQ(shot->getDimension(), core::dimension2di(43, 41));
    // A row of 43 pixels takes 129 bytes, which OpenGL's default pack alignment pads to 132. If
    // the padding were not accounted for, each row would be shifted further than the one before,
    // so the whole image is compared.
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 43; ++x) ASSERT_EQ(pixelOf(*shot, x, y), picture.at(x + 7, y + 3));
}

TEST_F(Frame, BlendsByTheEquationOfThePass) {
    using enum E_BLEND_FACTOR;
    const struct {
        E_BLEND_FACTOR source, destination;
        E_BLEND_EQUATION equation;
        SColor expected;
    } cases[] = {
        // (200, 100, 40) with alpha 0.2, over (100, 150, 200).
        {SourceAlpha, OneMinusSourceAlpha, E_BLEND_EQUATION::Add, {120, 140, 168}},
        {One, One, E_BLEND_EQUATION::Add, {255, 250, 240}},
        {One, One, E_BLEND_EQUATION::Subtract, {100, 0, 0}},
        {One, One, E_BLEND_EQUATION::ReverseSubtract, {0, 50, 160}},
        {DestinationColor, Zero, E_BLEND_EQUATION::Add, {78, 59, 31}},
        {ConstantColor, Zero, E_BLEND_EQUATION::Add, {0, 100, 0}},
    };
    // Results are clamped to 0 to 255. For red, the first case gives 200 * 0.2 + 100 * 0.8 = 120,
    // Add gives 300 and so 255, and ReverseSubtract gives 100 - 200 and so 0. DestinationColor
    // multiplies: 200 * 100 / 255 = 78.
    for (const auto& [source, destination, equation, expected] : cases) {
        PassState state;
        state.BlendEnable = true;
        state.BlendFactorSrc = source;
        state.BlendFactorDest = destination;
        state.BlendEquation = equation;
        state.BlendColor = Green;
        m_plain->getMaterialRenderer()->setRenderState(0, 0, state);
        device.beginFrame({100, 150, 200});
        driver.setMaterial(m_plain);
        // The alpha of 51 is the 0.2 of the table, 51 / 255.
        cover({200, 100, 40, 51});
        EXPECT_THAT(device.endFrame().at(9, 9), Shows(expected));
    }
}

TEST_F(Frame, HidesWhatIsFartherAndClearsDepthWhateverTheMask) {
    const auto tinted = makeMaterial(Tinted);
    // The near plane is at 1 and the far plane at 10, and the walls below lie just inside or just
    // outside these limits.
    driver.setTransform(Projection, core::buildProjectionMatrixPerspectiveFov(1.0f, 1.0f, 1.0f, 10.0f));
    const auto wall = [&](float z, SColor color) {
        set(tinted, "Tint", color);
        driver.setMaterial(tinted);
        driver.draw(*makePositions({{-50, -50, z}, {50, -50, z}, {0, 50, z}}),
                    CPrimitiveStream::unindexed(Triangles, 0, 3));
    };
    device.beginFrame();
    wall(1.1f, Green);
    // Drawn after the green wall but farther away, so only the depth test keeps it from showing.
    wall(5, Red);
    wall(0.9f, Red);  // before the near plane
    EXPECT_THAT(device.endFrame().at(32, 24), Shows(Green));

    // The depth of the green wall at 1.1 is still in the buffer. OpenGL's depth mask also applies
    // to clears, so beginFrame has to lift it for the clear, or blue at 9.9 would stay hidden; the
    // check below shows that the mask is off again afterwards.
    driver.setDepthMask(false);
    device.beginFrame();
    EXPECT_FALSE(driver.getDepthMask());
    wall(9.9f, Blue);
    // Blue wrote no depth, so it cannot hide this wall; the far plane has to cut it off.
    wall(10.1f, Red);
    EXPECT_THAT(device.endFrame().at(32, 24), Shows(Blue));
}

TEST_F(Frame, DrawsOnlyWhereTheStencilWasMarked) {
    PassState mark;
    mark.StencilTestEnable = true;
    mark.StencilFuncRef = 5;
    mark.StencilOpZPass = E_STENCIL_OP::Replace;
    // Shares the reference value 5 with the marking pass, so Equal passes just where that pass has
    // written 5.
    PassState inside = mark;
    inside.StencilFunc = E_COMPARE_FUNC::Equal;
    const auto marking = makeMaterial(Colored, mark), masked = makeMaterial(Colored, inside);

    device.beginFrame();
    driver.beginScene2D();
    driver.setMaterial(marking);
    // Marking should touch the stencil alone. The mask is opened again before the green fill,
    // which would otherwise be invisible too.
    driver.setColorMask(false, false, false, false);
    fill({10, 10, 20, 20}, Red);
    driver.setColorMask(true, true, true, true);
    driver.setMaterial(masked);
    fill({15, 0, 64, 48}, Green);
    driver.endScene2D();

    const Picture picture = device.endFrame();
    // Green needs both rectangles, so it appears for x from 15 to 19. Pixel 12 is marked but not
    // filled, and pixel 25 is filled but not marked.
    EXPECT_THAT(picture.at(17, 15), Shows(Green));
    EXPECT_THAT(picture.at(12, 15), Shows(Black));
    EXPECT_THAT(picture.at(25, 15), Shows(Black));
    EXPECT_EQ(driver.getStencilFuncRef(), 5);
}

TEST_F(Frame, RunsEveryPassOnEveryDraw) {
    PassState add;
    add.BlendEnable = true;
    add.BlendFactorDest = E_BLEND_FACTOR::One;
    const auto material = makeMaterial({{"void main() { gl_FragColor = vec4(1, 0, 0, 1); }"},
                                        {"void main() { gl_FragColor = vec4(0, 0.4, 0, 1); }", add}});
    for (const bool batching : {false, true}) {
        driver.setOption(DriverOption::Batching, batching);
        device.beginFrame(Blue);
        driver.setMaterial(material);
        cover(White);
        cover(White);
        // The first pass overwrites with red and the second adds 0.4 * 255 = 102 of green. The
        // second cover starts over with opaque red, so green stays at 102; running both first
        // passes before both second passes would give 204.
        EXPECT_THAT(device.endFrame().at(9, 9), Shows(SColor(255, 102, 0)));
    }
}

TEST_F(Frame, MakesQuadsAndWireframesOfWhatOpenGLHas) {
    // The last two vertices belong to no primitive.
    const auto ring =
        makePositions({{}, {-.5f, -.5f, 0}, {.5f, -.5f, 0}, {.5f, .5f, 0}, {-.5f, .5f, 0}, {1, 1, 0}, {-1, 1, 0}});
    // The same four corners as in ring, but in strip order: the last two are swapped. The unused
    // vertex in front makes sure that a range starting at 1 is respected.
    const auto zigzag =
        makePositions({{}, {-.5f, -.5f, 0}, {.5f, -.5f, 0}, {-.5f, .5f, 0}, {.5f, .5f, 0}, {1, 1, 0}, {-1, 1, 0}});
    const auto drawn = [&](const CVertexStreams& streams, const CPrimitiveStream& primitives) {
        device.beginFrame();
        driver.setMaterial(m_plain);
        driver.draw(streams, primitives);
        return device.endFrame();
    };
    const auto indices = makeIndices({1, 2, 3, 4});
    const Picture square = drawn(*zigzag, CPrimitiveStream::unindexed(TriangleStrip, 1, 5));
    EXPECT_THAT(square.at(20, 15), Shows(White));
    EXPECT_EQ(drawn(*ring, CPrimitiveStream::unindexed(Quads, 1, 5)), square);
    EXPECT_EQ(drawn(*ring, CPrimitiveStream::indexed(Quads, indices, 4, 5)), square);
    EXPECT_EQ(drawn(*zigzag, CPrimitiveStream::unindexed(QuadStrip, 1, 5)), square);

    const Picture lines =
        drawn(*zigzag, CPrimitiveStream::indexed(Lines, makeIndices({1, 2, 2, 3, 3, 1, 2, 3, 3, 4, 4, 2}), 12, 5));
    // The mode is not set back, so the filled pictures have to be taken before this.
    driver.setPolygonModeFront(E_POLYGON_MODE::Line);
    EXPECT_EQ(drawn(*zigzag, CPrimitiveStream::unindexed(TriangleStrip, 1, 5)), lines);
    EXPECT_EQ(drawn(*zigzag, CPrimitiveStream::indexed(TriangleStrip, indices, 4, 5)), lines);
}

TEST_F(Frame, DrawsNothingWithoutAMaterial) {
    // Both paths are tried, because a batched draw is collected first and must not turn up later
    // either.
    for (const bool batching : {false, true}) {
        driver.setOption(DriverOption::Batching, batching);
        device.beginFrame();
        driver.setMaterial(nullptr);
        cover(White);
        driver.setMaterial(m_plain, 7, nullptr);
        cover(White);
        EXPECT_THAT(device.endFrame().at(9, 9), Shows(Black));
    }
}

TEST_F(Frame, RepeatsADrawWithoutStateCallsOrAllocations) {
    const auto triangle = makePositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const auto primitives = CPrimitiveStream::indexed(Triangles, makeIndices({0, 1, 2}), 3, 3);
    const MaterialPtr twin = m_textured->clone();
    const auto draw = [&](const MaterialPtr& material) {
        driver.setTransform(World, core::matrix4().setTranslation({0.1f, 0, 0}));
        driver.setMaterial(material);
        driver.setDepthFunc(E_COMPARE_FUNC::LessOrEqual);
        driver.draw(*triangle, primitives);
    };
    support::GlCallCounter gl;
    draw(m_textured);
    // Shows that the counter does catch calls, without which the empty list further down would
    // prove nothing.
    EXPECT_THAT(gl.calls, testing::Contains("glUseProgram"));

    gl.calls.clear();
    draw(m_textured);
    draw(twin);
    // The transform, material and depth function were set again to equal values, and twin is
    // another object with equal content, so no state has to be sent. The draw call itself is not
    // among the counted functions.
    EXPECT_THAT(gl.calls, testing::IsEmpty());

    // What OpenGL allocates for a draw is not the driver's doing.
    const support::AllocationCounter direct;
    // Relies on the program, attributes and index buffer that the last draw left bound; the null
    // pointer is then an offset of 0 into that buffer.
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
    const std::size_t byOpenGL = direct.count();
    const support::AllocationCounter repeated;
    draw(m_textured);
    // The call counter stays alive here, but it adds no allocations of its own as long as no
    // counted function is called.
    EXPECT_LE(repeated.count(), byOpenGL);
}

}  // namespace
}  // namespace kelvor::video
