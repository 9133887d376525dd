// The GLU fill path: contours of each style, filled by the odd rule into indexed triangles.

#include "qbswf/render/triangle_intersector.h"
#include "qbswf/shape/execute_tesselate.h"
#include "qbswf/shape/mesh.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/swf/movie_definition.h"
#include "tools/swf/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using swf::ShapeRecord;

// Sums the triangles' areas from half the cross product of two sides. The absolute value makes the
// winding irrelevant, and also means that overlapping triangles add up instead of cancelling.
// Coordinates are interleaved, so index i stands for the pair at 2i and 2i + 1.
double listArea(const qbswf::mesh& m) {
    double total = 0;
    const auto at = [&](int i) { return std::pair{m.triangle_coords[2 * i], m.triangle_coords[2 * i + 1]}; };
    for (int k = 0; k + 2 < m.triangle_indices.size(); k += 3) {
        const auto [ax, ay] = at(m.triangle_indices[k]);
        const auto [bx, by] = at(m.triangle_indices[k + 1]);
        const auto [cx, cy] = at(m.triangle_indices[k + 2]);
        total += std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2;
    }
    return total;
}

class GluFillTest : public support::FlashFixture {
protected:
    // Loads a movie holding just this shape as character 1. The result is null if either cast
    // fails, so callers assert on it before use.
    const qbswf::shape_character_def* loadShape(const swf::Shape& shape) {
        load({swf::defineShape(1, shape)});
        auto* movie = qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
        return movie ? dynamic_cast<qbswf::shape_character_def*>(movie->get_character_def(1)) : nullptr;
    }
};

TEST_F(GluFillTest, KeepsTheAreaOfConcaveAndHoledShapes) {
    swf::Shape shape{.bound = {0, 3000, 0, 3000}, .fills = {{.color = {255, 0, 0, 255}}}, .lines = {{.width = 20}}};
    // A square with a square hole, both filled from the right, and stroked; the outline is drawn in two halves.
    shape.records = {ShapeRecord::moveTo(0, 0),       ShapeRecord::styles(0, 1, 1),    ShapeRecord::lineTo(3000, 0),
                     ShapeRecord::lineTo(3000, 3000), ShapeRecord::moveTo(3000, 3000), ShapeRecord::lineTo(0, 3000),
                     ShapeRecord::lineTo(0, 0),       ShapeRecord::moveTo(1000, 1000), ShapeRecord::lineTo(1000, 2000),
                     ShapeRecord::lineTo(2000, 2000), ShapeRecord::lineTo(2000, 1000), ShapeRecord::lineTo(1000, 1000)};
    // The styles set after the first move stay in force across the later moves. The outline runs
    // right and then down, with its inside on the right; the hole runs down and then right, which
    // puts the ring, not the hole, on its right.
    const qbswf::shape_character_def* square = loadShape(shape);
    ASSERT_TRUE(square);
    qbswf::mesh_set meshes;
    qbswf::execute_tesselate(&meshes, square, 1);
    // All the records use one set of styles, so there is one layer, and its mesh 0 belongs to the
    // only fill.
    ASSERT_EQ(meshes.get_layers().size(), 1);
    const auto& layer = meshes.get_layers()[0];
    ASSERT_TRUE(layer.meshes.size() > 0 && layer.meshes[0]);
    // 9,000,000 less the hole's 1,000,000 leaves 8,000,000. A filled hole would give 9,000,000.
    EXPECT_NEAR(listArea(*layer.meshes[0]), 3000.0 * 3000 - 1000.0 * 1000, 1);
    // A strip for each path that has the line style.
    EXPECT_EQ(layer.line_strips.size(), 3);

    swf::Shape star{.bound = {-2000, 2000, -2000, 2000}, .fills = {{.color = {0, 0, 255, 255}}}};
    star.records = swf::polygon(
        {{0, -2000}, {600, -600}, {2000, 0}, {600, 600}, {0, 2000}, {-600, 600}, {-2000, 0}, {-600, -600}});
    const qbswf::shape_character_def* concave = loadShape(star);
    qbswf::mesh_set star_meshes;
    qbswf::execute_tesselate(&star_meshes, concave, 1);
    // Eight triangles from the centre, each of half 2000 × 600.
    const double expected = 8 * 0.5 * 2000 * 600;
    // Each triangle, such as centre, (0, -2000), (600, -600), has area 600,000, so the star has
    // 4,800,000. Filling across the inward corners would give more.
    EXPECT_NEAR(listArea(*star_meshes.get_layers()[0].meshes[0]), expected, 1);
}

TEST(TesselatorAccepter, TwoPolygonsOpenAtOnceKeepEachTheirOwnPoints) {
    // GLU hands each vertex's record back only as the polygon ends, so the second polygon's start must not reuse the
    // records of the first, which is still open.
    qbswf::tesselator_accepter first(false, false, false);
    qbswf::tesselator_accepter second(false, false, false);
    // Leaves the polygon open on purpose: the contour is ended, but only end_shape further down
    // finishes the polygon and hands out its triangles.
    const auto openSquare = [](qbswf::tesselator_accepter& accepter, float left, float size) {
        accepter.init();
        accepter.begin_polygon();
        accepter.begin_contour();
        for (const qbswf::point p : {qbswf::point{left, 0}, qbswf::point{left + size, 0},
                                     qbswf::point{left + size, size}, qbswf::point{left, size}})
            accepter.add_point(p);
        accepter.end_contour();
    };
    openSquare(first, 0, 10);
    // The second square has to be started before the first is ended, or the two would never be
    // open together and the test would prove nothing.
    openSquare(second, 100, 4);

    const struct {
        qbswf::tesselator_accepter* accepter;
        float left, size;
    } squares[] = {{&first, 0, 10}, {&second, 100, 4}};
    for (const auto& [accepter, left, size] : squares) {
        qbswf::array<qbswf::point> points;
        qbswf::array<std::uint16_t> indices;
        accepter->end_shape(&points, &indices);
        qbswf::mesh m;
        for (int i = 0; i < points.size(); ++i) {
            m.triangle_coords.push_back(points[i].x);
            m.triangle_coords.push_back(points[i].y);
            // The squares span x from 0 to 10 and from 100 to 104. The ranges are disjoint, so a
            // point taken from the other polygon falls outside.
            EXPECT_GE(points[i].x, left);
            EXPECT_LE(points[i].x, left + size);
        }
        m.triangle_indices = indices;
        // The areas, 100 and 16, come from small whole coordinates that floating point holds
        // exactly, so no tolerance is needed.
        EXPECT_DOUBLE_EQ(listArea(m), static_cast<double>(size) * size) << left;
    }
}

TEST(FinalShape, MergesAChainAtWhicheverEndItShares) {
    using Chain = std::vector<std::pair<float, float>>;
    const auto chain = [](const Chain& points) {
        qbswf::array<qbswf::point> out;
        for (const auto& [x, y] : points) out.push_back({x, y});
        return out;
    };
    // Writes a point as its two digits run together, so (1, 0) is "10". That is only unambiguous
    // while the coordinates are single digits.
    const auto text = [](const qbswf::array<qbswf::point>& points) {
        std::string out;
        for (const qbswf::point& p : points)
            out += std::to_string(static_cast<int>(p.x)) + std::to_string(static_cast<int>(p.y)) + " ";
        return out;
    };
    // Each added chain touches one end of the existing chain 00 10 11. Where like ends meet, the
    // added chain has to be turned round: 55 11 goes on the end as 11 55. The shared point appears
    // once in the result, giving four points, not five.
    const struct {
        Chain added;
        const char* merged;
    } cases[] = {
        {{{5, 5}, {0, 0}}, "55 00 10 11 "},  // its last point is the existing first
        {{{5, 5}, {1, 1}}, "00 10 11 55 "},  // both end at one point
        {{{1, 1}, {5, 5}}, "00 10 11 55 "},  // it starts where the existing ends
        {{{0, 0}, {5, 5}}, "55 00 10 11 "},  // both start at one point
    };
    for (const auto& [added, merged] : cases) {
        qbswf::final_shape shape;
        shape.segments.push_back(chain({{0, 0}, {1, 0}, {1, 1}}));
        EXPECT_TRUE(shape.merge_segment(chain(added)));
        EXPECT_EQ(text(shape.segments[0]), merged);
    }
    qbswf::final_shape apart;
    apart.segments.push_back(chain({{0, 0}, {1, 0}}));
    // With no end in common the merge reports false, which tells the caller that the chain has not
    // been joined.
    EXPECT_FALSE(apart.merge_segment(chain({{7, 7}, {8, 8}})));
}

}  // namespace
