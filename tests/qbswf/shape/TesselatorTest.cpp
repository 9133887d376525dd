#include "qbswf/shape/mesh.h"
#include "qbswf/shape/tesselate.h"
#include "qbswf/shape/tri_stripper.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

namespace ts = qbswf::tesselate;
using Points = std::vector<std::pair<float, float>>;

struct Recorder : ts::trapezoid_accepter {
    struct Trap {
        int style;
        ts::trapezoid shape;
    };
    std::vector<Trap> traps;
    std::vector<std::pair<int, int>> strips;  // style, point count

    void accept_trapezoid(int style, const ts::trapezoid& shape) override { traps.push_back({style, shape}); }
    void accept_line_strip(int style, const qbswf::point*, int count) override { strips.push_back({style, count}); }

    double area(int style) const {
        double total = 0;
        for (const Trap& t : traps) {
            if (t.style != style) continue;
            const auto& s = t.shape;
            total += 0.5 * ((s.rx0 - s.lx0) + (s.rx1 - s.lx1)) * (s.y1 - s.y0);
        }
        return total;
    }
};

void closedPath(ts::tessellator& work, const Points& points, int left, int right, int line = -1) {
    work.begin_path(left, right, line, points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i) work.add_line_segment(points[i].first, points[i].second);
    work.add_line_segment(points[0].first, points[0].second);
    work.end_path();
}

double shoelace(const Points& points) {
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& [x0, y0] = points[i];
        const auto& [x1, y1] = points[(i + 1) % points.size()];
        twice += double(x0) * y1 - double(x1) * y0;
    }
    return std::fabs(twice) / 2;
}

const Points kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

TEST(Tesselator, FillsASquareFromEitherSide) {
    ts::tessellator work;
    for (const auto& [left, right] : {std::pair{-1, 0}, std::pair{0, -1}}) {
        Recorder out;
        work.begin_shape(&out, 1);
        closedPath(work, kSquare, left, right);
        work.end_shape();
        ASSERT_EQ(out.traps.size(), 1u) << left;
        const ts::trapezoid& t = out.traps[0].shape;
        EXPECT_EQ(out.traps[0].style, 0);
        EXPECT_EQ((std::vector<float>{t.y0, t.y1, t.lx0, t.lx1, t.rx0, t.rx1}),
                  (std::vector<float>{0, 100, 0, 0, 100, 100}));
    }
}

TEST(Tesselator, CancelsABoundaryDrawnTwiceWithOppositeStyles) {
    ts::tessellator work;
    // Two squares side by side share the edge x = 100; style 0 on the left, 1 on the right.
    Recorder out;
    work.begin_shape(&out, 1);
    closedPath(work, kSquare, -1, 0);
    closedPath(work, {{100, 0}, {200, 0}, {200, 100}, {100, 100}}, -1, 1);
    work.end_shape();
    EXPECT_DOUBLE_EQ(out.area(0), 10000);
    EXPECT_DOUBLE_EQ(out.area(1), 10000);
    for (const auto& t : out.traps) EXPECT_FALSE(t.shape.lx0 == 100 && t.shape.rx0 == 100);
}

TEST(Tesselator, AreaOfConcaveAndHoledPolygonsIsTheShoelaceArea) {
    ts::tessellator work;
    const Points star = {{50, 0},  {61, 35}, {98, 35}, {68, 57}, {79, 91},
                         {50, 70}, {21, 91}, {32, 57}, {2, 35},  {39, 35}};
    const Points comb = {{0, 0},     {300, 0},   {300, 200}, {250, 200}, {250, 50}, {200, 50},
                         {200, 200}, {100, 200}, {100, 50},  {50, 50},   {50, 200}, {0, 200}};
    for (const Points& shape : {star, comb}) {
        Recorder out;
        work.begin_shape(&out, 1);
        closedPath(work, shape, -1, 0);
        work.end_shape();
        EXPECT_NEAR(out.area(0), shoelace(shape), 1e-3 * shoelace(shape));
    }
    // A hole: the inner loop runs the other way round.
    const Points hole = {{25, 25}, {25, 75}, {75, 75}, {75, 25}};
    Recorder out;
    work.begin_shape(&out, 1);
    closedPath(work, kSquare, -1, 0);
    closedPath(work, hole, -1, 0);
    work.end_shape();
    EXPECT_NEAR(out.area(0), 10000 - 2500, 1e-3);
}

TEST(Tesselator, OutlinesOfOneFillThatOverlapFillTheirUnion) {
    ts::tessellator work;
    // Two squares of style 0 that overlap by half, written one after the other, either way round, and a third that
    // lies inside the first.
    const Points right = {{50, 0}, {150, 0}, {150, 100}, {50, 100}};
    const Points inner = {{25, 25}, {75, 25}, {75, 75}, {25, 75}};
    const struct {
        Points second;
        double area;
    } cases[] = {{right, 15000}, {inner, 10000}};
    for (const auto& [second, area] : cases) {
        for (const auto& [left, fill] : {std::pair{-1, 0}, std::pair{0, -1}}) {
            Recorder out;
            work.begin_shape(&out, 1);
            closedPath(work, kSquare, left, fill);
            closedPath(work, second, left, fill);
            work.end_shape();
            EXPECT_DOUBLE_EQ(out.area(0), area) << second[0].first << " " << left;
        }
    }
}

TEST(Tesselator, FlattensCurvesWithinTheTolerance) {
    ts::tessellator work;
    // A disc of four quadratic arcs; the exact area of a quadratic piece is the chord's plus 2/3 of its
    // control triangle.
    const float r = 1000;
    Recorder out;
    work.begin_shape(&out, 2);
    work.begin_path(-1, 0, -1, r, 0);
    const float corners[4][4] = {{r, r, 0, r}, {-r, r, -r, 0}, {-r, -r, 0, -r}, {r, -r, r, 0}};
    for (const auto& c : corners) work.add_curve_segment(c[0], c[1], c[2], c[3]);
    work.end_path();
    work.end_shape();
    const double exact = 2.0 * r * r + 4 * (2.0 / 3.0) * (r * r / 2);
    EXPECT_NEAR(out.area(0), exact, 0.005 * exact);

    // A control point on the chord is a straight line, and no tolerance means 1.
    Recorder straight;
    work.begin_shape(&straight, 0);
    work.begin_path(-1, -1, 0, 0, 0);
    work.add_curve_segment(50, 50, 100, 100);
    work.end_path();
    work.end_shape();
    ASSERT_EQ(straight.strips.size(), 1u);
    EXPECT_EQ(straight.strips[0].second, 2);
}

TEST(Tesselator, TakesACurveThatIsNotANumberAsStraight) {
    ts::tessellator work;
    // A drawing script can pass coordinates that are not numbers; halving such a curve never brings it within the
    // tolerance, and it would be cut into 2^16 pieces of nothing, for the fill and for its line.
    const float nan = std::nanf("");
    const float inf = INFINITY;
    const float cases[][4] = {{nan, 10, 20, 20}, {10, 10, nan, nan}, {inf, 10, 20, 20}, {10, -inf, inf, 20}};
    for (const auto& c : cases) {
        Recorder out;
        work.begin_shape(&out, 1);
        work.begin_path(-1, 0, 0, 0, 0);
        work.add_curve_segment(c[0], c[1], c[2], c[3]);
        work.add_line_segment(0, 0);
        work.end_path();
        work.end_shape();
        ASSERT_EQ(out.strips.size(), 1u);
        EXPECT_EQ(out.strips[0].second, 3) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
    }
    // A finite curve far off is still flattened, within the bound on halvings.
    Recorder far;
    work.begin_shape(&far, 1);
    work.begin_path(-1, -1, 0, 0, 0);
    work.add_curve_segment(1e30f, 1e30f, 0, 100);
    work.end_path();
    work.end_shape();
    ASSERT_EQ(far.strips.size(), 1u);
    EXPECT_GT(far.strips[0].second, 1 << 10);
    EXPECT_LE(far.strips[0].second, (1 << ts::MAX_CURVE_DEPTH) + 1);
}

TEST(Tesselator, GivesLineStripsOnlyToPathsWithALineStyle) {
    ts::tessellator work;
    Recorder out;
    work.begin_shape(&out, 1);
    closedPath(work, kSquare, -1, -1, 3);
    closedPath(work, kSquare, -1, -1, -1);
    work.end_shape();
    EXPECT_TRUE(out.traps.empty());
    ASSERT_EQ(out.strips.size(), 1u);
    EXPECT_EQ(out.strips[0], (std::pair{3, 5}));
}

TEST(Tesselator, MakesNoSlabOfAHorizontalSegment) {
    ts::tessellator work;
    Recorder out;
    work.begin_shape(&out, 1);
    work.begin_path(-1, 0, -1, 0, 50);
    work.add_line_segment(100, 50);
    work.end_path();
    work.end_shape();
    EXPECT_TRUE(out.traps.empty());
}

struct Polygon : ts::tesselating_shape {
    std::vector<Points> loops;
    void tesselate(ts::tessellator& work, float tolerance, ts::trapezoid_accepter* accepter) const override {
        work.begin_shape(accepter, tolerance);
        for (const Points& loop : loops) closedPath(work, loop, -1, 0);
        work.end_shape();
    }
    void tesselate_new(float, qbswf::tesselate_new::mesh_accepter*) const override {}
};

std::vector<qbswf::point> strip(const qbswf::mesh_set& set, int style) {
    const qbswf::mesh* m = set.get_layers()[0].meshes[style];
    std::vector<qbswf::point> points;
    for (int i = 0; m && i + 1 < m->strip_coords.size(); i += 2)
        points.push_back({m->strip_coords[i], m->strip_coords[i + 1]});
    return points;
}

double stripArea(const std::vector<qbswf::point>& points) {
    double total = 0;
    for (size_t i = 2; i < points.size(); ++i) {
        const auto& a = points[i - 2];
        const auto& b = points[i - 1];
        const auto& c = points[i];
        total += std::fabs((b.x - a.x) * double(c.y - a.y) - (c.x - a.x) * double(b.y - a.y)) / 2;
    }
    return total;
}

/// A regular polygon of `sides` corners round (cx, cy), the way round that `clockwise` says.
Points polygon(float cx, float cy, float radius, int sides, bool clockwise) {
    Points points;
    for (int k = 0; k < sides; ++k) {
        const double angle = (clockwise ? 1 : -1) * k * 2 * M_PI / sides;
        points.emplace_back(cx + radius * static_cast<float>(std::cos(angle)),
                            cy + radius * static_cast<float>(std::sin(angle)));
    }
    return points;
}

/// Whether the point lies inside the polygon, by the crossings of a ray to its right.
bool inside(const Points& polygon, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto [xi, yi] = polygon[i];
        const auto [xj, yj] = polygon[j];
        if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) in = !in;
    }
    return in;
}

/// How far the point lies from the polygon's nearest edge.
double distanceToEdge(const Points& polygon, double x, double y) {
    double nearest = INFINITY;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const double ax = polygon[j].first, ay = polygon[j].second;
        const double dx = polygon[i].first - ax, dy = polygon[i].second - ay;
        const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - ax - t * dx, y - ay - t * dy));
    }
    return nearest;
}

/// The trapezoids that a row at y crosses.
std::vector<Recorder::Trap> rowAt(const Recorder& out, double y) {
    std::vector<Recorder::Trap> row;
    for (const Recorder::Trap& t : out.traps) {
        if (y >= t.shape.y0 && y < t.shape.y1) row.push_back(t);
    }
    return row;
}

/// The styles of the trapezoids, among those of the point's row, that cover the point.
std::vector<int> covering(const std::vector<Recorder::Trap>& row, double x, double y) {
    std::vector<int> styles;
    for (const Recorder::Trap& t : row) {
        const ts::trapezoid& s = t.shape;
        const double f = (y - s.y0) / (s.y1 - s.y0);
        if (x >= s.lx0 + f * (s.lx1 - s.lx0) && x < s.rx0 + f * (s.rx1 - s.rx0)) styles.push_back(t.style);
    }
    return styles;
}

/// A line of small outlines side by side, as the glyphs of a text stand, each `drop` lower than the last.
struct Line {
    int count;
    float drop;
    /// Every other outline has a hole in it.
    bool holes;
    /// Filled from the left of their path rather than its right.
    bool from_left;
    float y = 200;
    int style = 0;
    /// From one outline's centre to the next; at 120 they touch.
    float spacing = 150;
    /// Leaning as italic glyphs do: x moves by this much of the height above the centre.
    float lean = 0;
    /// Octagons whose flat left and right sides lie on one line with their neighbours' (at a spacing of 120).
    bool flat_sides = false;
};

/// An octagon round (cx, cy) with flat sides 40 high at x = cx - 60 and cx + 60.
Points flatSided(float cx, float cy) {
    return {{cx - 60, cy - 20}, {cx - 30, cy - 60}, {cx + 30, cy - 60}, {cx + 60, cy - 20},
            {cx + 60, cy + 20}, {cx + 30, cy + 60}, {cx - 30, cy + 60}, {cx - 60, cy + 20}};
}

void addLine(const Line& line, std::vector<std::pair<Points, int>>* outlines) {
    for (int n = 0; n < line.count; ++n) {
        const float cx = 100 + n * line.spacing, cy = line.y + n * line.drop;
        Points outline = line.flat_sides ? flatSided(cx, cy) : polygon(cx, cy, 60, 16, true);
        for (auto& [x, y] : outline) x += line.lean * (cy - y);
        outlines->push_back({outline, line.style});
        if (line.holes && n % 2) {
            Points hole = polygon(cx, cy, 25, 7, false);
            for (auto& [x, y] : hole) x += line.lean * (cy - y);
            outlines->push_back({hole, line.style});
        }
    }
}

Recorder tessellate(const std::vector<std::pair<Points, int>>& outlines, bool from_left) {
    ts::tessellator work;
    Recorder out;
    work.begin_shape(&out, 1);
    for (const auto& [points, style] : outlines)
        closedPath(work, points, from_left ? style : -1, from_left ? -1 : style);
    work.end_shape();
    return out;
}

TEST(Tesselator, OutlinesSideBySideAtDistinctHeightsCostWhatOneHeightDoes) {
    // Before, every height of every outline cut a slab through all the others: 1,024 outlines gave millions.
    std::vector<std::pair<Points, int>> level, stepped;
    addLine({.count = 1024, .drop = 0, .holes = false, .from_left = false}, &level);
    addLine({.count = 1024, .drop = 0.37f, .holes = false, .from_left = false}, &stepped);
    const Recorder flat = tessellate(level, false), steps = tessellate(stepped, false);
    EXPECT_LE(steps.traps.size(), 2 * flat.traps.size()) << flat.traps.size();
    double expected = 0;
    for (const auto& [points, style] : stepped) expected += shoelace(points);
    EXPECT_NEAR(steps.area(0), expected, 1e-4 * expected);
}

TEST(Tesselator, ALineUnderOutlinesThatTouchesThemKeepsThemApart) {
    // A bar drawn just under a line of outlines at distinct heights, touching the lowest: stacked apart from the line,
    // which then splits into its outlines. Swept with them, every height of every outline would cut it again.
    std::vector<std::pair<Points, int>> outlines;
    addLine({.count = 256, .drop = 0.37f, .holes = false, .from_left = false}, &outlines);
    const Recorder alone = tessellate(outlines, false);
    float foot = -INFINITY;
    for (const auto& [points, style] : outlines) {
        for (const auto& [x, y] : points) foot = std::max(foot, y);
    }
    for (const float height : {40.0f, 1.0f}) {
        std::vector<std::pair<Points, int>> underlined = outlines;
        underlined.push_back({{{0, foot}, {40000, foot}, {40000, foot + height}, {0, foot + height}}, 0});
        const Recorder out = tessellate(underlined, false);
        EXPECT_LE(out.traps.size(), alone.traps.size() + 8) << height;
        EXPECT_NEAR(out.area(0), alone.area(0) + 40000.0 * height, 1e-4 * out.area(0)) << height;
    }
}

TEST(Tesselator, AChainOfOutlinesThatReachOverTheirNeighboursCostsWhatOneHeightDoes) {
    // Italic, touching or closely set glyphs: no gap of width lies between them, and swept whole, 1,024 outlines at
    // distinct heights gave millions of trapezoids.
    const struct {
        const char* name;
        Line line;
    } cases[] = {
        {"leaning", {.count = 1024, .drop = 0.37f, .holes = true, .from_left = false, .spacing = 125, .lean = 0.5f}},
        {"flat sides on one line",
         {.count = 1024, .drop = 0.37f, .holes = false, .from_left = false, .spacing = 120, .flat_sides = true}},
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(name);
        Line level = line;
        level.drop = 0;
        std::vector<std::pair<Points, int>> flat_outlines, stepped;
        addLine(level, &flat_outlines);
        addLine(line, &stepped);
        const Recorder flat = tessellate(flat_outlines, false), steps = tessellate(stepped, false);
        EXPECT_LE(steps.traps.size(), 2 * flat.traps.size()) << flat.traps.size();
        double expected = 0;
        for (const auto& [points, style] : stepped) expected += shoelace(points) * (points.size() == 7 ? -1 : 1);
        EXPECT_NEAR(steps.area(0), expected, 1e-4 * expected);
    }
}

TEST(Tesselator, OutlinesSweptApartCoverWhatTheyEnclose) {
    // Lines of outlines, some with holes, filled from either side, stacked and side by side, with outlines that
    // touch, lean over their neighbours or overlap them: each point must lie in one trapezoid of the style of the
    // outline round it, or in none.
    const struct {
        const char* name;
        std::vector<Line> lines;
        bool overlapping = false;
    } cases[] = {
        {"a stepped line", {{.count = 40, .drop = 0.37f, .holes = false, .from_left = false}}},
        {"with holes", {{.count = 40, .drop = 1.5f, .holes = true, .from_left = false}}},
        {"from the left", {{.count = 40, .drop = 1.5f, .holes = true, .from_left = true}}},
        {"two lines of two styles",
         {{.count = 30, .drop = 0.5f, .holes = true, .from_left = false},
          {.count = 30, .drop = -0.5f, .holes = false, .from_left = false, .y = 400, .style = 1}}},
        {"outlines that touch",
         {{.count = 40, .drop = 0, .holes = true, .from_left = false, .y = 200, .spacing = 120}}},
        {"leaning outlines whose boxes overlap",
         {{.count = 40, .drop = 0.37f, .holes = true, .from_left = false, .spacing = 125, .lean = 0.5f}}},
        {"leaning from the left",
         {{.count = 40, .drop = 1.5f, .holes = true, .from_left = true, .spacing = 125, .lean = 0.5f}}},
        {"flat sides that lie on one line",
         {{.count = 40, .drop = 0.37f, .holes = false, .from_left = false, .spacing = 120, .flat_sides = true}}},
        {"two leaning lines of two styles",
         {{.count = 30, .drop = 0.5f, .holes = true, .from_left = false, .spacing = 125, .lean = 0.5f},
          {.count = 30,
           .drop = -0.5f,
           .holes = false,
           .from_left = false,
           .y = 400,
           .style = 1,
           .spacing = 125,
           .lean = -0.5f}}},
        // Outlines of one fill that overlap fill their union, however they were split.
        {"leaning into their neighbours",
         {{.count = 40, .drop = 0.37f, .holes = false, .from_left = false, .spacing = 90, .lean = 0.3f}},
         true},
        {"every other one overlapping",
         {{.count = 20, .drop = 1.5f, .holes = false, .from_left = false, .spacing = 250, .lean = 0.3f},
          {.count = 20, .drop = -1.5f, .holes = false, .from_left = false, .y = 230, .spacing = 250, .lean = -0.3f}},
         true},
    };
    for (const auto& [name, lines, overlapping] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::pair<Points, int>> outlines;
        for (const Line& line : lines) addLine(line, &outlines);
        const Recorder out = tessellate(outlines, lines[0].from_left);
        std::vector<std::pair<float, float>> widths;
        for (const auto& [points, style] : outlines) {
            float low = points[0].first, high = low;
            for (const auto& [x, y] : points) low = std::min(low, x), high = std::max(high, x);
            widths.emplace_back(low, high);
        }
        int wrong = 0, filled = 0;
        for (double y = 120.25; y < 480; y += 3.5) {
            const std::vector<Recorder::Trap> row = rowAt(out, y);
            for (double x = 20.125; x < 100 + 40 * 150; x += 7.25) {
                int expected = -1;
                for (size_t k = 0; k < outlines.size(); ++k) {
                    const auto& [points, style] = outlines[k];
                    if (x < widths[k].first || x > widths[k].second || !inside(points, x, y)) continue;
                    // A hole is an outline inside another: the point lies in neither. Overlapping outlines give
                    // their union.
                    expected = expected == -1 || overlapping ? style : -1;
                }
                // Where outlines cross, a slab joins the crossing edges straight from one of its heights to the
                // next: a point that close to an edge may fall on either side.
                bool close = false;
                for (size_t k = 0; overlapping && k < outlines.size() && !close; ++k) {
                    close = x >= widths[k].first - 2 && x <= widths[k].second + 2 &&
                            distanceToEdge(outlines[k].first, x, y) < 2;
                }
                if (close) continue;
                const std::vector<int> got = covering(row, x, y);
                const bool right = expected == -1 ? got.empty() : got == std::vector<int>{expected};
                wrong += !right;

                filled += expected != -1;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(filled, 1000);
    }
}

TEST(Tesselator, CutsACurveShortOnlyWhereTheWindowCannotShowIt) {
    ts::tessellator work;
    // A loop from (0, 0) out towards a control point far to the right and back to (0, 1000), closed by a line.
    const qbswf::rect window{-2000, 4000, -2000, 4000};
    const auto loop = [&work](Recorder* out, const qbswf::rect* shown, float far) {
        work.set_window(shown);
        work.begin_shape(out, 10);
        work.begin_path(-1, 0, -1, 0, 0);
        work.add_curve_segment(far, 500, 0, 1000);
        work.add_line_segment(0, 0);
        work.end_path();
        work.end_shape();
        const bool cut = work.curves_cut_at_window();
        work.set_window(nullptr);
        return cut;
    };
    for (const float far : {1e6f, 1e30f}) {
        Recorder whole, windowed;
        EXPECT_FALSE(loop(&whole, nullptr, far));
        EXPECT_TRUE(loop(&windowed, &window, far));
        // Inside the window both cover the same points; the windowed one with far fewer pieces.
        EXPECT_LT(windowed.traps.size(), 200u) << far;
        int differ = 0;
        int covered = 0;
        for (float y = -1900.5f; y < 3900; y += 37) {
            const std::vector<Recorder::Trap> all = rowAt(whole, y), few = rowAt(windowed, y);
            for (float x = -1900.25f; x < 3900; x += 41) {
                const std::size_t both = covering(all, x, y).size();
                differ += both != covering(few, x, y).size();
                covered += both > 0;
            }
        }
        EXPECT_GT(covered, 500) << far;
        EXPECT_EQ(differ, 0) << far;
    }
    // A curve that the window holds is not cut at all.
    Recorder near;
    EXPECT_FALSE(loop(&near, &window, 3000));
}

TEST(Tesselator, MakesOneTrapezoidOfNeighboursOfOneFillInASlab) {
    // 64 squares of one fill, each 1 right of the last: one slab cut by 128 pieces, all inside the fill.
    {
        ts::tessellator work;
        Recorder out;
        work.begin_shape(&out, 1);
        for (int n = 0; n < 64; ++n) {
            const float x = static_cast<float>(n);
            closedPath(work, {{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}}, -1, 0);
        }
        work.end_shape();
        ASSERT_EQ(out.traps.size(), 1u);
        const ts::trapezoid& t = out.traps[0].shape;
        EXPECT_EQ((std::vector<float>{t.y0, t.y1, t.lx0, t.lx1, t.rx0, t.rx1}),
                  (std::vector<float>{0, 100, 0, 0, 163, 163}));
    }
    // Neighbours of two fills stay apart: squares of fills 0 and 1 in turn.
    ts::tessellator work;
    Recorder out;
    work.begin_shape(&out, 1);
    for (int n = 0; n < 4; ++n) {
        const float x = static_cast<float>(n * 50);
        closedPath(work, {{x, 0}, {x + 50, 0}, {x + 50, 100}, {x, 100}}, -1, n % 2);
    }
    work.end_shape();
    EXPECT_EQ(out.traps.size(), 4u);
    EXPECT_DOUBLE_EQ(out.area(0), 10000);
    EXPECT_DOUBLE_EQ(out.area(1), 10000);
}

TEST(Tesselator, TessellatesTwoShapesAtOnceEachAsItWouldAlone) {
    // One shape is a line of outlines with holes, swept in parts; the other is a disc of curves with a line, and a
    // loop whose control point lies far off, cut at a window. Their paths are fed in turn, one of each.
    using Step = std::function<void(ts::tessellator&)>;
    std::vector<std::pair<Points, int>> outlines;
    addLine({.count = 96, .drop = 0.37f, .holes = true, .from_left = false}, &outlines);
    std::vector<Step> glyphs;
    for (const auto& [points, style] : outlines) {
        glyphs.push_back(
            [points = points, style = style](ts::tessellator& work) { closedPath(work, points, -1, style); });
    }
    const float r = 1000;
    const std::vector<Step> curves = {
        [r](ts::tessellator& work) {
            work.begin_path(-1, 1, 2, r, 0);
            const float corners[4][4] = {{r, r, 0, r}, {-r, r, -r, 0}, {-r, -r, 0, -r}, {r, -r, r, 0}};
            for (const auto& c : corners) work.add_curve_segment(c[0], c[1], c[2], c[3]);
            work.end_path();
        },
        [](ts::tessellator& work) {
            work.begin_path(-1, 0, -1, 0, 0);
            work.add_curve_segment(1e6f, 500, 0, 1000);
            work.add_line_segment(0, 0);
            work.end_path();
        },
    };
    const qbswf::rect window{-2000, 4000, -2000, 4000};
    const struct Shape {
        const std::vector<Step>* paths;
        const qbswf::rect* window;
        float tolerance;
    } shapes[] = {{&glyphs, nullptr, 1}, {&curves, &window, 10}};

    Recorder alone[2];
    bool cut_alone[2];
    for (int n = 0; n < 2; ++n) {
        ts::tessellator work;
        work.set_window(shapes[n].window);
        work.begin_shape(&alone[n], shapes[n].tolerance);
        for (const Step& path : *shapes[n].paths) path(work);
        work.end_shape();
        cut_alone[n] = work.curves_cut_at_window();
    }
    ASSERT_GT(alone[0].traps.size(), 96u);
    ASSERT_FALSE(alone[1].traps.empty());
    ASSERT_EQ(alone[1].strips.size(), 1u);
    EXPECT_EQ(alone[1].strips[0].first, 2);
    EXPECT_TRUE(cut_alone[1]);

    // At once, in either order of feeding.
    for (const int first : {0, 1}) {
        ts::tessellator work[2];
        Recorder together[2];
        for (int n = 0; n < 2; ++n) {
            work[n].set_window(shapes[n].window);
            work[n].begin_shape(&together[n], shapes[n].tolerance);
        }
        const std::size_t longest = std::max(glyphs.size(), curves.size());
        for (std::size_t k = 0; k < longest; ++k) {
            for (const int n : {first, 1 - first}) {
                if (k < shapes[n].paths->size()) (*shapes[n].paths)[k](work[n]);
            }
        }
        work[first].end_shape();
        work[1 - first].end_shape();
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(work[n].curves_cut_at_window(), cut_alone[n]) << n;
            EXPECT_EQ(together[n].strips, alone[n].strips) << n;
            ASSERT_EQ(together[n].traps.size(), alone[n].traps.size()) << n;
            for (std::size_t t = 0; t < alone[n].traps.size(); ++t) {
                const Recorder::Trap &a = alone[n].traps[t], &b = together[n].traps[t];
                EXPECT_EQ(a.style, b.style);
                EXPECT_EQ(std::memcmp(&a.shape, &b.shape, sizeof a.shape), 0) << n << " trapezoid " << t;
            }
        }
    }
}

TEST(MeshSet, StitchesStackedTrapezoidsIntoOneStrip) {
    // A cross: three slabs, the middle one wide.
    Polygon cross;
    cross.loops = {{{40, 0},
                    {60, 0},
                    {60, 40},
                    {100, 40},
                    {100, 60},
                    {60, 60},
                    {60, 100},
                    {40, 100},
                    {40, 60},
                    {0, 60},
                    {0, 40},
                    {40, 40}}};
    const qbswf::mesh_set set(&cross, 1);
    const auto points = strip(set, 0);
    EXPECT_NEAR(stripArea(points), shoelace(cross.loops[0]), 1e-3);

    Polygon square;
    square.loops = {kSquare};
    EXPECT_EQ(strip(qbswf::mesh_set(&square, 1), 0).size(), 4u);
}

TEST(MeshSet, JoinsSeparateTrapezoidsWithDegenerateTriangles) {
    qbswf::tri_stripper stripper;
    stripper.add_trapezoid({0, 0}, {10, 0}, {0, 10}, {10, 10});
    stripper.add_trapezoid({0, 10}, {10, 10}, {0, 20}, {10, 20});
    EXPECT_EQ(stripper.get_strips().size(), 1u);
    stripper.add_trapezoid({50, 0}, {60, 0}, {50, 10}, {60, 10});
    qbswf::mesh_set set;
    set.new_layer();
    stripper.flush(&set, 3);
    const auto points = strip(set, 3);
    ASSERT_EQ(points.size(), 6u + 2 + 4);
    EXPECT_EQ(points[6], (qbswf::point{10, 20}));
    EXPECT_EQ(points[7], (qbswf::point{50, 0}));
    EXPECT_EQ(set.get_layers()[0].meshes.size(), 4);
    EXPECT_EQ(set.get_layers()[0].meshes[1], nullptr);
    EXPECT_NEAR(stripArea(points), 200 + 100, 1e-6);
}

TEST(MeshSet, ATrapezoidContinuesTheFirstStripAfterTheLastOneUsedThatEndsWhereItStarts) {
    // Strips are found by where they end, not by a walk over every strip; which strip a trapezoid continues must be
    // the walk's answer: of those ending at its top edge, the first after the last one used, round to the start.
    // Points on a coarse grid make many strips end alike; on a wide one, thousands of ends come and go in the table
    // of ends. A zero-width top never continues a strip.
    for (const auto& [width, height] : {std::pair{4, 6}, std::pair{300, 40}}) {
        SCOPED_TRACE(width);
        std::vector<std::vector<qbswf::point>> expected;
        int lastUsed = -1;
        qbswf::tri_stripper stripper;
        std::uint32_t seed = 12345;
        const auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>((seed >> 16) % static_cast<std::uint32_t>(range));
        };
        for (int n = 0; n < 4000; ++n) {
            const float top = next(height), bottom = top + 1 + next(2), left = next(width);
            const float right = (n % 17 == 0) ? left : left + 1 + next(2);
            const qbswf::point ul{left, top}, ur{right, top}, ll{left, bottom}, lr{right + next(2), bottom};
            stripper.add_trapezoid(ul, ur, ll, lr);
            bool continued = false;
            if (!ul.bitwise_equal(ur)) {
                const int count = static_cast<int>(expected.size());
                for (int k = 0; k < count && !continued; ++k) {
                    const int index = (lastUsed + 1 + k) % count;
                    std::vector<qbswf::point>& strip = expected[index];
                    if (strip[strip.size() - 2] == ul && strip[strip.size() - 1] == ur) {
                        strip.insert(strip.end(), {ll, lr});
                        lastUsed = index;
                        continued = true;
                    }
                }
            }
            if (!continued) expected.push_back({ul, ur, ll, lr});
        }
        const auto strips = stripper.get_strips();
        ASSERT_EQ(static_cast<std::size_t>(strips.size()), expected.size());
        std::size_t continuedStrips = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(static_cast<std::size_t>(strips[i].size()), expected[i].size()) << "strip " << i;
            for (std::size_t k = 0; k < expected[i].size(); ++k) EXPECT_EQ(strips[i][k], expected[i][k]);
            continuedStrips += expected[i].size() > 4;
        }
        EXPECT_GT(continuedStrips, 100u);
    }
}

}  // namespace
