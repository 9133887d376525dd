#include "game/camera/CBattleCamera.h"
#include "game/camera/CBoundCamera.h"
#include "game/camera/CCinematicCamera.h"
#include "game/physics/CPhysicalWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

using kelvor::core::vector3df;
using Triangle = COctree::_Triangle;

namespace {

/// A wall in the plane x = at, wide and tall, whose front faces +x (fronts wind clockwise). The diagonal its two
/// triangles share crosses the axis, where the rays of these tests run.
std::vector<Triangle> wallFacingPlusX(float at) {
    const float low = -5000, high = 5000;
    return {{{at, low, low}, {at, low, high}, {at, high, low}, 0},
            {{at, high, high}, {at, high, low}, {at, low, high}, 0}};
}

/// A closed box, every face's front outwards (fronts wind clockwise, as the walls' do).
std::vector<Triangle> box(const vector3df& low, const vector3df& high) {
    const vector3df centre = (low + high) * 0.5f;
    std::vector<Triangle> faces;
    const auto quad = [&](vector3df a, vector3df b, vector3df c, vector3df d) {
        for (Triangle t : {Triangle{a, b, c, 0}, Triangle{a, c, d, 0}}) {
            // The front is (v2 - v0) x (v1 - v0); turn a triangle that faces inwards.
            const vector3df front = (t.v2 - t.v0).crossProduct(t.v1 - t.v0);
            if (front.dotProduct(t.v0 - centre) < 0) std::swap(t.v1, t.v2);
            faces.push_back(t);
        }
    };
    const float x0 = low.x, y0 = low.y, z0 = low.z, x1 = high.x, y1 = high.y, z1 = high.z;
    quad({x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1});
    quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
    quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
    quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1});
    quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0});
    quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
    return faces;
}

/// The height over the ground at which the line from `eye` to `point` crosses the plane x = `at`.
float heightAt(const vector3df& eye, const vector3df& point, float at) {
    return eye.z + (point.z - eye.z) * (at - eye.x) / (point.x - eye.x);
}

/// A follow camera behind a leader at the origin, the eye towards -x.
CBoundCamera followCamera(float distance) {
    CBoundCamera camera;
    camera.SetFollowTargetOffset({0, 0, 0});
    camera.SetTargetPos_Immediate({0, 0, 0});
    camera.SetViewDirection_Immediate({-1, 0, 0});
    camera.SetViewDistance(distance);
    return camera;
}

}  // namespace

TEST(FollowCamera, KeepsItsDistanceWithinItsBounds) {
    struct Case {
        void (*change)(CBoundCamera&);
        float expected;
    };
    const Case cases[] = {
        {[](CBoundCamera& c) { c.SetViewDistance(100); }, 150},
        {[](CBoundCamera& c) { c.SetViewDistance_Immediate(100); }, 100},
        {[](CBoundCamera& c) { c.SetViewDistance(1900), c.AddViewDistance(500); }, 2000},
        {[](CBoundCamera& c) { c.SetViewDistance(300), c.AddViewDistance(-500); }, 150},
        {[](CBoundCamera& c) { c.SetViewDistance(300), c.AddViewDistance(50); }, 350},
    };
    for (const Case& c : cases) {
        CBoundCamera camera;
        c.change(camera);
        EXPECT_FLOAT_EQ(camera.GetGoalDistance(), c.expected);
    }
}

TEST(FollowCamera, SettingTheSameTargetMarksNoChange) {
    CBoundCamera camera = followCamera(800);
    camera.Update(nullptr);
    EXPECT_FALSE(camera.IsChanged());
    camera.SetTargetPos({0, 0, 0});
    EXPECT_FALSE(camera.IsChanged());
    camera.SetTargetPos({5, 0, 0});
    EXPECT_TRUE(camera.IsChanged());
}

TEST(FollowCamera, SettlesAtItsDistanceInOpenSpace) {
    CBoundCamera camera = followCamera(800);
    for (int step = 0; step < 200; ++step) camera.Update(nullptr);
    EXPECT_NEAR(camera.GetPos().x, -800, 0.5f);
    EXPECT_NEAR(camera.GetFrontVec().x, 1, 1e-5f);
}

TEST(FollowCamera, StopsShortOfAWallBetweenTheLeaderAndTheEye) {
    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, wallFacingPlusX(-400));
    CBoundCamera camera = followCamera(800);
    camera.Update(&world);
    // At once: 50 in front of the wall, and 10 further along its normal.
    EXPECT_FLOAT_EQ(camera.GetCurrentDistance(), 350);
    EXPECT_FALSE(camera.IsRecovering());
    for (int step = 0; step < 200; ++step) camera.Update(&world);
    EXPECT_NEAR(camera.GetPos().x, -340, 0.5f);
    EXPECT_GT(camera.GetPos().x, -400);
}

// A wall that brought the eye in goes (a gate opened, a thing moved away) while the leader stands still, so that
// nothing marks the camera changed: the eye eases back out to its distance all the same, as it does after any wall,
// within a second. It once stayed where the wall had left it, at arm's length, until the player pushed the stick.
TEST(FollowCamera, AWallThatGoesAwayLetsTheEyeBackOutThoughTheLeaderStandsStill) {
    CPhysicalWorld walled;
    walled.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, wallFacingPlusX(-400));
    CBoundCamera camera = followCamera(800);
    for (int step = 0; step < 30; ++step) camera.Update(&walled);
    ASSERT_FLOAT_EQ(camera.GetCurrentDistance(), 350);
    CPhysicalWorld open;
    for (int step = 0; step < 60; ++step) camera.Update(&open);
    EXPECT_NEAR(camera.GetCurrentDistance(), 800, 10);
    EXPECT_NEAR(camera.GetPos().x, -800, 10);
}

TEST(FollowCamera, AWallThatComesBetweenTheLeaderAndTheEyeHasTheEyeInFrontOfItAtOnce) {
    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, wallFacingPlusX(-400));
    CBoundCamera camera = followCamera(800);
    for (int step = 0; step < 200; ++step) camera.Update(nullptr);
    ASSERT_NEAR(camera.GetPos().x, -800, 0.5f) << "settled in the open, beyond where the wall will stand";
    // The leader turns, say, and the wall is behind him: the very next picture is taken from in front of it.
    camera.OnChanged();
    camera.Update(&world);
    EXPECT_GT(camera.GetPos().x, -400);
}

// A wall behind the leader, looked at level and from above: the eye comes in along its line to 50 in front of the
// wall, 10 more along its normal. Where its line runs into his body it rises straight up 240 from his middle and looks
// down at him by no more than 60 degrees, or 57 over his head (nearer him across the ground than 70% of a quarter of
// its distance, the bound easing up to 60 by 110%), still facing the way it did. Right over him (nearer than 50
// across, where the field leaves him undrawn) it rises over his head and steps back along its line, to 10 from the
// wall behind it, so that he is drawn, and comes down from there to 75 over the top of his figure as drawn (within 80
// beside the followed point and 75 more): the eye once stayed over him and the player saw the ground alone, and then
// stood over his head at its steepest, 160 over the top of his body in the world, his feet at the view's edge.
TEST(FollowCamera, AWallBehindTheLeaderBringsTheEyeInAlongItsLineAndTipsTheViewNoFurtherThanItsBound) {
    constexpr float kDegree = std::numbers::pi_v<float> / 180;
    const struct Case {
        float wall, pitch;
        bool risen;
    } cases[] = {{-80, 0, true},   {-80, 20, true},  {-150, 0, true},
                 {-150, 30, true}, {-200, 20, true}, {-300, 0, false}};
    for (const auto& c : cases) {
        CPhysicalWorld world;
        world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, wallFacingPlusX(c.wall));
        CBoundCamera camera = followCamera(800);
        const vector3df line{-std::cos(c.pitch * kDegree), 0, std::sin(c.pitch * kDegree)};
        camera.SetViewDirection_Immediate(line);
        for (int step = 0; step < 200; ++step) camera.Update(&world);
        const float distance = -c.wall / std::cos(c.pitch * kDegree) - 50;
        const float x = -distance * std::cos(c.pitch * kDegree) + 10;
        const float stepped = std::fabs(x) < CBoundCamera::RightOverLeader ? c.wall + 10 : x;
        float z = c.risen ? std::sqrt(240 * 240 - x * x) : distance * std::sin(c.pitch * kDegree);
        if (stepped != x) {
            const float room = std::fabs(stepped), blend = std::clamp((80 - std::fabs(x)) / 40, 0.0f, 1.0f);
            // No figure is set: its top is the followed point, and the eye keeps 75 over it within 80 + 75 across.
            const float body = room < 155 ? 75.0f : 0.0f;
            const float sphere = std::sqrt(240 * 240 - room * room);
            z = sphere + (body - sphere) * blend;
        }
        const float quarter = 800 / 4.0f, across = std::fabs(stepped);
        const float bound = across <= 0.7f * quarter ? 57 * kDegree
                            : across >= 1.1f * quarter
                                ? 60 * kDegree
                                : (57 + 3 * (across - 0.7f * quarter) / (0.4f * quarter)) * kDegree;
        const float down = c.risen ? std::min(std::atan2(z, -stepped), bound) : c.pitch * kDegree;
        const vector3df eye = camera.GetPos();
        const vector3df front = camera.GetFrontVec();
        SCOPED_TRACE(testing::Message() << "wall " << c.wall << ", pitch " << c.pitch);
        EXPECT_NEAR(camera.GetCurrentDistance(), distance, 0.01f);
        EXPECT_NEAR(eye.x, stepped, 0.01f);
        EXPECT_NEAR(eye.y, 0, 0.01f);
        EXPECT_NEAR(eye.z, z, 0.05f);
        EXPECT_NEAR(front.x, std::cos(down), 1e-4f);
        EXPECT_NEAR(front.y, 0, 1e-5f);
        EXPECT_NEAR(front.z, -std::sin(down), 1e-4f);
    }
}

// A wall so close behind the leader that no place on the view's line stands far enough off him to draw him, as
// under the town's eaves: the view turns by itself, once, to where the eye stands clear of him across the ground,
// still in the room and in front of the wall; a wall that leaves the eye room to step back, or no wall at all, turns
// nothing. The eye once stood right over him there, and the field showed the ground alone.
TEST(FollowCamera, AWallRightBehindTheLeaderTurnsTheViewByItselfToWhereHeIsDrawn) {
    constexpr float kDegree = std::numbers::pi_v<float> / 180;
    const struct Case {
        float wall, pitch;
        bool turns;
    } cases[] = {{-45, 0, true}, {-45, 20, true}, {-30, 40, true}, {-150, 0, false}, {-300, 20, false}, {0, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wall " << c.wall << ", pitch " << c.pitch);
        CPhysicalWorld world;
        if (c.wall != 0) world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, wallFacingPlusX(c.wall));
        CBoundCamera camera = followCamera(800);
        camera.SetTargetReach(160, 30);
        camera.SetLens(10, 20 * kDegree, 16.0f / 9);
        const vector3df line{-std::cos(c.pitch * kDegree), 0, std::sin(c.pitch * kDegree)};
        camera.SetViewDirection_Immediate(line);
        for (int step = 0; step < 200; ++step) camera.Update(c.wall != 0 ? &world : nullptr);
        const vector3df eye = camera.GetPos(), goal = camera.GetGoalDirection();
        EXPECT_GE(std::hypot(eye.x, eye.y), CBoundCamera::RightOverLeader) << "the eye stands right over him";
        EXPECT_EQ(camera.GetOwnTurns(), c.turns ? 1u : 0u);
        EXPECT_NEAR(goal.z, line.z, 1e-4f) << "the view turns round him across the ground alone";
        if (!c.turns) {
            EXPECT_NEAR(goal.x, line.x, 1e-4f);
            continue;
        }
        // Turned, the eye stands in the room in front of the wall, and the view faces the turned way.
        EXPECT_GT(eye.x, c.wall);
        EXPECT_LT(std::acos(std::clamp(goal.dotProduct(line), -1.0f, 1.0f)), 90 * kDegree) << "at most a quarter turn";
        const vector3df front = camera.GetFrontVec();
        const vector3df across = vector3df(front.x, front.y, 0).normalize();
        EXPECT_GT(across.dotProduct(vector3df(-goal.x, -goal.y, 0).normalize()), 0.999f);
    }
}

// The leader's figure sunk a little into the floor under him, as where the ground lies a hand's breadth over the
// level's own: the eye stands at its distance, seeing him from where he leaves the ground. It once looked for his
// feet under the floor, found no place that saw them, and came in to stand right over him.
TEST(FollowCamera, ALeaderSunkALittleIntoTheFloorIsSeenFromTheEyesDistance) {
    for (const float sunk : {0.0f, 3.0f, 12.0f, 40.0f}) {
        CPhysicalWorld world;
        world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, box({-3000, -3000, -400}, {3000, 3000, sunk - 160}));
        CBoundCamera camera = followCamera(800);
        camera.SetTargetReach(160, 30);
        camera.SetViewDirection_Immediate(vector3df(-1, 0, 0.3f).normalize());
        for (int step = 0; step < 120; ++step) camera.Update(&world);
        EXPECT_NEAR(camera.GetCurrentDistance(), 800, 1) << "sunk " << sunk;
    }
}

// A wall of any height between the leader and the eye, as the level's walls, wells, rocks and altars stand: the eye
// sees all of him, feet to head, over its top or from in front of it. His figure reaches 160 under the followed point
// and 160 over it; the eye once saw his middle over a low wall with his legs behind it.
TEST(FollowCamera, TheEyeSeesTheLeaderFeetToHeadOverAWallOfAnyHeight) {
    constexpr float kNear = -300, kFar = -400;
    for (const float height : {40.0f, 120.0f, 180.0f, 250.0f, 300.0f, 450.0f, 700.0f, 1200.0f}) {
        CPhysicalWorld world;
        world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, box({kFar, -3000, -160}, {kNear, 3000, height - 160}));
        CBoundCamera camera = followCamera(1000);
        camera.SetTargetReach(160, 160);
        camera.SetViewDirection_Immediate(vector3df(-1, 0, 0.3f).normalize());
        for (int step = 0; step < 120; ++step) camera.Update(&world);
        const vector3df eye = camera.GetPos();
        SCOPED_TRACE(testing::Message() << "a wall " << height << " high, the eye at " << eye.x << ", " << eye.z);
        for (const float z : {-158.0f, 0.0f, 158.0f}) {
            const vector3df point{0, 0, z};
            const float top = height - 160;
            // In front of the wall, or over it all the way across its thickness.
            if (eye.x > kNear) continue;
            EXPECT_GT(heightAt(eye, point, kNear), top) << "the line to " << z << " meets its near face";
            EXPECT_GT(heightAt(eye, point, std::max(kFar, eye.x)), top) << "the line to " << z << " meets its top";
        }
    }
}

// A wall behind the leader, low and high, near him and farther, that the eye's line grazes or that brings it in and
// up beside it: the lens, 30 ahead and 40 degrees high at 854 by 480, never reaches into the wall, or the wall
// covers the bottom of the view, and the middle of him stays in the view wherever the eye does not stand right over
// him. The eye once came to rest just over a wall's top, which its line had cleared, and the near plane cut into the
// top; where the framed view reached across a wall's top, the view once went back to the eye's line, which may look
// over his middle.
TEST(FollowCamera, TheNearPlaneNeverReachesIntoAWallBehindTheLeaderNorDoesTheViewLeaveHisMiddle) {
    constexpr float kNearPlane = 30, kHalfHeight = 0.3544f, kAspect = 854.0f / 480;
    struct Wall {
        float nearFace, farFace;
    };
    for (const Wall wall : {Wall{-150, -250}, Wall{-500, -600}, Wall{-700, -760}}) {
        for (const float top : {-60.0f, 0.0f, 60.0f, 140.0f, 260.0f, 400.0f}) {
            for (const float pitch : {0.0f, 0.3f, 0.6f}) {
                CPhysicalWorld world;
                world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer,
                                         box({wall.farFace, -3000, -160}, {wall.nearFace, 3000, top}));
                CBoundCamera camera = followCamera(1000);
                camera.SetTargetReach(160, 160);
                camera.SetLens(kNearPlane, kHalfHeight, kAspect);
                camera.SetViewDirection_Immediate(vector3df(-1, 0, pitch).normalize());
                for (int step = 0; step < 120; ++step) camera.Update(&world);
                const vector3df eye = camera.GetPos(), front = camera.GetFrontVec();
                const vector3df right = front.crossProduct({0, 0, 1}).normalize(), up = right.crossProduct(front);
                const float high = kNearPlane * std::tan(kHalfHeight), wide = high * kAspect;
                const auto inWall = [&](const vector3df& p) {
                    return p.x < wall.nearFace && p.x > wall.farFace && p.z < top;
                };
                SCOPED_TRACE(testing::Message() << "a wall from " << wall.nearFace << " with its top at " << top
                                                << ", pitch " << pitch << ", the eye at " << eye.x << ", " << eye.z);
                EXPECT_FALSE(inWall(eye)) << "the eye stands in the wall";
                // His middle, the followed point on him (his figure reaches as far under it as over it).
                const vector3df middle = -eye;
                if (std::hypot(eye.x, eye.y) >= CBoundCamera::RightOverLeader) {
                    EXPECT_LE(std::fabs(std::atan2(middle.dotProduct(up), middle.dotProduct(front))), kHalfHeight)
                        << "his middle is out of the view";
                }
                for (const float h : {-1.0f, 1.0f})
                    for (const float w : {-1.0f, 1.0f}) {
                        const vector3df corner = eye + front * kNearPlane + right * (w * wide) + up * (h * high);
                        EXPECT_FALSE(inWall(corner)) << "a corner at " << corner.x << ", " << corner.z;
                        EXPECT_FALSE(eye.x <= wall.farFace && corner.x >= wall.farFace && corner.z < top)
                            << "the near plane reaches across the wall's far face";
                    }
            }
        }
    }
}

// Zoomed in right beside him and looking up at him from near the ground, where no lens 40 degrees high holds the
// whole of him: the view holds his head and the point it follows on him, for the figures of the party on foot (that
// point 170 over his feet, his head 20 over it, or a smaller one's) and riding (100 over the mount's feet). The view
// once put the middle of his figure in its middle there and cut his head off at the top.
TEST(FollowCamera, RightBesideTheLeaderTheViewHoldsHisHeadAndHisMiddle) {
    constexpr float kNearPlane = 30, kHalfHeight = 0.3544f, kAspect = 854.0f / 480;
    struct Figure {
        float below, above;
    };
    for (const Figure figure : {Figure{170, 20}, Figure{160, 8}, Figure{100, 105}}) {
        for (const float distance : {250.0f, 280.0f, 330.0f}) {
            for (const float pitch : {-0.3f, -0.5f, -0.7f}) {
                CBoundCamera camera = followCamera(distance);
                camera.SetTargetReach(figure.below, figure.above);
                camera.SetLens(kNearPlane, kHalfHeight, kAspect);
                camera.SetViewDirection_Immediate(vector3df(-1, 0, pitch).normalize());
                for (int step = 0; step < 120; ++step) camera.Update(nullptr);
                const vector3df eye = camera.GetPos(), front = camera.GetFrontVec();
                const vector3df up = front.crossProduct({0, 0, 1}).normalize().crossProduct(front);
                SCOPED_TRACE(testing::Message()
                             << "his figure " << figure.below << " under and " << figure.above << " over, zoomed to "
                             << distance << ", pitch " << pitch << ", the eye at " << eye.x << ", " << eye.z);
                for (const float z : {figure.above, 0.0f}) {
                    const vector3df to = vector3df(0, 0, z) - eye;
                    const float angle = std::atan2(to.dotProduct(up), to.dotProduct(front));
                    EXPECT_LE(std::fabs(angle), kHalfHeight) << "the point " << z << " over his middle is out of view";
                }
            }
        }
    }
}

// A wall alongside the eye's line, as when the leader walks down a passage by its side wall: the eye stays back on
// its line, stepped off the wall as far as the near plane's side needs, never brought in over him.
TEST(FollowCamera, AWallAlongsideTheLineNeitherBringsTheEyeInNorReachesAcrossTheNearPlane) {
    constexpr float kNearPlane = 30, kHalfHeight = 0.3544f, kAspect = 854.0f / 480;
    for (const float side : {12.0f, 25.0f, 40.0f, -20.0f}) {
        const float nearFace = side, farFace = side + (side > 0 ? 100 : -100);
        CPhysicalWorld world;
        world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, box({-3000, std::min(nearFace, farFace), -160},
                                                                 {200, std::max(nearFace, farFace), 1500}));
        CBoundCamera camera = followCamera(1000);
        camera.SetTargetReach(160, 160);
        camera.SetLens(kNearPlane, kHalfHeight, kAspect);
        camera.SetViewDirection_Immediate(vector3df(-1, 0, 0.3f).normalize());
        for (int step = 0; step < 120; ++step) camera.Update(&world);
        const vector3df eye = camera.GetPos(), front = camera.GetFrontVec();
        const vector3df right = front.crossProduct({0, 0, 1}).normalize(), up = right.crossProduct(front);
        const float high = kNearPlane * std::tan(kHalfHeight), wide = high * kAspect;
        const auto inWall = [&](const vector3df& p) {
            return p.y > std::min(nearFace, farFace) && p.y < std::max(nearFace, farFace) && p.x < 200;
        };
        SCOPED_TRACE(testing::Message() << "a wall's face " << side << " beside the line, the eye at " << eye.x << ", "
                                        << eye.y << ", " << eye.z);
        // Back where the line puts it: 1000 along (-1, 0, 0.3), 958 behind him across the ground.
        EXPECT_LT(eye.x, -900);
        EXPECT_FALSE(inWall(eye));
        for (const float h : {-1.0f, 1.0f})
            for (const float w : {-1.0f, 1.0f})
                EXPECT_FALSE(inWall(eye + front * kNearPlane + right * (w * wide) + up * (h * high)));
    }
}

// The view follows a point 120 beside the leader while it stands back; a wall that brings the eye in at once brings
// that point to him in the same frame, or the eye beside him would look past him.
TEST(FollowCamera, AWallThatBringsTheEyeInAtOnceBringsTheFollowedPointToTheLeader) {
    CPhysicalWorld world;
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, wallFacingPlusX(-150));
    CBoundCamera camera = followCamera(800);
    camera.SetFollowTargetOffset({120, 0, 0});
    for (int step = 0; step < 200; ++step) {
        camera.OnChanged();
        camera.Update(nullptr);
    }
    ASSERT_NEAR(camera.GetCurrentTarget().y, -120, 0.5f) << "settled with its point beside him";
    camera.OnChanged();
    camera.Update(&world);
    // 100 in front of the wall: the shift may be at most 120 (100 / 500)^3, under 1.
    EXPECT_NEAR(camera.GetCurrentTarget().y, 0, 1);
    EXPECT_NEAR(camera.GetPos().y, 0, 1);
    EXPECT_GT(camera.GetPos().x, -150);
}

// Wherever the leader walks in the open, towards the eye, past it or away, the view faces the way the player left it.
TEST(FollowCamera, TheViewFacesTheGoalDirectionWhereverTheLeaderWalks) {
    CBoundCamera camera = followCamera(800);
    const vector3df direction = vector3df(-1, 1, 0.5f).normalize();
    camera.SetViewDirection_Immediate(direction);
    for (int step = 0; step < 300; ++step) {
        const float t = static_cast<float>(step);
        camera.SetTargetPos({-20 * t, 900 * std::sin(t / 20), 0});
        camera.OnChanged();
        camera.Update(nullptr);
        const vector3df front = camera.GetFrontVec();
        ASSERT_LT((front + direction).getLength(), 1e-5f) << "step " << step;
    }
}

// The view follows a point 120 beside the leader; a post between the leader and the eye, which the rays from that
// point pass by, once left the player looking at the post while the leader stood behind it.
TEST(FollowCamera, APostBetweenTheLeaderAndTheEyeHasTheEyeInFrontOfIt) {
    // A post 50 wide at x = -400, facing the leader, across the line from him to where the eye settles.
    CPhysicalWorld world;
    const float h = 5000;
    const std::vector<Triangle> post = {{{-400, -10, -h}, {-400, -10, h}, {-400, 40, -h}, 0},
                                        {{-400, 40, h}, {-400, 40, -h}, {-400, -10, h}, 0}};
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, post);
    // The followed point lies 120 to the -y side of a leader at y 60, where the rays back from it miss the post.
    CBoundCamera camera = followCamera(800);
    camera.SetFollowTargetOffset({120, 0, 0});
    camera.SetTargetPos_Immediate({0, 60, 0});
    camera.SetPos({-5000, 0, 0});
    // Settled with its point beside him before the post comes into it, as when the leader walks past a corner.
    for (int step = 0; step < 200; ++step) {
        camera.OnChanged();
        camera.Update(step < 190 ? nullptr : &world);
    }
    vector3df hit;
    const vector3df leader{0, 60, 0};
    const vector3df eye = camera.GetPos();
    const vector3df way = (eye - leader).normalize();
    EXPECT_FALSE(world.GetRayCollisionResult(leader, way, hit, (eye - leader).getLength()))
        << "the post stands between the leader and the eye at " << eye.x << ", " << eye.y << ", " << eye.z;
}

TEST(FollowCamera, AWallJustBehindTheFollowedPointPullsItAcrossTheLeader) {
    // The followed point lies 120 to the side (-y for an eye towards -x); a wall 30 behind the leader on that side.
    CPhysicalWorld world;
    const float h = 5000;
    const std::vector<Triangle> wall = {{{-h, -30, -h}, {h, -30, -h}, {h, -30, h}, 0},
                                        {{-h, -30, -h}, {h, -30, h}, {-h, -30, h}, 0}};
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, wall);
    CBoundCamera camera = followCamera(800);
    camera.SetFollowTargetOffset({120, 0, 0});
    camera.SetPos({-5000, 0, 0});  // far enough that the offset is not shrunk
    for (int step = 0; step < 100; ++step) {
        camera.OnChanged();
        camera.Update(&world);
    }
    // t = (30 - 80) / 120: the point ends 50 beyond the leader, 80 from the wall.
    EXPECT_NEAR(camera.GetCurrentTarget().y, 50, 0.1f);
}

TEST(CinematicCamera, OrbitsWithAnEasedAngle) {
    CCinematicCamera camera;
    camera.SetPosImmediate({0, 0, 0});
    camera.SetTargetPos({100, 0, 0});
    const float total = std::numbers::pi_v<float> / 2;
    camera.DoRotation(total, 1000);
    camera.Update(500);
    // A positive angle turns +x towards -y, as every camera turns.
    const float halfWay = std::atan2(camera.GetLookTarget().y, camera.GetLookTarget().x);
    EXPECT_NEAR(halfWay, -0.5f * total, 1e-4f);
    camera.Update(600);
    EXPECT_NEAR(std::atan2(camera.GetLookTarget().y, camera.GetLookTarget().x), -total, 1e-4f);
    EXPECT_FALSE(camera.IsRotating());
}

TEST(CinematicCamera, TheEyeStopsWithinOneUnitOfItsDestination) {
    CCinematicCamera camera;
    camera.SetPosImmediate({0, 0, 0});
    camera.SetMoveSpeed(10);
    camera.SetPos({100.5f, 0, 0});
    for (int step = 0; step < 100; ++step) camera.Update(20);
    EXPECT_FLOAT_EQ(camera.GetPos().x, 100);
}

TEST(BattleCamera, AShakeEndsAfter350Milliseconds) {
    CBattleCamera camera;
    camera.Init({0, 100, 0}, {0, 0, 0}, {0, 1, 0});
    camera.SetDestination(vector3df(0, 0, 0));
    camera.DoShake();
    float elapsed = 0;
    while (camera.IsShaking()) {
        camera.Update(50);
        elapsed += 50;
    }
    EXPECT_EQ(elapsed, 350);
}

TEST(BattleCamera, TurnsGoTheEnginesWayAPositiveTiltLowersTheViewAndAPositiveSweepTurnsYTowardsX) {
    // The framing of the battle relies on these signs: more room above the combatants than below tilts positive.
    CBattleCamera camera;
    camera.Init({0, 1000, 0}, {0, 0, 0}, {0, 1, 0});
    camera.SetTargetPosImmediatly({0, 1000, 0});
    camera.AngleUpDown(10);
    EXPECT_LT(camera.GetLookGoal().z, -100);
    EXPECT_NEAR(camera.GetLookGoal().getLength(), 1000, 0.01f);
    camera.SetPivot({0, 0, 0});
    camera.SetDestination(vector3df(0, 1000, 0));
    camera.RotateLeftRight(90, false);
    EXPECT_NEAR(camera.GetDestination().x, 1000, 0.01f);
    EXPECT_NEAR(camera.GetDestination().y, 0, 0.01f);
    camera.SetDestination(vector3df(0, -1000, 0));
    camera.RotateUpDown(10, false);  // about the right vector (+x): the eye behind the pivot rises
    EXPECT_GT(camera.GetDestination().z, 100);
}

TEST(BattleCamera, TurnStepsTakeTheShortWayAndBoundTheirSpeed) {
    CBattleCamera camera;
    float angle = 200;
    camera.AngleCalculate(angle, 1000);
    // 200 works on -160, and a turn of more than 90 speeds up by 2 per second before the step.
    EXPECT_FLOAT_EQ(camera.GetTurnSpeed(), 17);
    EXPECT_FLOAT_EQ(angle, -17);
    float small = 5;
    camera.AngleCalculate(small, 1000);
    EXPECT_FLOAT_EQ(small, 0);
    EXPECT_FLOAT_EQ(camera.GetTurnSpeed(), 15);
}

TEST(Cameras, EveryCameraTurnsInTheOneSenseOfTheEnginesQuaternions) {
    const float quarter = std::numbers::pi_v<float> / 2;
    const auto near = [](const vector3df& a, const vector3df& b) { return (a - b).getLength() < 1e-4f; };
    // About +z a quarter turn takes +x to -y and +y to +x: seen from above, clockwise.
    EXPECT_TRUE(near(RotateAbout({1, 0, 0}, quarter, {0, 0, 1}), {0, -1, 0}));
    EXPECT_TRUE(near(RotateAbout({0, 1, 0}, quarter, {0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(near(RotateAbout({0, 0, 1}, quarter, {1, 0, 0}), {0, 1, 0}));

    // The plain camera looking along +y with +x to its right: a positive turn goes right, a positive tilt down.
    CCustomCamera plain;
    plain.SetDir({0, 1, 0});
    plain.ResetRot();
    plain.TurnLeftRight(quarter);
    EXPECT_TRUE(near(plain.GetFrontVec(), {1, 0, 0}));
    plain.SetDir({0, 1, 0});
    plain.ResetRot();
    plain.TurnUpDown(0.1f);
    EXPECT_LT(plain.GetFrontVec().z, 0);

    // The field camera's drag turns the same way as the battle camera's sweep.
    CBoundCamera follow = followCamera(500);
    follow.AddDirectionValue(quarter, 0);
    EXPECT_TRUE(near(follow.GetGoalDirection(), {0, 1, 0}));
    CBattleCamera battle;
    battle.SetPivot({0, 0, 0});
    battle.SetDestination(vector3df(-1000, 0, 0));
    battle.RotateLeftRight(90, false);
    EXPECT_TRUE(near(battle.GetDestination() / 1000.0f, {0, 1, 0}));
}

TEST(Cameras, TheOneRotationTurnsHandWorkedCasesWithinAFloatsRounding) {
    // Clockwise seen from the axis's tip: about +z by t, (x, y) goes to (x cos t + y sin t, -x sin t + y cos t). A
    // counter-clockwise turn, as the battle camera's side vector takes, is a negative angle.
    struct Case {
        vector3df v;
        float degrees;
        vector3df axis;
        vector3df expected;
        float ulps;  ///< the bound, in steps of a float at the vector's length
    };
    const float third = 1 / std::sqrt(3.0f);
    const Case cases[] = {
        {{1, 0, 0}, 90, {0, 0, 1}, {0, -1, 0}, 1},
        {{0, 1, 0}, -90, {0, 0, 1}, {-1, 0, 0}, 1},
        {{3, -4, 7}, -90, {0, 0, 1}, {4, 3, 7}, 1},
        {{0, 1, 0}, 90, {1, 0, 0}, {0, 0, -1}, 1},
        {{3, -4, 7}, 180, {0, 0, 1}, {-3, 4, 7}, 1},
        // cos 30 = 0.8660254038, sin 30 = 0.5.
        {{3, -4, 7}, 30, {0, 0, 1}, {0.5980762114f, -4.9641016151f, 7}, 4},
        // A third of a turn about the diagonal takes each axis to the one before it.
        {{1, 0, 0}, 120, {third, third, third}, {0, 0, 1}, 4},
    };
    for (const Case& c : cases) {
        const vector3df turned = RotateAbout(c.v, c.degrees * std::numbers::pi_v<float> / 180, c.axis);
        const float bound = c.ulps * std::numeric_limits<float>::epsilon() * c.v.getLength();
        EXPECT_NEAR(turned.x, c.expected.x, bound) << c.degrees;
        EXPECT_NEAR(turned.y, c.expected.y, bound) << c.degrees;
        EXPECT_NEAR(turned.z, c.expected.z, bound) << c.degrees;
    }
}

TEST(CustomCamera, ResetRotBuildsAnOrthonormalBasis) {
    CCustomCamera camera;
    camera.SetDir({1, 2, -0.5f});
    camera.ResetRot();
    const vector3df f = camera.GetFrontVec(), r = camera.GetRightVec(), u = camera.GetUpVec();
    EXPECT_NEAR(f.dotProduct(r), 0, 1e-6f);
    EXPECT_NEAR(f.dotProduct(u), 0, 1e-6f);
    EXPECT_NEAR(r.dotProduct(u), 0, 1e-6f);
    EXPECT_GT(u.z, 0);
    camera.SetDir({0, 0, 1});
    camera.ResetRot();
    EXPECT_EQ(camera.GetRightVec(), vector3df());
}
