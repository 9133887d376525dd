/*
 * Checks ray, plane, sphere, box and triangle tests, a radix sort, a box broad phase and an
 * ellipsoid sweep. Expected values are worked by hand or come from a slower and simpler method:
 * dense sampling, std::stable_sort or comparing every pair of boxes. Random cases use fixed seeds,
 * so a failure repeats on the same standard library. Some state carries over between calls: the
 * sorter keeps its ranks, registered boxes hold their own overlap lists, and the sweep reports its
 * contact normal in the packet passed to it.
 */
#include "game/physics/CDynamicAxisCollision.h"
#include "game/physics/CPhysicsObject.h"
#include "game/physics/Collision.h"
#include "game/physics/EllipsoidSweep.h"
#include "game/physics/RadixSort.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <set>

using kelvor::core::vector3df;

TEST(Collision, PrimitivesAnswerAsTheirFormulasDo) {
    using namespace collision;
    // The result counts in lengths of the direction vector, not in units: 10 units of height at 2
    // per step give 5.
    EXPECT_FLOAT_EQ(IntersectRayPlane({0, 0, 10}, {0, 0, -2}, {0, 0, 0}, {0, 0, 1}), 5);
    // A ray parallel to the plane has no crossing to divide out, so it must answer NoHit even
    // though it starts off the plane.
    EXPECT_EQ(IntersectRayPlane({0, 0, 10}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}), NoHit);
    EXPECT_EQ(ClassifyPoint({0, 0, 1}, {}, {0, 0, 1}), InFront);
    EXPECT_EQ(ClassifyPoint({0, 0, -1}, {}, {0, 0, 1}), Behind);
    EXPECT_EQ(ClassifyPoint({5, 5, 0}, {}, {0, 0, 1}), OnPlane);
    // The near side counts: the centre is 10 away and the radius is 2, hence 8. The next ray
    // passes 5 from the centre, outside that radius.
    EXPECT_FLOAT_EQ(IntersectRaySphere({-10, 0, 0}, {1, 0, 0}, {}, 2), 8);
    EXPECT_EQ(IntersectRaySphere({-10, 5, 0}, {1, 0, 0}, {}, 2), NoHit);
    // The line is a segment: a foot before the start or past the end is clamped to that end, so x
    // = -5 gives 0 and x = 15 gives 10.
    EXPECT_EQ(ClosestPointOnLine({0, 0, 0}, {10, 0, 0}, {-5, 3, 0}), vector3df(0, 0, 0));
    EXPECT_EQ(ClosestPointOnLine({0, 0, 0}, {10, 0, 0}, {4, 3, 0}), vector3df(4, 0, 0));
    EXPECT_EQ(ClosestPointOnLine({0, 0, 0}, {10, 0, 0}, {15, 3, 0}), vector3df(10, 0, 0));

    const vector3df a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    EXPECT_TRUE(checkPointInTriangle({2, 2, 0}, a, b, c));
    EXPECT_FALSE(checkPointInTriangle({6, 6, 0}, a, b, c));
    EXPECT_FALSE(checkPointInTriangle({5, 5, 0}, a, b, c));  // on the edge from b to c
    EXPECT_TRUE(CheckPointInTriangle({2, 2, 0}, a, b, c));
    // This function and the lower-case one above are separate despite their names. Here a point
    // whose x and y lie inside is still rejected for being 1 off the plane.
    EXPECT_FALSE(CheckPointInTriangle({2, 2, 1}, a, b, c));
    // The last argument is the ray's reach. Entering at x = 4 is within 5, entering at x = 6 is
    // not, and the third box is near enough but lies beside the ray in y.
    EXPECT_TRUE(ray_aabb_intersection({0, 0, 0}, {1, 0, 0}, {4, -1, -1}, {6, 1, 1}, 5));
    EXPECT_FALSE(ray_aabb_intersection({0, 0, 0}, {1, 0, 0}, {6, -1, -1}, {8, 1, 1}, 5));
    EXPECT_FALSE(ray_aabb_intersection({0, 0, 0}, {1, 0, 0}, {4, 2, -1}, {6, 3, 1}, 5));

    const kelvor::core::triangle3df floor({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    vector3df hit;
    EXPECT_TRUE(triangle_line_intersection(floor, {2, 3, 5}, {0, 0, -1}, hit));
    EXPECT_EQ(hit, vector3df(2, 3, 0));
    EXPECT_FALSE(triangle_line_intersection(floor, {8, 8, 5}, {0, 0, -1}, hit));
    EXPECT_TRUE(Triangle_AABB_Intersect(floor, {1, 1, -1}, {20, 20, 1}));
    // The bounds of the triangle reach 10 in x and y and so overlap this box. Only the slanted
    // edge x + y = 10 separates them, since the box's nearest corner has 8 + 8 = 16; comparing
    // bounds alone would fail here.
    EXPECT_FALSE(Triangle_AABB_Intersect(floor, {8, 8, -1}, {20, 20, 1}));
}

/// A line that meets a square of two triangles on their shared diagonal, or on an outer edge or corner, hits the
/// square: each edge belongs to at least one of the triangles it bounds.
TEST(Collision, ALineThroughAnEdgeHitsAtLeastOneOfItsTriangles) {
    // Near 5000 neighbouring floats are about 0.0005 apart, so a computed point can fall slightly
    // to either side of an edge. That is also why y and z get a looser tolerance below than x.
    const float half = 5000;
    // The wall x = 100, its two triangles sharing the diagonal from (-half, half) to (half, -half) in (y, z).
    const kelvor::core::triangle3df wall[] = {{{100, -half, -half}, {100, -half, half}, {100, half, -half}},
                                              {{100, half, half}, {100, half, -half}, {100, -half, half}}};
    const float diagonal[] = {0, 0.5f, -0.5f, 0.123456f, -0.987654f};
    std::vector<vector3df> through;
    for (float f : diagonal) through.push_back({100, f * half, -f * half});  // on the diagonal
    // Two points lie inside an outer edge and two are corners. Each of these corners belongs to
    // just one triangle, so no neighbour can make up for a miss there.
    for (const vector3df& edge : {vector3df(100, half, 1234), vector3df(100, -321, -half), vector3df(100, half, half),
                                  vector3df(100, -half, -half)}) {
        through.push_back(edge);  // on the square's outline
    }
    for (const vector3df& at : through) {
        // Both triangles face -x, so demanding hits along -x as well as +x means that back faces
        // must count too.
        for (const vector3df& direction : {vector3df(-1, 0, 0), vector3df(1, 0, 0), vector3df(-3, 1, 2).normalize()}) {
            const vector3df start = at - direction * 400;
            int hits = 0;
            for (const auto& triangle : wall) {
                vector3df hit;
                if (!collision::triangle_line_intersection(triangle, start, direction, hit)) continue;
                ++hits;
                EXPECT_NEAR(hit.x, at.x, 1e-3f);
                EXPECT_NEAR(hit.y, at.y, 0.05f);
                EXPECT_NEAR(hit.z, at.z, 0.05f);
            }
            // Two hits are fine on the diagonal, where both triangles may claim the point. Zero
            // would mean that a ray slips through the seam.
            EXPECT_GE(hits, 1) << "through (" << at.y << ", " << at.z << ") along (" << direction.x << ", "
                               << direction.y << ", " << direction.z << ")";
        }
    }
    // Just outside the outline stays a miss.
    vector3df hit;
    for (const vector3df& outside : {vector3df(100, half + 1, 0), vector3df(100, 0, -half - 1)}) {
        for (const auto& triangle : wall)
            EXPECT_FALSE(
                collision::triangle_line_intersection(triangle, outside + vector3df(50, 0, 0), {-1, 0, 0}, hit));
    }
}

TEST(Collision, TheNearestPointOfATriangleIsNoFartherThanAnyPointOfIt) {
    // Against a fine sampling of the whole triangle: the answer lies on it and comes within the sampling's grain of
    // the nearest sample, for points over its middle, beside its edges, off its corners and in its plane.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    constexpr int kSteps = 200;
    for (int round = 0; round < 200; ++round) {
        const vector3df a(coordinate(random), coordinate(random), coordinate(random));
        const vector3df b(coordinate(random), coordinate(random), coordinate(random));
        const vector3df c(coordinate(random), coordinate(random), coordinate(random));
        // Doubled, the point ranges over -200 to 200 while the corners stay within 100, so many
        // points lie well outside the triangle.
        const vector3df point(coordinate(random) * 2, coordinate(random) * 2, coordinate(random) * 2);
        float nearest = std::numeric_limits<float>::max();
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; i + j <= kSteps; ++j) {
                // The weights i / kSteps and j / kSteps add up to at most 1, which keeps the
                // sample inside the triangle: i = 50 and j = 100 give a + 0.25 (b - a) + 0.5 (c -
                // a).
                const vector3df sample = a + (b - a) * (float(i) / kSteps) + (c - a) * (float(j) / kSteps);
                nearest = std::min(nearest, (sample - point).getLength());
            }
        const vector3df found = collision::NearestPointOfTriangle(a, b, c, point);
        // The samples cut the triangle into small copies of itself, 200 to a side. No point is
        // farther from a sample than the longest side of such a copy: 1 unit for an edge of 200.
        const float grain = std::max({(b - a).getLength(), (c - a).getLength(), (c - b).getLength()}) / kSteps;
        EXPECT_LE((found - point).getLength(), nearest + 1e-3f) << round;
        // The lower bound rejects an answer that beats the samples by leaving the triangle.
        EXPECT_GE((found - point).getLength(), nearest - grain) << round;
    }
}

TEST(RadixSort, RanksAsAStableSortDoesAndNoticesKeptOrder) {
    RadixSort sorter;
    const float small[] = {3, -1, 2, -5};
    EXPECT_EQ(sorter.Sort(small, 4), RadixSort::Sorted);
    // Ranks are indices into the input, smallest key first: -5 is at 3, -1 at 1, 2 at 2 and 3 at
    // 0.
    EXPECT_EQ(std::vector<uint32_t>(sorter.GetRanks().begin(), sorter.GetRanks().end()),
              (std::vector<uint32_t>{3, 1, 2, 0}));
    // The input itself is still unordered. AlreadySorted means that the ranks kept from the
    // previous call still put these keys in order.
    EXPECT_EQ(sorter.Sort(small, 4), RadixSort::AlreadySorted);
    EXPECT_EQ(sorter.Sort(nullptr, 4), RadixSort::BadInput);
    EXPECT_EQ(sorter.Sort(small, 0), RadixSort::BadInput);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1000, 1000);
    for (const unsigned count : {1u, 2u, 17u, 500u}) {
        std::vector<float> keys(count);
        // About one key in five is rounded to a whole number, which makes equal keys possible.
        for (float& key : keys) key = random() % 5 == 0 ? std::round(spread(random)) : spread(random);
        // The two zeros compare equal but differ in their bits, a case that matters to a sort
        // working on the bits of a float.
        if (count > 2) keys[1] = -0.0f, keys[2] = 0.0f;
        std::vector<uint32_t> expected(count);
        std::iota(expected.begin(), expected.end(), 0u);
        std::stable_sort(expected.begin(), expected.end(), [&](uint32_t x, uint32_t y) { return keys[x] < keys[y]; });
        sorter.Sort(keys.data(), count);
        const auto ranks = sorter.GetRanks();
        // Keys are compared, not ranks, so equal keys, the two zeros included, may come in either
        // order.
        for (unsigned step = 0; step < count; ++step) EXPECT_EQ(keys[ranks[step]], keys[expected[step]]) << step;
    }
}

namespace {

struct Box : CAxisCollideObject {};

// The comparisons include equality, so boxes that share only a face, an edge or a corner overlap.
bool overlaps(const CAxisCollideObject& a, const CAxisCollideObject& b) {
    return a.m_boxMin.x <= b.m_boxMax.x && b.m_boxMin.x <= a.m_boxMax.x && a.m_boxMin.y <= b.m_boxMax.y &&
           b.m_boxMin.y <= a.m_boxMax.y && a.m_boxMin.z <= b.m_boxMax.z && b.m_boxMin.z <= a.m_boxMax.z;
}

}  // namespace

TEST(BroadPhase, FindsThePairsThatBruteForceFinds) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(0, 1000);
    std::uniform_int_distribution<int> size(1, 60);
    // The vector gets its full size at once and never grows, because the broad phase is handed the
    // addresses of its elements.
    std::vector<Box> boxes(250);
    CDynamicAxisCollision broadPhase;
    for (Box& box : boxes) broadPhase.Register(&box);
    // Every box is resized and moved in each frame, so pairs left over from the frame before would
    // show up as unexpected ones.
    for (int frame = 0; frame < 3; ++frame) {
        for (Box& box : boxes) {
            box.m_halfExtents = vector3df(size(random), size(random), size(random));
            // Whole numbers, so that many boxes touch exactly.
            box.PlaceBox(
                vector3df(std::round(place(random)), std::round(place(random)), std::round(place(random) / 4)));
        }
        broadPhase.Update();
        for (size_t i = 0; i < boxes.size(); ++i) {
            std::set<const CAxisCollideObject*> expected;
            for (size_t j = 0; j < boxes.size(); ++j) {
                if (i != j && overlaps(boxes[i], boxes[j])) expected.insert(&boxes[j]);
            }
            const std::set<const CAxisCollideObject*> found(boxes[i].m_overlaps.begin(), boxes[i].m_overlaps.end());
            EXPECT_EQ(found, expected) << "frame " << frame << ", box " << i;
            // The set has dropped repeats, so a different size reveals a partner listed twice.
            EXPECT_EQ(found.size(), boxes[i].m_overlaps.size()) << "a pair was found twice";
        }
    }
    // No Update follows: erasing an object must itself take it out of the other boxes' lists.
    broadPhase.EraseObject(&boxes[0]);
    for (const Box& box : boxes) EXPECT_EQ(std::count(box.m_overlaps.begin(), box.m_overlaps.end(), &boxes[0]), 0);
}

TEST(BroadPhase, CountsBoxesThatOnlyTouch) {
    Box a, b, c;
    for (Box* box : {&a, &b, &c}) box->m_halfExtents = {1, 1, 1};
    // With half extents of 1, a ends at 1 on both axes, exactly where b begins in y and c in x.
    a.PlaceBox({0, 0, 0});
    b.PlaceBox({0, 2, 0});  // touching along y
    c.PlaceBox({2, 0, 0});  // touching along x
    CDynamicAxisCollision broadPhase;
    for (Box* box : {&c, &b, &a}) broadPhase.Register(box);
    broadPhase.Update();
    EXPECT_EQ(std::set<CAxisCollideObject*>(a.m_overlaps.begin(), a.m_overlaps.end()),
              (std::set<CAxisCollideObject*>{&b, &c}));
}

TEST(EllipsoidSweep, FollowsTheSlideRules) {
    // Both faces are wound so that (v2 - v0) x (v1 - v0) points up. They serve several sweeps, and
    // their skip flags are cleared before each reuse.
    collision::_COLLIDE_FACE floor[] = {{{-100, -100, 0}, {-100, 100, 0}, {100, -100, 0}},
                                        {{100, 100, 0}, {100, -100, 0}, {-100, 100, 0}}};
    collision::TCollisionPacket packet;
    packet.radii = {2, 2, 4};
    packet.epsilon = 0.05f;
    int depth = 0;
    // With no faces the motion is simply added and the contact normal stays zero.
    EXPECT_EQ(collision::GetPosition(packet, {1, 2, 3}, {1, 1, 1}, {}, depth), vector3df(2, 3, 4));
    EXPECT_EQ(packet.collisionNormal, vector3df());

    // A straight fall onto the floor keeps x and y, and stops at the clearance.
    const vector3df landed = collision::GetPosition(packet, {3, 7, 10}, {0, 0, -20}, floor, depth);
    EXPECT_EQ(landed.x, 3);
    EXPECT_EQ(landed.y, 7);
    // The centre rests at the vertical radius enlarged by epsilon: 4 * 1.05 = 4.2.
    EXPECT_NEAR(landed.z, 4 * (1 + 0.05f), 0.05f);
    EXPECT_NEAR(packet.collisionNormal.z, 1, 1e-5f);

    // A motion shorter than the clearance does nothing.
    for (auto& face : floor) face.skip = false;
    // Divided by the radius 2, this motion is 0.005 in ellipsoid space, below the epsilon of 0.05.
    EXPECT_EQ(collision::GetPosition(packet, {3, 7, 10}, {0.01f, 0, 0}, floor, depth), vector3df(3, 7, 10));

    // Embedded in the floor: pushed out along its normal by 0.2 in ellipsoid space.
    for (auto& face : floor) face.skip = false;
    const vector3df pushed = collision::GetPosition(packet, {0, 0, 2}, {5, 0, 0}, floor, depth);
    // A height of 2 is 0.5 in ellipsoid space, less than the unit radius, so the body starts
    // embedded. It rises by 0.2 * 4 to 2.8, and its motion of 5 along x is dropped for this call.
    EXPECT_NEAR(pushed.z, 2 + 0.2f * 4, 1e-4f);
    EXPECT_EQ(pushed.x, 0);
}
