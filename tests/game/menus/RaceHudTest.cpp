#include "game/menus/field/UI_Race.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/race/CZedireRaceManager.h"
#include "support/RecordingScreens.h"

#include <gtest/gtest.h>

namespace {

class RaceHud : public support::RecordingScreens {
protected:
    RaceHud() {
        movie(MenuMgr::moviePath(MENU_RACE),
              {"init", "setStr", "setLanguage", "setExit", "startCountdown", "displayTime", "displayFlag",
               "displayFinish", "setResult", "setSpeed", "setHandle", "setPause", "hideAll"});
        menus->setUIProcessEnable(MENU_RACE, true);
        CZedireRaceManager::GetInstance()->Reset();
    }
    ~RaceHud() override {
        CZedireRaceManager::GetInstance()->Reset();
        MenuMgr::restoreScreenMakers();
    }
    UI_Race& hud() { return *menus->getRace(); }
    /// A switched-off screen closes after a few frames.
    void settle() {
        for (int frame = 0; frame < MenuMgr::kCloseFrames; ++frame) menus->Update(16);
    }
    // Expected texts use the same lookup as the screen, so no test depends on an item's wording.
    // The capture keeps anything the lookup prints out of the test output; gtest allows one stdout
    // capture at a time, so don't call this inside another.
    static std::string kindName(int item) {
        testing::internal::CaptureStdout();
        std::string name = MenuMgr::getItemKindName(static_cast<std::uint32_t>(item));
        testing::internal::GetCapturedStdout();
        return name;
    }
};

TEST_F(RaceHud, TimesAreSecondsBelowAMinuteAndMinutesAbove) {
    hud().displayTime(0, 5, 7);
    hud().displayTime(1, 5, 7);
    hud().displayTime(12, 0, 99);
    EXPECT_EQ(takeLog(hud()), "displayTime(05.07);displayTime(1:05.07);displayTime(12:00.99);");
}

// With a sense of 2 the value is 50 + steering * 2, cut to a whole number only after the sum:
// -24.4 gives 1.2, sent as 1, where cutting the product first would give 2. 24.9 gives 99.8, sent
// as 99.
TEST_F(RaceHud, SteeringIsCentredOn50AndHeldBetween1And100) {
    menus->raceHandlingSense = 2;
    const std::pair<float, int> cases[] = {{0, 50},     {10, 70},    {-25, 1},  {-24.9f, 1},
                                           {-24.4f, 1}, {24.9f, 99}, {30, 100}, {-100, 1}};
    for (const auto& [steering, sent] : cases) {
        hud().setHandle(steering);
        EXPECT_EQ(takeLog(hud()), "setHandle(" + std::to_string(sent) + ");") << steering;
    }
}

// The fraction is dropped before scaling: 5.9 becomes 5, then 50, not 59. The limit is cut
// likewise, so 12.7 tops out at 120, not 127.
TEST_F(RaceHud, SpeedIsScaledAndHeldBetweenZeroAndTheScaledTop) {
    CZedireRaceManager::GetInstance()->limitSpeed = 12.7f;
    menus->raceSpeedMultiply = 10;
    const std::pair<float, int> cases[] = {{-3, 0}, {0, 0}, {5.9f, 50}, {12.9f, 120}, {40, 120}};
    for (const auto& [speed, sent] : cases) {
        hud().setSpeed(speed);
        EXPECT_EQ(takeLog(hud()), "setSpeed(" + std::to_string(sent) + ");") << speed;
    }
}

// Times are milliseconds, sent as minutes, seconds and hundredths: 65430 is 1, 5, 43. The first
// flag means the old best was beaten, the second that the time is within the third argument.
TEST_F(RaceHud, TheResultSplitsEachTimeAndFlagsARecord) {
    hud().displayResult(65430, 70000, 90000, -1);
    EXPECT_EQ(takeLog(hud()), "setResult(-1," + kindName(-1) + ",true,true,1,5,43,1,10,0,1,30,0);");
    // With no earlier best any time is a record, and the best goes out as 0,0,-1. 95000 is over
    // 90000, so the second flag is false.
    hud().displayResult(95000, -10, 90000, -1);
    EXPECT_EQ(takeLog(hud()), "setResult(-1," + kindName(-1) + ",true,false,1,35,0,0,0,-1,1,30,0);")
        << "no best before";
    hud().displayResult(80000, 70000, 90000, -1);
    EXPECT_EQ(takeLog(hud()), "setResult(-1," + kindName(-1) + ",false,true,1,20,0,1,10,0,1,30,0);");
}

// Names keep the order of first appearance, and a count is added only above one.
TEST_F(RaceHud, APrizeOfSeveralItemsNamesEachOnceWithItsCount) {
    const std::int32_t twoKinds[] = {21001, 21002, 21001};
    hud().displayResult(65430, -1, 90000, 21001, twoKinds);
    EXPECT_EQ(takeLog(hud()),
              "setResult(21001," + kindName(21001) + " x2, " + kindName(21002) + ",true,true,1,5,43,0,0,-1,1,30,0);");
    const std::int32_t one[] = {21002};
    hud().displayResult(65430, -1, 90000, 21002, one);
    EXPECT_EQ(takeLog(hud()), "setResult(21002," + kindName(21002) + ",true,true,1,5,43,0,0,-1,1,30,0);");
}

TEST_F(RaceHud, CommandsDriveTheRaceAndCloseTheScreen) {
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    races.race.StateStart(RACE_START);
    hud().OnFSCommand("3", "");
    EXPECT_EQ(races.race.curState, RACE_RACING);
    hud().OnFSCommand("5", "");
    EXPECT_TRUE(races.IsPaused());
    hud().setPause(false);
    EXPECT_FALSE(races.IsPaused());
    // Command 5 pauses the race without a call to the movie, while setPause both resumes the race
    // and tells the movie.
    EXPECT_EQ(takeLog(hud()), "startCountdown();setPause(false);");
    hud().OnFSCommand("4", "");
    EXPECT_EQ(races.race.curState, RACE_EXIT);
    hud().OnFSCommand("1", "");
    settle();
    EXPECT_FALSE(menus->isEnabled(MENU_RACE));
}

TEST_F(RaceHud, ThePauseHandsOverToTheInGameMenuWhoseCloseOrQuitGivesTheRaceBack) {
    movie(MenuMgr::moviePath(MENU_IN_GAME_MENU), {"init", "setStr", "setCharList"});
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    races.race.StateStart(RACE_RACING);
    hud().OnFSCommand("5", "");
    ASSERT_NE(menus->Get_InGameMenu(), nullptr);
    EXPECT_TRUE(menus->isEnabled(MENU_IN_GAME_MENU));
    EXPECT_TRUE(races.IsPaused());
    menus->Get_InGameMenu()->OnFSCommand("3", "");
    EXPECT_FALSE(races.IsPaused()) << "closing the menu resumes the race";
    EXPECT_EQ(races.race.curState, RACE_RACING);

    hud().OnFSCommand("5", "");
    UI_InGameMenu::quitRacePopup(true);
    EXPECT_FALSE(races.IsPaused());
    EXPECT_EQ(races.race.curState, RACE_EXIT) << "quitting ends the race";
}

TEST_F(RaceHud, OpeningAndLeavingSwapTheFieldsScreens) {
    movie(MenuMgr::moviePath(MENU_JOYSTICK), {"setShow"});
    movie(MenuMgr::moviePath(MENU_GET_ITEM), {"setState", "showPauseButton", "hideAll"});
    menus->setUIProcessEnable(MENU_JOYSTICK, true);
    menus->setUIProcessEnable(MENU_GET_ITEM, true);
    hud().init();
    const std::string opened = takeLog(hud());
    // The log was taken first; the two screens still need their closing frames before they count
    // as disabled.
    settle();
    EXPECT_FALSE(menus->isEnabled(MENU_JOYSTICK));
    EXPECT_FALSE(menus->isEnabled(MENU_GET_ITEM));
    EXPECT_EQ(opened, "setStr(,,,,,,,,,,);setLanguage(0);init();") << "eleven texts, empty without a table";
    hud().setExit();
    EXPECT_TRUE(menus->isEnabled(MENU_JOYSTICK));
    EXPECT_EQ(takeLog(hud()), "setExit();");
}

}  // namespace
