/*
 * Checks shapes from reading to drawing: the styles and paths taken from tags, hit tests, the
 * reuse of meshes across scales, gradient textures, and shapes drawn by calls on a canvas. Most
 * cases build a small shape, load it as a movie's character 1 and inspect the definition. A
 * recording renderer held by the fixture notes colours, strips and images, and its counts run on
 * through a whole test. The last case compares the hit test with a plain search through every
 * path, before and after the drawing changes.
 */
#include "qbswf/base/image.h"
#include "qbswf/shape/canvas.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/swf/movie_definition.h"
#include "tools/swf/BitWriter.h"
#include "tools/swf/Shapes.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

using qbswf::shape_character_def;

/// Notes what the shapes ask of the renderer, and keeps the gradient textures' pixels.
struct ShapeRecorder : support::RecordingRenderer {
    using RecordingRenderer::RecordingRenderer;

    // Counts calls since the test began and is not reset between displays, so expected values are
    // running totals.
    int strips = 0;
    int lines = 0;
    std::vector<qbswf::rgba> colors;
    std::vector<std::vector<uint8_t>> images;

    // Copies row by row through scanline, so any padding between rows is left out and a pixel is
    // always at (y * width + x) * 4. The images list gets a copy of its own, which tests can read
    // without the bitmap.
    bitmap_info* create_bitmap_info_rgba(const qbswf::image_rgba* image) override {
        auto* bitmap = new Bitmap(image->width(), image->height());
        for (int y = 0; y < image->height(); ++y) {
            const uint8_t* row = qbswf::scanline(image, y);
            bitmap->pixels.insert(bitmap->pixels.end(), row, row + image->width() * 4);
        }
        images.push_back(bitmap->pixels);
        return bitmap;
    }
    void fill_style_color(int, const qbswf::rgba& color) override { colors.push_back(color); }
    void draw_mesh_strip(const void*, int) override { ++strips; }
    void draw_line_strip(const void*, int) override { ++lines; }
};

class ShapeTest : public support::FlashFixture {
protected:
    // Loads the shape as character 1 and finds it again through the movie definition. A failed
    // cast gives null, so callers assert on the result.
    shape_character_def* loadShape(const swf::Shape& shape) {
        load({swf::defineShape(1, shape)});
        auto* movie = qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
        return movie ? dynamic_cast<shape_character_def*>(movie->get_character_def(1)) : nullptr;
    }

    static swf::Shape square(int size = 100) {
        return {.bound = {0, size, 0, size},
                .fills = {{.color = {255, 0, 0, 255}}},
                .records = swf::polygon({{0, 0}, {size, 0}, {size, size}, {0, size}})};
    }

    // Built after the fixture base, whose context it takes, and destroyed before it.
    ShapeRecorder renderer{&context};
};

TEST_F(ShapeTest, HitsTheInsideAndTheLeftEdgeOfASquare) {
    shape_character_def* shape = loadShape(square());
    ASSERT_TRUE(shape);
    const struct {
        float x, y;
        bool hit;
    } cases[] = {{50, 50, true}, {0, 50, true}, {100, 50, false}, {150, 50, false}};
    for (const auto& c : cases) EXPECT_EQ(shape->point_test_local(c.x, c.y), c.hit) << c.x;
}

TEST_F(ShapeTest, HitsInsideACurveByItsCrossings) {
    swf::Shape disc = square(2000);
    disc.records = {swf::ShapeRecord::moveTo(1000, 0),
                    swf::ShapeRecord::styles(0, 1),
                    swf::ShapeRecord::curveTo(2000, 0, 2000, 1000),
                    swf::ShapeRecord::curveTo(2000, 2000, 1000, 2000),
                    swf::ShapeRecord::curveTo(0, 2000, 0, 1000),
                    swf::ShapeRecord::curveTo(0, 0, 1000, 0)};
    shape_character_def* shape = loadShape(disc);
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->point_test_local(1000, 1000));
    // The point also lies beyond the straight chord from (2000, 1000) to (1000, 2000), where x + y
    // = 3000, so a test that ignored the curve would miss it. The next point, (1800, 1800), is
    // outside the arc but still within the bounds, so the bounds alone cannot decide either.
    EXPECT_TRUE(shape->point_test_local(1700, 1700));  // inside: the arc passes 1750, 1750
    EXPECT_FALSE(shape->point_test_local(1800, 1800));
    EXPECT_FALSE(shape->point_test_local(100, 100));
}

TEST_F(ShapeTest, ReusesAMeshWhileTheScaleStaysWithinReach) {
    shape_character_def* shape = loadShape(square());
    ASSERT_TRUE(shape);
    const qbswf::cxform none;
    auto displayAt = [&](float scale) {
        qbswf::matrix m;
        m.m00 = m.m11 = scale;
        shape->display(&renderer, m, none, 1, shape->get_fill_styles(), shape->get_line_styles());
    };
    // The tolerance is 15 divided by the scale: 15 at scale 1 and 60 at 0.25.
    displayAt(1);
    ASSERT_EQ(shape->get_cached_meshes().size(), 1);
    EXPECT_FLOAT_EQ(shape->get_cached_meshes()[0]->get_error_tolerance(), 15);
    // An exact fit for 1.2 would be 12.5, but the mesh made at 15 is near enough and is used
    // again.
    displayAt(1.2f);
    EXPECT_EQ(shape->get_cached_meshes().size(), 1);
    displayAt(0.25f);
    ASSERT_EQ(shape->get_cached_meshes().size(), 2);
    // The new, coarser mesh stands first, so the cache runs from large tolerance to small and not
    // in the order of making.
    EXPECT_FLOAT_EQ(shape->get_cached_meshes()[0]->get_error_tolerance(), 60);
    // One strip for each of the three displays so far; the reused mesh is drawn as well.
    EXPECT_EQ(renderer.strips, 3);
    EXPECT_EQ(renderer.colors[0], (qbswf::rgba{255, 0, 0, 255}));

    // Scale 0 would make the tolerance infinite. Nothing is drawn and no mesh is made.
    displayAt(0);
    EXPECT_EQ(shape->get_cached_meshes().size(), 2);
    EXPECT_EQ(renderer.strips, 3);
}

TEST_F(ShapeTest, NumbersNewStylesAfterTheEarlierOnes) {
    swf::Shape shape = square();
    // The records after this one count their styles from 1 again. The reader adds the number of
    // earlier styles, here one, so the second square's style 1 becomes 2 in the joined list.
    shape.records.push_back({.kind = swf::ShapeRecord::NewStyles, .newFills = {{.color = {0, 255, 0, 255}}}});
    for (const auto& record : swf::polygon({{200, 0}, {300, 0}, {300, 100}, {200, 100}})) {
        shape.records.push_back(record);
    }
    shape_character_def* read = loadShape(shape);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->get_fill_styles().size(), 2);
    const auto& paths = read->get_paths();
    // The change of styles takes a path of its own, marked new_shape, between the two squares.
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ((std::vector<int>{paths[0].fill1, paths[1].new_shape, paths[2].fill1}), (std::vector<int>{1, 1, 2}));

    qbswf::matrix m;
    read->display(&renderer, m, qbswf::cxform(), 1, read->get_fill_styles(), read->get_line_styles());
    EXPECT_EQ(renderer.colors, (std::vector<qbswf::rgba>{{255, 0, 0, 255}, {0, 255, 0, 255}}));
}

TEST_F(ShapeTest, ReadsDefineShape4AndAllVersionsAlike) {
    // The colours are all opaque because the first two versions store no alpha, so the same
    // expectations hold for all four.
    for (int version : {1, 2, 3, 4}) {
        swf::Shape shape = square();
        shape.version = version;
        shape.lines = {{.width = 40, .color = {0, 0, 255, 255}}};
        shape.records = swf::polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
        shape_character_def* read = loadShape(shape);
        ASSERT_TRUE(read) << version;
        ASSERT_EQ(read->get_line_styles().size(), 1) << version;
        EXPECT_EQ(read->get_line_styles()[0].width, 40) << version;
        EXPECT_EQ(read->get_line_styles()[0].color, (qbswf::rgba{0, 0, 255, 255})) << version;
        EXPECT_EQ(read->get_fill_styles()[0].color, (qbswf::rgba{255, 0, 0, 255})) << version;
        EXPECT_EQ(read->get_paths().size(), 1) << version;
    }
}

TEST_F(ShapeTest, ALineStyleWithAFillTakesTheFillsColour) {
    // A DefineShape4 laid out by hand, since the writer makes no line with a fill.
    swf::BitWriter body;
    // Character id 1, the shape's bounds, the edges' bounds and a byte of flags, in the order in
    // which DefineShape4 stores them.
    body.u16(1).rect({0, 2000, 0, 2000}).rect({0, 2000, 0, 2000}).u8(0);
    body.u8(0).u8(1).u16(40);  // no fill styles; one line style, two pixels wide
    // Start cap, join, has fill, no horizontal scale, no vertical scale, pixel hinting, reserved, no close, end cap.
    body.bits(2, 0).bits(2, 0).flag(true).flag(false).flag(false).flag(false).bits(5, 0).flag(false).bits(2, 0);
    body.u8(0x00).rgba({0, 128, 255, 255});  // the line's fill: solid
    // These widths govern the records that follow: a style change holds no fill index at all and a
    // line index of a single bit. Changing this byte means changing the bits written below.
    body.u8(0x01);                           // no fill index bits, one line index bit
    // Line style 1 and a move to the origin, an edge 100 twips right, the end.
    body.bits(1, 0).flag(false).flag(true).flag(false).flag(false).flag(true).bits(5, 1).bits(1, 0).bits(1, 0).bits(1,
                                                                                                                    1);
    // An edge stores its bit count less 2, so 6 means 8 bits for each delta. Signed 8 bits reach
    // 127, which leaves room for 100.
    body.bits(1, 1).bits(1, 1).bits(4, 6).flag(true).bits(8, 100).bits(8, 0);
    // Six zero bits are the end record; the align then fills up the last byte.
    body.bits(6, 0).align();
    load({swf::Tag{83, body.bytes()}});
    auto* movie = qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
    auto* read = movie ? dynamic_cast<shape_character_def*>(movie->get_character_def(1)) : nullptr;
    ASSERT_TRUE(read);
    ASSERT_EQ(read->get_line_styles().size(), 1);
    EXPECT_TRUE(read->get_line_styles()[0].has_fill);
    EXPECT_EQ(read->get_line_styles()[0].color, (qbswf::rgba{0, 128, 255, 255}));
    ASSERT_EQ(read->get_paths().size(), 1);
    EXPECT_EQ(read->get_paths()[0].line, 1);
}

TEST_F(ShapeTest, StopsReadingRecordsAtTheEndOfTheTag) {
    swf::Tag tag = swf::defineShape(1, square());
    // Cut off the end record and half of the last edge: the reader keeps what it could read whole.
    tag.body.resize(tag.body.size() - 2);
    load({tag});
    auto* movie = qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
    auto* shape = dynamic_cast<shape_character_def*>(movie->get_character_def(1));
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->get_paths().size(), 1);
    // The cut falls on a byte and not on a record, so the test allows a range. At least two edges
    // must survive, and none may be invented beyond the square's four.
    EXPECT_LE(shape->get_paths()[0].edges.size(), 4);
    EXPECT_GE(shape->get_paths()[0].edges.size(), 2);
}

TEST_F(ShapeTest, MakesGradientTexturesFromTheirStops) {
    swf::Shape shape = square();
    shape.fills = {{.type = swf::FillStyle::Linear, .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}},
                   {.type = swf::FillStyle::Radial, .stops = {{64, {0, 255, 0, 255}}, {255, {0, 0, 0, 0}}}}};
    // Nothing is displayed here: the textures are made during loading, one for each gradient and
    // in the order of the fills.
    ASSERT_TRUE(loadShape(shape));
    ASSERT_EQ(renderer.images.size(), 2u);
    const auto& linear = renderer.images[0];
    ASSERT_EQ(linear.size(), 256u * 4);
    EXPECT_EQ((std::vector<int>{linear[0], linear[2]}), (std::vector<int>{255, 0}));
    EXPECT_EQ((std::vector<int>{linear[255 * 4], linear[255 * 4 + 2]}), (std::vector<int>{0, 255}));
    // The linear texture has one texel for each ratio from 0 to 255. Texel 128 is 128 / 255, about
    // 0.502, of the way, so red is about 127 and blue about 128.
    const float t = 128.0f / 255;
    EXPECT_NEAR(linear[128 * 4], 255 * (1 - t), 1);
    EXPECT_NEAR(linear[128 * 4 + 2], 255 * t, 1);

    const auto& radial = renderer.images[1];
    ASSERT_EQ(radial.size(), 64u * 64 * 4);
    auto texel = [&](int x, int y) { return &radial[(y * 64 + x) * 4]; };
    // Near the centre the ratio (5) lies below the first stop; the corners sample 255.
    EXPECT_EQ(texel(31, 31)[1], 255);
    // A corner lies outside the gradient's circle and so takes the last stop, which is fully
    // transparent.
    EXPECT_EQ(texel(0, 0)[3], 0);
}

TEST_F(ShapeTest, LineStyleCountOf255IsWideEvenInDefineShape) {
    swf::Shape shape = square();
    shape.version = 1;
    // 300 does not fit in one byte, so the count is written as 255 followed by a wider number.
    // Taking the 255 as the count itself would give the wrong number of styles and misread what
    // follows.
    shape.lines.assign(300, {.width = 20});
    shape_character_def* read = loadShape(shape);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->get_line_styles().size(), 300);
}

}  // namespace

namespace {

using qbswf::canvas;

TEST_F(ShapeTest, CanvasOpensPathsAtThePenAndClosesFills) {
    canvas drawing(player.get_ptr());
    // There has been no move_to, so the path opens at the pen's initial place, (0, 0).
    drawing.line_to(100, 0);
    ASSERT_EQ(drawing.get_paths().size(), 1);
    EXPECT_EQ((std::vector<float>{drawing.get_paths()[0].start_x, drawing.get_paths()[0].start_y}),
              (std::vector<float>{0, 0}));

    // The pen is already at (100, 0), so this move opens no second path.
    drawing.move_to(100, 0);
    EXPECT_EQ(drawing.get_paths().size(), 1);

    drawing.begin_fill({255, 0, 0, 255});
    drawing.line_to(200, 0);
    drawing.line_to(200, 100);
    drawing.line_to(100, 100);
    // Three lines were drawn from (100, 0); ending the fill adds the fourth edge back to that
    // start.
    drawing.end_fill();
    const qbswf::path& filled = drawing.get_paths().back();
    ASSERT_EQ(filled.edges.size(), 4);
    EXPECT_EQ((std::vector<float>{filled.edges[3].anchor_x, filled.edges[3].anchor_y}), (std::vector<float>{100, 0}));
    EXPECT_EQ(filled.fill0, 1);

    // Closing leaves the pen where the last line ended; a path that comes back there gets no extra edge.
    EXPECT_EQ((std::vector<float>{drawing.get_pen_x(), drawing.get_pen_y()}), (std::vector<float>{100, 100}));
    drawing.begin_fill({0, 255, 0, 255});
    drawing.line_to(300, 200);
    drawing.line_to(100, 100);
    drawing.end_fill();
    // The two lines go out to (300, 200) and back to the path's start at (100, 100), so the fill
    // is already closed and gets no third edge.
    EXPECT_EQ(drawing.get_paths().back().edges.size(), 2);

    EXPECT_TRUE(drawing.point_test_local(150, 50));
    qbswf::matrix m;
    drawing.display(&renderer, m, qbswf::cxform(), 1, drawing.get_fill_styles(), drawing.get_line_styles());
    EXPECT_EQ(renderer.colors.front(), (qbswf::rgba{255, 0, 0, 255}));
    // The second fill runs out and back along one line and covers no area, so only a minimum is
    // asked for.
    EXPECT_GE(renderer.strips, 1);
}

}  // namespace

namespace {

/// Whether the point lies in the shape's bounds and any path covers it, each tested edge by edge.
bool coveredEdgeByEdge(const shape_character_def& shape, float x, float y) {
    if (!shape.get_bound_value().point_test(x, y)) return false;
    for (const qbswf::path& each : shape.get_paths()) {
        if (each.point_test(x, y)) return true;
    }
    return false;
}

TEST_F(ShapeTest, HitsAShapeOfManyEdgesAsEachEdgeTestedInTurnWouldAndFollowsItsChanges) {
    load({});
    // A star whose edges cross, a curved fill inside another, and a path with no fill: bands of every height.
    const qbswf::smart_ptr<qbswf::canvas> drawn = new qbswf::canvas(player.get_ptr());
    drawn->begin_fill({255, 0, 0, 255});
    constexpr int kPoints = 301;
    // 150 and 301 have no common factor, so stepping by 150 visits all 301 points, each nearly
    // half a turn from the last. The final i wraps to 0 and gives exactly the first point again.
    // The path itself opens at the pen, (0, 0), so its first line to (3800, 2000) is retraced when
    // the fill closes.
    for (int i = 0; i <= kPoints; ++i) {
        const float angle = static_cast<float>(i % kPoints) * 150 * 6.2831853f / kPoints;
        drawn->line_to(2000 + 1800 * std::cos(angle), 2000 + 1800 * std::sin(angle));
    }
    drawn->end_fill();
    drawn->begin_fill({0, 255, 0, 255});
    drawn->move_to(1000, 1000);
    // The control points alternate between y = 500 and y = 1500, so the curves bulge in turn to y
    // = 750 and y = 1250 about the line y = 1000, ending at (3000, 1000).
    for (int i = 0; i < 40; ++i) {
        drawn->curve_to(1000 + 50 * static_cast<float>(i), 500.0f + 1000 * (i % 2), 1050 + 50 * static_cast<float>(i),
                        1000);
    }
    drawn->line_to(1000, 1000);
    drawn->end_fill();
    // This path is drawn after end_fill and has no fill, so it must add no hits, though it widens
    // the bounds to the corners.
    drawn->move_to(0, 0);
    drawn->line_to(4000, 4000);
    const auto expectAgreement = [&](const char* step) {
        int hits = 0;
        // The grid goes 100 past the drawing on each side, so points outside the bounds are
        // compared too, about 11,700 in all.
        for (float y = -100; y <= 4100; y += 37) {
            for (float x = -100; x <= 4100; x += 41) {
                const bool covered = coveredEdgeByEdge(*drawn, x, y);
                hits += covered;
                // A failed assertion returns from this lambda only, and the test goes on after the
                // call. The lambda must return void for the macro to compile.
                ASSERT_EQ(drawn->point_test_local(x, y), covered) << step << " at " << x << ", " << y;
            }
        }
        // Guards against empty agreement: two tests that both always answered false would
        // otherwise pass.
        EXPECT_GT(hits, 100) << step;
    };
    // Must run before the next fill is added. It makes the hit test build its index, so that the
    // later checks show whether the index follows a change.
    expectAgreement("at first");
    // A new fill over the corner, after the first tests made their index.
    drawn->begin_fill({0, 0, 255, 255});
    drawn->move_to(3000, 3000);
    drawn->line_to(4000, 3000);
    drawn->line_to(4000, 4000);
    drawn->line_to(3000, 3000);
    drawn->end_fill();
    // At y = 3200 the new triangle spans x from 3200 to 4000. The point is about 2247 from the
    // star's centre, beyond its radius of 1800, so only the new fill can account for a hit.
    EXPECT_TRUE(drawn->point_test_local(3900, 3200));
    expectAgreement("after a fill was added");
}

}  // namespace
