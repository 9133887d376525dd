#include "game/data/ApplicationServices.h"
#include "game/physics/COctree.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/physics/Collision.h"

#include <gtest/gtest.h>
#include <array>
#include <random>
#include <set>

using kelvor::core::vector3df;
using Triangle = COctree::_Triangle;

namespace {

/// Random small triangles in a cube of the given size.
std::vector<Triangle> scatter(size_t count, float size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(0, size);
    std::uniform_real_distribution<float> offset(-20, 20);
    std::vector<Triangle> triangles(count);
    for (size_t index = 0; index < count; ++index) {
        const vector3df corner(place(random), place(random), place(random));
        triangles[index] = {corner, corner + vector3df(offset(random), offset(random), offset(random)),
                            corner + vector3df(offset(random), offset(random), offset(random)),
                            static_cast<uint8_t>(index % 200)};
    }
    return triangles;
}

/// The nearest hit on the open segment, by trying every triangle.
float bruteForceRay(std::span<const Triangle> triangles, const kelvor::core::line3df& line, float maxDistance) {
    vector3df direction = line.end - line.start;
    collision::Normalize(direction);
    float best = maxDistance * maxDistance;
    const float length = (line.end - line.start).getLengthSQ();
    for (const Triangle& triangle : triangles) {
        vector3df hit;
        if (!collision::triangle_line_intersection(triangle.corners(), line.start, direction, hit)) continue;
        const float distance = (hit - line.start).getLengthSQ();
        if (length > distance && length > (hit - line.end).getLengthSQ()) best = std::min(best, distance);
    }
    return std::sqrt(best);
}

/// A square floor at height z, of two triangles facing up.
std::vector<Triangle> floorAt(float z, float half, uint8_t tag = 0) {
    return {{{-half, -half, z}, {-half, half, z}, {half, -half, z}, tag},
            {{half, half, z}, {half, -half, z}, {-half, half, z}, tag}};
}

/// A wall in the plane x = at, facing -x, or +x when `towardsPlusX`.
std::vector<Triangle> wallAt(float at, float half, bool towardsPlusX = false) {
    if (towardsPlusX) {
        return {{{at, -half, -half}, {at, -half, half}, {at, half, -half}},
                {{at, half, half}, {at, half, -half}, {at, -half, half}}};
    }
    return {{{at, -half, -half}, {at, half, -half}, {at, -half, half}},
            {{at, half, half}, {at, -half, half}, {at, half, -half}}};
}

class Body : public CPhysicsObject {
public:
    Body(vector3df position, vector3df radii) {
        m_position = position;
        m_radii = radii;
        m_halfExtents = radii;
    }
};

}  // namespace

TEST(Octree, RaysFindWhatBruteForceFinds) {
    const std::vector<Triangle> triangles = scatter(20000, 8000, 3);
    COctree octree;
    octree.Create(triangles);
    EXPECT_GT(octree.GetNodeCount(), 8u);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(0, 8000);
    std::array<Triangle, COctree::MaxRayCandidates> candidates;
    int checked = 0;
    for (int ray = 0; ray < 300; ++ray) {
        const vector3df start(place(random), place(random), place(random));
        const vector3df end(place(random), place(random), place(random));
        const float reach = (end - start).getLength();
        vector3df direction = (end - start) / reach;
        int count = 0;
        octree.GetTriangles(start, direction, reach, candidates, count);
        if (count >= static_cast<int>(COctree::MaxRayCandidates)) continue;  // beyond the stated cap
        ++checked;
        vector3df point;
        Triangle hit{};
        EXPECT_EQ(octree.getCollisionPoint({start, end}, point, hit, reach),
                  bruteForceRay(triangles, {start, end}, reach))
            << ray;
    }
    EXPECT_GT(checked, 200);
}

TEST(Octree, BoxQueriesGiveEachMeetingTriangleOnceInTheOrderAdded) {
    const std::vector<Triangle> triangles = scatter(3000, 4000, 9);
    COctree octree;
    octree.Create(triangles);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> place(0, 4000);
    std::vector<Triangle> out(triangles.size());
    for (int query = 0; query < 50; ++query) {
        COctree::_AABBbox box;
        box.min = {place(random), place(random), place(random)};
        box.max = box.min + vector3df(300, 300, 300);
        int count = 0;
        octree.GetTriangles(box, out, count);
        std::vector<uint8_t> inResult(triangles.size(), 0);
        size_t last = 0;
        for (int index = 0; index < count; ++index) {
            // Each triangle is identified by its first corner, which is unique here.
            const auto found = std::find_if(triangles.begin(), triangles.end(),
                                            [&](const Triangle& t) { return t.v0 == out[index].v0; });
            ASSERT_NE(found, triangles.end());
            const size_t position = found - triangles.begin();
            EXPECT_FALSE(inResult[position]) << "twice";
            EXPECT_TRUE(index == 0 || position > last) << "out of order";
            inResult[position] = 1;
            last = position;
        }
        for (size_t position = 0; position < triangles.size(); ++position) {
            COctree::_AABBbox own;
            own.SetFromTriangle(triangles[position]);
            if (own.Meets(box)) {
                EXPECT_TRUE(inResult[position]) << position;
            }
        }
    }
}

TEST(Octree, AFloorAsWideAsAFileMayMakeItBuildsABoundedTreeThatStillFindsEveryTriangle) {
    // A floor 400,000 across, split until its cells are narrower than 500, meets about 4^10 of the smallest: a level
    // file with a corner far out built 1.4 million nodes, and one farther out ran out of memory. Beside it, the
    // level's own small triangles.
    std::vector<Triangle> triangles = scatter(500, 4000, 4);
    const std::vector<Triangle> floor = floorAt(-50, 2e5f, 7);
    triangles.insert(triangles.end(), floor.begin(), floor.end());
    COctree octree;
    octree.Create(triangles);
    // A level's ground of 40 by 40 of the smallest cells in each of 40 storeys takes 64,000 leaves: nodes of about
    // 130 bytes past that hold more memory than a phone lends a game's collision.
    EXPECT_LE(octree.GetNodeCount(), 70'000u);
    // Whatever the tree, a box query gives every triangle that meets the box, and a ray down meets the floor.
    std::vector<Triangle> out(triangles.size());
    COctree::_AABBbox box;
    box.min = {1000, 1000, -100};
    box.max = {1400, 1400, 4000};
    int count = 0;
    octree.GetTriangles(box, out, count);
    std::set<std::array<float, 3>> found;
    for (int index = 0; index < count; ++index) found.insert({out[index].v0.x, out[index].v0.y, out[index].v0.z});
    size_t meeting = 0;
    for (const Triangle& triangle : triangles) {
        COctree::_AABBbox own;
        own.SetFromTriangle(triangle);
        if (!own.Meets(box)) continue;
        ++meeting;
        EXPECT_TRUE(found.contains({triangle.v0.x, triangle.v0.y, triangle.v0.z}));
    }
    EXPECT_GT(meeting, 2u);
    vector3df point;
    Triangle hit{};
    const kelvor::core::line3df down({-3000, -3000, 100}, {-3000, -3000, -200});
    EXPECT_FLOAT_EQ(octree.getCollisionPoint(down, point, hit, 300), 150);
    EXPECT_EQ(hit.tag, 7);
}

TEST(Octree, LeavesOutTrianglesThatAreNoNumbersAndSeesObstaclesOnlyWhileIn) {
    std::vector<Triangle> triangles = floorAt(0, 100);
    triangles.push_back({{0, 0, 0}, {INFINITY, 0, 0}, {0, 1, 0}});
    triangles.push_back({{0, 0, NAN}, {1, 0, 0}, {0, 1, 0}});
    COctree octree;
    octree.Create(triangles);
    std::vector<Triangle> out(10);
    int count = 0;
    EXPECT_TRUE(octree.GetTriangles(COctree::_AABBbox{{-1, -1, -1}, {1, 1, 1}}, out, count));
    EXPECT_EQ(count, 2);

    std::vector<Triangle> block = wallAt(50, 10);
    std::vector<Triangle*> pointers = {&block[0], &block[1]};
    octree.PushOutTriangles(4, pointers);
    count = 0;
    octree.GetTriangles(COctree::_AABBbox{{-1, -1, -1}, {1, 1, 1}}, out, count);
    EXPECT_EQ(count, 4);
    octree.EjectOutTriangles(4);
    count = 0;
    octree.GetTriangles(COctree::_AABBbox{{-1, -1, -1}, {1, 1, 1}}, out, count);
    EXPECT_EQ(count, 2);
}

TEST(PhysicalWorld, ADroppedBodyComesToRestOnTheFloor) {
    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floorAt(0, 1000, 7));
    const auto body = kelvor::adopt(new Body({30, 40, 300}, {10, 10, 20}));
    world.AddPhysicsObj(body.get());
    world.AddPhysicsObj(body.get());
    EXPECT_EQ(body->getReferenceCount(), 2);
    for (int step = 0; step < 40; ++step) world.UpdateWorld(40);
    EXPECT_TRUE(body->m_resting);
    EXPECT_EQ(body->m_position.x, 30);
    EXPECT_EQ(body->m_position.y, 40);
    // A step of 40 ms has the frame factor 1, at which a sweep keeps a clearance of 0.05 radii.
    EXPECT_NEAR(body->m_position.z, 20 * (1 + 0.05f), 0.1f);
    EXPECT_EQ(body->m_groundTag, 7);
    EXPECT_NEAR(body->m_contactNormal.z, 1, 1e-5f);
}

// The count that orders bodies is the running application's: the next one numbers its bodies from 0 again.
TEST(PhysicsObject, AnApplicationNumbersItsBodiesFromNothing) {
    {
        const ApplicationServices first;
        const auto one = kelvor::adopt(new Body({}, {1, 1, 1}));
        const auto two = kelvor::adopt(new Body({}, {1, 1, 1}));
        EXPECT_EQ(one->GetCreationOrder(), 0u);
        EXPECT_EQ(two->GetCreationOrder(), 1u);
    }
    const ApplicationServices second;
    EXPECT_EQ(kelvor::adopt(new Body({}, {1, 1, 1}))->GetCreationOrder(), 0u);
}

// The clearance of a sweep is its world's: one world's steps leave another's queries as they were.
TEST(PhysicalWorld, ASweepKeepsTheClearanceOfItsOwnWorldsSteps) {
    const auto landing = [](CPhysicalWorld& world) {
        vector3df reached;
        world.GetCollisionResultPosition({30, 40, 300}, {0, 0, -400}, {10, 10, 20}, &reached);
        return reached.z;
    };
    CPhysicalWorld stepped;
    stepped.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floorAt(0, 1000));
    const auto body = kelvor::adopt(new Body({30, 40, 300}, {10, 10, 20}));
    stepped.AddPhysicsObj(body.get());
    stepped.UpdateWorld(40);
    // Until its first step a world keeps 0.2 radii; a step of 40 ms sets 0.05.
    EXPECT_NEAR(landing(stepped), 20 * (1 + 0.05f), 0.1f);

    CPhysicalWorld other;
    other.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floorAt(0, 1000));
    EXPECT_NEAR(landing(other), 20 * (1 + 0.2f), 0.1f);
    stepped.UpdateWorld(50);
    EXPECT_NEAR(landing(other), 20 * (1 + 0.2f), 0.1f) << "another world's step changes nothing here";
    EXPECT_NEAR(landing(stepped), 20 * (1 + 0.0625f), 0.1f) << "50 ms: the factor 1.25";
}

TEST(PhysicalWorld, ABodySlidesAlongAWallAndIsBlockedByAnObstacleOnlyWhileItIsIn) {
    std::vector<Triangle> level = floorAt(0, 2000);
    const std::vector<Triangle> wall = wallAt(100, 2000);
    level.insert(level.end(), wall.begin(), wall.end());
    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, level);
    const auto body = kelvor::adopt(new Body({0, 0, 21}, {10, 10, 20}));
    world.AddPhysicsObj(body.get());
    for (int step = 0; step < 60; ++step) {
        body->m_velocity = {30, 30, 0};
        world.UpdateWorld(40);
    }
    EXPECT_LT(body->m_position.x, 100 - 10 + 0.01f);
    EXPECT_GT(body->m_position.x, 80);
    EXPECT_GT(body->m_position.y, 900);
    EXPECT_GT(body->m_position.z, 20);  // on the floor, lifted a little where wall and floor meet
    EXPECT_LT(body->m_position.z, 30);

    // A block across the way: in, it stops the body; out, the body walks through where it stood.
    std::vector<Triangle> block = wallAt(-200, 2000, true);
    std::vector<Triangle*> pointers = {&block[0], &block[1]};
    body->m_position = {0, 0, 21};
    body->m_contactNormal = {};
    world.AddDynamicObstacle(9, pointers);
    const auto walkWest = [&] {
        for (int step = 0; step < 20; ++step) {
            body->m_velocity = {-30, 0, 0};
            world.UpdateWorld(40);
        }
    };
    walkWest();
    EXPECT_GT(body->m_position.x, -200);
    world.RemoveDynamicObstacle(9);
    walkWest();
    EXPECT_LT(body->m_position.x, -300);
}

TEST(PhysicalWorld, ReleasesBodiesThatOnlyItHolds) {
    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floorAt(0, 100));
    auto kept = kelvor::adopt(new Body({0, 0, 50}, {5, 5, 5}));
    auto dropped = kelvor::adopt(new Body({0, 0, 50}, {5, 5, 5}));
    world.AddPhysicsObj(kept.get());
    world.AddPhysicsObj(dropped.get());
    dropped.reset();
    world.UpdateWorld(40);
    ASSERT_EQ(world.GetBodies().size(), 1u);
    EXPECT_EQ(world.GetBodies()[0], kept);
    world.DestoryWorld(CPhysicalWorld::ObstacleLayer);
    EXPECT_TRUE(world.GetBodies().empty());
    EXPECT_EQ(kept->getReferenceCount(), 1);

    vector3df point;
    int tag = -1;
    EXPECT_EQ(world.GetRayCollisionResult({1, 3, 10}, {0, 0, -1}, point, 50, nullptr, nullptr, nullptr, &tag), 1);
    EXPECT_EQ(point, vector3df(1, 3, 0));
    world.DestoryWorld(CPhysicalWorld::AllLayers);
    EXPECT_EQ(world.GetRayCollisionResult({0, 0, 10}, {0, 0, -1}, point, 50, nullptr, nullptr, nullptr, &tag), 0);
    EXPECT_EQ(point, vector3df(0, 0, -40));
    EXPECT_EQ(tag, 0);
}

TEST(PhysicalWorld, PushesYieldingBodiesOutOfSolidOnes) {
    CPhysicalWorld world;
    auto solid = kelvor::adopt(new Body({0, 0, 0}, {10, 10, 10}));
    auto yielding = kelvor::adopt(new Body({15, 0, 0}, {10, 10, 10}));
    solid->m_flags |= CPhysicsObject::Solid;
    yielding->m_flags |= CPhysicsObject::Yields;
    for (Body* body : {solid.get(), yielding.get()}) {
        body->m_flags &= ~CPhysicsObject::Stepped;
        world.AddPhysicsObj(body);
    }
    world.UpdateWorld(40);
    // Overlapping by 5 along x: half of that, away from the solid body.
    EXPECT_FLOAT_EQ(yielding->m_velocity.x, 2.5f);
    EXPECT_EQ(solid->m_velocity, vector3df());
}
