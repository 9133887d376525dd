#include "ScriptedPlay.h"
#include "game/data/GameState.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/script/CScriptManager.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// BACK and MENU while the party changes level: from the frame in which the level change is asked for, through the
// leaving and the loading, neither key opens the in-game menu over it, and the next level is entered as without them.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

bool changingLevel() {
    const StateCode now = state().getState();
    return state().isStateChangePending() || now == GAME_LEVEL_LEAVING || now == GAME_LEVEL_LOADING;
}

bool inGameMenuOpen() {
    const UI_InGameMenu* menu = menus().Get_InGameMenu();
    return menu && menu->isOpen();
}

struct Pressing {
    const char* key;
    void (RunningGame::*press)();
    const char* how;  ///< the way the level change is asked for
};

TEST(LevelChangeKeys, NeitherKeyInAnyFrameOfALevelChangeOpensTheInGameMenuOverIt) {
    // Into the plain by the town's portal, back by a script's jump; the plain's own portal lies past its monsters.
    const Pressing pressings[] = {{"BACK", &RunningGame::back, "portal"},
                                  {"BACK", &RunningGame::back, "script"},
                                  {"MENU", &RunningGame::menu, "portal"},
                                  {"MENU", &RunningGame::menu, "script"}};
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "city1"));
    for (const Pressing& pressing : pressings) {
        SCOPED_TRACE(std::string(pressing.key) + " through a level change by " + pressing.how);
        const bool inTown = state().level().name == "city1";
        const char* next = inTown ? "plain1" : "city1";
        ASSERT_TRUE(game.stepUntil([] { return menus().Get_Joystic()->isShown(); }, 120));
        // From the frame after each that asks for or carries the change, the key is down again. The portal hides the
        // field's pause button as it asks, the script does not.
        int pressed = 0, menuFrames = 0, pausedFrames = 0;
        const std::function<void()> watch = [&] {
            if (!changingLevel()) return;
            if (inGameMenuOpen()) ++menuFrames;
            if (state().pause().byUser) ++pausedFrames;
            (game.*pressing.press)();
            ++pressed;
        };
        game.afterFrame = watch;
        if (std::string(pressing.how) == "portal") {
            ASSERT_TRUE(inTown);
            game.afterFrame = nullptr;
            ASSERT_TRUE(hands.walkTo({2000, 0, 0}, 80));
            game.afterFrame = watch;
            ASSERT_TRUE(hands.walkInto("to_plain1"));
        } else {
            // A jump yields its script, as a level's script runs; the key comes with the frame of the request.
            CScriptManager::GetInstance()->CallString(
                (std::string("VQ.SetNextMap('") + next + "', '') VQ.JumpNextMap()").c_str(), "test", true);
            watch();
        }
        ASSERT_TRUE(hands.enterLevel(next)) << "state " << int(state().getState());
        game.afterFrame = nullptr;
        EXPECT_GT(pressed, 60) << "every frame of the leaving and the loading";
        EXPECT_EQ(menuFrames, 0);
        EXPECT_EQ(pausedFrames, 0);
        game.runFrames(30);
        EXPECT_FALSE(inGameMenuOpen()) << "no menu comes after the level either";
        EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);
        EXPECT_FALSE(state().pause().byUser);
    }
}

}  // namespace
