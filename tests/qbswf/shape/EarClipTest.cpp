// The ear clipper, and the fill path that joins edge chains into its polygons.

#include "qbswf/shape/ear_clip_triangulate.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/shape/tesselate_new.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace qbswf {
namespace {

using Polygon = std::vector<float>;

array<float> toArray(const Polygon& points) {
    array<float> out;
    for (const float f : points) out.push_back(f);
    return out;
}

double signedArea(const Polygon& p) {
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); i += 2) {
        const std::size_t j = (i + 2) % p.size();
        twice += double{p[i]} * p[j + 1] - double{p[j]} * p[i + 1];
    }
    return twice / 2;
}

/// The triangles' areas added up, each taken unsigned.
double triangleArea(const array<float>& t) {
    double sum = 0;
    for (int i = 0; i + 5 < t.size(); i += 6)
        sum += std::fabs(signedArea(Polygon{t[i], t[i + 1], t[i + 2], t[i + 3], t[i + 4], t[i + 5]}));
    return sum;
}

array<float> triangulate(const std::vector<Polygon>& polygons) {
    std::vector<array<float>> paths;
    for (const Polygon& p : polygons) paths.push_back(toArray(p));
    array<float> result;
    ear_clip_triangulate::compute(&result, static_cast<int>(paths.size()), paths.data());
    return result;
}

Polygon square(float x, float y, float size, bool clockwise = false) {
    Polygon p = {x, y, x + size, y, x + size, y + size, x, y + size};
    if (clockwise) p = {x, y, x, y + size, x + size, y + size, x + size, y};
    return p;
}

Polygon star(int points, float outer, float inner) {
    Polygon p;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = i * std::numbers::pi / points;
        const float r = i % 2 ? inner : outer;
        p.push_back(static_cast<float>(r * std::cos(angle)));
        p.push_back(static_cast<float>(r * std::sin(angle)));
    }
    return p;
}

TEST(EarClip, CutsSimplePolygonsIntoNMinusTwoTriangles) {
    const struct {
        const char* name;
        Polygon polygon;
    } cases[] = {
        {"square", square(0, 0, 10)},
        {"convex quadrilateral", {0, 0, 8, 1, 9, 7, 1, 6}},
        {"star", star(7, 100, 40)},
        {"comb", {0, 0, 50, 0, 50, 30, 40, 30, 40, 10, 30, 10, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30}},
    };
    for (const auto& [name, polygon] : cases) {
        const array<float> t = triangulate({polygon});
        EXPECT_EQ(t.size() / 6, static_cast<int>(polygon.size() / 2) - 2) << name;
        EXPECT_NEAR(triangleArea(t), std::fabs(signedArea(polygon)), 1e-3 * std::fabs(signedArea(polygon))) << name;
    }
}

TEST(EarClip, BridgesHolesIntoTheOutline) {
    const array<float> t = triangulate({square(0, 0, 30), square(10, 10, 10, true)});
    EXPECT_EQ(t.size() / 6, 8);
    EXPECT_NEAR(triangleArea(t), 900 - 100, 1e-3);

    // Two holes and an island inside the second.
    const array<float> more =
        triangulate({square(0, 0, 100), square(10, 10, 30, true), square(50, 50, 40, true), square(60, 60, 10)});
    EXPECT_NEAR(triangleArea(more), 10000 - 900 - 1600 + 100, 1e-2);
}

TEST(EarClip, ClipsRepeatedVerticesAway) {
    // The vertex after (10, 0) repeats it; the repeat is clipped at once, as an ear of no area.
    const array<float> t = triangulate({{0, 0, 10, 0, 10, 0, 10, 10, 0, 10}});
    EXPECT_NEAR(triangleArea(t), 100, 1e-4);
    EXPECT_EQ(t.size() / 6, 3);
}

TEST(EarClip, StopsWhereItIsToldAndShowsWhatIsLeft) {
    std::vector<array<float>> paths{toArray(star(5, 100, 40))};
    array<float> result, debug;
    ear_clip_triangulate::compute(&result, 1, paths.data(), 2, &debug);
    EXPECT_EQ(result.size() / 6, 2);
    // Ten vertices less the two clipped ones, two segments of four floats each.
    EXPECT_EQ(debug.size(), 8 * 2 * 4);
}

TEST(EarClip, SizesItsGridsByTheirItemsAndBox) {
    const struct {
        float width, height;
        int items, x, y;
    } cases[] = {
        {10, 10, 100, 7, 7}, {10, 0, 100, 49, 1}, {0, 10, 100, 1, 49}, {10, 10, 0, 1, 1}, {1000, 1, 10000, 256, 1}};
    for (const auto& c : cases) {
        int x = 0, y = 0;
        ear_clip_triangulate::grid_index_pick_good_grid_size(&x, &y, c.width, c.height, c.items);
        EXPECT_EQ(std::to_string(x) + "x" + std::to_string(y), std::to_string(c.x) + "x" + std::to_string(c.y));
    }
}

class RecordingMeshAccepter : public tesselate_new::mesh_accepter {
public:
    void begin_triangles(int style, int count) override {
        log += "begin " + std::to_string(style) + " " + std::to_string(count) + ";";
        area[style] = 0;
        current = style;
    }
    void accept_triangles(const float* coordinates, int point_count) override {
        array<float> t;
        for (int i = 0; i < point_count * 2; ++i) t.push_back(coordinates[i]);
        area[current] += triangleArea(t);
    }
    void end_triangles() override { log += "end;"; }
    void accept_polyline(int style, const point*, int count) override {
        log += "line " + std::to_string(style) + " " + std::to_string(count) + ";";
    }
    void finish_shape() override { log += "finish;"; }

    std::string log;
    double area[4] = {};
    int current = 0;
};

TEST(EarClipFills, JoinHalvesHolesAndBothSides) {
    tesselate_new::tessellator work;
    RecordingMeshAccepter out;
    work.begin_shape(&out, 0);
    // Style 1 on the right of an outline drawn in two halves; style 2 on the left of a hole inside, whose other
    // side is style 1 too; a line of style 3 across.
    work.begin_path(-1, 1, -1, 0, 0);
    work.add_line_segment(40, 0);
    work.add_line_segment(40, 40);
    work.end_path();
    work.begin_path(-1, 1, -1, 40, 40);
    work.add_line_segment(0, 40);
    work.add_line_segment(0, 0);
    work.end_path();
    work.begin_path(2, 1, 3, 10, 10);
    work.add_line_segment(10, 20);
    work.add_line_segment(20, 20);
    work.add_line_segment(20, 10);
    work.add_line_segment(10, 10);
    work.end_path();
    work.end_shape();
    EXPECT_EQ(out.log, "line 3 5;begin 1 8;end;begin 2 2;end;finish;");
    EXPECT_NEAR(out.area[1], 1600 - 100, 1e-3);
    EXPECT_NEAR(out.area[2], 100, 1e-3);
}

TEST(EarClipFills, FlattenCurvesWithinTheTolerance) {
    tesselate_new::tessellator work;
    RecordingMeshAccepter out;
    work.begin_shape(&out, 0.01f);
    work.begin_path(-1, 0, -1, 0, 0);
    work.add_curve_segment(50, -100, 100, 0);  // a parabola below the chord
    work.add_line_segment(0, 0);
    work.end_path();
    work.end_shape();
    // The area between a quadratic and its chord is two thirds of the triangle of its control points.
    EXPECT_NEAR(out.area[0], 2.0 / 3.0 * 5000, 5);
}

TEST(EarClipFills, AShapeWalksItsPathsThroughTheEarClipperWithZeroBasedStyles) {
    shape_character_def shape(nullptr);
    auto square = [](float x0, float y0, float side, int fill1, int line) {
        path p;
        p.reset(x0, y0, 0, fill1, line);
        const float corners[][2] = {{x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
        for (const auto& c : corners) p.edges.push_back({c[0], c[1], c[0], c[1]});
        return p;
    };
    shape.paths().push_back(square(0, 0, 20, 1, 0));
    path separator;
    separator.new_shape = true;
    shape.paths().push_back(separator);
    shape.paths().push_back(square(100, 0, 10, 2, 1));

    RecordingMeshAccepter out;
    const tesselate::tesselating_shape& walked = shape;
    walked.tesselate_new(1, &out);
    // Each sub-shape is finished apart; the second one's line is handed over as its path ends.
    EXPECT_EQ(out.log, "begin 0 2;end;finish;line 0 5;begin 1 2;end;finish;");
    EXPECT_NEAR(out.area[0], 400, 1e-3);
    EXPECT_NEAR(out.area[1], 100, 1e-3);
}

}  // namespace
}  // namespace qbswf
