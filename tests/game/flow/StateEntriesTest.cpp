#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/data/GameState.h"
#include "game/data/StateCode.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/StateScreens.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/field/UI_Overlays.h"
#include "game/script/CScriptManager.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every state begins with the screens that its entry gives it, whichever state the game leaves and whichever way it
// comes in: a state apart from play keeps its own screens alone, and a state of play switches what its entry names.
// The states and the screens are those of the game's own tables; a screen switched off has its close to play out.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;
using namespace scripted;
namespace entry = flow::state_screens;

/// How the game leaves where it stands for the state a script asks for.
enum class Way { Request, UnderThePhonesPause, AsTheContextIsLost, RequestFromABattle };

const char* nameOf(Way way) {
    switch (way) {
    case Way::Request: return "asked for in the field";
    case Way::UnderThePhonesPause: return "asked for in the field and entered under the phone's pause";
    case Way::AsTheContextIsLost: return "asked for in the field as the context is lost";
    case Way::RequestFromABattle: return "asked for in a battle";
    }
    return "";
}

std::string screensOn() {
    std::string on;
    for (int id = 0; id < MENU_COUNT; ++id)
        if (menus().isEnabled(id))
            on += std::string(" ") + MenuMgr::screenName(id) + (menus().isClosing(id) ? " (closing)" : "");
    return on;
}

/// What the entered state shows that its entry does not give it, on a frame `updates` menu updates after it began;
/// empty when nothing.
std::string wrongScreens(const entry::Row& row, bool firstFrame, int updates) {
    std::string wrong;
    const UI_Transition* fade = menus().GetTransition();
    for (int id = 0; id < MENU_COUNT; ++id) {
        const bool on = menus().isEnabled(id);
        const bool stillOn = on && (!menus().isClosing(id) || updates > MenuMgr::kCloseFrames + 1);
        const std::string name = MenuMgr::screenName(id);
        if (row.keepsOnlyItsOwn) {
            const bool own = ((row.keeps | row.opens) >> id) & 1U;
            const bool fadeStays = id == MENU_TRANSITION && row.fadeStays && fade && fade->IsShow(-1);
            if (stillOn && !own && !fadeStays) wrong += " " + name + " stays on";
        }
        if (firstFrame && ((row.off >> id) & 1U) && on && !menus().isClosing(id)) wrong += " " + name + " is not off";
        if (firstFrame && ((row.on >> id) & 1U) && !on) wrong += " " + name + " is not on";
    }
    const UI_Joystick* stick = menus().Get_Joystic();
    const bool stickMayShow = !row.keepsOnlyItsOwn && !((row.off >> MENU_JOYSTICK) & 1U);
    if (stick && stick->isShown() && !stickMayShow) wrong += " the stick shows";
    return wrong;
}

bool into(RunningGame& game, Hands& hands, Way way) {
    const bool battle = way == Way::RequestFromABattle;
    if (!intoLevel(game, hands, battle ? "plain1" : "city1")) return false;
    CTutorialManager::GetInstance()->SetAllDone();
    return !battle || intoBattle(game, hands) != nullptr;
}

class StateEntered : public ::testing::TestWithParam<int> {};

TEST_P(StateEntered, BeginsWithTheScreensItsEntryGivesItWhereverTheGameCameFrom) {
    constexpr int kWatched = 120;
    const int code = GetParam();
    const entry::Row& row = entry::rowOf(code);
    for (const Way way : {Way::Request, Way::UnderThePhonesPause, Way::AsTheContextIsLost, Way::RequestFromABattle}) {
        SCOPED_TRACE(std::string("state ") + std::to_string(code) + " " + nameOf(way));
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(into(game, hands, way));
        const std::string before = screensOn();
        runScript("VQ.SetGameState(" + std::to_string(code) + ")");
        if (way == Way::UnderThePhonesPause) {
            game.pause();
        } else if (way == Way::AsTheContextIsLost) {
            game.loseContext();
        }
        bool reached = false;
        int updatesAtEntry = 0;
        std::string wrong;
        for (int frame = 0; frame < kWatched && wrong.empty(); ++frame) {
            if (way == Way::UnderThePhonesPause && frame == 30) game.resume();
            game.frame();
            if (state().getState() != code) {
                if (reached) break;
                continue;
            }
            const bool first = !reached;
            if (first) updatesAtEntry = menus().getFrameCounter();
            reached = true;
            const std::string seen = wrongScreens(row, first, menus().getFrameCounter() - updatesAtEntry);
            if (!seen.empty()) wrong = "on frame " + std::to_string(frame) + ":" + seen + "; on:" + screensOn();
        }
        EXPECT_TRUE(reached) << "the game never stood in the state";
        EXPECT_EQ(wrong, "") << "left on before it:" << before;
    }
}

INSTANTIATE_TEST_SUITE_P(States, StateEntered, ::testing::ValuesIn([] {
                             std::vector<int> codes;
                             for (int code = GAME_LOGO; code <= GAME_CLOSE; ++code)
                                 if (scriptMayAskFor(code)) codes.push_back(code);
                             return codes;
                         }()),
                         [](const auto& info) { return "state" + std::to_string(info.param); });

}  // namespace
