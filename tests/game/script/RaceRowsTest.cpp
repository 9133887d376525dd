/*
 * Checks the race rows by running Lua text and reading the fields that it changes in the race
 * manager, the menu manager and the game state. The race manager is one shared object, so the
 * fixture resets it on both sides of a test. Starting a race only leaves a state change pending,
 * and no test here steps the game flow to carry it out. The riding scene goes the other way: C++
 * starts it and a Lua function defined by the test records the arguments it gets.
 */
#include "ScriptFixture.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CWorldMapManager.h"

#include <cmath>
#include <cstdio>

#include <gmock/gmock.h>

namespace scripttest {
namespace {

using ::testing::ElementsAre;

class RaceRows : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        races.Reset();
        // The level that the rows name, as the sample's resources hold it; "cave" is none.
        CResourceDic::GetInstance()->AddResource({"plain1", "plain1.zozi", ""});
        createHost({LuaGlue::RaceRows()});
    }
    void TearDown() override {
        races.Reset();
        GameState::FreeInstance();
        ScriptTest::TearDown();
    }

    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
};

TEST_F(RaceRows, SettingsReachTheRaceAndItsHud) {
    // Has to exist before the run: the two UI_Race rows leave their values in it.
    MenuMgr menus;
    // The literals join into one chunk with nothing between the calls, which Lua accepts after a
    // closing bracket.
    run("VQ.SetZedireRaceTimes(1500.7, -1, 2000, 3000, 4000)"
        "VQ.SetZedireRaceInitialSpeed(5.5) VQ.SetZedireRaceLimitSpeed(12) VQ.SetZedireRaceSpeedUpRate(1.5)"
        "VQ.SetZedireRaceSpeedDownRate(0.25) VQ.SetZedireLootRadius(150)"
        "VQ.SetZedireMeshName('start_gate', 'goal_gate', 'race_flag') VQ.SetZedireFlagEffectName('flag_fx')"
        "VQ.UI_Race_SpeedMultiply(10) VQ.UI_Race_HandlingSense(3)"
        "VQ.SetZedireCamera(-400, 50, 200, 0, 0, 80)");
    // The five times go to slots 1, 2, 4, 5 and 6, while 0, 3 and 7 hold 0. 1500.7 is cut to 1500,
    // and -1 is kept as it is.
    EXPECT_THAT(races.stateLengths, ElementsAre(0, 1500, -1, 0, 2000, 3000, 4000, 0));
    EXPECT_FLOAT_EQ(races.initialSpeed, 5.5f);
    EXPECT_FLOAT_EQ(races.limitSpeed, 12);
    EXPECT_FLOAT_EQ(races.speedUpStep, 1.5f);
    EXPECT_FLOAT_EQ(races.speedDownRate, 0.25f);
    EXPECT_FLOAT_EQ(races.lootRadius, 150);
    // Joining the three names checks in one comparison that none has landed in another's field.
    EXPECT_EQ(races.startMeshName + races.goalMeshName + races.flagMeshName, "start_gategoal_gaterace_flag");
    EXPECT_EQ(races.flagEffectName, "flag_fx");
    EXPECT_FLOAT_EQ(menus.raceSpeedMultiply, 10);
    EXPECT_FLOAT_EQ(menus.raceHandlingSense, 3);
    const flow::Race::CameraOffsets& camera = GameState::GetInstance()->race().camera;
    EXPECT_FLOAT_EQ(camera.along, -400);
    EXPECT_FLOAT_EQ(camera.side, 50);
    EXPECT_FLOAT_EQ(camera.height, 200);
    // The first three camera numbers are the offsets, the last three the target point.
    EXPECT_EQ(camera.target, kelvor::core::vector3df(0, 0, 80));
}

TEST_F(RaceRows, ACoursesLimitsAndRewardsAddUpByDifficulty) {
    // The arguments are course, difficulty, limit, number of rewards, then the rewards. The second
    // call for difficulty 1 replaces 60000 with 50000 but adds 21003 behind 21001 and 21002; a
    // count of 0 still makes an empty reward list.
    run("VQ.AddLimitTime('plain1', 1, 60000.9, 2, 21001, 21002) VQ.AddLimitTime('plain1', 1, 50000, 1, 21003)"
        "VQ.AddLimitTime('plain1', 2, 40000, 0)");
    const SZedireRaceInfo* course = races.FindCourse("plain1");
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(course->name, "plain1");
    EXPECT_EQ(course->limitByDifficulty.at(1), 50000) << "the last limit stands";
    EXPECT_THAT(course->rewardsByDifficulty.at(1), ElementsAre(21001, 21002, 21003)) << "rewards are appended";
    EXPECT_EQ(course->limitByDifficulty.at(2), 40000);
    EXPECT_TRUE(course->rewardsByDifficulty.at(2).empty());
    ::testing::internal::CaptureStdout();
    // Two rewards are announced and one is given. Reading the missing one raises the error before
    // the course is entered, so no half-filled record stays behind.
    run("VQ.AddLimitTime('desert', 1, 100, 2, 5)");
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::HasSubstr("number expected"));
    EXPECT_EQ(races.FindCourse("desert"), nullptr) << "a missing reward changes nothing";
}

TEST_F(RaceRows, AStartedRaceWaitsForTheLoadingStateAndTheNextStateRestartsTheCurrentOne) {
    run("VQ.StartZedireRace(2, 'plain1')");
    GameFlow& game = GameFlow::instance();
    EXPECT_EQ(game.race().kind, 2);
    EXPECT_EQ(game.race().course, "plain1");
    EXPECT_EQ(game.machine().pending, GAME_RACE_LOADING);

    races.race.StateStart(RACE_CEREMONY);
    // Any value but 0 would do: it makes a restart, which sets the time to 0, visible.
    races.race.stateTime = 700;
    run("VQ.SetZedireNextState()");
    EXPECT_EQ(races.race.curState, RACE_CEREMONY);
    EXPECT_EQ(races.race.stateTime, 0) << "its time restarts";
    races.race.StateStart(RACE_EXIT);
    races.race.stateTime = 700;
    run("VQ.SetZedireNextState()");
    EXPECT_EQ(races.race.stateTime, 700) << "the exit is not restarted";
}

TEST_F(RaceRows, RidingIsForbiddenInTheGroupsUpToTheFirstThatIsNotANumber) {
    // 4.9 is cut to 4, and 'x' ends the list, so 7 is never taken.
    run("VQ.SetRideImpossibleMap('plain1', 3, 4.9, 'x', 7) VQ.SetRideImpossibleMap('cave')");
    const auto& areas = GameState::GetInstance()->story().rideImpossibleAreas;
    ASSERT_EQ(areas.count("plain1"), 1u);
    EXPECT_THAT(areas.at("plain1"), ElementsAre(3, 4));
    EXPECT_EQ(areas.count("cave"), 0u);
}

TEST_F(RaceRows, TheRidingItemsSceneStartsFromTheRidingZoneLookingDownTheSlope) {
    GameFlow& game = GameFlow::instance();
    // The scene takes its starting point from the world map's riding zone, so a map must be there
    // first.
    game.mutableWorldMap() = std::make_unique<CWorldMapManager>();
    game.worldMap()->SetRidingZonePosition({100, 200, 0});
    // Stands in for the scene's script: it writes its arguments as one line with one decimal each.
    // select('#', ...) counts the arguments even if one is nil.
    run("function ZedireCutScene(...) local t = {} for i = 1, select('#', ...) do"
        " t[i] = string.format('%.1f', select(i, ...)) end VQ.Trace(table.concat(t, ' ')) end");
    EXPECT_EQ(game.Update_UseZedireItemScene(), 1);
    frame();
    // Six hundred units up the slope (0, 1, 1) from the zone, the ground where there is none being the point itself.
    const double up = 600 / std::sqrt(2.0);
    // With up = 424.26 the line holds five triples: 100.0 200.0 424.3, the slope 0.0 0.7 0.7 (1/√2
    // = 0.707), 100.0 624.3 424.3, then 0.0 -1.0 0.0, and 100.0 -800.0 424.3, whose y is 200 -
    // 1000.
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "100.0 200.0 %.1f 0.0 0.7 0.7 100.0 %.1f %.1f 0.0 -1.0 0.0 100.0 -800.0 %.1f", up, 200 + up, up, up);
    EXPECT_THAT(takeTrace(), ElementsAre(expected));
}

TEST_F(RaceRows, OnlyTheMountedRiderIsOnTheMount) {
    GameFlow& game = GameFlow::instance();
    auto rider = kelvor::makeRef<CPlayer>();
    rider->SetName("vuvodud");
    game.party()->AddPartyMembers("vuvodud", rider);
    // One chunk for all three: an error on the table or on the unknown number would end it and
    // shorten the trace.
    run("VQ.Trace(VQ.IsZedire('char')) VQ.Trace(VQ.IsZedire({})) VQ.Trace(VQ.IsZedire(99999))");
    EXPECT_THAT(takeTrace(), ElementsAre("0", "0", "0"));
    run("VQ.GetOffZedire('char') VQ.SetZedireDisregard('char', 1)");
    EXPECT_FALSE(rider->IsMounted());
}

}  // namespace
}  // namespace scripttest
