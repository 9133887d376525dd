#include "ScriptedPlay.h"
#include "game/data/GameState.h"
#include "game/data/StateCode.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "support/Hands.h"
#include "support/PlayRuleSight.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The phone may pause the game at any frame, the one in which a state begins too: a state entered while the phone's
// pause holds does, once the pause ends, what it does when entered with no pause. Its words are drawn, its screens
// are up and its buttons answer as they would have.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;
using namespace scripted;

/// What a player sees and where the game stands: the states that it went through, the screens up, and every text
/// that they draw.
struct Seen {
    std::vector<int> states;
    std::string screens;

    std::string describe() const {
        std::ostringstream out;
        out << "states";
        for (const int code : states) out << " " << code;
        out << "\n" << screens;
        return out.str();
    }
};

std::string screensNow() {
    std::vector<int> enabled;
    for (int screen = 0; screen < MENU_COUNT; ++screen)
        if (menus().isEnabled(screen)) enabled.push_back(screen);
    std::ostringstream out;
    for (const int screen : enabled) out << "screen " << screen << "\n";
    for (const support::rules::DrawnText& text : support::rules::drawnTexts(enabled))
        out << "  " << text.screen << " " << text.path << ": " << text.text << "\n";
    return out.str();
}

void watch(RunningGame& game, Seen& seen, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        game.frame();
        if (seen.states.empty() || seen.states.back() != state().getState()) seen.states.push_back(state().getState());
    }
}

constexpr int kPausedFrames = 30;
// The middle of the 800 by 480 display.
constexpr int kMiddleX = 400;
constexpr int kMiddleY = 240;
constexpr int kArrivalFrames = 240;

/// From the town's field, a script asks for the state; the phone's pause comes before the frame that enters it, or
/// not at all. Then the player taps the middle of the screen and presses BACK, as one who looks for a way on.
Seen enteredFromTheField(int code, bool underThePause) {
    RunningGame game;
    Hands hands(game);
    Seen seen;
    if (!intoLevel(game, hands, "city1")) {
        ADD_FAILURE() << "the town's field";
        return seen;
    }
    CTutorialManager::GetInstance()->SetAllDone();
    runScript("VQ.SetGameState(" + std::to_string(code) + ")");
    if (underThePause) {
        game.pause();
        game.runFrames(kPausedFrames);
        game.resume();
    }
    watch(game, seen, kArrivalFrames);
    seen.screens = screensNow();
    game.tap(kMiddleX, kMiddleY);
    watch(game, seen, kArrivalFrames);
    game.back();
    watch(game, seen, kArrivalFrames);
    seen.screens += "-- after a tap and BACK\n" + screensNow();
    return seen;
}

TEST(PausedArrival, EveryStateEnteredUnderThePhonesPauseArrivesOnceThePauseEnds) {
    for (int code = GAME_LOGO; code <= GAME_CLOSE; ++code) {
        // A state refused to scripts is never entered: the pause then finds the field, and opens its menu.
        if (!scriptMayAskFor(code)) continue;
        SCOPED_TRACE("state " + std::to_string(code));
        const Seen unpaused = enteredFromTheField(code, false);
        const Seen paused = enteredFromTheField(code, true);
        EXPECT_EQ(paused.describe(), unpaused.describe());
    }
}

}  // namespace
