#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/camera/CBoundCamera.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/script/CScriptManager.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// A game that follows another through the title, in one application, starts from what the first game of a fresh
// process starts from; only what belongs to the process outlives a game.

namespace {

using kelvor::core::vector3df;
using scripted::runScript;
using scripted::scriptNumber;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

/// What a game has on its arrival in the town, as the game uses it: the follow camera, the battles to come, the
/// places where the mount may not go, the script host's view of the battle and what the in-game menu will go back to.
struct Arrival {
    float cameraDistance = 0;
    vector3df cameraOffset;
    bool battleIdle = false;
    vector3df battleDirection;
    flow::ByName<std::set<int>> rideImpossible;
    double battlePhase = -1;
    std::string musicBeforeMenu;
    int raceOffered = 0;
    std::size_t joiningAfterBattle = 0;
};

Arrival arrival() {
    Arrival seen;
    const CBoundCamera& camera = *state().cameraSet().follow;
    seen.cameraDistance = camera.GetGoalDistance();
    seen.cameraOffset = camera.GetFollowTargetOffset();
    seen.battleIdle = AppSession::current().battleIdle;
    seen.battleDirection = state().encounter().battleDirection;
    seen.rideImpossible = state().story().rideImpossibleAreas;
    seen.battlePhase = scriptNumber("phase = TT.GetBattleState()", "phase").value_or(-1);
    seen.musicBeforeMenu = state().musicBeforeMenu();
    seen.raceOffered = state().race().popupKind;
    seen.joiningAfterBattle = state().encounter().joiningAfterBattle.size();
    return seen;
}

/// From the title, past a question over a saved game, into the town and through its opening scene.
bool newGameFromTheTitle(RunningGame& game, Hands& hands) {
    if (!hands.tap(MENU_MAIN_MENU, "btn_new")) return false;
    for (int frame = 0; frame < 10 && !Hands::questionShown(); ++frame) game.frame();
    if (Hands::questionShown() && !hands.tap(MENU_GET_ITEM, "yesNo.btn_yes")) return false;
    if (!hands.enterLevel("city1")) return false;
    bool inScene = false;
    return hands.talkThrough([&] {
        inScene = inScene || state().getState() == GAME_CINEMATIC;
        return inScene && state().getState() == GAME_FIELD_SCENE;
    });
}

TEST(FreshGame, ANewGameFromTheTitleStartsFromWhatAFreshProcessHasAndTheScriptHostKeepsItsGlobals) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    const Arrival fresh = arrival();
    EXPECT_EQ(fresh.cameraDistance, 1000) << "the follow camera's own distance";
    EXPECT_EQ(fresh.battlePhase, GS_END) << "no battle yet";

    // The last game's scripts change what the next arrival and the next battle take, outside any tutorial.
    runScript(
        "VQ.SetCamDefaultDist(333) VQ.SetCamDefaultOffset(11, 22) TT.SetBattleIdle(1) "
        "VQ.SetRideImpossibleMap('plain1', 5, 6) VQ.SetCallBackPopup(5063, 1) "
        "kept_by_the_host = 7");
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_no")) << "the race question, refused";
    // Out onto the plain, into a battle that is left in its middle by the in-game menu's way to the title.
    // A jump yields its script, as a level's script runs.
    CScriptManager::GetInstance()->CallString("VQ.SetNextMap('plain1', 'from_city1') VQ.JumpNextMap()", "test", true);
    ASSERT_TRUE(hands.enterLevel("plain1"));
    game.runFrames(30);
    const vector3df plainCamera = state().cameraSet().follow->GetFollowTargetOffset();
    EXPECT_EQ(plainCamera, vector3df(11, 0, 22)) << "the script's offset took effect in its own game";
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    state().setUp().joinAfterBattle("dudod");  // as a battle script names one who joins when the battle ends
    runScript("VQ.SetCurBattleDir(1, 0, 0)");  // for a battle that does not come in this game
    for (int press = 0; press < 3 && state().getState() != GAME_MAIN_MENU; ++press) {
        game.back();  // the pause into the in-game menu, its question to quit, and yes
        game.runFrames(3);
    }
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 60));
    EXPECT_EQ(scriptNumber("phase = TT.GetBattleState()", "phase"), GS_END) << "the battle left is over";

    ASSERT_TRUE(newGameFromTheTitle(game, hands));
    const Arrival second = arrival();
    EXPECT_EQ(second.cameraDistance, fresh.cameraDistance);
    EXPECT_EQ(second.cameraOffset, fresh.cameraOffset);
    EXPECT_EQ(second.battleIdle, fresh.battleIdle) << "the enemies of the next battle ask for their turn";
    EXPECT_EQ(second.battleDirection, fresh.battleDirection);
    EXPECT_EQ(second.rideImpossible, fresh.rideImpossible);
    EXPECT_EQ(second.battlePhase, fresh.battlePhase);
    EXPECT_EQ(second.musicBeforeMenu, fresh.musicBeforeMenu);
    EXPECT_EQ(second.raceOffered, fresh.raceOffered);
    EXPECT_EQ(second.joiningAfterBattle, fresh.joiningAfterBattle);
    // The start-up scripts' own values are what a fresh process has, not what the game before left of them.
    EXPECT_EQ(state().story().startLevel, "city1");
    EXPECT_EQ(scriptNumber("seen = kept_by_the_host", "seen"), 7) << "one script host serves the whole process";
}

/// Taps, and lets the screen answer.
bool press(RunningGame& game, Hands& hands, int screen, const char* path) {
    if (!hands.tap(screen, path)) return false;
    game.runFrames(8);
    return true;
}

/// The in-game menu, opened by its button in the field.
bool openTheMenu(RunningGame& game, Hands& hands) {
    flow::screens::finishAllTutorials();
    if (!press(game, hands, MENU_GET_ITEM, "btn_pause")) return false;
    if (!game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60)) return false;
    game.runFrames(10);
    return true;
}

TEST(FreshGame, AGameLoadedFromTheTitleTakesNothingOfTheScriptsOfTheGameBefore) {
    RunningGame game;
    Hands hands(game);
    ASSERT_EQ(hands.startNewGame(), "");
    // The town's arrival saved this game; continuing it in a fresh process arrives with what a new game has.
    const Arrival fresh = arrival();

    runScript(
        "VQ.SetCamDefaultDist(333) VQ.SetCamDefaultOffset(11, 22) TT.SetBattleIdle(1) "
        "VQ.SetRideImpossibleMap('plain1', 5, 6) VQ.SetCurBattleDir(1, 0, 0)");
    state().setUp().joinAfterBattle("dudod");  // as a battle script names one who joins when the battle ends
    ASSERT_TRUE(openTheMenu(game, hands));
    ASSERT_TRUE(press(game, hands, MENU_IN_GAME_MENU, "btn_quit"));
    ASSERT_TRUE(press(game, hands, MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 600));
    game.runFrames(30);

    // Continue, and then Load from the in-game menu of the game continued: each takes the slot's game alone.
    for (const bool continued : {true, false}) {
        SCOPED_TRACE(continued ? "continue" : "load");
        if (continued) {
            ASSERT_TRUE(press(game, hands, MENU_MAIN_MENU, "btn_continue"));
        } else {
            runScript("VQ.SetCamDefaultDist(444) TT.SetBattleIdle(1)");
            state().setUp().joinAfterBattle("dudod");
            ASSERT_TRUE(openTheMenu(game, hands));
            ASSERT_TRUE(press(game, hands, MENU_IN_GAME_MENU, "btn_load"));
        }
        ASSERT_TRUE(press(game, hands, MENU_SAVE_LOAD, "btn_slot0"));
        ASSERT_TRUE(press(game, hands, MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_TRUE(hands.enterLevel("city1"));
        ASSERT_TRUE(hands.settle());
        game.runFrames(30);
        const Arrival loaded = arrival();
        EXPECT_EQ(loaded.cameraDistance, fresh.cameraDistance);
        EXPECT_EQ(loaded.cameraOffset, fresh.cameraOffset);
        EXPECT_EQ(loaded.battleIdle, fresh.battleIdle) << "the enemies of the next battle ask for their turn";
        EXPECT_EQ(loaded.battleDirection, fresh.battleDirection);
        EXPECT_EQ(loaded.rideImpossible, fresh.rideImpossible);
        EXPECT_EQ(loaded.joiningAfterBattle, fresh.joiningAfterBattle);
    }
}

}  // namespace
