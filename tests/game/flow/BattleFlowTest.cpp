#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/characters/CCharacter.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameState.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

/// The game state between the field and a battle, with no level, no screens and no battle area.
class BattleFlow : public ::testing::Test {
protected:
    ~BattleFlow() override {
        g_sTempPartyMembers.clear();
        GameState::FreeInstance();
    }
    /// The loading frame after the transition has been up for long enough.
    void loadingFrame() {
        game.app.setStateTime(600);
        ::testing::internal::CaptureStdout();
        game.Update_BattleScene_Loading();
        printed = ::testing::internal::GetCapturedStdout();
    }

    GameState& game = *GameState::GetInstance();
    std::string printed;
};

TEST_F(BattleFlow, AScriptedBattleWithoutABattleAreaEndsAsAScriptedBattleDoes) {
    game.encounter.scripted = true;
    game.encounter.scriptedName = "pier_fight";
    game.encounter.scriptedParty = {"vuvodud"};
    game.encounter.scriptedEnemies = {"gull"};
    loadingFrame();
    EXPECT_FALSE(printed.empty()) << "the reason is printed";
    // The script goes on from its wait, and the next battle starts from nothing.
    EXPECT_EQ(game.machine.pending, GAME_CINEMATIC);
    EXPECT_FALSE(game.encounter.scripted);
    EXPECT_TRUE(game.encounter.scriptedName.empty());
    EXPECT_TRUE(game.encounter.scriptedParty.empty());
    EXPECT_TRUE(game.encounter.scriptedEnemies.empty());
}

TEST_F(BattleFlow, AnEncounterThatCannotBeFoughtLetsGoOfItsMonster) {
    auto* monster = new CCharacter();
    game.level.characters.push_back(flow::own<CCharacter>(monster));
    game.encounter.npc = monster;
    loadingFrame();
    EXPECT_EQ(game.machine.pending, GAME_FIELD_SCENE);
    EXPECT_EQ(game.encounter.npc, nullptr);
    EXPECT_TRUE(game.level.characters.empty()) << "otherwise the leader meets it again on the next frame";
}

TEST_F(BattleFlow, ADefeatLeadsToTheGameOverAndForgetsTheScriptedBattle) {
    // The first battle's tutorial is running when the party falls.
    support::TempSaveFolder saves;
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    tutorials.InitTutorials();
    game.machine.current = GAME_BATTLE;
    game.progress.counters.battlesStarted = 1;
    tutorials.DoNextActiveTutorial();
    ASSERT_EQ(tutorials.GetCurrent(), 1);
    game.battle = flow::own(new CBattleManager(nullptr, false));
    game.battle->SetBattleResult(1);
    game.encounter.scripted = true;
    game.encounter.scriptedName = "pier_fight";
    game.encounter.scriptedParty = {"vuvodud"};
    game.encounter.scriptedEnemies = {"gull"};
    g_sTempPartyMembers = {"zirid"};
    game.app.setStateTime(0);
    game.Update_BattleScene_End();
    EXPECT_EQ(game.machine.pending, GAME_OVER);
    EXPECT_FALSE(game.encounter.scripted);
    EXPECT_TRUE(game.encounter.scriptedParty.empty());
    EXPECT_TRUE(game.encounter.scriptedEnemies.empty());
    EXPECT_TRUE(g_sTempPartyMembers.empty());
    EXPECT_FALSE(tutorials.IsActive()) << "the defeat stops the tutorial";
    EXPECT_TRUE(tutorials.IsDone(1)) << "and it is not offered again";
    tutorials.InitTutorials();
}

TEST_F(BattleFlow, TheContinueQuestionIsAnsweredOnceAndWithoutASlotLeadsToTheMainMenu) {
    game.gameOver.step = flow::GameOver::Step::Asking;
    GameState::PopupCallback_GameContinue(true);
    GameState::PopupCallback_GameContinue(false);
    EXPECT_EQ(game.gameOver.step, flow::GameOver::Step::Answered);
    EXPECT_TRUE(game.gameOver.continueChosen);
    game.app.setStateTime(5);
    game.Update_GameOver();
    EXPECT_EQ(game.gameOver.step, flow::GameOver::Step::FadingOut);
    EXPECT_EQ(game.app.getStateTime(), 1u);
    game.app.setStateTime(1001);
    game.Update_GameOver();
    EXPECT_EQ(game.machine.pending, GAME_MAIN_MENU) << "no continue slot";
}

}  // namespace
