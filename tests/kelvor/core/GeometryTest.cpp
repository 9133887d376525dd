/*
 * Tests the vector, box, plane and triangle maths against independent calculations, using either
 * small hand-worked figures or a loop over random samples. The sampled tests build the answer
 * first, for example a point with known weights in a triangle, and then require the function to
 * find it again. Cases too close to a boundary are skipped or given slack, because rounding could
 * decide them either way.
 */
#include "MathSamples.h"
#include "kelvor/core/math/triangle3d.h"

namespace kelvor::core::test {
namespace {

TEST(Vector, TurnsInEachPlaneAboutACentre) {
    const vector3df start(3, -1, 2), centre(1, 2, -3);
    vector3df xy = start, yz = start, xz = start;
    xy.rotateXYBy(30, centre);
    yz.rotateYZBy(30, centre);
    xz.rotateXZBy(30, centre);
    // The methods take degrees, the reference takes radians: 30 degrees is PI / 6.
    EXPECT_TRUE(near(xy, centre + turned(start - centre, {0, 0, 1}, PI / 6)));
    EXPECT_TRUE(near(yz, centre + turned(start - centre, {1, 0, 0}, PI / 6)));
    // Turning X towards Z is a right-handed turn about negative Y, hence the -1.
    EXPECT_TRUE(near(xz, centre + turned(start - centre, {0, -1, 0}, PI / 6)));
}

TEST(Vector, HorizontalAngleTurnsZIntoTheDirection) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        const vector3df direction = samples.direction();
        // The angles come back in degrees, and applying them to the Z axis must reproduce the
        // direction.
        EXPECT_TRUE(near(turnedByEuler({0, 0, 1}, direction.getHorizontalAngle() * DEGTORAD), direction));
    }
}

TEST(Vector, NormalizesAllButZero) {
    EXPECT_TRUE(near(vector3df(3, 0, -4).normalize(), {0.6f, 0, -0.8f}));
    // A zero vector has no direction and must stay zero instead of turning into NaN.
    EXPECT_EQ(vector3df().normalize(), vector3df());
}

TEST(Box, NumbersItsCornersByYThenZThenX) {
    // Bit 0 of the index selects the upper Y, bit 1 the upper Z and bit 2 the upper X, so corner 4
    // is (4, 2, 3).
    const auto corners = aabbox3df(1, 2, 3, 4, 5, 6).getEdges();
    EXPECT_EQ(corners[1], vector3df(1, 5, 3));
    EXPECT_EQ(corners[2], vector3df(1, 2, 6));
    EXPECT_EQ(corners[4], vector3df(4, 2, 3));
}

TEST(Box, SegmentTestAgreesWithWalkingTheSegment) {
    constexpr int steps = 500;
    constexpr float slack = 1.5f / steps;
    const aabbox3df box(-3, -2, -1, 2, 3, 4);
    Samples samples;
    int hits = 0;
    for (int i = 0; i < SampleCount; ++i) {
        line3df segment(samples.point(6), samples.point(6));
        // Every third segment is made flat along one axis, cycling through X, Y and Z, to cover
        // directions with a zero component.
        if (i % 3 == 0) segment.end[i / 3 % 3] = segment.start[i / 3 % 3];

        // Both start outside 0 to 1, so a negative last means that no walked point was inside.
        float first = 2, last = -1;
        for (int step = 0; step <= steps; ++step) {
            const float t = static_cast<float>(step) / steps;
            if (!box.isPointInside(segment.start + segment.getVector() * t)) continue;
            first = std::min(first, t);
            last = t;
        }

        float entry = 0, exit = 0;
        const bool hit = box.intersectsWithSegment(segment, entry, exit);
        if (last < 0) {
            // A segment may clip a corner between two walked points, so a hit is accepted if its
            // stretch is shorter than the slack.
            EXPECT_TRUE(!hit || exit - entry < slack);
            continue;
        }
        ++hits;
        ASSERT_TRUE(hit);
        EXPECT_NEAR(entry, first, slack);
        EXPECT_NEAR(exit, last, slack);
    }
    // Guards against a run in which hardly any segment reaches the box.
    EXPECT_GT(hits, SampleCount / 10);
}

TEST(Plane, FacesAwayFromCounterClockwisePoints) {
    const plane3df plane({0, 0, 2}, {3, 0, 2}, {0, 3, 2});
    // With normal (0, 0, -1) and d = 2, a point at z = 2 satisfies normal * point + d = 0.
    EXPECT_EQ(plane, plane3df({0, 0, -1}, 2));

    vector3df hit;
    // The hit lies at -0.5 times the direction, behind the starting point, so the line extends
    // both ways.
    ASSERT_TRUE(plane.getIntersectionWithLine({1, 1, 0}, {1, 0, -4}, hit));
    EXPECT_TRUE(near(hit, {0.5f, 1, 2}));
    EXPECT_FALSE(plane.getIntersectionWithLine({1, 1, 0}, {1, 1, 0}, hit));
}

TEST(Plane, ThreePlanesMeetInTheirCommonPointWhateverTheLengthOfTheirNormals) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        const vector3df common = samples.point();
        const auto through = [&](const vector3df& axis) { return plane3df(common, axis * 3.0f + samples.point(1)); };
        const plane3df a = through({1, 0, 0}), b = through({0, 1, 0}), c = through({0, 0, 1});
        vector3df found;
        ASSERT_TRUE(a.getIntersectionWithPlanes(b, c, found));
        EXPECT_TRUE(near(found, common));
        // Shifting d gives a plane parallel to a, so no common point exists.
        EXPECT_FALSE(a.getIntersectionWithPlanes(plane3df(a.normal, a.d + 1), c, found));
    }
}

TEST(Triangle, HitsAgreeWithTheWeightsOfThePointAimedAt) {
    Samples samples;
    for (int i = 0; i < SampleCount * 3; ++i) {
        const triangle3df t(samples.point(), samples.point(), samples.point());
        const float u = samples.number(1) + 0.3f, v = samples.number(1) + 0.3f;
        // Points near an edge are left out, since rounding could put them on either side.
        if (iszero(u, 1e-3f) || iszero(v, 1e-3f) || equals(u + v, 1, 1e-3f)) continue;
        const bool inside = u > 0 && v > 0 && u + v < 1;
        const vector3df aim = t.pointA + (t.pointB - t.pointA) * u + (t.pointC - t.pointA) * v;
        const vector3df direction = t.getNormal().normalize() + samples.point(0.3f);

        vector3df hit;
        EXPECT_EQ(t.getIntersectionWithLine(aim + direction * 2.0f, direction, hit), inside);
        // The hit is checked for outside points too: the plane intersection is written even when
        // the result is false.
        EXPECT_TRUE(near(hit, aim));
        EXPECT_EQ(t.isPointInsideFast(aim), inside);
    }
}

TEST(Triangle, EdgesParallelLinesAndShortSegments) {
    const triangle3df t({0, 0, 0}, {4, 0, 0}, {0, 4, 4});
    vector3df hit;
    EXPECT_TRUE(t.isPointInside({2, 0, 0}));
    // This line lies in the triangle's own plane, z = y, and counts as parallel. The default
    // triangle after it has no area and thus no normal.
    EXPECT_FALSE(t.getIntersectionWithLine({1, 1, 1}, {1, 0, 0}, hit));
    EXPECT_FALSE(triangle3df().getIntersectionWithLine({0, 0, 1}, {0, 0, 1}, hit));

    // Above (1, 1) the triangle is at z = 1, so a segment from z = 3 crosses it when it ends at
    // 0.5 but not at 1.5.
    const auto crossedGoingDownTo = [&](float z) {
        const line3df segment({1, 1, 3}, {1, 1, z});
        return t.getIntersectionWithLineSegment(segment, segment.getLengthSQ(), {0, 0, -1},
                                                {segment.end, segment.start}, hit);
    };
    EXPECT_TRUE(crossedGoingDownTo(0.5f));
    EXPECT_FALSE(crossedGoingDownTo(1.5f));
}

}  // namespace
}  // namespace kelvor::core::test
