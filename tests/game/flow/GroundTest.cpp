#include "ScriptedPlay.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

// The ground of the sample's levels as the leader walks it: every place that he can walk to from where he arrives has
// walkable ground under it, so that no gap in the floor, however narrow, lets his body sink into a seam where he can
// turn but no longer move. The places are found as a walker finds them, by the level's own collision: from the
// arrival, a step at a time in each of the four ways, wherever no wall stands at knee height.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

/// Narrower than the gap that the leader's body, 160 across, sinks into.
constexpr float kStep = 40;
/// Where the walker's body meets walls, over the ground it stands on, and how far from its middle.
constexpr float kKnee = 60;
constexpr float kBody = 80;
/// Ground is looked for from this high over the last ground, and as far below it.
constexpr float kLook = 150;
/// The steepest ground that one walks on: its normal's upward part.
constexpr float kWalkable = 0.7f;

struct Ground {
    bool found = false;
    float z = 0;
};

Ground groundAt(CPhysicalWorld& world, float x, float y, float near) {
    vector3df hit, normal;
    const vector3df from{x, y, near + kLook};
    if (!world.GetRayCollisionResult(from, {0, 0, -1}, hit, 2 * kLook, &normal) || normal.z < kWalkable) return {};
    return {true, hit.z};
}

/// The places with no ground under them that a walker reaches from a point, one line each; empty when there are
/// none. Bounded by the level's extent.
std::vector<std::string> holesReachedFrom(CPhysicalWorld& world, const vector3df& start) {
    vector3df low, high;
    if (!world.GetLevelExtent(low, high)) return {"the level has no geometry"};
    const auto key = [&](int i, int j) { return (static_cast<long long>(i) << 32) ^ static_cast<unsigned>(j); };
    std::map<long long, float> reached;  // the ground's height at each place walked to
    std::deque<std::pair<int, int>> next;
    const Ground first = groundAt(world, start.x, start.y, start.z);
    if (!first.found) return {"no ground where the walk starts"};
    reached[key(0, 0)] = first.z;
    next.emplace_back(0, 0);
    std::vector<std::string> holes;
    const int ways[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!next.empty() && holes.size() < 5) {
        const auto [i, j] = next.front();
        next.pop_front();
        const float z = reached[key(i, j)];
        const vector3df here{start.x + i * kStep, start.y + j * kStep, z + kKnee};
        for (const auto& way : ways) {
            const int ni = i + way[0], nj = j + way[1];
            if (reached.count(key(ni, nj))) continue;
            const vector3df there{start.x + ni * kStep, start.y + nj * kStep, z + kKnee};
            if (there.x < low.x || there.x > high.x || there.y < low.y || there.y > high.y) continue;
            vector3df wall;
            const vector3df direction{static_cast<float>(way[0]), static_cast<float>(way[1]), 0};
            if (world.GetRayCollisionResult(here, direction, wall, kStep + kBody)) continue;
            const Ground ground = groundAt(world, there.x, there.y, z);
            if (!ground.found) {
                holes.push_back("no walkable ground at (" + std::to_string(int(there.x)) + ", " +
                                std::to_string(int(there.y)) + "), a step from ground at (" +
                                std::to_string(int(here.x)) + ", " + std::to_string(int(here.y)) + ")");
                reached[key(ni, nj)] = z;
                continue;
            }
            reached[key(ni, nj)] = ground.z;
            next.emplace_back(ni, nj);
        }
    }
    return holes;
}

class GroundOf : public ::testing::TestWithParam<const char*> {};

TEST_P(GroundOf, EveryPlaceTheLeaderWalksToHasGroundUnderIt) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, GetParam(), 5));
    ASSERT_NE(state().getLeader(), nullptr);
    std::string found;
    for (const std::string& hole : holesReachedFrom(*state().physics(), state().getLeader()->CMovement::GetPos()))
        found += "\n  " + hole;
    EXPECT_EQ(found, "") << "in " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Levels, GroundOf, ::testing::Values("city1", "plain1", "cave1"),
                         [](const auto& info) { return std::string(info.param); });

/// The leader walked into a thing that stands in the level, from 200 away on each side in turn, stops with what is
/// drawn of him, half as wide as his body, outside what is drawn of it: a player reported him standing inside the
/// cave's lever. The rules that every play keeps look at every frame of the walks as well.
TEST(ThingsInTheLevel, TheLeaderWalkedIntoOneStopsOutsideIt) {
    const struct {
        const char* level;
        const char* thing;
    } things[] = {
        {"cave1", "gate_switch"}, {"cave1", "box_cave1_1"}, {"city1", "box_city1_1"}, {"city1", "save_city1"}};
    RunningGame game;
    Hands hands(game);
    std::string loaded;
    for (const auto& [level, thing] : things) {
        if (loaded != level) {
            if (loaded.empty()) {
                ASSERT_TRUE(intoLevel(game, hands, level, 0)) << level;
            } else {
                state().setUp().levelName(level);
                state().Set_Child_State(GAME_LEVEL_LOADING);
                game.frame();
                ASSERT_TRUE(hands.enterLevel(level)) << level;
            }
            CTutorialManager::GetInstance()->SetAllDone();
            runScript("VQ.SetPlayerDisregard(1)");
            ASSERT_TRUE(hands.settle()) << Hands::where();
            loaded = level;
        }
        auto* object = named<CMapObject>(thing);
        ASSERT_NE(object, nullptr) << thing;
        ASSERT_NE(object->GetMeshNode(), nullptr) << thing;
        const vector3df at = object->CPhysicsObject::m_position;
        CPlayer& leader = *state().getLeader();
        for (const vector3df& side :
             {vector3df(0, -1, 0), vector3df(1, 0, 0), vector3df(0, 1, 0), vector3df(-1, 0, 0)}) {
            leader.SetPos(vector3df(at.x, at.y, leader.CMovement::GetPos().z) + side * 200);
            game.runFrames(10);
            hands.walkTo({at.x, at.y, 0}, 1, 90);
            game.runFrames(10);
            kelvor::core::aabbox3df drawn;
            ASSERT_TRUE(support::drawnBox(*object->GetMeshNode(), drawn)) << thing;
            const vector3df middle = leader.CPhysicsObject::m_position;
            const float outX = std::max({drawn.minEdge.x - middle.x, middle.x - drawn.maxEdge.x, 0.0f});
            const float outY = std::max({drawn.minEdge.y - middle.y, middle.y - drawn.maxEdge.y, 0.0f});
            EXPECT_GE(std::hypot(outX, outY), leader.m_radii.x / 2)
                << thing << " from (" << side.x << ", " << side.y << "): the leader's middle at (" << middle.x << ", "
                << middle.y << "), its drawing from (" << drawn.minEdge.x << ", " << drawn.minEdge.y << ") to ("
                << drawn.maxEdge.x << ", " << drawn.maxEdge.y << ")";
        }
    }
}

/// Wherever the leader is put, beside a thing that stands in the level, he is put outside it at once, never left
/// inside to be pushed out as the frames go by: a player found him standing inside the cave's lever. Put by the
/// game's own placing of him (as an arrival, a loaded game and the way back from a battle put him), by a script, and
/// as a new leader takes the old one's place; right on a thing's middle as well. The rules that every play keeps look
/// at the frames right after each.
TEST(ThingsInTheLevel, TheLeaderPutInsideOneStandsOutsideItAtOnce) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "plain1", 0));
    CTutorialManager::GetInstance()->SetAllDone();
    runScript("VQ.AddPartyMember(\"dudod\", \"dudod\", 1)");
    state().setUp().levelName("cave1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("cave1"));
    runScript("VQ.SetPlayerDisregard(1)");
    ASSERT_TRUE(hands.settle()) << Hands::where();
    const auto outside = [&](const char* thing) {
        auto* object = named<CMapObject>(thing);
        kelvor::core::aabbox3df drawn;
        if (!object || !object->GetMeshNode() || !support::drawnBox(*object->GetMeshNode(), drawn)) return -1.0f;
        const CPlayer& leader = *state().getLeader();
        const vector3df middle = leader.CPhysicsObject::m_position;
        const float outX = std::max({drawn.minEdge.x - middle.x, middle.x - drawn.maxEdge.x, 0.0f});
        const float outY = std::max({drawn.minEdge.y - middle.y, middle.y - drawn.maxEdge.y, 0.0f});
        return std::hypot(outX, outY) - leader.m_radii.x / 2;
    };
    for (const char* thing : {"gate_switch", "box_cave1_1"}) {
        auto* object = named<CMapObject>(thing);
        ASSERT_NE(object, nullptr) << thing;
        const vector3df at = object->CPhysicsObject::m_position;
        for (const vector3df& off : {vector3df(0, 0, 0), vector3df(10, -30, 0), vector3df(-25, 20, 0)}) {
            SCOPED_TRACE(std::string(thing) + " off " + std::to_string(int(off.x)) + ", " + std::to_string(int(off.y)));
            CPlayer& leader = *state().getLeader();
            const vector3df there(at.x + off.x, at.y + off.y, leader.CMovement::GetPos().z);
            leader.SetPos(there);
            EXPECT_GE(outside(thing), 0) << "put by the game";
            game.runFrames(2);
            EXPECT_GE(outside(thing), 0) << "put by the game";
            runScript("VQ.SetPosition('char', " + std::to_string(there.x) + ", " + std::to_string(there.y) + ", " +
                      std::to_string(there.z) + ")");
            EXPECT_GE(outside(thing), 0) << "put by a script";
            game.runFrames(2);
            // A new leader takes the old one's place beside the thing, and the old one comes back to it.
            const std::string before = state().getLeader()->GetName();
            runScript(before == "dudod" ? "VQ.ChangeLeader(\"vuvodud\")" : "VQ.ChangeLeader(\"dudod\")");
            EXPECT_NE(state().getLeader()->GetName(), before);
            EXPECT_GE(outside(thing), 0) << "a new leader in the old one's place";
            game.runFrames(2);
        }
    }
}

}  // namespace
