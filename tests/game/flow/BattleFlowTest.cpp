/*
 * Drives the steps into and out of a battle by hand, without running frames: a test fills the
 * encounter or the battle through the flow's setters, sets the application's state time, and calls
 * one update directly. The outcome is read from the pending state, so what is checked is the state
 * asked for, not the change to it. Encounter data is checked as well, because whatever a failed or
 * lost battle leaves behind would carry into the next one.
 */
#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/characters/CCharacter.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

/// The game state between the field and a battle, with no level, no screens and no battle area.
class BattleFlow : public ::testing::Test {
protected:
    // Runs after each test, and the next fixture binds its reference to the flow only afterwards.
    ~BattleFlow() override { GameState::FreeInstance(); }
    /// The loading frame after the transition has been up for long enough.
    void loadingFrame() {
        Application::running()->setStateTime(600);
        ::testing::internal::CaptureStdout();
        // The output is captured around this one call, and the capture is closed at once because
        // gtest allows only one at a time.
        game.Update_BattleScene_Loading();
        printed = ::testing::internal::GetCapturedStdout();
    }

    GameFlow& game = GameFlow::instance();
    std::string printed;
};

TEST_F(BattleFlow, AScriptedBattleWithoutABattleAreaEndsAsAScriptedBattleDoes) {
    game.setUp().scriptedBattle("pier_fight", {"vuvodud"}, {"gull"});
    loadingFrame();
    EXPECT_FALSE(printed.empty()) << "the reason is printed";
    // The script goes on from its wait, and the next battle starts from nothing.
    EXPECT_EQ(game.machine().pending, GAME_CINEMATIC);
    EXPECT_FALSE(game.encounter().scripted);
    EXPECT_TRUE(game.encounter().scriptedName.empty());
    EXPECT_TRUE(game.encounter().scriptedParty.empty());
    EXPECT_TRUE(game.encounter().scriptedEnemies.empty());
}

TEST_F(BattleFlow, AnEncounterThatCannotBeFoughtLetsGoOfItsMonster) {
    auto* monster = new CCharacter();
    // The false keeps intrusive_ptr from adding a reference, so the list takes over the one held
    // by the raw pointer.
    game.mutableCharacters().push_back(boost::intrusive_ptr<CCharacter>(monster, false));
    game.setUp().encounterMonster(monster);
    loadingFrame();
    EXPECT_EQ(game.machine().pending, GAME_FIELD_SCENE);
    // The checks do not go through the raw pointer, since the list's reference to the monster is
    // gone by now.
    EXPECT_EQ(game.encounter().npc, nullptr);
    EXPECT_TRUE(game.characters().empty()) << "otherwise the leader meets it again on the next frame";
}

TEST_F(BattleFlow, ADefeatLeadsToTheGameOverAndForgetsTheScriptedBattle) {
    // The first battle's tutorial is running when the party falls.
    support::TempSaveFolder saves;
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    tutorials.InitTutorials();
    // The state and the battle count come before the request for a tutorial; with one battle
    // started it yields tutorial 1.
    game.setUp().currentState(GAME_BATTLE);
    game.setUp().battlesStarted(1);
    tutorials.DoNextActiveTutorial();
    ASSERT_EQ(tutorials.GetCurrent(), 1);
    game.mutableBattle() = std::make_unique<CBattleManager>(nullptr, false);
    // Result 1 is a defeat, 0 a win.
    game.battle()->SetBattleResult(1);
    game.setUp().scriptedBattle("pier_fight", {"vuvodud"}, {"gull"});
    game.setUp().joiningAfterBattle({"zirid"});
    Application::running()->setStateTime(0);
    game.Update_BattleScene_End();
    EXPECT_EQ(game.machine().pending, GAME_OVER);
    EXPECT_FALSE(game.encounter().scripted);
    EXPECT_TRUE(game.encounter().scriptedParty.empty());
    EXPECT_TRUE(game.encounter().scriptedEnemies.empty());
    EXPECT_TRUE(game.encounter().joiningAfterBattle.empty());
    EXPECT_FALSE(tutorials.IsActive()) << "the defeat stops the tutorial";
    EXPECT_TRUE(tutorials.IsDone(1)) << "and it is not offered again";
    tutorials.InitTutorials();
}

TEST_F(BattleFlow, TheContinueQuestionIsAnsweredOnceAndWithoutASlotLeadsToTheMainMenu) {
    game.setUp().gameOverStep(flow::GameOver::Step::Asking);
    GameState::PopupCallback_GameContinue(true);
    // The second answer arrives when the step is already Answered, so the yes stands.
    GameState::PopupCallback_GameContinue(false);
    EXPECT_EQ(game.gameOver().step, flow::GameOver::Step::Answered);
    EXPECT_TRUE(game.gameOver().continueChosen);
    Application::running()->setStateTime(5);
    game.Update_GameOver();
    EXPECT_EQ(game.gameOver().step, flow::GameOver::Step::FadingOut);
    // The time was 5 before the update, so 1 shows that the fade is timed from its own start.
    EXPECT_EQ(Application::running()->getStateTime(), 1u);
    Application::running()->setStateTime(1001);
    game.Update_GameOver();
    EXPECT_EQ(game.machine().pending, GAME_MAIN_MENU) << "no continue slot";
}

TEST_F(BattleFlow, TheRunningBattleIsTheFlowsOwnWhateverBattleIsMadeOrEndedBesideIt) {
    EXPECT_EQ(runningBattle(), nullptr) << "none before global loading makes it";
    game.mutableBattle() = std::make_unique<CBattleManager>(nullptr, false);
    EXPECT_EQ(runningBattle(), game.battle());
    {
        // Construction and destruction are checked separately: inside the block the second battle
        // exists, after it the second battle is gone.
        const CBattleManager beside(nullptr, false);
        EXPECT_EQ(runningBattle(), game.battle()) << "a battle made beside the game's does not take its place";
    }
    EXPECT_EQ(runningBattle(), game.battle()) << "nor does its end leave the game without one";
    game.mutableBattle().reset();
    EXPECT_EQ(runningBattle(), nullptr);
}

}  // namespace
