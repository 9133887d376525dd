#include "GamePlaces.h"
#include "MenusAsPlayed.h"
#include "ScriptedPlay.h"
#include "game/data/HostWords.h"
#include "game/flow/GameSetUp.h"
#include "support/PlayRules.h"

#include <cctype>

// Every way that a finger's lift can miss the button it pressed: the phone's pause, the OpenGL context lost and
// restored, the screen closed or covered, a second finger, the game leaving for another level. Whatever became of the
// lift, no screen still holds the press once the finger is off the screen, and the next tap acts. And a finger whose
// press no screen saw (the splash took it, the game was loading, the context was restored) presses nothing as it
// slides, and clicks nothing as it lifts.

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

/// A test's name from a case's words.
std::string caseName(const char* words) {
    std::string name;
    bool upper = true;
    for (const char c : std::string(words)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Ways, LostLift, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return caseName(info.param.name); });

/// A finger put down where the menus did not see it, held until the title shows; `x` and `y` are where the title's
/// Options stands, and the finger is put down there.
struct UnseenPress {
    const char* name;
    void (*putDown)(RunningGame& game, int x, int y);
};

/// Where the title's Options stands, once its movie has loaded.
bool optionsPoint(RunningGame& game, int& x, int& y) {
    const auto loaded = [] {
        const Application* app = Application::running();
        MenuMgr* all = app ? app->getMenuMgr() : nullptr;
        IMenuBase* title = all ? all->getScreen(MENU_MAIN_MENU) : nullptr;
        return title && title->IsLoaded();
    };
    return game.stepUntil(loaded, 600) && game.characterPoint(MENU_MAIN_MENU, "btn_options", x, y);
}

const UnseenPress kUnseenPresses[] = {
    {"the tap that leaves the splash",
     [](RunningGame& game, int x, int y) {
         ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
         game.press(x, y);
     }},
    {"put down while the game loads, the splash left by another finger",
     [](RunningGame& game, int x, int y) {
         ASSERT_EQ(game.state(), GAME_GLOBAL_LOADING);
         game.press(x, y);
         ASSERT_TRUE(game.stepUntilState(GAME_SPLASH));
         game.press(40, 40, 1);
         game.frame();
         game.release(40, 40, 1);
     }},
    {"put down while the context is restored",
     [](RunningGame& game, int x, int y) {
         ASSERT_TRUE(game.toTitle());
         game.runFrames(60);
         game.loseContext();
         game.frame();
         game.press(x, y);
     }},
};

class FingerUnseen : public ::testing::TestWithParam<UnseenPress> {};

/// A finger whose press no screen saw presses nothing as it slides: the title's Options under it stays at rest, and
/// its lift opens no settings; the next tap on Options opens them.
TEST_P(FingerUnseen, PressesNothingAsItSlides) {
    RunningGame game;
    int x = 0, y = 0;
    ASSERT_TRUE(optionsPoint(game, x, y));
    GetParam().putDown(game, x, y);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU));
    game.stepUntil([] { return hostWords().contextLost == 0 && hostWords().framesToSkip == 0; }, 400);
    game.runFrames(60);
    for (int slide = 0; slide < 4; ++slide) {
        game.move(x + slide % 2, y);
        game.runFrames(10);
    }
    EXPECT_EQ(pressHeld(), "");
    game.release(x, y);
    game.runFrames(MenuMgr::kCloseFrames + 5);
    EXPECT_FALSE(menus().isEnabled(MENU_OPTION)) << "a lift opened the settings";
    game.tap(x, y);
    game.runFrames(MenuMgr::kCloseFrames + 5);
    EXPECT_TRUE(menus().isEnabled(MENU_OPTION)) << "the next tap on Options did nothing";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ways, FingerUnseen, ::testing::ValuesIn(kUnseenPresses),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
