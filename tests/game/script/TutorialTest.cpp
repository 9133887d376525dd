/*
 * Drives the tutorial manager frame by frame and checks which tutorial starts, how it ends and
 * what is kept of it. A test writes a script under a tutorial's number, sets the game state with
 * in(), and calls update(), which runs a script frame and then the manager. Results are read from
 * the script trace, the manager's flags and the record saved for the game's serial. The manager,
 * the game flow and the session are shared instances, so SetUp and TearDown start them over around
 * each test.
 */
#include "ScriptFixture.h"

#include "game/app/Application.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/race/CZedireRaceManager.h"
#include "game/save/TutorialFile.h"

#include <gmock/gmock.h>

namespace scripttest {
namespace {

using ::testing::ElementsAre;

constexpr std::uint32_t kSerial = 42;
// The time step of one update, in the unit that VQ.WaitTime takes: 10 updates make 160 and outlast
// a wait of 100, and 70 make 1120, just over a second.
constexpr std::uint32_t kFrame = 16;

/// The tutorials with the real script host and library over scripts written here, a game of serial 42 and a save
/// folder of the test's own.
class Tutorials : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        tutorials.InitTutorials();
        CScriptManager::SetTutorialLibrary(LuaGlue::TutorialLibrary());
        createHost({LuaGlue::WaitRows()});
        game().setUp().gameSerial(kSerial);
    }
    // The manager, the library pointer and the session outlive the fixture, so what a test leaves
    // in them would reach the next one. battleIdle is reset here because TT.SetBattleIdle(1)
    // leaves it on.
    void TearDown() override {
        tutorials.InitTutorials();
        CScriptManager::SetTutorialLibrary(nullptr);
        ScriptTest::TearDown();
        GameState::FreeInstance();
        AppSession::current().battleIdle = false;
    }

    static GameFlow& game() { return GameFlow::instance(); }
    /// Plain data files are found by their base name.
    void script(int tutorial, const std::string& text) {
        // ScriptFile gives a path, of which filename() keeps the last part.
        data.write(std::filesystem::path(CTutorialManager::ScriptFile(tutorial)).filename(), text);
    }
    // Leaving battles out sets the count back to 0, so a test that changes the state but stays at
    // battle 2 has to pass the 2 again.
    void in(StateCode state, std::uint32_t battles = 0) {
        game().setUp().currentState(state);
        game().setUp().battlesStarted(battles);
    }
    /// A game-state update: the scripts, then the tutorials.
    void update(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            frame(kFrame);
            tutorials.Update(kFrame);
        }
    }
    // The record starts zeroed and a serial still 0 after the call means nothing was stored, which
    // is why kSerial must not be 0. Callers assert the result before they dereference it.
    static std::optional<save::_TutorialInfo> stored() {
        save::_TutorialInfo record{};
        save::GetTutorialState(kSerial, record);
        if (record.serial == 0) return std::nullopt;
        return record;
    }

    support::TempSaveFolder saves;
    MenuMgr menus;
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
};

TEST_F(Tutorials, ABattleTutorialRunsToItsEndTakingTheTouchesAndIsRememberedForItsGame) {
    // Covers both sides of a wait: "shown" has to come in the first update, while "done" comes
    // after the 100 have passed and after CompleteTutorial, which lets the script run on.
    script(1, "VQ.Trace('shown') VQ.WaitTime(100) TT.CompleteTutorial() VQ.Trace('done')");
    game().setFullPartyControl(true);
    in(GAME_BATTLE, 1);
    update();
    EXPECT_EQ(tutorials.GetCurrent(), 1);
    EXPECT_TRUE(menus.isModal()) << "only the overlay takes touches";
    EXPECT_FALSE(game().options().fullPartyControl) << "switched off while it explains";
    EXPECT_THAT(takeTrace(), ElementsAre("shown"));

    // 10 updates of 16 are 160, enough for the wait of 100 to end and the script to finish.
    update(10);
    EXPECT_THAT(takeTrace(), ElementsAre("done"));
    EXPECT_FALSE(tutorials.IsActive());
    EXPECT_FALSE(menus.isModal());
    EXPECT_TRUE(tutorials.IsDone(1));
    EXPECT_EQ(tutorials.GetRunCount(1), 1u);
    EXPECT_TRUE(game().options().fullPartyControl) << "given back";
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->flags[1], 1);

    update(3);
    EXPECT_FALSE(tutorials.IsActive()) << "done: not offered again in the same battle";
    EXPECT_TRUE(takeTrace().empty());
}

TEST_F(Tutorials, EachBattleTutorialBelongsToItsBattleNumber) {
    tutorials.SetDone(3);
    // Pairs of battle number and the tutorial expected, 0 being none: battle 3 offers nothing
    // because tutorial 3 is marked done, and battle 5 has none to offer.
    const std::pair<std::uint32_t, int> battles[] = {{1, 1}, {2, 2}, {3, 0}, {4, 4}, {5, 0}};
    for (const auto& [battle, offered] : battles) {
        // Starts each pass over, so that the tutorial chosen for one battle is not still current
        // in the next. The mark on 3 is set again after it. No script is needed, as the choice is
        // made without an update.
        tutorials.InitTutorials();
        tutorials.SetDone(3);
        in(GAME_BATTLE, battle);
        tutorials.DoNextActiveTutorial();
        EXPECT_EQ(tutorials.GetCurrent(), offered) << "battle " << battle;
    }
    tutorials.InitTutorials();
    in(GAME_RACE);
    tutorials.DoNextActiveTutorial();
    EXPECT_EQ(tutorials.GetCurrent(), 9);
}

TEST_F(Tutorials, LeavingTheBattleOrSkippingEndsATutorialAsDone) {
    // The wait would take 6250 updates, so the script can't end by itself here, and a "never" in
    // the trace would mean that it outlived its tutorial.
    script(2, "VQ.WaitTime(100000) VQ.Trace('never')");
    in(GAME_BATTLE, 2);
    update();
    ASSERT_EQ(tutorials.GetCurrent(), 2);
    // The battle count stays at 2, so it is the change of state alone that ends the tutorial.
    in(GAME_FIELD_SCENE, 2);
    update();
    EXPECT_FALSE(tutorials.IsActive());
    EXPECT_TRUE(tutorials.IsDone(2));
    EXPECT_EQ(tutorials.GetRunCount(2), 0u) << "stopped, not completed";
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->flags[2], 1);

    script(9, "VQ.WaitTime(100000) VQ.Trace('never')");
    in(GAME_RACE);
    update();
    ASSERT_EQ(tutorials.GetCurrent(), 9);
    // The state stays GAME_RACE, so this call and not a change of state ends tutorial 9. Unlike
    // the script's own TT.SkipTutorial, it leaves the tutorial done.
    tutorials.StopTutorials(tutorials.GetCurrent(), true);  // the skip button
    update(3);
    EXPECT_FALSE(tutorials.IsActive());
    EXPECT_TRUE(tutorials.IsDone(9));
    EXPECT_EQ(stored()->flags[9], 1);
    EXPECT_TRUE(takeTrace().empty()) << "the scripts were stopped";
}

TEST_F(Tutorials, TheScriptsOwnSkipStopsItUndoneAndItComesBackLater) {
    // SkipTutorial does not return to the script as CompleteTutorial does: the trace after it must
    // not appear.
    script(9, "VQ.Trace('shown') TT.SkipTutorial() VQ.Trace('never')");
    in(GAME_RACE);
    update(2);
    EXPECT_THAT(takeTrace(), ElementsAre("shown"));
    EXPECT_FALSE(tutorials.IsActive());
    EXPECT_FALSE(tutorials.IsDone(9));
    update(100);
    EXPECT_FALSE(tutorials.IsActive()) << "not offered again in the same race";

    in(GAME_FIELD_SCENE);
    // 70 updates of 16 are 1120, so the stop request has run out before the next race begins.
    update(70);
    EXPECT_EQ(tutorials.GetStopRequest(), 0) << "the request lapses after a second";
    in(GAME_RACE);
    update();
    EXPECT_EQ(tutorials.GetCurrent(), 9) << "the next race offers it again";
    EXPECT_THAT(takeTrace(), ElementsAre("shown"));
}

TEST_F(Tutorials, AMissingScriptEndsItsTutorialAndGivesTheTouchesBack) {
    ::testing::internal::CaptureStdout();
    // No script was written for tutorial 1, so one update has to open the tutorial, fail to load
    // it and close it again as done.
    in(GAME_BATTLE, 1);
    update();
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(tutorials.IsActive());
    EXPECT_FALSE(menus.isModal()) << "the game would not take a touch again";
    EXPECT_TRUE(tutorials.IsDone(1));
}

TEST_F(Tutorials, AScriptThatCompletesAtOnceLeavesTheNextOneFreeToStart) {
    // The script completes in its first stretch, while the manager is still starting it. Neither
    // the active nor the started mark may be left behind, or tutorial 2 could not begin in the
    // next battle.
    script(1, "TT.CompleteTutorial()");
    script(2, "VQ.Trace('second') VQ.WaitTime(100000)");
    in(GAME_BATTLE, 1);
    update();
    EXPECT_FALSE(tutorials.IsActive());
    EXPECT_FALSE(tutorials.IsStarted());
    EXPECT_TRUE(tutorials.IsDone(1));
    in(GAME_BATTLE, 2);
    update();
    EXPECT_EQ(tutorials.GetCurrent(), 2);
    EXPECT_THAT(takeTrace(), ElementsAre("second")) << "its script runs";
}

TEST_F(Tutorials, AllDoneEndsTheWork) {
    for (int tutorial = 1; tutorial <= 9; ++tutorial) tutorials.SetDone(tutorial);
    in(GAME_FIELD_SCENE);
    // SetDone marks the single tutorials; the overall answer is read after an Update has gone over
    // them.
    tutorials.Update(kFrame);
    EXPECT_TRUE(tutorials.IsAllDone());
}

TEST_F(Tutorials, TheLibraryAsksNothingOfAHeroThatIsNotThere) {
    // The bag is a shared instance, so it is emptied before the test fills it and again once the
    // counts are read.
    CInventory& bag = *CInventory::GetInstance();
    bag.Clear_All();
    const auto put = [&](std::uint32_t id, const char* owner, int slot) {
        CItem item;
        item.m_id = id;
        item.m_count = 1;
        item.m_owner = owner;
        bag.Add(item, slot);
    };
    put(12001, "vuvodud", 0);  // weapons
    put(12002, "All", 1);
    put(11001, "All", 2);  // armour
    put(21001, "All", 3);  // consumables, two slots
    put(21002, "All", 4);
    // SetLimitBreakForce adds nothing to the trace; it is called to show that it does no harm
    // without a hero. That leaves seven values from eight calls.
    run("VQ.Trace(TT.IsActionEnd()) VQ.Trace(TT.GetLimitBreakIndex()) TT.SetLimitBreakForce(50)"
        "VQ.Trace(TT.GetBattleState()) VQ.Trace(TT.GetItemCount_Type(2, 0)) VQ.Trace(TT.GetItemCount_Type(1, 1))"
        "VQ.Trace(TT.GetItemCount_Type(1, 2)) VQ.Trace(TT.IsVisiblePopup())");
    // In order: action end 0, limit break index -1, battle state 9, two consumables for (2, 0),
    // one armour for (1, 1), no weapon for (1, 2), and no popup.
    EXPECT_THAT(takeTrace(), ElementsAre("0", "-1", "9", "2", "1", "0", "0"))
        << "no battle, no hero; slots are counted, and weapons need a leader to own them";
    // No SetLeader call follows, so the count relies on the first member added being the leader.
    // Of the two weapons only 12001 carries this name; 12002 belongs to "All" and stays out, which
    // gives 1.
    auto leader = kelvor::makeRef<CPlayer>();
    leader->SetName("vuvodud");
    game().party()->AddPartyMembers("vuvodud", leader);
    run("VQ.Trace(TT.GetItemCount_Type(1, 2))");
    EXPECT_THAT(takeTrace(), ElementsAre("1")) << "only the leader's own weapon";
    bag.Clear_All();

    run("TT.SetBattleIdle(1)");
    EXPECT_TRUE(AppSession::current().battleIdle);
    // The race manager is shared too; the second call, with 0, also leaves it running for later
    // tests.
    run("TT.SetPauseRace(1)");
    EXPECT_TRUE(CZedireRaceManager::GetInstance()->IsPaused());
    run("TT.SetPauseRace(0)");
    EXPECT_FALSE(CZedireRaceManager::GetInstance()->IsPaused());
}

}  // namespace
}  // namespace scripttest
