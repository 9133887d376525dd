#include "GamePlaces.h"
#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "game/data/HostWords.h"
#include "game/flow/GameSetUp.h"
#include "support/PlayRules.h"

#include <cctype>

// Every way that a finger's lift can miss the button it pressed: the phone's pause, the OpenGL context lost and
// restored, the screen closed or covered, a second finger, the game leaving for another level. Whatever became of the
// lift, no screen still holds the press once the finger is off the screen, and the next tap acts.

namespace {

using namespace menus_played;

/// What comes between the finger put down on a button (the settings' Back, or the field's pause where the field goes
/// on under the finger) and the player's next tap, the lift among it.
struct Loss {
    const char* name;
    void (*lose)(RunningGame& game, int x, int y);
    bool onTheField = false;
};

const Loss kLosses[] = {
    {"lifted under the phone's pause",
     [](RunningGame& game, int x, int y) {
         game.pause();
         game.release(x, y);
         game.resume();
     }},
    {"lifted under the pause, another finger put down before the resume",
     [](RunningGame& game, int x, int y) {
         game.pause();
         game.release(x, y);
         game.press(40, 40);
         game.resume();
         game.runFrames(5);
         game.release(40, 40);
     }},
    {"lifted while the context is restored",
     [](RunningGame& game, int x, int y) {
         game.loseContext();
         game.frame();
         game.release(x, y);
     }},
    {"lifted in a restore that came with the resume",
     [](RunningGame& game, int x, int y) {
         game.pause();
         game.resume();
         game.loseContext();
         game.release(x, y);
     }},
    {"held through a restore and lifted after it",
     [](RunningGame& game, int x, int y) {
         game.loseContext();
         game.stepUntil([] { return hostWords().contextLost == 0; }, 400);
         game.runFrames(5);
         game.release(x, y);
     }},
    {"lifted after BACK closed its screen",
     [](RunningGame& game, int x, int y) {
         game.back();
         game.runFrames(MenuMgr::kCloseFrames + 5);
         game.release(x, y);
     }},
    {"lifted on a popup that came over it",
     [](RunningGame& game, int x, int y) {
         scripted::runScript("VQ.ShowGetItemText('A key lies in the grass.')");
         game.runFrames(10);
         game.release(x, y);
     }},
    {"a second finger put down and lifted first",
     [](RunningGame& game, int x, int y) {
         game.press(40, 40, 1);
         game.frame();
         game.release(40, 40, 1);
         game.frame();
         game.release(x, y);
     }},
    {"lifted as the game leaves for another level",
     [](RunningGame& game, int x, int y) {
         state().setUp().levelName("plain1");
         state().Set_Child_State(GAME_LEVEL_LOADING);
         game.stepUntilState(GAME_LEVEL_LOADING, 120);
         game.frame();
         game.release(x, y);
     },
     true},
};

/// The screen and the button that a loaded movie still holds pressed, or nothing.
std::string pressHeld() {
    for (int id = 0; id < MENU_COUNT; ++id) {
        IMenuBase* movie = menus().getScreen(id);
        if (!movie || !movie->IsLoaded()) continue;
        for (int c = 0; c < RenderQZ::kControllerCount; ++c)
            if (const qbswf::character* held = movie->GetController(c).pressed.get_ptr())
                return "screen " + std::to_string(id) + " holds " + held->get_name().c_str();
    }
    return "";
}

class LostLift : public MenusAsPlayed, public ::testing::WithParamInterface<Loss> {};

TEST_P(LostLift, EndsThePressOfItsButtonAndTheNextTapActs) {
    ASSERT_TRUE(places::toField(game, "city1"));
    flow::screens::finishAllTutorials();
    support::takeAsTableTexts({"A key lies in the grass."});
    game.runFrames(30);
    int x = 0, y = 0;
    if (GetParam().onTheField) {
        ASSERT_TRUE(game.characterPoint(MENU_GET_ITEM, "btn_pause", x, y));
    } else {
        game.menu();
        game.runFrames(30);
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_settings"));
        game.runFrames(30);
        ASSERT_TRUE(game.characterPoint(MENU_OPTION, "btn_back", x, y));
    }
    game.press(x, y);
    game.frame();
    ASSERT_NE(pressHeld(), "") << "the button took no press";
    GetParam().lose(game, x, y);
    game.stepUntil([] { return hostWords().contextLost == 0 && hostWords().framesToSkip == 0; }, 400);
    game.runFrames(MenuMgr::kCloseFrames + 5);
    EXPECT_EQ(pressHeld(), "");
    // The settings, where they still stand, close by their Back, now a tap of its own.
    if (menus().isEnabled(MENU_OPTION) && game.state() == GAME_FIELD_SCENE) {
        ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_back"));
        game.runFrames(MenuMgr::kCloseFrames + 5);
        EXPECT_FALSE(menus().isEnabled(MENU_OPTION)) << "the settings' Back did nothing";
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ways, LostLift, ::testing::ValuesIn(kLosses), [](const auto& info) {
    std::string name;
    bool upper = true;
    for (const char c : std::string(info.param.name)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
});

}  // namespace
