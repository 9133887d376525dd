#include "game/physics/CPhysicalWorld.h"
#include "game/world/CMovement.h"

#include <gtest/gtest.h>

#include <vector>

using kelvor::core::vector3df;

TEST(Movement, ArrivesInOneStepWhenTheGoalIsWithinReach) {
    CMovement movement;
    movement.SetSpeed(1, 1);
    movement.SetDir({1, 0, 0});
    movement.MoveTo({3, 4, 7});
    EXPECT_EQ(movement.UpdateMovement(10, false), CMovement::GoalReached);
    EXPECT_EQ(movement.GetPos(), vector3df(3, 4, 7));
    EXPECT_EQ(movement.GetModeFlags(), CMovement::Stopped);
}

TEST(Movement, TurnsHalfWayPerStepTowardsAGoalBehind) {
    CMovement movement;
    movement.SetSpeed(1, 1);
    movement.SetDir({1, 0, 0});
    movement.MoveTo({-1000, 1, 0});
    movement.UpdateMovement(10, false);
    // t = normalise(d + f) with d nearly -x: the facing turns by about half of the remaining angle and no further.
    const vector3df f = movement.GetDir();
    EXPECT_GT(f.y, 0.5f);
    EXPECT_NEAR(f.getLength(), 1, 1e-5f);
    EXPECT_LE(movement.GetVelocity().getLength(), 10 * 0.5f + 1e-5f);
}

TEST(Movement, TurnsEvenToTheExactOppositeAndEndsAligned) {
    CMovement movement;
    movement.SetDir({1, 0, 0});
    movement.DirTo({-1, 0, 0});
    std::uint32_t result = 0;
    int steps = 0;
    while (!(result & CMovement::TurnEnded) && steps < 100) {
        result = movement.UpdateMovement(16, false);
        ++steps;
    }
    EXPECT_LT(steps, 100);
    EXPECT_EQ(movement.GetModeFlags(), 0u);
    // The turn ends once the facing is within the half-way step of the goal.
    EXPECT_LT(movement.GetDir().x, -0.9f);
}

TEST(Movement, AScriptedMoveUsesTheRequestedSpeedAndIgnoresPushes) {
    CMovement movement;
    movement.SetSpeed(10, 10);
    movement.m_state |= CMovement::ScriptedMove;
    movement.m_requestedSpeed = 3;
    movement.SetPosAdd({1, 0, 0});
    EXPECT_EQ(movement.GetModeFlags(), CMovement::Stopped);
    movement.MoveTo({1000, 0, 0});
    movement.UpdateMovement(10, false);
    EXPECT_FLOAT_EQ(movement.GetVelocity().x, 3 * 10 * 0.1f);
}

TEST(Movement, AnIdleCharacterBrakesByHalves) {
    CMovement movement;
    movement.SetSpeed(10, 10);
    movement.SetVelocity({8, 0, 0});
    const float expected[] = {4, 2, 1, 0.5f};
    for (float x : expected) {
        movement.UpdateMovement(10, false);
        EXPECT_FLOAT_EQ(movement.GetVelocity().x, x);
    }
    movement.SetSpeed(6, 0);
    EXPECT_FLOAT_EQ(movement.GetSpeedRatio(), 1);
}

TEST(Movement, TalkPlacementEndsWhenItsLineMissesTheCircle) {
    // The talker stands far off to the side of the line of facing: the circle is never reached.
    CMovement movement;
    movement.SetDir({1, 0, 0});
    movement.SetPos({0, 0, 0});
    movement.SetNpcTalkPos(0, 5000, 0, 100, nullptr);
    // Without ground, the spot is beside the talker.
    EXPECT_EQ(movement.GetPos(), vector3df(2, 5002, 0));
}

TEST(Movement, TalkPlacementFindsGroundNearTheTalker) {
    CPhysicalWorld world;
    const float h = 10000;
    // Facing up: fronts wind clockwise.
    const std::vector<COctree::_Triangle> floor = {{{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, 0},
                                                   {{h, h, 0}, {h, -h, 0}, {-h, h, 0}, 0}};
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floor);
    CMovement movement;
    movement.SetDir({1, 0, 0});
    movement.SetPos({0, 0, 0});
    movement.SetNpcTalkPos(500, 0, 0, 100, &world);
    const vector3df p = movement.GetPos();
    EXPECT_FLOAT_EQ(p.z, 0);
    // The spot starts about 100 before the talker and is turned 27 degrees about it.
    EXPECT_NEAR((p - vector3df(500, 0, 0)).getLength(), 100, 10);
}
