#include "ScriptedPlay.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/physics/CPhysicsObject.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CSwitchObject.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

// People and the things of a level stand in the leader's way: walked straight into, each stops him at its body, as
// the leader's and its own bodies meet, however long he pushes.

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;
using namespace scripted;

struct Obstacle {
    const char* name;
    vector3df from;  ///< where the walk starts, from the thing
    float keptOff;   ///< how near the leader's middle may come to the thing's
};

// The leader's body reaches 80 from his middle; a person's 40 (the level's people), the save point's crystal on its
// pedestal 40, a treasure box's 120 along x (its model is 100 by 60, and 70 more). A pushing body gives a little: the
// leader's middle is kept off the thing's body by at least half his own reach.
const Obstacle kObstacles[] = {
    {"elder", {0, -400, 0}, 40 + 40},
    {"florin", {-400, 0, 0}, 40 + 40},
    {"save_city1", {0, 400, 0}, 40 + 40},
    {"box_city1_1", {400, 0, 0}, 120 + 40},
};

float horizontalDistance(const vector3df& a, const vector3df& b) {
    vector3df d = a - b;
    d.z = 0;
    return d.getLength();
}

TEST(Bodies, TheLeaderWalkingIntoPeopleAndThingsStopsAtTheirBodies) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "city1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.settle());
    for (const Obstacle& obstacle : kObstacles) {
        const vector3df at = Hands::positionOf(obstacle.name);
        ASSERT_NE(at, vector3df()) << obstacle.name;
        ASSERT_TRUE(hands.walkTo(at + obstacle.from, 40)) << obstacle.name << ": " << Hands::where();
        float nearest = std::numeric_limits<float>::max();
        // Two seconds of pushing straight at its middle.
        hands.steer([&] { return at; },
                    [&] {
                        nearest = std::min(nearest, horizontalDistance(state().getLeader()->CMovement::GetPos(), at));
                        return state().getState() != GAME_FIELD_SCENE;
                    },
                    120);
        support::keepPicture(std::string("bodies-") + obstacle.name, game.picture());
        EXPECT_GT(nearest, obstacle.keptOff) << obstacle.name << " let the leader through";
        ASSERT_TRUE(hands.settle()) << obstacle.name;
    }
}

/// Walked up to from any side with the stick held towards it, the cave's gate switch lights the hand button, and the
/// button stays lit while the leader stands there, without the small pushes that find the one place where it lights.
TEST(Bodies, TheGateSwitchOffersTheHandButtonToALeaderWhoWalksUpToItFromAnySide) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "cave1", 0));
    // The hall's skeletons, which would start a battle once the hero's first words are read, leave first; the lever
    // serves the keeper's quest, which is the story's whenever a player walks up to it.
    runScript("VQ.DeleteNPC('cave_skeleton') VQ.AddQuest(130)");
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.settle());
    const vector3df at = Hands::positionOf("gate_switch");
    ASSERT_NE(at, vector3df()) << "the cave has its switch";
    const auto lit = [] { return menus().Get_GetItem()->getState() == UI_GetItem::UseButton; };
    // From every side, the north one as far from the switch as the hall's wall behind it allows.
    for (const int degrees : {0, 45, 90, 135, 180, 225, 270, 315}) {
        SCOPED_TRACE("from " + std::to_string(degrees) + " degrees");
        const float angle = static_cast<float>(degrees) / 180 * 3.14159265f;
        const vector3df from = at + vector3df(std::cos(angle), std::sin(angle), 0) * 200;
        ASSERT_TRUE(hands.walkTo(from, 30)) << Hands::where();
        ASSERT_TRUE(hands.settle());
        ASSERT_FALSE(lit()) << "nothing to use from afar";
        // Straight at the switch for two seconds, as a player walks up to what he means to use.
        float nearest = std::numeric_limits<float>::max();
        hands.steer([&] { return at; },
                    [&] {
                        nearest = std::min(nearest, horizontalDistance(state().getLeader()->CMovement::GetPos(), at));
                        return state().getState() != GAME_FIELD_SCENE;
                    },
                    120);
        // Its base reaches 36 from its middle; the leader's body 80, which gives a little as it pushes.
        EXPECT_GT(nearest, 36 + 40) << "the switch stops the leader at its base, in front of it";
        EXPECT_TRUE(lit()) << "the hand button, with the leader at "
                           << horizontalDistance(state().getLeader()->CMovement::GetPos(), at) << " from it";
        game.runFrames(60);
        EXPECT_TRUE(lit()) << "the button stays lit while he stands there";
        support::keepPicture("bodies-gate-switch-" + std::to_string(degrees), game.picture());
    }
}

/// Walked up to from any side that the house behind it leaves open, with the stick held towards its middle or well
/// to either side of it, the town's first treasure box lights the hand button and keeps it lit while the leader
/// stands there, as the gate switch does.
TEST(Bodies, ATreasureBoxOffersTheHandButtonToALeaderWhoWalksUpToItFromAnySide) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, "city1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.settle());
    const vector3df at = Hands::positionOf("box_city1_1");
    ASSERT_NE(at, vector3df()) << "the town has its box";
    const auto lit = [] { return menus().Get_GetItem()->getState() == UI_GetItem::UseButton; };
    for (const int degrees : {0, 45, 90, 135, 180})
        for (const float aside : {-90.0f, 0.0f, 90.0f}) {
            SCOPED_TRACE("from " + std::to_string(degrees) + " degrees aside " + std::to_string(aside));
            const float angle = static_cast<float>(degrees) / 180 * 3.14159265f;
            const vector3df out(std::cos(angle), std::sin(angle), 0);
            const vector3df side(-out.y, out.x, 0);
            const vector3df from = at + out * 500 + side * aside;
            ASSERT_TRUE(hands.walkTo(from, 30)) << Hands::where();
            ASSERT_TRUE(hands.settle());
            ASSERT_FALSE(lit()) << "nothing to use from afar";
            const vector3df aim = at + side * aside;
            hands.steer([&] { return aim; }, [] { return state().getState() != GAME_FIELD_SCENE; }, 120);
            EXPECT_TRUE(lit()) << "the hand button, with the leader at "
                               << horizontalDistance(state().getLeader()->CMovement::GetPos(), at) << " from it";
            game.runFrames(60);
            EXPECT_TRUE(lit()) << "the button stays lit while he stands there";
            support::keepPicture(
                "bodies-box-" + std::to_string(degrees) + "-" + std::to_string(static_cast<int>(aside)),
                game.picture());
        }
}

/// A thing of a level that the hand button acts on: a lever, a box, a save point, as the level's file lists it.
struct Actionable {
    std::string level;
    std::string name;
    std::string type;
};

/// Every lever, treasure box and save point of every level of the sample, read from the levels' files.
std::vector<Actionable> actionableThings() {
    std::vector<Actionable> things;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(SOLLERAND_SAMPLE_LEVELS))
        if (entry.path().extension() == ".level") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string word, type, name;
            if (!(words >> word) || word != "at") continue;
            while (words >> word) {
                if (word.starts_with("type=")) type = word.substr(5);
                if (word.starts_with("name=")) name = word.substr(5);
            }
            if ((type == "switch" || type == "treasurebox" || type == "savepoint") && !name.empty())
                things.push_back({file.stem().string(), name, type});
        }
    }
    return things;
}

class ActionableThing : public ::testing::TestWithParam<Actionable> {};

/// Walked up to from every side that the level leaves open to him, straight at it as a player walks up to what he
/// means to use, each lights the hand button once the leader stands at it facing it, and keeps it lit while he
/// stands there; from 500 off it is not lit. A lever serves a quest: while that is the story's, as when a
/// player walks up to it.
TEST_P(ActionableThing, LightsTheHandButtonFromEverySideThatAPlayerReaches) {
    const Actionable& thing = GetParam();
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoLevel(game, hands, thing.level.c_str(), 0)) << Hands::where();
    CTutorialManager::GetInstance()->SetAllDone();
    // The level's people leave first: none of them starts a talk or a battle on the way, as the cave's skeletons
    // would once the hero's first words are read.
    std::vector<std::string> people;
    for (IGameBase* object : CBaseObjectIndex::GetInstance()->GetObjects())
        if (object && object->GetObjectType() == GOBJ_NPC) people.push_back(object->GetBaseName());
    for (const std::string& person : people) runScript("VQ.DeleteNPC('" + person + "')");
    if (const auto* lever = dynamic_cast<const CSwitchObject*>(CBaseObjectIndex::GetInstance()->FindByName(thing.name));
        lever && lever->m_quest != 0)
        runScript("VQ.AddQuest(" + std::to_string(lever->m_quest) + ")");
    ASSERT_TRUE(hands.settle());
    const vector3df at = Hands::positionOf(thing.name.c_str());
    ASSERT_NE(at, vector3df()) << thing.name << " stands in " << thing.level;
    const auto lit = [] { return menus().Get_GetItem()->getState() == UI_GetItem::UseButton; };
    constexpr float kOut = 500, kReached = 60;
    // Long enough to walk there round the thing; a side that takes longer is shut.
    constexpr int kWalkFrames = 240;
    int sides = 0;
    std::string unlit;
    for (int degrees = 0; degrees < 360; degrees += 45) {
        SCOPED_TRACE("from " + std::to_string(degrees) + " degrees");
        const float angle = static_cast<float>(degrees) / 180 * 3.14159265f;
        const vector3df from = at + vector3df(std::cos(angle), std::sin(angle), 0) * kOut;
        // The first side he is put at, as a player who came there (past a gate opened, a way walked); from there he
        // walks round to the others.
        if (sides == 0) {
            CPlayer& leader = *state().getLeader();
            leader.SetPos({from.x, from.y, leader.CMovement::m_position.z});
            game.runFrames(30);
        } else {
            hands.walkTo(from, 30, kWalkFrames);
        }
        ASSERT_TRUE(hands.settle());
        // A side that a wall or the thing's own surroundings shut is not one that a player walks up from.
        if (horizontalDistance(state().getLeader()->CMovement::GetPos(), from) > kReached) continue;
        ++sides;
        EXPECT_FALSE(lit()) << "nothing to use from " << kOut << " off";
        hands.steer([&] { return at; }, [] { return state().getState() != GAME_FIELD_SCENE; }, 150);
        const bool litAtIt = lit();
        game.runFrames(60);
        if (!litAtIt || !lit())
            unlit += " " + std::to_string(degrees) + " (at " +
                     std::to_string(int(horizontalDistance(state().getLeader()->CMovement::GetPos(), at))) + ")";
    }
    std::printf("%s in %s: walked up to from %d sides\n", thing.name.c_str(), thing.level.c_str(), sides);
    EXPECT_GE(sides, 2) << "a thing that a player can walk up to from so few sides";
    EXPECT_EQ(unlit, "") << "the sides from which the hand button was not lit, or not kept lit";
}

INSTANTIATE_TEST_SUITE_P(Levels, ActionableThing, ::testing::ValuesIn(actionableThings()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
