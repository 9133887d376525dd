// Morph shapes: read from their tags, and drawn between their two ends.

#include "qbswf/shape/morph2_character_def.h"
#include "qbswf/shape/tesselate.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/timeline/root.h"
#include "tools/swf/Shapes.h"

#include <gtest/gtest.h>

namespace {

namespace ts = qbswf::tesselate;
using swf::ShapeRecord;

// Adds up the filled area for each style. A trapezoid counts as the mean of its widths at y0 and
// y1 times its height: widths of 1000 and 1000 over a height of 1000 give 1,000,000. Line strips
// are ignored, so strokes do not disturb the sum.
struct AreaAccepter : ts::trapezoid_accepter {
    void accept_trapezoid(int style, const ts::trapezoid& s) override {
        area[style] += 0.5 * ((s.rx0 - s.lx0) + (s.rx1 - s.lx1)) * (s.y1 - s.y0);
    }
    void accept_line_strip(int, const qbswf::point*, int) override {}
    // A style seen for the first time starts at 0, so asking for one that was never drawn gives 0
    // and fails the comparison.
    std::map<int, double> area;
};

class MorphTest : public support::FlashFixture {
protected:
    // Loads a movie whose only character is this morph, with id 1. Null means that a cast failed;
    // callers assert before using the pointer.
    qbswf::morph2_character_def* loadMorph(const swf::MorphShape& morph) {
        load({swf::defineMorphShape(1, morph)});
        auto* movie = qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
        return movie ? dynamic_cast<qbswf::morph2_character_def*>(movie->get_character_def(1)) : nullptr;
    }

    /// A square from 0 to `size`, its left side taken as the first path and the other three as the second.
    static std::vector<ShapeRecord> square(int size, bool styled) {
        // Each move begins a path, so there are two paths of two edges: (0, 0) to (0, size) to
        // (size, size), then on to (size, 0) and back to (0, 0).
        std::vector<ShapeRecord> records{ShapeRecord::moveTo(0, 0)};
        // Only the start shape carries style numbers. The end supplies just geometry, in the same
        // order of edges, so that the two can be paired.
        if (styled) records.push_back(ShapeRecord::styles(1, 0, 1));
        records.push_back(ShapeRecord::lineTo(0, size));
        records.push_back(ShapeRecord::lineTo(size, size));
        records.push_back(ShapeRecord::moveTo(size, size));
        records.push_back(ShapeRecord::lineTo(size, 0));
        records.push_back(ShapeRecord::lineTo(0, 0));
        return records;
    }
};

TEST_F(MorphTest, HasTheAreaOfItsRatio) {
    swf::MorphShape morph{.startBound = {0, 1000, 0, 1000},
                          .endBound = {0, 2000, 0, 2000},
                          .fills = {{{255, 0, 0, 255}, {0, 0, 255, 255}}},
                          .lines = {{.startWidth = 20, .endWidth = 21}},
                          .startRecords = square(1000, true),
                          .endRecords = square(2000, false)};
    qbswf::morph2_character_def* shape = loadMorph(morph);
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->get_paths().size(), 2);
    for (const auto& [ratio, side] : {std::pair{0.0f, 1000.0}, {0.5f, 1500.0}, {1.0f, 2000.0}}) {
        // Sets the shape's current geometry, from which both the tessellation and the bound below
        // are taken, so it has to come first. The side is 1000 + 1000 * ratio, which is 1500 at
        // 0.5.
        shape->set_ratio(ratio);
        AreaAccepter out;
        qbswf::tesselate::tessellator work;
        shape->tesselate(work, 1, &out);
        // The fill is on the first style's side of the start, which the morph gives as the second.
        EXPECT_NEAR(out.area[0], side * side, 1e-3 * side * side) << ratio;
        qbswf::rect bound;
        shape->get_bound(&bound);
        EXPECT_FLOAT_EQ(bound.x_max, static_cast<float>(side));
    }
    shape->set_ratio(0.5f);
    // Halfway between 20 and 21 is 20.5, which rounds up to 21. The colours do likewise: red going
    // from 255 to 0 and blue from 0 to 255 both pass 127.5 and give 128.
    EXPECT_EQ(shape->get_line_styles()[0].width, 21);
    const qbswf::rgba mixed = shape->get_fill_styles()[0].color;
    EXPECT_EQ((std::vector<int>{mixed.r, mixed.b}), (std::vector<int>{128, 128}));
    // The start records put style 1 on the first side and 0 on the second; the paths read from the
    // morph hold them the other way round.
    EXPECT_EQ(shape->get_paths()[0].fill1, 1);
    EXPECT_EQ(shape->get_paths()[0].fill0, 0);
}

TEST_F(MorphTest, PairsEdgesInOrderWhateverThePaths) {
    // The start has paths of 2 and 3 edges; the end one path of 5.
    std::vector<ShapeRecord> start{ShapeRecord::moveTo(0, 0),     ShapeRecord::styles(1, 0),
                                   ShapeRecord::lineTo(0, 100),   ShapeRecord::lineTo(100, 100),
                                   ShapeRecord::moveTo(100, 100), ShapeRecord::lineTo(100, 0),
                                   ShapeRecord::lineTo(50, 0),    ShapeRecord::lineTo(0, 0)};
    std::vector<ShapeRecord> end{ShapeRecord::moveTo(0, 0),     ShapeRecord::lineTo(0, 300),
                                 ShapeRecord::lineTo(300, 300), ShapeRecord::lineTo(300, 0),
                                 ShapeRecord::lineTo(150, 0),   ShapeRecord::lineTo(0, 0)};
    qbswf::morph2_character_def* shape = loadMorph({.startBound = {0, 100, 0, 100},
                                                    .endBound = {0, 300, 0, 300},
                                                    .fills = {{{}, {}}},
                                                    .startRecords = start,
                                                    .endRecords = end});
    ASSERT_TRUE(shape);
    // At ratio 1 the coordinates are purely the end shape's, so the values below show which end
    // edge was paired with which start edge.
    shape->set_ratio(1);
    ASSERT_EQ(shape->get_paths().size(), 2);
    // The first start path uses up end edges 0 and 1, so the second path begins with end edge 2,
    // the one running to (300, 0). The paths stay divided as in the start shape.
    const qbswf::edge& third = shape->get_paths()[1].edges[0];
    EXPECT_EQ(third.anchor_x, 300);
    EXPECT_EQ(third.anchor_y, 0);
    EXPECT_EQ(shape->get_paths()[1].start_x, 0);  // end path 0's start
}

TEST_F(MorphTest, ALineWithAFillIsOpaqueWhite) {
    qbswf::morph2_character_def* shape =
        loadMorph({.version2 = true,
                   .startBound = {0, 1000, 0, 1000},
                   .endBound = {0, 1000, 0, 1000},
                   .fills = {{{1, 2, 3, 255}, {1, 2, 3, 255}}},
                   .lines = {{.startWidth = 40, .endWidth = 80, .startColor = {9, 9, 9, 9}, .filled = true}},
                   .startRecords = square(1000, true),
                   .endRecords = square(1000, false)});
    ASSERT_TRUE(shape);
    // A quarter of the way from 40 to 80 is 50. The width still morphs for a line with a fill,
    // while the start colour of 9s given above must not show through.
    shape->set_ratio(0.25f);
    const qbswf::line_style& line = shape->get_line_styles()[0];
    EXPECT_EQ(line.width, 50);
    EXPECT_EQ((std::vector<int>{line.color.r, line.color.g, line.color.b, line.color.a}),
              (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(shape->get_fill_styles()[0].color.b, 3);
}

TEST_F(MorphTest, PlacementsAtFixedRatiosAreEachTessellatedOnce) {
    // Two placements at two ratios, drawn frame after frame: before, each display of the other ratio made the mesh
    // again. A ratio set by hand between displays leaves the placements' meshes as they are.
    support::RecordingRenderer renderer{&context};
    const swf::MorphShape morph{.startBound = {0, 1000, 0, 1000},
                                .endBound = {0, 2000, 0, 2000},
                                .fills = {{{255, 0, 0, 255}, {0, 0, 255, 255}}},
                                .startRecords = square(1000, true),
                                .endRecords = square(2000, false)};
    // The ratios are out of 65535, so 16384 is about 0.25 and 49152 about 0.75.
    load({swf::defineMorphShape(1, morph), swf::place({.depth = 1, .id = 1, .ratio = 16384}),
          swf::place({.depth = 2, .id = 1, .ratio = 49152}), swf::showFrame()});
    auto* movie = qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
    auto* shape = dynamic_cast<qbswf::morph2_character_def*>(movie->get_character_def(1));
    ASSERT_TRUE(shape);
    for (int frame = 0; frame < 10; ++frame) root->display();
    // Ten frames with two placements make twenty displays, yet only one mesh for each ratio.
    EXPECT_EQ(shape->get_meshes_made(), 2);
    // The shape data holds the ratio drawn last, for hit tests and bounds.
    qbswf::rect bound;
    shape->get_bound(&bound);
    // Depth 2 is drawn last, so its ratio remains: 1000 + 1000 * 49152 / 65535 is about 1750.01,
    // hence the tolerance.
    EXPECT_NEAR(bound.x_max, 1750, 0.1);
    shape->set_ratio(0.5f);
    shape->get_bound(&bound);
    EXPECT_FLOAT_EQ(bound.x_max, 1500);
    // The hand-set ratio has changed the shape's data to a side of 1500. Displaying again must
    // find both placements' meshes still usable, so the count stays at 2.
    root->display();
    EXPECT_EQ(shape->get_meshes_made(), 2);
}

}  // namespace
