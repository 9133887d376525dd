/*
 * Draws the same frame with batching off and on, and checks that the pictures agree and how many
 * draw calls the batched frame took. Most frames place small quads in separate cells, so that
 * neighbouring draws differ in little more than their world transform and can be merged. The tests
 * then put a change, a flush, another target or another primitive type between the quads, and the
 * count tells whether a new batch began there.
 */
#include "GlTest.h"
#include "kelvor/video/driver/CDriverBinding.h"

#include <functional>

namespace kelvor::video {
namespace {

using enum E_TRANSFORMATION_STATE;
using enum E_PRIMITIVE_TYPE;

class Batching : public GlTest {
protected:
    Batching() { set(m_tinted, "Tint", Red); }

    /// Draws the frame directly and batched, expects the same picture, and returns the batched frame's draw calls.
    std::uint32_t countBatchedDraws(const std::function<void()>& draw) {
        Picture pictures[2];
        // The batched frame runs last, so that the count returned below is its own. Because draw
        // runs twice, it has to begin from the same state both times for the pictures to be
        // comparable.
        for (const bool batching : {false, true}) {
            driver.setOption(DriverOption::Batching, batching);
            device.beginFrame();
            draw();
            pictures[batching] = device.endFrame();
        }
        EXPECT_EQ(pictures[0], pictures[1]);
        // Without this, two black pictures would pass as equal.
        EXPECT_THAT(pictures[0].pixels, testing::Contains(testing::Not(Shows(Black))));
        return driver.getDrawCallCount();
    }

    /// Moves to one of 64 cells of the screen, in which the unit square fits.
    void place(int cell) {
        // Cells are 0.25 apart but quads are 0.125 wide, so neighbours never touch. Cell 10 is
        // column 2, row 1, and its lower left corner lies at (-0.5, -0.75).
        const auto column = static_cast<float>(cell % 8), row = static_cast<float>(cell / 8 % 8);
        driver.setTransform(
            World, core::matrix4().setScale({0.125f, 0.125f, 1}).setTranslation({column / 4 - 1, row / 4 - 1, 0}));
    }

    void drawQuad(int cell, const MaterialPtr& material) {
        place(cell);
        driver.setMaterial(material);
        driver.draw(*m_quad, CPrimitiveStream::unindexed(TriangleStrip, 2, 6));
    }

    MaterialPtr m_tinted = makeMaterial(Tinted);
    // The first two vertices lie far outside the unit square, so a draw that ignored the start of
    // its range, 2, would change the picture.
    boost::intrusive_ptr<CVertexStreams> m_quad =
        makePositions({{9, 9, 0}, {9, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
};

TEST_F(Batching, MakesOneDrawOfTenQuads) {
    const MaterialPtr twin = m_tinted->clone();
    EXPECT_EQ(countBatchedDraws([&] {
                  // The two materials alternate, so a single draw is possible only if they are
                  // compared by content and not by address.
                  for (int i = 0; i < 10; ++i) drawQuad(i, i % 3 != 0 ? m_tinted : twin);
              }),
              1u);
    EXPECT_EQ(driver.getPrimitiveCountDrawn(), 20u);
}

TEST_F(Batching, StartsAnotherBatchWhenSomethingChanges) {
    PassState additive;
    additive.BlendEnable = true;
    additive.BlendFactorDest = E_BLEND_FACTOR::One;
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"flush", [&] { driver.flush(); }},
        {"value", [&] { set(m_tinted, "Tint", Green); }},
        {"state", [&] { driver.setColorMask(false, true, true, true); }},
        {"pass", [&] { m_tinted->getMaterialRenderer()->setRenderState(0, 0, additive); }},
        {"camera",
         [&] {
             driver.setTransform(View, core::matrix4().setTranslation({0, 1, 0}));
         }},
        {"viewport",
         [&] {
             driver.getFramebuffer()->setViewport({0, 0, 32, 32});
         }},
    };
    for (const auto& [name, change] : changes) {
        const auto frame = [&, &change = change] {
            set(m_tinted, "Tint", SColor(100, 100, 0));
            // Some changes stay in the material or its renderer, so they are undone before the
            // first quad; otherwise the second run would start out changed.
            m_tinted->getMaterialRenderer()->setRenderState(0, 0, {});
            drawQuad(0, m_tinted);
            drawQuad(1, m_tinted);
            change();
            drawQuad(1, m_tinted);
            drawQuad(2, m_tinted);
            // The last two quads may still be waiting in a batch here, and restoring the state
            // must not alter how they come out.
            driver.setColorMask(true, true, true, true);
            driver.setTransform(View, {});
            driver.getFramebuffer()->setViewport({0, 0, 64, 48});
        };
        SCOPED_TRACE(name);
        EXPECT_EQ(countBatchedDraws(frame), 2u);
    }
}

TEST_F(Batching, GoesOnAfterAFlushOrAFullBufferWithNoMaterialSet) {
    const auto quad = CPrimitiveStream::indexed(Triangles, makeIndices({2, 3, 4, 4, 3, 5}), 6, 6);
    const auto frame = [&] {
        drawQuad(0, m_tinted);
        driver.flush();
        // The material set for the first quad has to stay in force throughout. The flushed quad is
        // one draw and these 500 make two, so the buffer fills up once; 500 / 8 = 62 keeps the
        // cells below 64.
        for (int i = 1; i <= 500; ++i) {
            place(i / 8);
            driver.draw(*m_quad, quad);
        }
    };
    EXPECT_EQ(countBatchedDraws(frame), 3u);
}

TEST_F(Batching, KeepsTheOrderAroundDrawsThatItCannotMerge) {
    const MaterialPtr other = m_tinted->clone();
    set(other, "Tint", Blue);
    const auto frame = [&] {
        drawQuad(9, m_tinted);
        driver.setMaterial(other);
        driver.draw(*m_quad, CPrimitiveStream::unindexed(Lines, 3, 5));
        drawQuad(10, other);
        driver.draw(*m_quad, CPrimitiveStream::unindexed(Quads, 0, 4));
    };
    // Neither the lines nor the Quads primitive joins a batch, and each forces out the quad that
    // waits before it: 1 + 1 + 1 + 1.
    EXPECT_EQ(countBatchedDraws(frame), 4u);

    driver.setOption(DriverOption::KeepPendingBatch, true);
    // With this option the lines no longer end the batch, so both quads share one draw. Everything
    // has the same tint, so the changed order does not show.
    EXPECT_EQ(countBatchedDraws([&] {
                  drawQuad(9, m_tinted);
                  driver.draw(*m_quad, CPrimitiveStream::unindexed(Lines, 3, 5));
                  drawQuad(10, m_tinted);
              }),
              2u);
}

TEST_F(Batching, DecodesQuantizedPositionsAndReadsProcessBuffers) {
    const std::int16_t stored[] = {-100, -100, 0, 100, -100, 0, -100, 100, 0};
    const auto quantized = CVertexStreams::allocate(VertexMask::Position);
    quantized->setStream((*quantized)[0],
                         {driver.createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::Static, sizeof stored, stored),
                          0, E_VERTEX_ATTRIBUTE_VALUE_TYPE::Short, 3, 6});
    // Scale comes before offset: -100 * 0.01 + 1 = 0 and 100 * 0.01 + 1 = 2, a triangle with legs
    // twice as long as the unit square's sides.
    quantized->setDecode(E_VERTEX_ATTRIBUTE::Position, {{0.01f, 0.01f, 1}, {1, 1, 0}});
    const auto processed = m_quad->clone();

    const auto frame = [&] {
        place(20);
        driver.setMaterial(m_tinted);
        driver.draw(*quantized, CPrimitiveStream::unindexed(Triangles, 0, 3));

        place(40);
        ASSERT_TRUE(mustFill(driver.getProcessBuffer(E_PROCESS_BUFFER_TYPE::Heap, 2, 6, VertexMask::Position,
                                                     *processed, nullptr, false)));
        processed->copyStreams(*m_quad, 2, 6, 2, VertexMask::Position);
        driver.draw(*processed, CPrimitiveStream::unindexed(TriangleStrip, 2, 6));
        // The buffer goes back right after the draw, so a pending batch cannot count on reading
        // its vertices from there later.
        driver.releaseProcessBuffer(E_PROCESS_BUFFER_TYPE::Heap, processed.get(), 2, VertexMask::Position, nullptr);
    };
    EXPECT_EQ(countBatchedDraws(frame), 1u);
    const Picture picture = device.context.readPixels();
    EXPECT_THAT(picture.at(33, 34), Shows(Red));
    EXPECT_THAT(picture.at(39, 30), Shows(Black));
    EXPECT_THAT(picture.at(1, 16), Shows(Red));
}

TEST_F(Batching, FillsInTheDiffuseColorAndAnUprightNormal) {
    const auto material = makeMaterial({{Colored, {}, R"(
        uniform vec4 DiffuseColor; attribute vec4 Position; attribute vec4 Color0; attribute vec3 Normal;
        void main() { gl_Position = Position; color = Color0 + vec4(Normal, DiffuseColor.a); })"}});
    set(material, "DiffuseColor", Red);
    driver.setOption(DriverOption::Batching, true);
    device.beginFrame();
    drawQuad(0, material);
    // The mesh has positions only. Color0 is filled from DiffuseColor, (1, 0, 0), and the normal
    // is (0, 1, 0), which add up to yellow. The shader applies no matrix, so the quad reaches its
    // cell only if the batch has transformed it already.
    EXPECT_THAT(device.endFrame().at(1, 46), Shows(SColor(255, 255, 0)));
}

TEST_F(Batching, DrawsAPendingBatchIntoTheTargetThatItWasMeantFor) {
    const auto target = driver.createRenderTarget(makeTargetTexture(64, 48));
    const auto frame = [&] {
        drawQuad(0, m_tinted);
        // The first quad must reach the screen before the target changes, and the second must
        // reach the target before the pop, hence two draws.
        driver.pushRenderTarget(target);
        drawQuad(1, m_tinted);
        driver.popRenderTarget();
    };
    EXPECT_EQ(countBatchedDraws(frame), 2u);
}

TEST_F(Batching, SurvivesTheRemovalOfItsBakersAndOfTheSourceMaterial) {
    EXPECT_EQ(countBatchedDraws([&] {
                  drawQuad(0, m_tinted->clone());
                  // The test holds no reference to the clone any more, yet the quad drawn with it
                  // must still appear.
                  driver.removeUnused();
                  drawQuad(1, m_tinted);
              }),
              2u);
}

}  // namespace
}  // namespace kelvor::video
