/*
 * Checks ray, box and ellipsoid queries on triangles, and the picking of nodes on the screen. The
 * fixture turns lists of corners into selectors: select() runs a selector's own query, and slide()
 * sends a moving ellipsoid through the collision manager and leaves the triangle it hit and the
 * falling flag in the fixture for the test to read. Random rays are compared with a brute-force
 * answer, while the other tests use small scenes whose results can be worked out by hand. A moved
 * node has its absolute position updated, or a frame run, before it is queried.
 */
#include "SceneFixture.h"
#include "kelvor/scene/collision/CTriangleSelector.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"

#include <optional>

namespace {

using core::triangle3df;

/// Where along a segment it crosses a triangle, from the signs of volumes.
std::optional<float> crossingFraction(const core::line3df& segment, const triangle3df& t) {
    // Six times the signed volume of the tetrahedron a, b, c, d. The sign tells on which side of
    // the plane through a, b and c the point d lies.
    const auto volume = [](const vector3df& a, const vector3df& b, const vector3df& c, const vector3df& d) {
        return (b - a).crossProduct(c - a).dotProduct(d - a);
    };
    const float before = volume(t.pointA, t.pointB, t.pointC, segment.start);
    const float after = volume(t.pointA, t.pointB, t.pointC, segment.end);
    // Tells on which side of the segment's line the edge from a to b passes. The line goes through
    // the triangle when its three edges, taken in turn, give the same answer.
    const auto side = [&](const vector3df& a, const vector3df& b) {
        return volume(segment.start, segment.end, a, b) > 0;
    };
    const bool first = side(t.pointA, t.pointB);
    if ((before > 0) == (after > 0) || first != side(t.pointB, t.pointC) || first != side(t.pointC, t.pointA))
        return std::nullopt;
    // The volumes are proportional to the distances of the two ends from the plane: 6 before and
    // -2 after give 6 / 8 = 0.75 of the way. One is positive and the other is not, so the divisor
    // cannot be zero.
    return before / (before - after);
}

struct Collision : SceneFixture {
    template <class... Query>
    std::vector<triangle3df> select(const ITriangleSelector& selector, const Query&... query) {
        // There is room for the selector's full triangle count, so the array size does not cut a
        // query short; the array is then trimmed to the count reported.
        std::vector<triangle3df> found(static_cast<std::size_t>(selector.getTriangleCount()));
        std::int32_t count = 0;
        selector.getTriangles(found.data(), selector.getTriangleCount(), count, query...);
        found.resize(static_cast<std::size_t>(count));
        return found;
    }

    vector3df slide(const std::vector<vector3df>& corners, const vector3df& from, const vector3df& radius,
                    const vector3df& motion, const vector3df& gravity = {0, 0, 0}) {
        // Without a node the corners serve directly as world positions.
        CTriangleSelector selector(makeMesh(corners), nullptr, false);
        return collisions.getCollisionResultPosition(&selector, from, radius, motion, hitTriangle, falling, 0.0005f,
                                                     gravity);
    }

    ISceneCollisionManager& collisions = *manager->getSceneCollisionManager();
    // Handed to the collision queries as outputs, so after slide() these two describe its latest
    // call.
    triangle3df hitTriangle;
    bool falling = false;
};

TEST_F(Collision, QueriesAndRaysMatchBruteForceUnderAnyNode) {
    std::vector<vector3df> corners;
    while (corners.size() < 150) corners.push_back(randomPoint(10));
    ISceneNode* node = add();
    CTriangleSelector selector(makeMesh(corners), node, false);

    int hits = 0;
    for (int round = 0; round < 200; ++round) {
        node->setPosition(randomPoint(3));
        node->setRotation(randomRotation());
        // Every tenth round squashes the node almost flat in y, which makes its transform nearly
        // impossible to invert.
        node->setScale({random(0.5f, 2), round % 10 == 0 ? 1e-7f : 1, 1});
        node->updateAbsolutePosition();
        const core::line3df ray(randomPoint(12), randomPoint(12));
        core::aabbox3df box(ray.start);
        box.addInternalPoint(ray.end);

        const auto nearBox = select(selector, box);
        std::vector<triangle3df> crossed;
        // Fractions lie between 0 and 1, so 2 stands for no hit yet.
        float nearest = 2;
        for (const triangle3df& triangle : select(selector)) {
            const auto fraction = crossingFraction(ray, triangle);
            if (fraction) {
                crossed.push_back(triangle);
                nearest = std::min(nearest, *fraction);
            }
            // The box encloses the segment, so a triangle that the segment crosses must reach into
            // it, and so must one with a corner inside. The box query may return others as well,
            // hence a test for containment and not for equality.
            if (fraction || box.isPointInside(triangle.pointA)) {
                ASSERT_THAT(nearBox, testing::Contains(triangle));
            }
        }
        // Compares order too: the ray query must keep the triangles in the order of the unfiltered
        // query.
        ASSERT_EQ(select(selector, ray), crossed) << "round " << round;

        vector3df point;
        ASSERT_EQ(collisions.getCollisionPoint(ray, &selector, point, hitTriangle), !crossed.empty());
        if (crossed.empty()) continue;
        ++hits;
        ASSERT_THAT(point, IsNear(ray.start + ray.getVector() * nearest, 1e-2f));
    }
    // Guards against a test that passes because hardly any ray hits: more than half of the 200
    // rounds must.
    EXPECT_GT(hits, 100);
}

TEST_F(Collision, ALargeNearTriangleWinsOverASmallFarOne) {
    // The small triangle at z = 5 comes first in the list and the large one at z = 2 second, so
    // neither list order nor the distance to corners gives the right answer.
    CTriangleSelector selector(makeMesh({{-1, -1, 5}, {1, -1, 5}, {0, 1, 5}, {-99, -99, 2}, {99, -99, 2}, {0, 99, 2}}),
                               nullptr, false);
    vector3df point;
    ASSERT_TRUE(collisions.getCollisionPoint({{0, 0, 0}, {0, 0, 9}}, &selector, point, hitTriangle));
    EXPECT_EQ(point, vector3df(0, 0, 2));
    // A segment that ends exactly on the triangle's plane does not count as a hit.
    EXPECT_FALSE(collisions.getCollisionPoint({{0, 0, 0}, {0, 0, 2}}, &selector, point, hitTriangle));
}

TEST_F(Collision, ASelectorReadsWideIndicesAndIntegerPositions) {
    std::vector<std::int16_t> positions(2 * 70001);
    // Vertex 70000 does not fit in 16 bits. Cut down to them it would become 70000 - 65536 = 4464,
    // whose position is zero, and the expected corner (100, -2, 0) would be missing.
    positions[2 * 70000] = 100;
    positions[2 * 70000 + 1] = -2;
    positions[2] = 7;
    const auto streams = video::CVertexStreams::allocate(video::VertexMask::Position);
    // Two shorts per vertex make a stride of 4 bytes; the absent z is read as 0.
    streams->setStream((*streams)[0], {makeBuffer(video::E_BUFFER_TYPE::Vertex, positions), 0,
                                       video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Short, 2, 4});
    auto primitives = video::CPrimitiveStream::indexed(
        video::E_PRIMITIVE_TYPE::Triangles, makeBuffer<std::uint32_t>(video::E_BUFFER_TYPE::Index, {0, 1, 70000}), 3,
        70001);
    primitives.indexType = video::E_INDEX_TYPE::U32;
    const auto mesh = makeRef<CMesh>();
    mesh->addMeshBuffer(makeRef<CMeshBuffer>(streams, primitives));
    // The same indices as a strip must add no triangle to the selection.
    primitives.primitiveType = video::E_PRIMITIVE_TYPE::TriangleStrip;
    mesh->addMeshBuffer(makeRef<CMeshBuffer>(streams, primitives));

    // The corners come out in the reverse of their index order.
    EXPECT_THAT(select(CTriangleSelector(mesh, nullptr, false)),
                ElementsAre(triangle3df({100, -2, 0}, {7, 0, 0}, {0, 0, 0})));
}

TEST_F(Collision, ABakedSelectorStaysBehindAndNoQueryOverrunsItsArray) {
    ISceneNode* node = add();
    node->setPosition(10, 0, 0);
    node->updateAbsolutePosition();
    // Six zero corners make two triangles collapsed to a point, baked at (10, 0, 0). The later
    // move to 20 must not carry them along.
    const CTriangleSelector baked(makeMesh(std::vector<vector3df>(6)), node, true);
    node->setPosition(20, 0, 0);
    node->updateAbsolutePosition();

    std::int32_t count = -1;
    // Both triangles lie in this box but the array holds one, so the count must stop at 1.
    baked.getTriangles(&hitTriangle, 1, count, core::aabbox3df(9, -1, -1, 11, 1, 1));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(hitTriangle.pointA, vector3df(10, 0, 0));
    // A negative size counts as no room, so the null array is not touched.
    baked.getTriangles(nullptr, -5, count);
    EXPECT_EQ(count, 0);
}

TEST_F(Collision, PicksTheNearestEligibleBox) {
    EXPECT_EQ(collisions.getSceneNodeFromScreenCoordinatesBB({0, 0}), nullptr);
    EXPECT_EQ(collisions.getScreenCoordinatesFrom3DPosition({0, 0, 0}), core::position2di(-1000, -1000));

    const ICameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
    const auto addBox = [&](ISceneNode* parent, std::int32_t id, const vector3df& position) {
        ISceneNode* node = add(parent, id);
        node->setPosition(position);
        return node;
    };
    // Id 7 shares a bit with the mask 4 used below, so these two boxes are passed over for their
    // place and their visibility, not for their id.
    addBox(nullptr, 7, {5, 0, 5});
    addBox(nullptr, 7, {0, 0, 5})->setVisible(false);
    ISceneNode* near = addBox(nullptr, 1, {0, 0, 10});
    // A child of near, so it stands at z = 20 in the world, straight behind it.
    ISceneNode* far = addBox(near, 4, {0, 0, 10});
    near->setIsDebugObject(true);
    runFrame();

    EXPECT_EQ(collisions.getSceneNodeFromScreenCoordinatesBB({Width / 2, Height / 2}), near);
    EXPECT_EQ(collisions.getSceneNodeFromCameraBB(camera, 4), far);
    // Mask 0 accepts any id; leaving out debug objects now removes near and uncovers far.
    EXPECT_EQ(collisions.getSceneNodeFromCameraBB(camera, 0, true), far);
    // A point behind the camera gives another marker than the -1000 returned when there is no
    // camera.
    EXPECT_EQ(collisions.getScreenCoordinatesFrom3DPosition({0, 0, -1}), core::position2di(-10000, -10000));
}

// A point asked for after the camera moved, before the scene is drawn again, lands where that drawing shows it: a
// number put over a head in the frame's logic stands over the head that the frame draws.
TEST_F(Collision, APointLandsOnTheScreenThroughTheCameraAsItStandsNotAsItWasLastDrawn) {
    ICameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
    runFrame();
    const vector3df ahead{0, 0, 10};
    EXPECT_EQ(collisions.getScreenCoordinatesFrom3DPosition(ahead), core::position2di(Width / 2, Height / 2));
    // Moved aside, still looking straight on: the point now lies off the middle, to the left.
    camera->setPosition({3, 0, 0});
    camera->setTarget({3, 0, 1});
    camera->updateAbsolutePosition();
    // Asked before the next frame, then compared with the answer after it. The last check rules
    // out that both are still the old middle of the screen.
    const core::position2di moved = collisions.getScreenCoordinatesFrom3DPosition(ahead);
    runFrame();
    EXPECT_EQ(moved, collisions.getScreenCoordinatesFrom3DPosition(ahead));
    EXPECT_NE(moved, core::position2di(Width / 2, Height / 2));
}

TEST_F(Collision, AnEllipsoidStopsAtAWallAndSlidesAlongIt) {
    const std::vector<vector3df> wall = {{5, -99, -99}, {5, 0, 99}, {5, 99, -99}};
    EXPECT_THAT(slide(wall, {0, 0, 0}, {1, 1, 1}, {10, 0, 0}), IsNear(vector3df(4, 0, 0), 0.01f));
    // The x radius of 2 stops the centre at 5 - 2 = 3, while the motion of 6 along the wall is
    // kept in full.
    EXPECT_THAT(slide(wall, {0, 0, 0}, {2, 3, 1}, {10, 0, 6}), IsNear(vector3df(3, 0, 6), 0.01f));
    // The hit triangle comes back in world units, not scaled by the radii. The middle corner is
    // compared because it keeps its place when the corner order is reversed.
    EXPECT_THAT(hitTriangle.pointB, IsNear(wall[1], 0.01f));
    EXPECT_THAT(slide(wall, {10, 0, 0}, {1, 1, 1}, {-10, 0, 0}), IsNear(vector3df(0, 0, 0), 0.01f)) << "from behind";
    // A radius of zero on one axis gives the start position back, without the motion.
    EXPECT_EQ(slide(wall, {0, 0, 0}, {1, 0, 1}, {1, 0, 0}), vector3df(0, 0, 0));
}

TEST_F(Collision, ASphereMeetsTheNearestCornerOrEdgeWhateverTheirOrder) {
    // The sphere moves in the triangle's plane, and its path would touch every corner.
    std::vector<vector3df> spike = {{5, 0, 0}, {9, 0, 0.5f}, {9, 0, -0.5f}};
    std::vector<vector3df> blade = {{5, 0, -9}, {5, 0, 9}, {20, 0, 0}};
    for (int turn = 0; turn < 3; ++turn) {
        for (auto* corners : {&spike, &blade}) {
            EXPECT_THAT(slide(*corners, {0, 0, 0}, {1, 1, 1}, {15, 0, 0}), IsNear(vector3df(4, 0, 0), 0.01f));
            // Rotating changes which corner comes first but keeps the winding, so three turns
            // cover each starting corner.
            std::rotate(corners->begin(), corners->begin() + 1, corners->end());
        }
    }
}

TEST_F(Collision, GravityReportsFallingOffAnEdge) {
    const std::vector<vector3df> floor = {{-9, 0, -9}, {-9, 0, 9}, {9, 0, 0}};
    // The centre may sink from 1.5 to 1, where the sphere of radius 1 rests on the floor.
    EXPECT_THAT(slide(floor, {0, 1.5f, 0}, {1, 1, 1}, {1, 0, 0}, {0, -1, 0}), IsNear(vector3df(1, 1, 0), 0.01f));
    EXPECT_FALSE(falling);
    // At x = 20 the sphere is well past the floor's tip at x = 9, so gravity takes its whole step,
    // from 1.5 to 0.5.
    EXPECT_THAT(slide(floor, {0, 1.5f, 0}, {1, 1, 1}, {20, 0, 0}, {0, -1, 0}), IsNear(vector3df(20, 0.5f, 0), 0.01f));
    EXPECT_TRUE(falling);
}

}  // namespace
