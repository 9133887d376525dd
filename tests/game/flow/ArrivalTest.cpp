#include "game/app/Application.h"
#include "game/flow/GameState.h"
#include "game/menus/MenuMgr.h"
#include "qbswf/timeline/root.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

namespace {

using support::RunningGame;

GameState& state() {
    return *GameState::GetInstance();
}

/// A new game's arrival in the town: the banner at the top names the place for about three seconds, and then
/// nothing of it stays on the field, whether the opening's conversation is read or left waiting.
TEST(Arrival, TheBannerNamesThePlaceAndClosesAfterAboutThreeSeconds) {
    RunningGame game;
    ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
    game.tap(400, 240);
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU));
    MenuMgr& menus = *Application::m_Instance.getMenuMgr();
    ASSERT_TRUE(game.tapCharacter(MENU_MAIN_MENU, "btn_new"));
    ASSERT_TRUE(game.stepUntil([] { return state().loading.step == 10; }, 900));
    for (int frame = 0; frame < 60 && !game.tapCharacter(MENU_LOADING, "btn_go"); ++frame) game.frame();
    ASSERT_TRUE(game.stepUntil([&] { return menus.isEnabled(MENU_MAP_TITLE); }, 120)) << "the banner shows";
    IMenuBase& screen = *menus.getScreen(MENU_MAP_TITLE);
    ASSERT_NE(screen.GetRoot(), nullptr);
    EXPECT_STREQ(screen.GetRoot()->get_variable("banner.title"), "Harbour of Sollerand");

    int shown = 0;
    for (; menus.isEnabled(MENU_MAP_TITLE) && shown < 600; ++shown) game.frame();
    const double seconds = shown * static_cast<double>(RunningGame::kFrame.count()) / 1e6;
    EXPECT_GT(seconds, 2.0);
    EXPECT_LT(seconds, 4.5) << "the banner stays";
}

}  // namespace
