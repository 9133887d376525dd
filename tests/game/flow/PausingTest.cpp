/*
 * Drives a running game into the town's field, then pauses it in two ways, by the player's keys
 * and by the host's appPause, and checks what each leaves behind. The fixture does the long walk
 * from the title and notes the field's music, which the tests compare with later. Key tests run
 * frames after each key, while the system test reads the pause flags straight after the call,
 * before a frame has run.
 */
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/sound/KiruSoundManager.h"
#include "kiru/engine/KiruEngine.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

namespace {

using support::menus;
using support::RunningGame;
using support::state;

constexpr int kBack = 4;
constexpr int kMenu = 82;
constexpr char kMenuMusic[] = "bgm_ingame_menu";

const UI_InGameMenu* inGameMenu() {
    return menus().Get_InGameMenu();
}
// The menu pointer is tested first, so a menu that does not exist counts as closed.
bool inGameMenuOpen() {
    return inGameMenu() && inGameMenu()->isOpen();
}
std::string music() {
    return KiruSoundManager::instance()->GetCurrentMusicName();
}

/// The sample's town, entered from the title by the loading screen's button, with the joystick up.
class PausingInTheField : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.toTitle(3));
        game.frame();
        state().setUp().levelName("city1");
        state().Set_Child_State(GAME_LEVEL_LOADING);
        ASSERT_TRUE(game.stepUntil([] { return state().loading().step == 10; }, 200));
        // Taps again on each pass until the field's state is reached, at most 30 times. Running
        // out of tries fails nothing here; the waits below have to catch it.
        for (int tries = 0; tries < 30 && game.state() != GAME_FIELD_SCENE; ++tries) {
            game.tapCharacter(MENU_LOADING, "btn_go");
            game.frame();
        }
        ASSERT_TRUE(game.stepUntil([] { return menus().Get_Joystic()->isShown(); }, 120));
        ASSERT_TRUE(menus().Get_GetItem()->isPauseButtonShown()) << "the pause button comes with the joystick";
        fieldMusic = music();
        // With an empty name, a later check that the field's music is back would also pass in
        // silence.
        ASSERT_FALSE(fieldMusic.empty());
    }

    // Gives only the release of the key, then two frames for its effect to show before the caller
    // checks.
    void key(int code) {
        appKeyReleased(code);
        game.frame();
        game.frame();
    }

    RunningGame game;
    std::string fieldMusic;
};

TEST_F(PausingInTheField, MenuOpensTheInGameMenuWithItsMusicAndMenuAgainResumes) {
    key(kMenu);
    EXPECT_TRUE(inGameMenuOpen());
    EXPECT_TRUE(state().pause().byUser);
    EXPECT_FALSE(state().pause().bySystem) << "a key's pause is the player's";
    EXPECT_FALSE(kiru::KiruEngine::GetKiruEngine().IsEngineSuspended());
    EXPECT_EQ(music(), kMenuMusic);
    EXPECT_FALSE(menus().Get_Joystic()->isShown());

    key(kMenu);
    EXPECT_FALSE(inGameMenuOpen());
    EXPECT_FALSE(state().pause().byUser);
    EXPECT_EQ(music(), fieldMusic);
}

TEST_F(PausingInTheField, BackOpensTheInGameMenuThenAsksToQuitAndAnswersItsQuestionYes) {
    key(kBack);
    ASSERT_TRUE(inGameMenuOpen());
    key(kBack);
    EXPECT_TRUE(AppSession::current().quitQuestionShown) << "BACK over the menu is its quit-to-title entry";
    EXPECT_TRUE(menus().Get_GetItem()->hasYesNoCallback());
    key(kBack);
    EXPECT_FALSE(AppSession::current().quitQuestionShown);
    EXPECT_FALSE(menus().Get_GetItem()->hasYesNoCallback());
    EXPECT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 5));
}

TEST_F(PausingInTheField, TheSystemsPauseOpensTheMenuOnceAndTheResumePlaysOnlyTheMenusMusic) {
    kiru::KiruEngine& engine = kiru::KiruEngine::GetKiruEngine();
    appPause();
    EXPECT_TRUE(engine.IsEngineSuspended());
    EXPECT_TRUE(state().pause().bySystem);
    EXPECT_TRUE(state().pause().byUser) << "the in-game menu's own pause";
    appPause();
    // Had the second pause opened the menu anew, the music remembered here would be the menu's
    // own, and closing the menu could not bring back the field's.
    EXPECT_EQ(state().musicBeforeMenu(), fieldMusic) << "the second pause asked for no second menu";
    appResume();
    EXPECT_FALSE(engine.IsEngineSuspended()) << "suspended once, resumed once";
    game.runFrames(4);
    EXPECT_TRUE(inGameMenuOpen());
    EXPECT_FALSE(state().pause().bySystem);
    EXPECT_EQ(music(), kMenuMusic);
}

}  // namespace
