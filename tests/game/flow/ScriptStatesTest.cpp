/*
 * Each pair of starting place and state code gets a fresh game, in which a Lua chunk asks for the
 * state and the outcome is followed frame by frame. into() sets up the place, then
 * scriptMayAskFor() splits the check: a refused code must leave one log line and an unchanged
 * state, an accepted one must be reached and then lead to a steady stretch in which
 * whereThePlayerActs() names a place. The last test follows a single request through with fixed
 * waits and no taps.
 */
#include "../data/DataFixtures.h"
#include "ScriptedPlay.h"
#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/data/GameState.h"
#include "game/data/StateCode.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Whatever state a script asks for, from wherever the player stands, the game reaches it and comes out of it to a
// place where the player acts again, or refuses it with a line that names where the script asked: no script leaves
// the game on a screen that it cannot leave.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;
using namespace scripted;

enum class Where { Field, Battle, UnderTheMenu };

const char* nameOf(Where where) {
    switch (where) {
    case Where::Field: return "from the field";
    case Where::Battle: return "from a battle";
    case Where::UnderTheMenu: return "under the in-game menu";
    }
    return "";
}

// The battle starts from plain1 because intoBattle() looks for its goblin in that field; the other
// two places use city1. False comes back at the first step that fails.
bool into(RunningGame& game, Hands& hands, Where where) {
    if (!intoLevel(game, hands, where == Where::Battle ? "plain1" : "city1")) return false;
    CTutorialManager::GetInstance()->SetAllDone();
    if (where == Where::Battle) return intoBattle(game, hands) != nullptr;
    if (where == Where::UnderTheMenu) {
        if (!hands.tap(MENU_GET_ITEM, "btn_pause")) return false;
        return game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60);
    }
    return true;
}

TEST(ScriptStates, EveryStateAScriptAsksForIsLeftForAPlaceWhereThePlayerActsOrRefusedWithItsLine) {
    constexpr int kFrames = 1500;
    constexpr int kSettled = 60;
    for (const Where where : {Where::Field, Where::Battle, Where::UnderTheMenu}) {
        // Both ends are included, so a new code is covered only if its value lies between these
        // two.
        for (int code = GAME_LOGO; code <= GAME_CLOSE; ++code) {
            const std::string what = "state " + std::to_string(code) + " " + nameOf(where);
            SCOPED_TRACE(what);
            RunningGame game;
            Hands hands(game);
            ASSERT_TRUE(into(game, hands, where));
            const StateCode before = state().getState();
            const gametest::LogLines log;
            // The request stands on the chunk's second line, so the "]:2:" looked for below shows
            // that the log gives the line of the call and not just the chunk's start.
            std::string chunk = "local asked = 1\nVQ.SetGameState(" + std::to_string(code) + ")";
            if (leftByTheScript(code)) chunk += "\nVQ.WaitTime(1000) VQ.SetGameState(8)";
            CScriptManager::GetInstance()->CallString(chunk.c_str(), "asking", true);
            if (!scriptMayAskFor(code)) {
                const auto named = [&](const std::string& line) {
                    // The space before the code and the semicolon after it keep codes apart: " 1;"
                    // is not found in " 11;".
                    return line.find("]:2: SetGameState") != std::string::npos &&
                           line.find(" " + std::to_string(code) + ";") != std::string::npos;
                };
                std::string lines;
                for (const std::string& line : log.lines()) lines += "\n  " + line;
                EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), named), 1)
                    << "one line names the state and where the script asked for it; the log:" << lines;
                // A refusal must also hold over time, so a state change that comes late or is
                // still pending fails here too.
                game.runFrames(60);
                EXPECT_EQ(state().getState(), before) << "the game goes on where it stood";
                EXPECT_FALSE(state().isStateChangePending());
                continue;
            }
            bool reached = false;
            int settled = 0;
            std::vector<int> states;
            // Looking after every frame catches a state that lasts a single frame. Only changes
            // are listed: frames in 8, 8, 5, 5, 8 are reported as "8 5 8".
            game.afterFrame = [&] {
                if (states.empty() || states.back() != state().getState()) states.push_back(state().getState());
                reached = reached || state().getState() == code;
            };
            if (where == Where::UnderTheMenu) {
                game.runFrames(30);
                ASSERT_EQ(state().getState(), GAME_FIELD_SCENE) << "the request waits for the menu to close";
                ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
            }
            for (int frame = 0; frame < kFrames && settled < kSettled; ++frame) {
                lookForAWayOn(game, frame);
                game.frame();
                const bool acts =
                    reached && !whereThePlayerActs().empty() && (state().getState() != code || !leftByTheScript(code));
                // Only an unbroken run counts: after 59 good frames, one frame where the player
                // cannot act sets the count back to 0 and 60 more are needed. A place that merely
                // flashes by does not pass.
                settled = acts ? settled + 1 : 0;
            }
            // The hook holds references to locals that are destroyed before the game is, so it
            // must be taken off while they still exist.
            game.afterFrame = nullptr;
            std::string went;
            for (const int s : states) went += " " + std::to_string(s);
            EXPECT_TRUE(reached) << "the states went" << went;
            EXPECT_EQ(settled, kSettled) << "the states went" << went << "; the game stands in state "
                                         << int(state().getState()) << " where the player cannot act";
        }
    }
}

/// A script asks for the portal's state and, a second later, for the field: the game goes there and comes back.
TEST(ScriptStates, ThePortalsStateIsLeftByTheScriptsLaterRequest) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(into(game, hands, Where::Field));
    CScriptManager::GetInstance()->CallString("VQ.SetGameState(5) VQ.WaitTime(1000) VQ.SetGameState(8)", "asking",
                                              true);
    // These 5 frames and the 30 after them must fit within the script's one second wait, or the
    // field would already be back when the portal's state is checked.
    ASSERT_TRUE(game.stepUntilState(GAME_MQP, 5));
    game.runFrames(30);
    EXPECT_EQ(state().getState(), GAME_MQP) << "the portal's state holds until the script asks again";
    EXPECT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 120));
}

}  // namespace
