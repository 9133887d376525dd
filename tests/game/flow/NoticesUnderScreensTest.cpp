#include "GamePlaces.h"
#include "ScriptedPlay.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

// A notice that comes while a screen covers the field waits until it is gone: shown under the screen, it would be
// hidden from the player while its OK took the taps meant for the buttons over it.

namespace {

using namespace places;
using support::menus;

TEST(NoticesUnderAScreen, WaitUntilTheScreenThatCoversTheFieldIsClosed) {
    RunningGame game;
    ASSERT_TRUE(toField(game, "city1"));
    CTutorialManager::GetInstance()->SetAllDone();
    game.runFrames(60);
    // The developer's page opens on taps in the view's top left corner; a level's script tells something meanwhile.
    for (int tap = 0; tap < 6 && !menus().covers(MENU_CHEAT); ++tap) {
        game.tap(40, 40);
        game.runFrames(3);
    }
    ASSERT_TRUE(game.stepUntil([] { return menus().covers(MENU_CHEAT); }, 60));
    scripted::runScript("VQ.ShowGetItemText('A letter from the elder')");
    UI_GetItem& hud = *menus().Get_GetItem();
    for (int frame = 0; frame < 120; ++frame) {
        game.frame();
        ASSERT_FALSE(hud.popupShown()) << "a notice under the developer's page, on frame " << frame;
    }
    ASSERT_TRUE(game.tapCharacter(MENU_CHEAT, "back"));
    EXPECT_TRUE(game.stepUntil([&] { return hud.popupShown(); }, 120)) << "the notice, once the page is gone";
}

}  // namespace
