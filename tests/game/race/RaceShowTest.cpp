#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/camera/CCinematicCamera.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/MenuEvent.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Race.h"
#include "game/menus/field/UI_Tutorial.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/race/CZedireRaceManager.h"
#include "game/save/SaveGame.h"
#include "game/save/TutorialFile.h"
#include "game/script/CScriptManager.h"
#include "game/world/CFlag.h"
#include "game/world/CMapObject.h"
#include "kelvor/scene/ISceneNode.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using kelvor::core::vector3df;
using support::RunningGame;
using support::state;

constexpr std::uint32_t kPotion = 21001;
constexpr int kQuickDifficulty = 3;
constexpr int kQuickLimit = 4000;

CZedireRaceManager& races() {
    return *CZedireRaceManager::GetInstance();
}

/// The sample's plain, a new game standing in it, as the title and the loading screen's button lead there.
bool enterPlain(RunningGame& game) {
    if (!game.skipToTitle()) return false;
    state().onQzMenuEvent({MenuEventId::NewGame, 0, 0});
    state().setUp().levelName("plain1");
    game.frame();
    if (!game.stepUntil([] { return state().loading().step == 10; }, 60)) return false;
    if (!game.tapCharacter(MENU_LOADING, "btn_go")) return false;
    return game.stepUntilState(GAME_FIELD_SCENE, 10);
}

void startRace(int difficulty) {
    const std::string call = "VQ.StartZedireRace(" + std::to_string(difficulty) + ", 'plain1')";
    CScriptManager::GetInstance()->CallString(call.c_str(), "test", false);
}

void leadTo(const vector3df& at) {
    CPlayer* leader = state().getLeader();
    leader->SetPos(state().GetSaftyZPos(at));
}

/// The race shown in the sample, through the running game: the HUD's own countdown, buttons and result table, with
/// the rider carried to the flags.
class RaceShow : public testing::Test {
protected:
    RaceShow() = default;
    explicit RaceShow(const RunningGame::Settings& settings) : game(settings) {}
    void SetUp() override {
        ASSERT_TRUE(enterPlain(game));
        serial = state().progress().gameSerial;
        ASSERT_NE(serial, 0u);
    }
    /// From the start of the race to its racing state, through the HUD's countdown.
    void countDown() {
        ASSERT_TRUE(game.stepUntilState(GAME_RACE, 10));
        ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RACING; }, 400));
    }
    /// The result table's leave button; the field afterwards.
    void leave() {
        ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RESULT; }, 400));
        game.frame();
        ASSERT_TRUE(game.tapCharacter(MENU_RACE, "result.btn_leave"));
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 10));
    }
    void ride() {
        for (const auto& [number, flag] : races().flags) {
            leadTo(flag->m_position);
            game.frame();
        }
        leadTo(races().race.raceInfo.goalPosition);
        game.frame();
    }
    static bool trophyNoticeShown() {
        IMenuBase* hud = Application::running()->getMenuMgr()->getScreen(MENU_GET_ITEM);
        const qbswf::character* notice = hud ? hud->Find("info") : nullptr;
        return notice && notice->get_visible();
    }
    static std::uint32_t potions() { return CInventory::GetInstance()->GetItemIDCount(kPotion); }

    RunningGame game;
    std::uint32_t serial = 0;
};

TEST_F(RaceShow, ARaceIsLostOnTimeThenWonAndPaysOnceAfterItsTutorial) {
    const SZedireRaceInfo* course = races().FindCourse("plain1");
    ASSERT_NE(course, nullptr) << "the plain's markers and the race script made the course";
    EXPECT_EQ(course->flagCount, 7);
    EXPECT_EQ(course->flagPositions.size(), 7u);
    EXPECT_EQ(course->limitByDifficulty.at(1), 15000);
    // A short course limit, so that the time runs out quickly.
    CScriptManager::GetInstance()->CallString("VQ.AddLimitTime('plain1', 3, 4000, 1, 21001)", "test", false);
    const std::uint32_t before = potions();

    // The first race: its tutorial explains the HUD, then the time runs out.
    startRace(kQuickDifficulty);
    ASSERT_TRUE(game.stepUntilState(GAME_RACE, 10));
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    ASSERT_TRUE(game.stepUntil([&] { return tutorials.GetCurrent() == 9; }, 10));
    game.frame();
    EXPECT_TRUE(races().IsPaused()) << "the race waits while its tutorial explains";
    EXPECT_TRUE(Application::running()->getMenuMgr()->isModal());
    support::keepPicture("race_tutorial", game.picture());
    ASSERT_TRUE(game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok"));
    ASSERT_TRUE(
        game.stepUntil([] { return Application::running()->getMenuMgr()->getTutorial()->getVisibleFlag(1); }, 120))
        << "the hand went to the boost button and the second hint came";
    game.frame();
    game.frame();
    support::keepPicture("race_tutorial_hand", game.picture());
    ASSERT_TRUE(game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok"));
    ASSERT_TRUE(game.stepUntil([&] { return !tutorials.IsActive(); }, 10));
    EXPECT_TRUE(tutorials.IsDone(9));
    save::_TutorialInfo record{};
    save::GetTutorialState(serial, record);
    EXPECT_EQ(record.serial, serial) << "remembered for this game";
    EXPECT_EQ(record.flags[9], 1);
    EXPECT_FALSE(races().IsPaused());

    countDown();
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState > RACE_RACING; }, 400));
    EXPECT_EQ(races().race.timeLeft, 0);
    // The first race earns the rider's trophy, whose notice waits for the field: none stands over the result, and
    // back in the field it shows and holds the touch until its OK.
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RESULT; }, 400));
    game.frame();
    EXPECT_FALSE(trophyNoticeShown()) << "no notice over the race's result";
    leave();
    ASSERT_TRUE(game.stepUntil([] { return trophyNoticeShown(); }, 300)) << "the rider's trophy told in the field";
    ASSERT_TRUE(game.tapCharacter(MENU_GET_ITEM, "info.btn_ok"));
    game.frame();
    EXPECT_FALSE(trophyNoticeShown());
    EXPECT_EQ(state().progress().raceBestTimes.at("plain1"), kQuickLimit);
    EXPECT_EQ(state().progress().counters.racesWon, 0u);
    EXPECT_EQ(potions(), before);
    EXPECT_EQ(state().getLeader()->GetName(), "vuvodud");

    // The second: every flag, then the goal, in time. No tutorial any more.
    startRace(kQuickDifficulty);
    countDown();
    EXPECT_FALSE(tutorials.IsActive());
    for (int press = 0; press < 3; ++press) ASSERT_TRUE(game.tapCharacter(MENU_RACE, "btn_boost"));
    EXPECT_GT(state().race().speed, races().initialSpeed) << "the boost button";
    support::keepPicture("race_hud", game.picture());
    ride();
    EXPECT_EQ(races().race.flagsTaken, 7);
    ASSERT_GE(races().race.curState, RACE_FINISH);
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RESULT; }, 400));
    game.frame();
    support::keepPicture("race_result", game.picture());
    leave();
    EXPECT_EQ(potions(), before + 1) << "the first win pays";
    EXPECT_EQ(state().progress().counters.racesWon, 1u);
    EXPECT_LT(state().progress().raceBestTimes.at("plain1"), kQuickLimit);

    // The third, won again: nothing more is paid.
    startRace(kQuickDifficulty);
    countDown();
    ride();
    leave();
    EXPECT_EQ(potions(), before + 1);
    EXPECT_EQ(state().progress().counters.racesWon, 2u);
}

// The result table of a race lost on time names what each line shows, the course's limit with the time that it
// bounds, and its leave button lies wholly on the table, where the player reads it.
TEST_F(RaceShow, TheResultTableNamesItsLinesAndHoldsItsButton) {
    flow::screens::finishAllTutorials();
    CScriptManager::GetInstance()->CallString("VQ.AddLimitTime('plain1', 3, 4000, 1, 21001)", "test", false);
    startRace(kQuickDifficulty);
    countDown();
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState > RACE_RACING; }, 400));
    ASSERT_TRUE(game.stepUntil([] { return races().race.curState == RACE_RESULT; }, 400));
    game.frame();
    const support::ShownElement* table = nullptr;
    const support::ShownElement* button = nullptr;
    const std::vector<support::ShownElement> shown = support::shownElements({MENU_RACE});
    for (const support::ShownElement& element : shown) {
        if (element.path == "result") table = &element;
        if (element.path == "result.btn_leave") button = &element;
    }
    ASSERT_NE(table, nullptr);
    ASSERT_NE(button, nullptr);
    // The heading, the time run against the course's 4 seconds, the best time (none yet), and the button.
    EXPECT_EQ(table->text, "Time is up | Time 04.00 / 04.00 | Best - | OK");
    // Beside the button's lowest row, the table's own colour, as at its upper corner: the button stands on it.
    const support::Picture picture = game.picture();
    support::keepPicture("race_result_lost", picture);
    const support::Pixel panel = picture.at(table->left + 4, table->top + 4);
    EXPECT_TRUE(picture.at(button->left - 4, button->bottom - 2).isNear(panel, 8))
        << picture.at(button->left - 4, button->bottom - 2) << " beside the button, " << panel << " on the table";
    leave();
}

// The ">>" raises the speed while the race runs; at its end, by the goal or by the time, nothing is raced any more and
// the button goes with the clock's race, to come back with the next one. It stood drawn over the finish and its
// ceremony, taking taps that raised a speed nothing showed.
TEST_F(RaceShow, TheBoostButtonGoesAtTheFinishAndComesBackWithTheNextRace) {
    flow::screens::finishAllTutorials();
    CScriptManager::GetInstance()->CallString("VQ.AddLimitTime('plain1', 3, 4000, 1, 21001)", "test", false);
    const auto boostShown = [] {
        for (const support::ShownElement& element : support::shownElements({MENU_RACE}))
            if (element.path == "btn_boost") return true;
        return false;
    };
    for (const bool toTheGoal : {true, false, true}) {
        SCOPED_TRACE(toTheGoal ? "to the goal" : "lost on time");
        startRace(kQuickDifficulty);
        countDown();
        game.frame();
        EXPECT_TRUE(boostShown()) << "while the race runs";
        const float before = state().race().speed;
        ASSERT_TRUE(game.tapCharacter(MENU_RACE, "btn_boost"));
        EXPECT_GT(state().race().speed, before) << "the boost raises the speed";
        if (toTheGoal) ride();
        ASSERT_TRUE(game.stepUntil([] { return races().race.curState > RACE_RACING; }, 400));
        game.frame();
        EXPECT_FALSE(boostShown()) << "at the finish, state " << races().race.curState;
        ASSERT_TRUE(game.stepUntil([&] { return races().race.curState == RACE_RESULT || boostShown(); }, 400));
        EXPECT_FALSE(boostShown()) << "through the ceremony, state " << races().race.curState;
        leave();
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

TEST_F(RaceShow, ASkippedTutorialIsRememberedForItsGameAndOnlyForIt) {
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    startRace(1);
    ASSERT_TRUE(game.stepUntil([&] { return tutorials.GetCurrent() == 9; }, 20));
    game.frame();
    ASSERT_TRUE(game.tapCharacter(MENU_TUTORIAL, "btn_skip"));
    ASSERT_TRUE(game.stepUntil([&] { return !tutorials.IsActive(); }, 10)) << "the skip button ends it";
    EXPECT_TRUE(tutorials.IsDone(9));
    EXPECT_FALSE(races().IsPaused()) << "and lets the race go on";
    EXPECT_FALSE(Application::running()->getMenuMgr()->isModal());
    ASSERT_TRUE(save::VQ_DoSave(1, nullptr));

    // Another game, begun from the title, knows nothing of it; loading the first brings it back.
    state().Set_Child_State(GAME_MAIN_MENU);
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 5));
    state().onQzMenuEvent({MenuEventId::NewGame, 0, 0});
    EXPECT_NE(state().progress().gameSerial, serial);
    EXPECT_FALSE(tutorials.IsDone(9));
    ASSERT_TRUE(save::VQ_DoLoad(1));
    EXPECT_EQ(state().progress().gameSerial, serial);
    EXPECT_TRUE(tutorials.IsDone(9));
    EXPECT_FALSE(tutorials.IsDone(1));
}

TEST_F(RaceShow, TheMountRunsAheadAtTheRaceSpeedTheTiltSteersItAndBackPausesTheRace) {
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    startRace(1);
    ASSERT_TRUE(game.stepUntil([&] { return tutorials.GetCurrent() == 9; }, 20));
    game.frame();
    ASSERT_TRUE(game.tapCharacter(MENU_TUTORIAL, "btn_skip"));
    countDown();
    // The rider's model is drawn ahead of and below the race camera, which the course's camera
    // offsets put over the rider while it waits at the start.
    const CCustomCamera& camera = *state().cameraSet().cinematic;
    const vector3df drawn = state().getLeader()->GetMeshNode()->getPosition();
    const vector3df eye = camera.GetPos();
    const vector3df view = camera.GetFrontVec();
    EXPECT_NEAR(drawn.x, eye.x + view.x * 800, 0.01f);
    EXPECT_NEAR(drawn.y, eye.y + view.y * 800, 0.01f);
    EXPECT_NEAR(drawn.z, eye.z - 850, 0.01f);
    vector3df apart = drawn - state().getLeader()->GetPos();
    apart.z = 0;
    EXPECT_LT(apart.getLength(), 100) << "over the rider";

    const auto flat = [](vector3df v) {
        v.z = 0;
        return v.normalize();
    };
    const auto ride = [&](float tilt, int frames) {
        hostWords().tilt = tilt;
        const vector3df from = state().getLeader()->GetPos();
        const vector3df ahead = flat(state().cameras().current->GetFrontVec());
        const vector3df aside = flat(state().cameras().current->GetRightVec());
        game.runFrames(frames);
        const vector3df moved = state().getLeader()->GetPos() - from;
        return std::pair{moved.dotProduct(ahead), moved.dotProduct(aside)};
    };
    // No tilt: straight ahead, about the race's speed a frame.
    const auto [forward, side] = ride(0, 30);
    EXPECT_GT(forward, 30 * races().initialSpeed * 0.5f);
    EXPECT_LT(std::abs(side), forward * 0.1f);
    // Tilted to the right: the mount turns right.
    const auto [turnedForward, turnedSide] = ride(5, 10);
    EXPECT_GT(turnedSide, 0);
    hostWords().tilt = 0;

    // Mounting for the race won a trophy, whose notice waits for the field: nothing stands over the running race, and
    // the first BACK pauses it.
    EXPECT_FALSE(trophyNoticeShown()) << "no notice over the running race";
    EXPECT_FALSE(races().IsPaused());
    appKeyReleased(4);
    game.frame();
    EXPECT_TRUE(races().IsPaused());
    game.frame();
    const UI_InGameMenu* menu = Application::running()->getMenuMgr()->Get_InGameMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isOpen()) << "the in-game menu over the race";
    const vector3df stopped = state().getLeader()->GetPos();
    game.runFrames(10);
    EXPECT_EQ(state().getLeader()->GetPos(), stopped) << "a paused race does not run";
}

}  // namespace

namespace {

/// The words that a race's end shows, in one of the sample's languages.
struct EndWords {
    int language;
    const char* timeIsUp;
    const char* finish;
    const char* newRecord;
};

/// The game speaks the language from its start, as a player's saved choice has it.
RunningGame::Settings speaking(int language) {
    RunningGame::Settings settings;
    settings.language = language;
    return settings;
}

class RaceEnds : public RaceShow, public testing::WithParamInterface<EndWords> {
protected:
    RaceEnds() : RaceShow(speaking(GetParam().language)) {}
    static IMenuBase& hud() { return *Application::running()->getMenuMgr()->getScreen(MENU_RACE); }
    static std::string shown(const char* variable) { return hud().GetRoot()->get_variable(variable).c_str(); }
    static bool bannerShown() {
        const qbswf::character* banner = hud().Find("banner");
        return banner && banner->get_visible();
    }
    /// The banner over the race's end, as the racing state gives way; empty when none shows.
    std::string banner() {
        if (!game.stepUntil([] { return races().race.curState > RACE_RACING; }, 400)) return "(racing)";
        return bannerShown() ? shown("banner.text") : "";
    }
    std::string heading() {
        if (!game.stepUntil([] { return races().race.curState == RACE_RESULT; }, 400)) return "(no result)";
        game.frame();
        return shown("result.line0.line");
    }
};

// Each way a race ends says how it ended: the time run out, over a clock at nothing left, then the table's heading; the
// goal reached in time, a record or not; a race left from its pause menu, no banner and no table. The first three
// are the same banner, which the goal and the time both end the racing in.
TEST_P(RaceEnds, TheBannerAndTheResultSayHowTheRaceEnded) {
    const EndWords& words = GetParam();
    flow::screens::finishAllTutorials();
    CScriptManager::GetInstance()->CallString("VQ.AddLimitTime('plain1', 3, 4000, 1, 21001)", "test", false);

    startRace(kQuickDifficulty);
    countDown();
    EXPECT_EQ(banner(), words.timeIsUp) << "lost on time";
    EXPECT_EQ(races().race.timeLeft, 0);
    EXPECT_EQ(shown("time.text"), "00.00") << "the clock stops where the time ran out";
    support::keepPicture(("race_time_up_" + std::to_string(words.language)).c_str(), game.picture());
    EXPECT_EQ(heading(), words.timeIsUp);
    leave();

    startRace(kQuickDifficulty);
    countDown();
    ride();
    EXPECT_EQ(banner(), words.finish) << "won";
    support::keepPicture(("race_finish_" + std::to_string(words.language)).c_str(), game.picture());
    EXPECT_EQ(heading(), words.newRecord) << "the first time within the limit";
    leave();

    // Won again, later than the best: the banner and the table's heading say it was finished.
    startRace(kQuickDifficulty);
    countDown();
    game.runFrames(60);
    ride();
    EXPECT_EQ(banner(), words.finish) << "won, no record";
    EXPECT_EQ(heading(), words.finish);
    leave();

    startRace(kQuickDifficulty);
    countDown();
    ASSERT_TRUE(game.tapCharacter(MENU_RACE, "btn_pause"));
    ASSERT_TRUE(game.stepUntil([] { return Application::running()->getMenuMgr()->Get_InGameMenu()->isOpen(); }, 30));
    game.runFrames(MenuMgr::kCloseFrames + 3);
    ASSERT_TRUE(game.tapCharacter(MENU_IN_GAME_MENU, "btn_quit"));
    ASSERT_TRUE(
        game.stepUntil([] { return Application::running()->getMenuMgr()->Get_GetItem()->hasYesNoCallback(); }, 30));
    game.runFrames(3);
    ASSERT_TRUE(game.tapCharacter(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 30)) << "left";
    game.runFrames(MenuMgr::kCloseFrames + 3);
    EXPECT_FALSE(bannerShown()) << "a race left shows no banner";
    const qbswf::character* result = hud().Find("result");
    EXPECT_FALSE(result && result->get_visible()) << "nor a result";
    EXPECT_FALSE(Application::running()->getMenuMgr()->isEnabled(MENU_RACE));
    Application::running()->getMenuMgr()->SetLocalization(0, true);
}

INSTANTIATE_TEST_SUITE_P(Languages, RaceEnds,
                         testing::Values(EndWords{0, "Time is up", "Finish!", "New record!"},
                                         EndWords{1, "Temps écoulé", "Arrivée\u00a0!", "Nouveau record\u00a0!"}),
                         [](const testing::TestParamInfo<EndWords>& info) {
                             return info.param.language == 0 ? "English" : "French";
                         });

}  // namespace
