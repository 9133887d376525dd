#include "GroundWalk.h"
#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "game/app/HostBridge.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/Hands.h"
#include "support/PlayRuleSight.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The ground of the sample's levels as the leader walks it: every place that he can walk to from where he arrives has
// walkable ground under it, so that no gap in the floor, however narrow, lets his body sink into a seam where he can
// turn but no longer move. The places are found as a walker finds them, by the level's own collision: from the
// arrival, a step at a time in each of the four ways, wherever no wall stands at knee height. Then he walks all over
// them, row by row both across and along the level, so that each doorway is crossed both ways, under the rules that
// every play keeps on every frame; and he walks into every thing and person of each level.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

/// The places with no ground under them that a walker reaches from a point, one line each; empty when there are
/// none.
std::vector<std::string> holesReachedFrom(CPhysicalWorld& world, const vector3df& start) {
    return groundwalk::flood(world, start).holes;
}

/// Holes enough that none stops a flood over them.
constexpr std::size_t kNoBound = 1u << 30;

/// Into a level with every tutorial read, the leader minding no one, so that the walks over it meet no battle.
bool walkableLevel(RunningGame& game, Hands& hands, const char* level) {
    if (state().getState() == GAME_FIELD_SCENE) {
        // From one level's field into the next, as a flight takes the party.
        state().setUp().levelName(level);
        state().Set_Child_State(GAME_LEVEL_LOADING);
        game.frame();
        if (!hands.enterLevel(level)) return false;
    } else if (!intoLevel(game, hands, level, 5)) {
        return false;
    }
    CTutorialManager::GetInstance()->SetAllDone();
    runScript("VQ.SetPlayerDisregard(1)");
    if (!hands.settle()) return false;
    // The cave's gate stands open, as its lever leaves it: the whole of the cave is walked.
    if (std::string(level) == "cave1")
        runScript("VQ.SetObstacleActive('cave_gate', 0) VQ.DeleteObject('cave_gate_bars')");
    runScript("VQ.SetPlayerDisregard(1)");
    return true;
}

/// The ground without the places near a way on, where a walk over it would leave the level.
groundwalk::Grid withoutWaysOn(groundwalk::Grid grid) {
    for (IGameBase* object : CBaseObjectIndex::GetInstance()->GetObjects()) {
        const auto* way =
            object && object->GetObjectType() == GOBJ_POTAL ? dynamic_cast<const CPhysicsObject*>(object) : nullptr;
        if (!way) continue;
        const float keep = way->GetRadius() + state().getLeader()->GetRadius() + 2 * groundwalk::kBody;
        for (auto it = grid.ground.begin(); it != grid.ground.end();) {
            const vector3df at = grid.at(it->first);
            it = std::hypot(at.x - way->m_position.x, at.y - way->m_position.y) < keep ? grid.ground.erase(it) : ++it;
        }
    }
    return grid;
}

/// A solid body other than the leader, or a roaming foe (which he stops at), within `near` of him: what the level's
/// walls do not show to the flood.
bool bodyNear(float near) {
    const vector3df at = state().getLeader()->CMovement::GetPos();
    for (const auto& body : state().physics()->GetBodies()) {
        const bool foe = body && body->GetObjectType() == GOBJ_NPC && body->m_battleInfo;
        if (!body || body.get() == state().getLeader() || !(body->HasFlags(CPhysicsObject::Solid) || foe)) continue;
        if (std::hypot(body->m_position.x - at.x, body->m_position.y - at.y) < near + body->GetRadius()) return true;
    }
    return false;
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

/// Every place of the ground, a grid of them, walked to in rows across the level and then in rows along it, each row
/// the other way from the last: no place holds him where nothing stands in his way, and the rules that every play
/// keeps (his feet on walkable ground and never under the floor, inside nothing solid) hold on every frame.
TEST_P(GroundOf, TheLeaderWalkedAllOverItIsNeverHeldWhereNothingStandsInHisWay) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, GetParam()));
    // Bounded by the walls alone: what the walk finds of a gap in the floor, the rules say.
    const groundwalk::Grid whole =
        groundwalk::flood(*state().physics(), state().getLeader()->CMovement::GetPos(), kNoBound, true);
    // The ways on lead out of the level: the walks keep off them (the ways on have their own test).
    const groundwalk::Grid grid = withoutWaysOn(whole);
    // The rows' places lie this many steps apart: the plain is wide and open.
    const int apart = std::string(GetParam()) == "plain1" ? 25 : 10;
    int low[2] = {0, 0}, high[2] = {0, 0};
    for (const auto& [cell, z] : grid.ground) {
        low[0] = std::min(low[0], cell.first), high[0] = std::max(high[0], cell.first);
        low[1] = std::min(low[1], cell.second), high[1] = std::max(high[1], cell.second);
    }
    std::string held;
    int walked = 0, blocked = 0;
    for (const int across : {0, 1}) {
        const int along = 1 - across;
        bool back = false;
        for (int row = low[along] - low[along] % apart; row <= high[along]; row += apart) {
            std::vector<groundwalk::Cell> places;
            for (int step = low[across] - low[across] % apart; step <= high[across]; step += apart) {
                const groundwalk::Cell cell = across == 0 ? groundwalk::Cell{step, row} : groundwalk::Cell{row, step};
                if (grid.ground.count(cell) && !grid.tight.at(cell)) places.push_back(cell);
            }
            if (back) std::reverse(places.begin(), places.end());
            back = !back;
            for (const groundwalk::Cell& place : places) {
                const auto from = grid.nearest(state().getLeader()->CMovement::GetPos());
                std::string where;
                ++walked;
                if (groundwalk::walkPath(hands, grid.path(*from, place), where, 40)) continue;
                ASSERT_EQ(state().getState(), GAME_FIELD_SCENE) << where << "; " << Hands::where();
                // A person or a thing in the way holds him as it should; the walk goes on from the next place.
                if (bodyNear(200)) {
                    ++blocked;
                } else {
                    held += "\n  " + where;
                }
                state().getLeader()->SetPos(grid.at(place) + vector3df{0, 0, 100});
                game.runFrames(5);
            }
        }
    }
    EXPECT_EQ(held, "") << "in " << GetParam() << ", " << walked << " places walked to";
    EXPECT_LT(blocked, walked / 10) << "most of the walk was held by bodies in the way";
}

INSTANTIATE_TEST_SUITE_P(Levels, GroundOf, ::testing::Values("city1", "plain1", "cave1"),
                         [](const auto& info) { return std::string(info.param); });

/// How far outside what is drawn of a thing, or of a person, the leader's middle (or another's) stands (below zero:
/// inside it), on the ground's plan; what is drawn of a figure reaches half as far as its body.
float outside(const IGameBase& object, const CCharacter* who = nullptr) {
    const CCharacter& leader = who ? *who : *state().getLeader();
    const vector3df middle = leader.CPhysicsObject::m_position;
    if (const auto* person = dynamic_cast<const CCharacter*>(&object)) {
        const vector3df off = person->CMovement::GetPos() - leader.CMovement::GetPos();
        return std::hypot(off.x, off.y) - (leader.m_radii.x + person->m_radii.x) / 2;
    }
    const auto* thing = dynamic_cast<const CMapObject*>(&object);
    kelvor::core::aabbox3df drawn;
    if (!thing || !thing->GetMeshNode() || !support::drawnBox(*thing->GetMeshNode(), drawn)) return 1e9f;
    const float outX = std::max({drawn.minEdge.x - middle.x, middle.x - drawn.maxEdge.x, 0.0f});
    const float outY = std::max({drawn.minEdge.y - middle.y, middle.y - drawn.maxEdge.y, 0.0f});
    return std::hypot(outX, outY) - leader.m_radii.x / 2;
}

/// What stands in a level for the leader to walk into: its boxes, levers and save points, and the people who stand
/// still.
std::vector<std::string> standingThingsOfTheLevel() {
    std::vector<std::string> names;
    for (IGameBase* object : CBaseObjectIndex::GetInstance()->GetObjects()) {
        if (!object) continue;
        const GAME_OBJECT_TYPE type = object->GetObjectType();
        const auto* npc = dynamic_cast<const CCharNPC*>(object);
        const bool person = npc && npc->m_flags != 0 && npc->m_kind == CCharNPC::Stands && !npc->m_battleInfo &&
                            !state().party()->GetMembers().count(npc->GetBaseName());
        if (person || type == GOBJ_TREASUREBOX || type == GOBJ_SWITCHOBJECT || type == GOBJ_SAVEPOINT)
            names.push_back(object->GetBaseName());
    }
    return names;
}

/// The four sides of a thing, from which the leader comes up to it.
constexpr vector3df kSides[] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};

/// The flooded ground under `from`, within 30 of it across and wide enough for a walker; none where there is none.
std::optional<vector3df> openGroundAt(const groundwalk::Grid& grid, const vector3df& from) {
    constexpr float kNearEnough = 30;
    const auto cell = grid.nearest(from);
    if (!cell || grid.tight.at(*cell) || std::hypot(grid.at(*cell).x - from.x, grid.at(*cell).y - from.y) > kNearEnough)
        return std::nullopt;
    return grid.at(*cell);
}

/// Where in which level the leader came up to a thing, and from which side, for a line of a failure.
std::string fromSide(const char* level, const std::string& name, const vector3df& side) {
    return "\n  " + std::string(level) + ": " + name + " from (" + std::to_string(int(side.x)) + ", " +
           std::to_string(int(side.y)) + "), ";
}

/// The leader walked into each thing and standing person of every level, from 200 away on each side from which
/// the ground leads to it, stops with what is drawn of him outside what is drawn of it: a player reported him
/// standing inside the cave's lever. The rules that every play keeps look at every frame of the walks as well.
TEST(ThingsInTheLevel, TheLeaderWalkedIntoOneStopsOutsideIt) {
    RunningGame game;
    Hands hands(game);
    std::string inside;
    int walks = 0;
    for (const char* level : {"city1", "plain1", "cave1"}) {
        ASSERT_TRUE(walkableLevel(game, hands, level)) << level << "; " << Hands::where();
        const groundwalk::Grid grid = groundwalk::flood(*state().physics(), state().getLeader()->CMovement::GetPos());
        for (const std::string& name : standingThingsOfTheLevel()) {
            IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(name);
            const vector3df at = dynamic_cast<const CPhysicsObject*>(object)->m_position;
            CPlayer& leader = *state().getLeader();
            for (const vector3df& side : kSides) {
                const vector3df from = at + side * 200;
                if (!openGroundAt(grid, from)) continue;
                ++walks;
                leader.SetPos(vector3df(from.x, from.y, leader.CMovement::GetPos().z));
                game.runFrames(10);
                hands.walkTo({at.x, at.y, 0}, 1, 90);
                game.runFrames(10);
                if (const float out = outside(*object); out < 0)
                    inside += fromSide(level, name, side) + std::to_string(int(-out)) + " inside";
            }
        }
    }
    EXPECT_EQ(inside, "");
    EXPECT_GT(walks, 20);
}

/// Everyone and everything of a level that the leader's touch reaches: its people (whose touch and talk start the
/// story's words, as the cave's boss's do) and its boxes, levers and save points; not the party.
std::vector<std::string> touchedThingsOfTheLevel() {
    std::vector<std::string> names;
    for (IGameBase* object : CBaseObjectIndex::GetInstance()->GetObjects()) {
        if (!object) continue;
        const GAME_OBJECT_TYPE type = object->GetObjectType();
        const auto* npc = dynamic_cast<const CCharNPC*>(object);
        const bool person =
            npc && npc->m_flags != 0 && !npc->m_battleInfo && !state().party()->GetMembers().count(npc->GetBaseName());
        if (person || type == GOBJ_TREASUREBOX || type == GOBJ_SWITCHOBJECT || type == GOBJ_SAVEPOINT)
            names.push_back(object->GetBaseName());
    }
    return names;
}

/// Walked into from any side, each person and thing of every level that starts something on a touch is touched on
/// the first walk: what stops the leader at it lies within his touch's reach. A player walked into the cave's boss,
/// stood at him, and nothing was said until he pushed again. The party walks behind him as in a game; the roaming
/// foes are sent away, so that he goes regarded and his touch counts.
TEST(ThingsInTheLevel, EveryoneAndEverythingWalkedIntoIsTouchedOnTheFirstWalk) {
    std::string untouched;
    int walks = 0;
    const vector3df sides[] = {{0, -1, 0}, {1, 0, 0},  {0, 1, 0},  {-1, 0, 0},
                               {1, 1, 0},  {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    for (const char* level : {"city1", "plain1", "cave1"}) {
        // A touch that starts the story's words or a battle (the brigand's) leaves the field: the walks go on in a
        // new game, from the next side.
        std::size_t done = 0;
        for (bool more = true; more;) {
            more = false;
            RunningGame game;
            Hands hands(game);
            ASSERT_TRUE(walkableLevel(game, hands, level)) << level << "; " << Hands::where();
            runScript("VQ.AddPartyMember(\"dudod\", \"dudod\", 1)");
            for (IGameBase* object : CBaseObjectIndex::GetInstance()->GetObjects()) {
                const auto* npc = dynamic_cast<const CCharNPC*>(object);
                if (npc && npc->m_battleInfo) runScript("VQ.DeleteNPC('" + npc->GetBaseName() + "')");
            }
            game.runFrames(2);
            runScript("VQ.SetPlayerDisregard(0)");
            const groundwalk::Grid grid =
                groundwalk::flood(*state().physics(), state().getLeader()->CMovement::GetPos());
            std::vector<std::pair<std::string, vector3df>> walksHere;
            for (const std::string& name : touchedThingsOfTheLevel()) {
                const auto* body =
                    dynamic_cast<const CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
                if (!body) continue;
                for (vector3df side : sides)
                    if (openGroundAt(grid, body->m_position + side.normalize() * 250))
                        walksHere.emplace_back(name, side);
            }
            for (; done < walksHere.size(); ++done) {
                const auto& [name, side] = walksHere[done];
                IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(name);
                const auto* body = dynamic_cast<const CPhysicsObject*>(object);
                const vector3df at = body->m_position;
                const vector3df from = at + vector3df(side).normalize() * 250;
                ++walks;
                CPlayer& leader = *state().getLeader();
                leader.SetPos(vector3df(from.x, from.y, leader.CMovement::GetPos().z));
                game.runFrames(20);
                const std::uint32_t id = object->GetObjectID();
                const auto touched = [&] { return state().focus().touchedLastFrame.count(id) > 0; };
                if (touched()) continue;
                const bool reached =
                    hands.steer([&] { return vector3df(at.x, at.y, 0); },
                                [&] { return touched() || state().getState() != GAME_FIELD_SCENE; }, 150);
                if (!reached) {
                    vector3df apart = body->m_boxCentre - state().getLeader()->CMovement::GetPos();
                    apart.z = 0;
                    untouched += fromSide(level, name, side) + "stopped " + std::to_string(int(apart.getLength())) +
                                 " from its middle, the touch's reach " +
                                 std::to_string(int(body->GetRadius() + state().getLeader()->GetRadius()));
                }
                hands.settle();
                if (state().getState() != GAME_FIELD_SCENE) {
                    ++done;
                    more = done < walksHere.size();
                    break;
                }
            }
        }
    }
    EXPECT_EQ(untouched, "");
    EXPECT_GT(walks, 40);
}

// One level a test.
class ThingsOf : public ::testing::TestWithParam<const char*> {};

/// The leader held against each thing and standing person of every level by the stick, on every frame of the push,
/// keeps what is drawn of him outside what is drawn of it: a player pushing against the cave's lever at an angle
/// stood in it. Each from every side from which the ground leads to it: straight at its middle, at an angle (aimed
/// past its middle from a corner's side), sliding along it (aimed at a point beside it, so that he brushes its side),
/// and, for a lever and a box, pushed against it again after it was used.
TEST_P(ThingsOf, TheLeaderPushedAgainstOneStaysOutsideItOnEveryFrame) {
    const char* level = GetParam();
    RunningGame game;
    Hands hands(game);
    IGameBase* pushed = nullptr;
    float deepest = 0;
    game.afterFrame = [&] {
        if (pushed && state().getLeader() && state().getState() == GAME_FIELD_SCENE)
            deepest = std::min(deepest, outside(*pushed));
    };
    std::string inside;
    int pushes = 0;
    ASSERT_TRUE(walkableLevel(game, hands, level)) << level << "; " << Hands::where();
    const groundwalk::Grid grid = groundwalk::flood(*state().physics(), state().getLeader()->CMovement::GetPos());
    for (const std::string& name : standingThingsOfTheLevel()) {
        IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(name);
        const vector3df at = dynamic_cast<const CPhysicsObject*>(object)->m_position;
        const GAME_OBJECT_TYPE type = object->GetObjectType();
        const bool usedInPlace = type == GOBJ_SWITCHOBJECT || type == GOBJ_TREASUREBOX;
        for (const vector3df& side : kSides) {
            const vector3df across(-side.y, side.x, 0);
            struct Approach {
                const char* name;
                vector3df from, towards;
            };
            const Approach approaches[] = {
                {"straight", at + side * 200, at},
                {"at an angle", at + (side + across) * 140, at - across * 30},
                {"sliding along", at + side * 120 + across * 220, at + side * 60 - across * 300},
            };
            for (const Approach& approach : approaches) {
                const std::optional<vector3df> ground = openGroundAt(grid, approach.from);
                if (!ground) continue;
                ++pushes;
                CPlayer& leader = *state().getLeader();
                leader.SetPos(vector3df(approach.from.x, approach.from.y, ground->z + 20));
                game.runFrames(10);
                pushed = object, deepest = 0;
                const vector3df goal(approach.towards.x, approach.towards.y, 0);
                hands.steer([&] { return goal; }, [] { return false; }, 90);
                std::string how = approach.name;
                if (usedInPlace && std::string(approach.name) == "straight" && state().getState() == GAME_FIELD_SCENE) {
                    // Used where he stands, and pushed against again as the use ends.
                    hands.pressHand(1);
                    hands.settle();
                    hands.steer([&] { return goal; }, [] { return false; }, 60);
                    how = "straight, then after the use";
                }
                pushed = nullptr;
                if (deepest < 0)
                    inside +=
                        fromSide(level, name, side) + how + ": " + std::to_string(int(std::ceil(-deepest))) + " inside";
                ASSERT_EQ(state().getState(), GAME_FIELD_SCENE) << name << ", " << how << "; " << Hands::where();
            }
        }
    }
    game.afterFrame = nullptr;
    std::printf("%s: %d pushes\n", level, pushes);
    EXPECT_EQ(inside, "");
    EXPECT_GT(pushes, 20);
}

INSTANTIATE_TEST_SUITE_P(Levels, ThingsOf, ::testing::Values("city1", "plain1", "cave1"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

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
    for (const char* thing : {"gate_switch", "box_cave1_1", "cave_boss"}) {
        auto* object = named<CPhysicsObject>(thing);
        ASSERT_NE(object, nullptr) << thing;
        const vector3df at = object->m_position;
        for (const vector3df& off : {vector3df(0, 0, 0), vector3df(10, -30, 0), vector3df(-25, 20, 0)}) {
            SCOPED_TRACE(std::string(thing) + " off " + std::to_string(int(off.x)) + ", " + std::to_string(int(off.y)));
            CPlayer& leader = *state().getLeader();
            const vector3df there(at.x + off.x, at.y + off.y, leader.CMovement::GetPos().z);
            leader.SetPos(there);
            EXPECT_GE(outside(*object), 0) << "put by the game";
            game.runFrames(2);
            EXPECT_GE(outside(*object), 0) << "put by the game";
            runScript("VQ.SetPosition('char', " + std::to_string(there.x) + ", " + std::to_string(there.y) + ", " +
                      std::to_string(there.z) + ")");
            EXPECT_GE(outside(*object), 0) << "put by a script";
            game.runFrames(2);
            // A new leader takes the old one's place beside the thing, and the old one comes back to it.
            const std::string before = state().getLeader()->GetName();
            runScript(before == "dudod" ? "VQ.ChangeLeader(\"vuvodud\")" : "VQ.ChangeLeader(\"dudod\")");
            EXPECT_NE(state().getLeader()->GetName(), before);
            EXPECT_GE(outside(*object), 0) << "a new leader in the old one's place";
            game.runFrames(2);
        }
    }
}

/// Where a script row puts one of the level's people, with the numbers a script could hand it (the leader's own
/// place, the middle of a thing), the person stands outside the leader and outside every thing; the leader, put on a
/// person, stands outside it as well. The rule that every play keeps, "the leader stands inside nothing solid",
/// counts the people on the frames after each.
TEST(ThingsInTheLevel, APersonPutByAScriptStandsOutsideTheLeaderAndEveryThing) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, "city1"));
    const auto place = [](const vector3df& at) {
        return std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z);
    };
    int placed = 0;
    for (const char* name : {"guard", "florin", "smith", "elder"}) {
        auto* person = named<CCharNPC>(name);
        ASSERT_NE(person, nullptr) << name;
        for (const char* thingName : {"box_city1_1", "save_city1"}) {
            const auto* thing = named<CMapObject>(thingName);
            ASSERT_NE(thing, nullptr) << thingName;
            // Beside the thing, so that the person put on him is put against it as well.
            CPlayer& leader = *state().getLeader();
            const vector3df ground = leader.CMovement::GetPos();
            leader.SetPos(vector3df(thing->m_position.x + 250, thing->m_position.y, ground.z));
            game.runFrames(5);
            const vector3df him = leader.CMovement::GetPos();
            const vector3df middle(thing->m_position.x, thing->m_position.y, him.z);
            const std::function<std::string()> rows[] = {
                [&] { return "VQ.SetPosition('" + std::string(name) + "', " + place(him) + ")"; },
                [&] { return "VQ.SetNpcTalkPos('" + std::string(name) + "', " + place(him) + ", 0)"; },
                [&] { return "VQ.SetPosition('" + std::string(name) + "', " + place(middle) + ")"; },
                [&] { return "VQ.SetPosition('char', " + place(person->CMovement::GetPos()) + ")"; },
                // Both in one script, no frame between: the leader is measured against where the person now stands.
                [&] {
                    const std::string aside = place(him + vector3df(0, -150, 0));
                    return "VQ.SetPosition('" + std::string(name) + "', " + aside + ") VQ.SetPosition('char', " +
                           aside + ")";
                },
            };
            for (const auto& rowOf : rows) {
                const std::string row = rowOf();
                SCOPED_TRACE(row);
                runScript(row);
                ++placed;
                EXPECT_GE(outside(*person), 0)
                    << "from the leader, " << name << " at " << place(person->CMovement::GetPos());
                EXPECT_GE(outside(*thing, person), 0) << name << " in " << thingName;
                game.runFrames(2);
            }
        }
    }
    EXPECT_EQ(placed, 40);
}

/// A script that puts the leader or one of the level's people on the line of the town's south wall (which is 100
/// thick, from y -2400 to -2500, and 300 high) puts him on the town's floor, outside the wall, on the side where he
/// stood: a body put in a wall was left in it, and the level then raised it onto the wall's top; one put 80 into it
/// was put with his middle on its face, and the level's sweep lifted him up its side. The rules that every play
/// keeps, that the leader and the level's people stand inside no wall, hold on every frame.
TEST(ThingsInTheLevel, APlaceInAWallPutsTheLeaderAndThePeopleOutsideItOnTheirSide) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, "city1"));
    constexpr float kWallInside = -2400;
    const vector3df arrival = state().getLeader()->CMovement::GetPos();
    for (const char* name : {"char", "guard"}) {
        // The guard is put with the leader away at the level's arrival.
        state().getLeader()->SetPos(arrival);
        for (const float y : {-2450.0f, -2430.0f, -2480.0f}) {
            SCOPED_TRACE(std::string(name) + " put at y " + std::to_string(int(y)));
            runScript("VQ.SetPosition('" + std::string(name) + "', 1929, -2250, 3)");
            game.runFrames(10);
            runScript("VQ.SetPosition('" + std::string(name) + "', 1929, " + std::to_string(y) + ", 3)");
            const auto* body = dynamic_cast<const CCharacter*>(CBaseObjectIndex::GetInstance()->FindByName(
                std::string(name) == "char" ? state().getLeader()->GetBaseName() : std::string(name)));
            ASSERT_NE(body, nullptr);
            // Outside at once, where he was put, not pushed out over the next frames: from a place on the wall's
            // face the level's sweep lifted him up its side.
            EXPECT_GE(body->CMovement::GetPos().y - kWallInside, body->m_radii.x) << "as he is put";
            float highest = body->CMovement::GetPos().z;
            game.afterFrame = [&] { highest = std::max(highest, body->CMovement::GetPos().z); };
            game.runFrames(20);
            game.afterFrame = nullptr;
            const vector3df feet = body->CMovement::GetPos();
            EXPECT_LT(highest, 50) << "on the town's floor on every frame, not the wall's side or top";
            EXPECT_GE(feet.y - kWallInside, body->m_radii.x - 1) << "his body outside the wall, at " << feet.y;
        }
    }
    // The well in the square's middle (from -150 to 150 both ways, 120 high) stands lower than the leader's middle,
    // and was looked for at that height alone: put 60 into it from the south, he stood in it.
    constexpr float kWellSouth = -150;
    state().getLeader()->SetPos(vector3df(0, -400, 3));
    game.runFrames(10);
    runScript("VQ.SetPosition('char', 0, -170, 3)");
    const CCharacter& leader = *state().getLeader();
    EXPECT_LE(leader.CMovement::GetPos().y, kWellSouth - leader.m_radii.x) << "put beside the well, south of it";
    float highest = leader.CMovement::GetPos().z;
    game.afterFrame = [&] { highest = std::max(highest, leader.CMovement::GetPos().z); };
    game.runFrames(20);
    game.afterFrame = nullptr;
    EXPECT_LT(highest, 50) << "on the square's floor on every frame";
}

/// A script or a marker that puts the leader or one of the level's people under the town's floor (a marker held at
/// the lowest place a level's file may give it, a script's place below the ground) puts him on the floor over it:
/// nowhere across the ground was out of the floor's solid, and he was left in it, under the ground.
TEST(ThingsInTheLevel, APlaceUnderTheFloorPutsTheLeaderAndThePeopleOnItsTop) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, "city1"));
    const vector3df arrival = state().getLeader()->CMovement::GetPos();
    for (const char* name : {"char", "guard"}) {
        for (const float depth : {-300.0f, -1000.0f}) {
            SCOPED_TRACE(std::string(name) + " put at z " + std::to_string(int(depth)));
            state().getLeader()->SetPos(arrival);
            game.runFrames(5);
            runScript("VQ.SetPosition('" + std::string(name) + "', 1929, -2000, " + std::to_string(depth) + ")");
            const auto* body = dynamic_cast<const CCharacter*>(CBaseObjectIndex::GetInstance()->FindByName(
                std::string(name) == "char" ? state().getLeader()->GetBaseName() : std::string(name)));
            ASSERT_NE(body, nullptr);
            EXPECT_NEAR(body->CMovement::GetPos().z, 0, 10) << "on the town's floor as he is put";
            game.runFrames(20);
            EXPECT_NEAR(body->CMovement::GetPos().z, 0, 10) << "and there on the frames after";
        }
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// The rule that every play keeps, that the leader is drawn where his body stands, judges the figure as the frame
/// drew it: moved away from his body, it breaks, and the way back from the race and every other place the game puts
/// him are held to it on every frame of every play.
TEST(ThingsInTheLevel, AFigureDrawnAwayFromTheLeadersBodyBreaksTheRuleThatHeIsDrawnWhereHeStands) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, "city1"));
    game.runFrames(5);
    const auto row = std::find_if(support::playRuleRows().begin(), support::playRuleRows().end(), [](const auto& row) {
        return std::string_view(row.name) == "the leader is drawn where his body stands";
    });
    ASSERT_NE(row, support::playRuleRows().end());
    const std::unique_ptr<support::PlayRule> rule = row->make();
    const support::RuleSight sight{game, 0, {}};
    EXPECT_EQ(rule->check(sight), "") << "drawn where he stands";
    kelvor::scene::ISceneNode& figure = *state().getLeader()->GetMeshNode();
    const vector3df drawn = figure.getPosition();
    for (const vector3df& off : {vector3df(100, 0, 0), vector3df(0, -15, 0)}) {
        figure.setPosition(drawn + off);
        figure.updateAbsolutePosition();
        EXPECT_NE(rule->check(sight), "") << "drawn " << off.getLength() << " from his body";
    }
    figure.setPosition(drawn);
    figure.updateAbsolutePosition();
    EXPECT_EQ(rule->check(sight), "");
}

/// Put elsewhere while the in-game menu pauses the field (as a leader chosen there takes the old one's place), the
/// leader is drawn where he now stands in the paused frames: the paused field works out no figure's place, and a new
/// leader's figure stood drawn where it had last been drawn, the level's origin.
TEST(ThingsInTheLevel, TheLeaderPutElsewhereUnderThePauseIsDrawnWhereHeNowStands) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, "city1"));
    appKeyReleased(static_cast<int>(HostKey::Menu));
    ASSERT_TRUE(game.stepUntil([] { return state().pause().byUser; }, 60)) << "the in-game menu pauses the field";
    CPlayer& leader = *state().getLeader();
    leader.SetPos(leader.CMovement::GetPos() + vector3df(300, 0, 0));
    game.runFrames(5);
    EXPECT_TRUE(state().pause().byUser);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// A place that is no number, handed to a row that places a character or worked out from one, puts nobody: the
/// leader and the level's people stay where they stood.
TEST(ThingsInTheLevel, APlaceThatIsNoNumberLeavesEveryoneWhereHeStood) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, "city1"));
    const CCharacter* leader = state().getLeader();
    const CCharacter* guard = named<CCharNPC>("guard");
    ASSERT_NE(guard, nullptr);
    for (const char* wild : {"0/0", "1/0", "-1/0"}) {
        for (const auto& [name, who] : {std::pair{"char", leader}, std::pair{"guard", guard}}) {
            for (const std::string& row :
                 {"VQ.SetPosition('" + std::string(name) + "', 100, 100, " + wild + ")",
                  "VQ.SetPosition('" + std::string(name) + "', " + wild + ", 100, 0)",
                  "VQ.SetNpcTalkPos('" + std::string(name) + "', 100, 100, " + wild + ", 50)"}) {
                SCOPED_TRACE(row);
                const vector3df before = who->CMovement::GetPos();
                runScript(row);
                const vector3df after = who->CMovement::GetPos();
                EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
                EXPECT_EQ(after, before);
            }
        }
    }
}

/// A thing that a script row puts where the leader or one of the level's people stands, at the numbers the row
/// gives, leaves them outside it: the thing stands where it was put, and they beside it.
TEST(ThingsInTheLevel, AThingPutOnTheLeaderByAScriptLeavesHimOutsideIt) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, "city1"));
    const CCharacter* leader = state().getLeader();
    const CCharacter* guard = named<CCharNPC>("guard");
    ASSERT_NE(guard, nullptr);
    for (const auto& [name, who] :
         {std::pair{"box_city1_1", leader}, std::pair{"save_city1", leader}, std::pair{"box_city1_2", guard}}) {
        SCOPED_TRACE(name);
        const auto* thing = named<CMapObject>(name);
        ASSERT_NE(thing, nullptr);
        const vector3df him = who->CMovement::GetPos();
        const vector3df at(him.x + 10, him.y - 5, thing->m_position.z);
        runScript("VQ.SetPosition('" + std::string(name) + "', " + std::to_string(at.x) + ", " + std::to_string(at.y) +
                  ", " + std::to_string(at.z) + ")");
        EXPECT_EQ(thing->m_position, at) << "the thing stands where the row put it";
        EXPECT_GE(outside(*thing, who), 0);
        game.runFrames(3);
        EXPECT_GE(outside(*thing, who), 0);
    }
}

/// How far outside the body that the world keeps for a thing the leader's middle stands, on the ground's plan, less
/// the half of his radius that what is drawn of him reaches (below zero: inside it).
float outsideBody(const CPhysicsObject& thing) {
    const CCharacter& leader = *state().getLeader();
    const vector3df middle = leader.CPhysicsObject::m_position;
    const vector3df low = thing.m_position + thing.m_cornerMin, high = thing.m_position + thing.m_cornerMax;
    const float outX = std::max({low.x - middle.x, middle.x - high.x, 0.0f});
    const float outY = std::max({low.y - middle.y, middle.y - high.y, 0.0f});
    return std::hypot(outX, outY) - leader.m_radii.x / 2;
}

/// A thing that a script hides ("SetVisibleMapObject") draws nothing, but its body stands in the level as before and
/// is touched as before: it stops the leader where its body stands, and the rule "the leader stands inside nothing
/// solid" judges him by that body while it is hidden. Shown again with him pushed up against its body, where it is
/// now drawn, he stands outside what it draws at once; hidden with him beside what it draws, he stands outside its
/// body at once.
TEST(ThingsInTheLevel, AThingHiddenByAScriptStopsTheLeaderByItsBodyAndShownAgainStandsClearOfHim) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(walkableLevel(game, hands, "city1"));
    const CPhysicsObject* pushed = nullptr;
    float deepest = 0;
    game.afterFrame = [&] {
        if (pushed && state().getState() == GAME_FIELD_SCENE) deepest = std::min(deepest, outsideBody(*pushed));
    };
    int pushes = 0;
    const groundwalk::Grid grid = groundwalk::flood(*state().physics(), state().getLeader()->CMovement::GetPos());
    for (const char* name : {"box_city1_1", "box_city1_2", "save_city1"}) {
        const auto* thing = named<CMapObject>(name);
        ASSERT_NE(thing, nullptr) << name;
        const vector3df at = thing->m_position;
        for (const vector3df& side : {vector3df(1, 0, 0), vector3df(0, -1, 0), vector3df(-0.7f, 0.7f, 0)}) {
            SCOPED_TRACE(std::string(name) + " from " + std::to_string(side.x) + ", " + std::to_string(side.y));
            const vector3df from = at + side * 250;
            const auto cell = grid.nearest(from);
            if (!cell || grid.tight.at(*cell) || std::hypot(grid.at(*cell).x - from.x, grid.at(*cell).y - from.y) > 30)
                continue;
            runScript("VQ.SetVisibleMapObject(1)");
            CPlayer& leader = *state().getLeader();
            leader.SetPos(vector3df(from.x, from.y, grid.at(*cell).z + 20));
            game.runFrames(10);
            // Beside what it draws, and then hidden.
            hands.steer([&] { return vector3df(at.x, at.y, 0); }, [] { return false; }, 60);
            EXPECT_GE(outside(*thing), 0) << "shown, he stops where it is drawn";
            runScript("VQ.SetVisibleMapObject(0)");
            ASSERT_FALSE(thing->GetMeshNode()->isVisible());
            EXPECT_GE(outsideBody(*thing), 0) << "hidden, he stands outside its body at once";
            // Pushed against it, hidden.
            pushed = thing, deepest = 0;
            hands.steer([&] { return vector3df(at.x, at.y, 0); }, [] { return false; }, 90);
            pushed = nullptr;
            ++pushes;
            EXPECT_GE(deepest, 0) << "hidden, its body stops him on every frame of the push";
            EXPECT_LT(std::hypot(leader.CMovement::GetPos().x - at.x, leader.CMovement::GetPos().y - at.y), 250)
                << "he walked up to it";
            runScript("VQ.SetVisibleMapObject(1)");
            EXPECT_GE(outside(*thing), 0) << "shown again, it stands clear of him at once";
            game.runFrames(5);
        }
    }
    game.afterFrame = nullptr;
    EXPECT_GE(pushes, 6);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// The cave's first words, read as a player reads them: each page a while on screen before Next.
void readTheCavesWordsSlowly(RunningGame& game, const char* picture) {
    constexpr int kReadingFrames = 150;
    ASSERT_TRUE(game.stepUntil([] { return state().dialog().shown; }, 300)) << Hands::where();
    for (int page = 0; page < 20 && state().dialog().shown; ++page) {
        game.runFrames(kReadingFrames);
        if (page == 0) support::keepPicture(picture, game.picture());
        if (!menus_played::clipShown(MENU_DIALOG, "box.btn_page")) continue;
        // Typed out by now, the page gives way to the next at one tap.
        ASSERT_TRUE(game.tapCharacter(MENU_DIALOG, "box.btn_page"));
        game.runFrames(2);
    }
    EXPECT_FALSE(state().dialog().shown) << "the words are read to their end";
}

/// The hall's skeletons roam the cave, and their touch starts a battle, so that their bodies stop nobody: but they
/// are drawn as bodies. A player who lost the boss's battle took the game up again from the cave's automatic save, and
/// while he read the leader's first words a skeleton stood drawn inside the leader; kept apart from him, it ran on
/// the spot beside him, its stride drawn across him, while the road's notice waited for its answer. Played so, the
/// words read slowly at the arrival and again after the battle lost: the rule "the leader stands inside nothing solid",
/// which counts the foes but in the frame whose touch starts their battle, holds on every frame, and the hall's ambush
/// still comes once the words are read.
TEST(ThingsInTheLevel, TheCavesFoesStandOutsideTheLeaderWhileHisWordsAreReadAfterABattleLost) {
    const support::TempFolder saves;
    RunningGame game{RunningGame::Settings{.width = 854, .saveFolder = saves.path()}};
    Hands hands{game};
    // A foe held off beside him, where the field holds its battle back, does not run on the spot: its dash is drawn
    // as a stride across him. The frame that brings it there ends with the step that the world takes after it has
    // looked about itself, and it stands from the next.
    std::vector<std::string> dashing;
    std::set<const CCharacter*> heldBefore;
    game.afterFrame = [&] {
        const std::set<const CCharacter*> before = std::exchange(heldBefore, {});
        const CPlayer* leader = state().getLeader();
        if (!leader || state().getState() != GAME_FIELD_SCENE || !state().level().ready) return;
        for (const auto& body : state().physics()->GetBodies()) {
            const auto* foe = dynamic_cast<const CCharacter*>(body.get());
            if (!foe || foe == leader || !foe->m_battleInfo || foe->IsBattle() || foe->m_flags == 0) continue;
            if (!foe->HeldOffByLeader()) continue;
            heldBefore.insert(foe);
            if (foe->GetPlayAniName() != "dash" || !before.count(foe)) continue;
            if (dashing.size() < 3)
                dashing.push_back(
                    foe->GetBaseName() + " dashes " +
                    std::to_string(int(std::hypot(foe->CMovement::GetPos().x - leader->CMovement::GetPos().x,
                                                  foe->CMovement::GetPos().y - leader->CMovement::GetPos().y))) +
                    " from the leader, " + (leader->m_disregarded ? "who is disregarded" : "held off"));
        }
    };
    ASSERT_EQ(hands.startNewGame(), "");
    ASSERT_TRUE(hands.settle());
    flow::screens::finishAllTutorials();
    ASSERT_TRUE(hands.use("elder", {0, -150, 0}, 2)) << Hands::where();
    ASSERT_TRUE(hands.talkThrough([] { return CQuestProc::GetInstance()->IsDone(110) && !state().dialog().shown; }));
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(hands.walkInto("to_plain1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    ASSERT_TRUE(hands.settle());
    runScript("VQ.SetPlayerDisregard(1)");
    ASSERT_TRUE(hands.walkTo({0, 5000, 0}, 80)) << Hands::where();
    ASSERT_TRUE(hands.walkInto("to_cave1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("cave1"));
    ASSERT_NO_FATAL_FAILURE(readTheCavesWordsSlowly(game, "things-cave-words-on-arrival"));
    // The road's quest pays on the arrival; the skeletons wait for its notice to be read.
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok", 300)) << "the road's pay; " << Hands::where();
    ASSERT_TRUE(game.stepUntil([] { return state().getState() == GAME_BATTLE; }, 900)) << "the hall's ambush";

    // The ambush lost: every hero at his last point of health, under the foes' blows.
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    for (unsigned short slot = 0; slot < 3; ++slot) {
        if (CCharacterLogic* hero = fighters.GetCharacterLogic(slot, TEAM_PLAYER)) hero->SetHP(1);
    }
    ASSERT_TRUE(hands.attackUntil([] { return state().getState() == GAME_OVER; })) << "the battle lost";
    ASSERT_TRUE(game.stepUntil([] { return state().gameOver().step == flow::GameOver::Step::Asking; }, 300));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(hands.enterLevel("cave1")) << "the cave's automatic save";
    ASSERT_NO_FATAL_FAILURE(readTheCavesWordsSlowly(game, "things-cave-words-after-the-battle-lost"));
    // The save is from before the pay, which is told again.
    EXPECT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok", 300)) << "the road's pay; " << Hands::where();
    EXPECT_TRUE(game.stepUntil([] { return state().getState() == GAME_BATTLE_LOADING; }, 900))
        << "the hall's skeletons come once the words and the notice are read; " << Hands::where();
    game.afterFrame = nullptr;
    EXPECT_EQ(dashing, std::vector<std::string>{});
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

}  // namespace
