#include "tests/game/battle/floor/FloorFakes.h"

#include "game/data/GameState.h"
#include "game/data/TrophyTriggers.h"
#include "game/items/CInventory.h"
#include "game/race/CZedireRaceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The race with nothing above its floor: no game state holds the rider, the best times or the count of races won,
// and the HUD and the trophies are the neutral calls of a program without the application, or a recording of them.

namespace {

using floortest::FloorApp;
using floortest::Installed;
using floortest::RecordedScreens;
using floortest::ScriptedAnswers;

constexpr int kLimit = 2000;
constexpr int kStep = 50;
constexpr int kReward = 21001;

class RaceAlone : public testing::Test {
protected:
    RaceAlone() {
        races.Reset();
        races.stateLengths = {0, 100, kRaceStateLastsUntilSwitched, 0, 100, 100, 100, 0};
        races.initialSpeed = 5;
        SZedireRaceInfo& course = races.Course("plain1");
        course.flagCount = 2;
        course.goalPosition = {5000, 0, 0};
        course.flagPositions = {{1, {1000, 0, 0}}, {2, {2000, 0, 0}}};
        races.AddLimitTime("plain1", 1, kLimit, {kReward});
        CInventory::GetInstance()->Clear_All();
    }
    ~RaceAlone() override { races.Reset(); }

    /// Past the countdown, which the HUD would end, and then until the race leaves or `limitMs` passed.
    void runOut(IEngine* app, int limitMs) {
        races.Init(app, 1, "plain1");
        for (int t = 0; t < 200; t += kStep) races.Update(kStep);
        EXPECT_EQ(races.race.curState, RACE_START) << "the countdown waits for the HUD";
        races.race.StateStart(RACE_RACING);
        for (int t = 0; t < limitMs && races.race.curState != RACE_EXIT; t += kStep) races.Update(kStep);
    }

    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
};

TEST_F(RaceAlone, WithoutTheApplicationARaceRunsOutOfTimeToItsExitAndPaysNothing) {
    ASSERT_FALSE(GameState::HasInstance());
    runOut(nullptr, 10 * kLimit);
    EXPECT_EQ(races.race.curState, RACE_EXIT);
    EXPECT_EQ(races.race.timeLeft, 0);
    EXPECT_EQ(races.race.flagsTaken, 0) << "no rider, no flag";
    EXPECT_EQ(CInventory::GetInstance()->GetItemIDCount(kReward), 0u);
}

TEST_F(RaceAlone, TheHudIsToldTheFlagsAndTheTimedOutResultAndNoTrophyIsCounted) {
    RecordedScreens screens;
    ScriptedAnswers scripts;
    FloorApp app;
    app.lend(&screens);
    app.lend(&scripts);
    const Installed installed(app);
    runOut(&app, 10 * kLimit);
    ASSERT_EQ(races.race.curState, RACE_EXIT);

    const std::vector<std::string>& lines = screens.lines;
    EXPECT_EQ(lines.front(), "flags 0/2");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "start"), 1);
    // Without a game to keep the best time, no best is shown and nothing is paid.
    const std::string timedOut = "result " + std::to_string(kLimit) + " -1 " + std::to_string(kLimit) + " -1";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), timedOut), 1) << testing::PrintToString(lines);
    for (const std::string& line : lines) EXPECT_NE(line.rfind("trophy", 0), 0u) << line;
    EXPECT_GE(scripts.count("ZedireResultInit"), 1u) << "the result's script was asked for";
}

}  // namespace
