/*
 * Drives the renderer's vertex queue and a few drawing calls that feed it, then reads back what
 * was queued, how many draws were issued and which render state was set. The queue tests compare
 * the draw count before and after a step, so they notice both a missing flush and an extra one.
 * Work on the queue runs inside a frame: through the fixture's frame() callback, or between
 * beginFrame() and endFrame() where a test needs its own movie rectangle. The later tests check
 * the view matrix, pixel snapping and line width with small worked values.
 */
#include "RenderFixture.h"
#include "kelvor/video/material/CMaterial.h"
#include "qbswf/render/bitmap_info_ogl.h"

#include <gtest/gtest.h>

namespace {

using qbswf::BufferedRenderer;
using qbswf::Vertex;

class BatcherTest : public support::RenderFixture {
protected:
    BufferedRenderer& batcher() { return handler->get_batcher(); }

    // Vertex i gets x = base + i, so strip(10) has x from 10 to 13 and a vertex can be recognised
    // by its x alone.
    static std::vector<Vertex> strip(float base, int count = 4) {
        std::vector<Vertex> vertices(count);
        for (int i = 0; i < count; ++i) vertices[i] = {0, 0, 255, 255, 255, 255, base + i, 0, 0};
        return vertices;
    }
    // Follows the indices into the vertices, so the result is the order of drawing, repeats
    // included, and not the order of storage.
    std::vector<float> queuedX() {
        std::vector<float> xs;
        for (int i = 0; i < batcher().getQueuedIndexCount(); ++i)
            xs.push_back(batcher().getVertices()[batcher().getIndices()[i]].x);
        return xs;
    }
};

TEST_F(BatcherTest, JoinsStripsWithRepeatedVerticesIntoOneDraw) {
    frame([&] {
        const int draws = batcher().getDrawCount();
        const auto a = strip(0), b = strip(10);
        batcher().queueBuffer(a.data(), 4, kelvor::video::E_PRIMITIVE_TYPE::TriangleStrip);
        batcher().queueBuffer(b.data(), 4, kelvor::video::E_PRIMITIVE_TYPE::TriangleStrip);
        EXPECT_EQ(batcher().getQueuedVertexCount(), 11);
        // The last vertex of each strip is queued twice, and so is the first of a strip that
        // follows another: 4 + 1, then 1 + 4 + 1, makes 11. The repeats give triangles without
        // area, and 10, 11, 12 starts at an even position, which keeps the second strip's winding.
        EXPECT_EQ(queuedX(), (std::vector<float>{0, 1, 2, 3, 3, 10, 10, 11, 12, 13, 13}));
        EXPECT_EQ(batcher().getDrawCount(), draws);
        batcher().flush();
        EXPECT_EQ(batcher().getDrawCount(), draws + 1);
        // An empty queue must not count as a draw.
        batcher().flush();
        EXPECT_EQ(batcher().getDrawCount(), draws + 1);
    });
}

TEST_F(BatcherTest, FlushesOnlyWhenTheTextureChanges) {
    qbswf::smart_ptr<qbswf::bitmap_info> one = handler->create_bitmap_info_alpha(4, 4, nullptr);
    qbswf::smart_ptr<qbswf::bitmap_info> two = handler->create_bitmap_info_alpha(4, 4, nullptr);
    one->layout();
    two->layout();
    auto* first = static_cast<qbswf::bitmap_info_ogl*>(one.get_ptr())->get_texture();
    auto* second = static_cast<qbswf::bitmap_info_ogl*>(two.get_ptr())->get_texture();
    ASSERT_TRUE(first && second && first != second);
    frame([&] {
        const auto a = strip(0);
        batcher().setTexture(first);
        batcher().queueBuffer(a.data(), 4, kelvor::video::E_PRIMITIVE_TYPE::TriangleStrip);
        // Read after the first setTexture(), so a flush that call may cause is not counted.
        const int draws = batcher().getDrawCount();
        batcher().setTexture(first);
        EXPECT_EQ(batcher().getDrawCount(), draws);
        // The strip queued with the first texture has to be drawn before the texture changes.
        batcher().setTexture(second);
        EXPECT_EQ(batcher().getDrawCount(), draws + 1);
        batcher().queueBuffer(a.data(), 4, kelvor::video::E_PRIMITIVE_TYPE::TriangleStrip);
        batcher().flush();
        EXPECT_EQ(batcher().getDrawCount(), draws + 2);

        // An alpha texture shows the vertex colour under its coverage.
        kelvor::video::SColorf diffuse;
        const auto& normal = batcher().material(0);
        ASSERT_TRUE(normal.material->getParameterCvt(normal.diffuseParameter, 0, diffuse));
        EXPECT_EQ((std::vector<float>{diffuse.r, diffuse.g, diffuse.b, diffuse.a}), (std::vector<float>{1, 1, 1, 0}));
    });
}

TEST_F(BatcherTest, GrowsToALargeStripAfterFlushing) {
    frame([&] {
        const auto small = strip(0), large = strip(0, 2000);
        batcher().queueBuffer(small.data(), 4, kelvor::video::E_PRIMITIVE_TYPE::TriangleStrip);
        const int draws = batcher().getDrawCount();
        batcher().queueBuffer(large.data(), 2000, kelvor::video::E_PRIMITIVE_TYPE::TriangleStrip);
        EXPECT_EQ(batcher().getDrawCount(), draws + 1);
        // Room for the 2000 vertices and two repeats. The five small vertices were flushed first,
        // so no leading repeat is needed and 2001 are queued.
        EXPECT_EQ(batcher().getCapacity(), 2002);
        EXPECT_EQ(batcher().getQueuedVertexCount(), 2001);
    });
}

TEST_F(BatcherTest, MapsTheMovieRectangleOntoTheViewport) {
    device.beginFrame();
    handler->begin_display({}, 0, 0, kWidth, kHeight, 0, 12800, 0, 9600);
    const auto& view = handler->get_view_matrix();
    // x runs from 0 to 12800 and lands on -1 to 1: 12800 × 2 / 12800 - 1 = 1.
    EXPECT_FLOAT_EQ(view[0], 2.0f / 12800);
    EXPECT_FLOAT_EQ(view[5], 2.0f / 9600);
    EXPECT_FLOAT_EQ(view[10], -1);
    EXPECT_FLOAT_EQ(view[12], -1);
    EXPECT_FLOAT_EQ(view[13], -1);
    handler->end_display();
    handler->begin_display({}, 0, 0, kWidth, kHeight, 0, 12800, 9600, 0);
    // With the y range reversed, 0 lands on 1 and 9600 on -1, while the logical height stays
    // positive.
    EXPECT_FLOAT_EQ(handler->get_view_matrix()[5], -2.0f / 9600);
    EXPECT_FLOAT_EQ(handler->get_view_matrix()[13], 1);
    EXPECT_FLOAT_EQ(handler->get_logical_height(), 9600);
    handler->end_display();
    device.endFrame();
}

TEST_F(BatcherTest, SnapsBitmapCornersToWholePixels) {
    qbswf::smart_ptr<qbswf::bitmap_info> bitmap = handler->create_bitmap_info_alpha(4, 4, nullptr);
    frame([&] {
        for (bool snapping : {true, false}) {
            handler->snap_to_pixels = snapping;
            handler->draw_bitmap(qbswf::matrix::identity, bitmap.get_ptr(), {29.9f, 30.0f, 0, 40}, {0, 1, 0, 1},
                                 {255, 255, 255, 255});
            // Counted from the end, as the second pass may find the first bitmap still queued.
            // Snapping rounds to steps of 20: 29.9 / 20 = 1.495 gives 20, and 30 / 20 = 1.5 gives
            // 40.
            const Vertex* v = batcher().getVertices() + batcher().getQueuedVertexCount() - 4;
            EXPECT_EQ((std::vector<float>{v[0].x, v[1].x}),
                      snapping ? (std::vector<float>{20, 40}) : (std::vector<float>{29.9f, 30.0f}));
        }
    });
}

TEST_F(BatcherTest, DrawsLinesAsWideAsTheirScaledWidth) {
    frame([&] {
        const float line[] = {0, 0, 100, 100};
        // A width of 20 is one pixel at scale 1 and three at scale 3; a width of 0 still draws one
        // pixel wide.
        const struct { float scale, width, expected; } cases[] = {{1, 20, 1}, {3, 20, 3}, {1, 0, 1}};
        for (const auto& c : cases) {
            qbswf::matrix m;
            m.m00 = m.m11 = c.scale;
            handler->set_matrix(m);
            handler->line_style_color({255, 255, 255, 255});
            handler->line_style_width(c.width);
            handler->draw_line_strip(line, 2);
            const auto& normal = batcher().material(0);
            EXPECT_FLOAT_EQ(normal.renderer->getPass(normal.material->getTechnique(), 0).RenderState.LineWidth,
                            c.expected)
                << c.scale << " " << c.width;
        }
    });
}

}  // namespace
