#include "game/app/Application.h"
#include "game/data/GameState.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/quest/QuestSystem.h"
#include "qbswf/timeline/root.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using support::RunningGame;
using support::state;

struct Arrival {
    const char* level;
    std::uint32_t quest;  ///< made current before the level loads, so that its arrival's story runs; 0 for none
    const char* title;
    int language = Host::kNoLanguage;  ///< the phone's: 1 French
};

class Arriving : public ::testing::TestWithParam<Arrival> {};

/// Each level's first arrival in a new game: the banner names the place in the field, whatever time the
/// player took on the loading screen, for about three seconds, and then nothing of it stays on the field. In French
/// the cave is named in French.
TEST_P(Arriving, TheBannerNamesThePlaceInTheFieldAndClosesAfterAboutThreeSeconds) {
    const Arrival& arrival = GetParam();
    RunningGame::Settings settings;
    settings.language = arrival.language;
    RunningGame game(settings);
    ASSERT_TRUE(game.toTitle());
    MenuMgr& menus = *Application::running()->getMenuMgr();
    ASSERT_TRUE(game.tapCharacter(MENU_MAIN_MENU, "btn_new"));
    ASSERT_TRUE(game.stepUntil([] { return state().loading().step == 10; }, 900));
    if (arrival.quest != 0) {
        CQuestProc::GetInstance()->AddQuest(arrival.quest);
        state().setUp().levelName(arrival.level);
        state().Set_Child_State(GAME_LEVEL_LOADING);
        game.frame();
        ASSERT_TRUE(game.stepUntil([] { return state().loading().step == 10; }, 900));
    }
    // Five seconds on the loading screen.
    game.runFrames(300);
    for (int frame = 0; frame < 60 && !game.tapCharacter(MENU_LOADING, "btn_go"); ++frame) game.frame();
    // The arrival's first words, if any, are read.
    for (int frame = 0; frame < 600 && !menus.isEnabled(MENU_MAP_TITLE); ++frame)
        if (!(state().dialog().shown && game.tapCharacter(MENU_DIALOG, "box.btn_page"))) game.frame();
    ASSERT_TRUE(menus.isEnabled(MENU_MAP_TITLE)) << "the banner shows";
    IMenuBase& screen = *menus.getScreen(MENU_MAP_TITLE);
    ASSERT_NE(screen.GetRoot(), nullptr);
    EXPECT_STREQ(screen.GetRoot()->get_variable("banner.title").c_str(), arrival.title);

    int shown = 0;
    for (; menus.isEnabled(MENU_MAP_TITLE) && shown < 600; ++shown) game.frame();
    const double seconds = shown * static_cast<double>(RunningGame::kFrame.count()) / 1e6;
    EXPECT_GT(seconds, 2.0);
    EXPECT_LT(seconds, 4.5) << "the banner stays";
}

INSTANTIATE_TEST_SUITE_P(Sample, Arriving,
                         ::testing::Values(Arrival{"city1", 0, "Harbour of Sollerand"}, Arrival{"plain1", 120, "Plain"},
                                           Arrival{"cave1", 130, "Cave"}, Arrival{"cave1", 130, "Grotte", 1}),
                         [](const auto& info) {
                             return std::string(info.param.level) + (info.param.language == 1 ? "_french" : "");
                         });

}  // namespace
