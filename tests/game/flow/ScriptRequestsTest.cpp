/*
 * Plays a running game through its menus and through script text, and checks what becomes of a
 * script's request that comes with a wrong value or at a moment when another screen holds the
 * game. Each test builds its own RunningGame and Hands and enters a level before anything is
 * asked. A request then goes in at once through runScript, or through waitThenAsk so that it falls
 * due while the in-game menu is open. Frames must run between a request and its check, because the
 * tests read the outcome from the shared state and menus as the game steps on.
 */
#include "../data/DataFixtures.h"
#include "ScriptedPlay.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/GameState.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_ChapterResult.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/script/CScriptManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// What scripts ask of the game's flow that the flow must refuse: a state that the game lacks, and a race that a
// battle's question would start over the battle's end.

namespace {

using scripted::runScript;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

TEST(ScriptRequests, AStateThatTheGameLacksIsRefusedWithALineAndTheFieldGoesOn) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "city1"));
    // 19 and 100 are beyond the table; 264 would become the field's 8 if it were cut to a byte, and -1 "no request".
    for (const char* code : {"19", "100", "264", "-1", "-129"}) {
        SCOPED_TRACE(code);
        // A new collector for each code, so that the count of one below is about this code's line
        // alone.
        const gametest::LogLines log;
        runScript(std::string("VQ.SetGameState(") + code + ")");
        EXPECT_FALSE(state().isStateChangePending());
        // The space before the code and the semicolon after it make the whole number match: " -1;"
        // is not found in a line that names -129, nor " 19;" in one that names 119.
        const auto named = [&](const std::string& line) {
            return line.find("SetGameState") != std::string::npos &&
                   line.find(std::string(" ") + code + ";") != std::string::npos;
        };
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), named), 1) << "one line names the state";
        // A request that was wrongly taken might show only when the next frames run, so the state
        // is read after them and not just after the script.
        game.runFrames(3);
        EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);
    }
    // A state of the table is taken, and BACK there is still the game's.
    runScript("VQ.SetGameState(17)");
    EXPECT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 5)) << "the ending leads to the title at once";
}

TEST(ScriptRequests, AStateThatIsNotAWholeNumberIsRefusedWithTheScriptsLine) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "city1"));
    // Read before the loop and compared after it: staying in the field scene would not tell a
    // running game from a halted one, but a play time that has grown does.
    const std::uint32_t playTime = state().progress().playTime;
    // Cut toward zero, each of these would be the logo's 0 or the field's 8, and taken.
    for (const char* code : {"0/0", "-0.5", "0.5", "8.5", "1/0", "-1/0"}) {
        SCOPED_TRACE(code);
        const gametest::LogLines log;
        // The call stands on the script's second line, which is why the log must hold ":2:". The
        // global on the third line is set only if the call returns, so it shows whether the script
        // ran past the refusal.
        runScript(std::string("local a = 1\nVQ.SetGameState(") + code + ")\nrefused_then_went_on = true");
        EXPECT_FALSE(state().isStateChangePending());
        const auto named = [&](const std::string& line) {
            return line.find(":2:") != std::string::npos && line.find("SetGameState") != std::string::npos &&
                   line.find("whole number") != std::string::npos;
        };
        EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(), named), 1)
            << "one line names the call, the script's line and what was wrong";
        EXPECT_FALSE(scripted::scriptNumber("", "refused_then_went_on")) << "the script that asked ends there";
        game.runFrames(3);
        EXPECT_EQ(state().getState(), GAME_FIELD_SCENE);
    }
    EXPECT_GT(state().progress().playTime, playTime) << "the game in play went on";
}

/// The in-game menu, opened by its button over the field.
bool openTheMenu(RunningGame& game, Hands& hands) {
    if (!hands.tap(MENU_GET_ITEM, "btn_pause")) return false;
    if (!game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60)) return false;
    // Callers tap inside the menu or start a script next, so it gets ten more frames after it
    // first reports itself open.
    game.runFrames(10);
    return true;
}

/// A level script that waits a second and then asks the flow for something.
void waitThenAsk(const std::string& request) {
    // The wait and the request are joined into one chunk; Lua needs no separator between
    // statements, so a request may itself hold several calls, as SetNextMap followed by
    // JumpNextMap does. The request is made during the frames that the caller runs afterwards.
    CScriptManager::GetInstance()->CallString(("VQ.WaitTime(1000) " + request).c_str(), "test", true);
}

TEST(ScriptRequests, WhatAWaitingScriptAsksOfTheFlowWaitsUntilTheInGameMenuCloses) {
    const struct {
        const char* request;
        StateCode next;
    } requests[] = {
        {"VQ.SetNextMap('plain1', 'from_city1') VQ.JumpNextMap()", GAME_LEVEL_LEAVING},
        {"VQ.DoBattle_Base('brigand', 'ogre', '-', '-')", GAME_BATTLE_LOADING},
        {"VQ.StartZedireRace(0, 'plain1')", GAME_RACE_LOADING},
        {"VQ.SetGameState(9)", GAME_CINEMATIC},
    };
    for (const auto& [request, next] : requests) {
        SCOPED_TRACE(request);
        // Each request gets a fresh game, since the one before it ends outside the field scene.
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(scripted::intoLevel(game, hands, "city1"));
        ASSERT_TRUE(openTheMenu(game, hands));
        waitThenAsk(request);
        // These frames must outlast the script's wait; with fewer, the checks below would pass
        // merely because nothing had been asked yet.
        game.runFrames(180);
        EXPECT_EQ(state().getState(), GAME_FIELD_SCENE) << "nothing is left or started under the open menu";
        EXPECT_FALSE(state().isStateChangePending());
        EXPECT_TRUE(menus().Get_InGameMenu()->isOpen());
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
        EXPECT_TRUE(game.stepUntilState(next, 60)) << "the request is the game's once the menu has closed";
    }
}

TEST(ScriptRequests, ARaceThatAScriptsQuestionOffersUnderTheInGameMenuWaitsForItToClose) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "city1"));
    ASSERT_TRUE(openTheMenu(game, hands));
    waitThenAsk("VQ.SetCallBackPopup(5063, 1)");
    ASSERT_TRUE(game.stepUntil(Hands::questionShown, 120)) << "the question stands over the menu";
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    // The yes has been given by now, so a race that ignored the menu would have these frames to
    // set out in.
    game.runFrames(60);
    EXPECT_EQ(state().getState(), GAME_FIELD_SCENE) << "no race sets out under the open menu";
    EXPECT_TRUE(menus().Get_InGameMenu()->isOpen());
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
    EXPECT_TRUE(game.stepUntilState(GAME_RACE_LOADING, 60)) << "the answer stands once the menu has closed";
}

TEST(ScriptRequests, AChapterThatAScriptShowsOverTheInGameMenuLeavesTheGamePausedWhenItCloses) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "city1"));
    ASSERT_TRUE(openTheMenu(game, hands));
    waitThenAsk("VQ.ShowChapterMove(2)");
    // The chapter screen is tested for null before it is asked whether it is open, as the pointer
    // may be null until there is one.
    ASSERT_TRUE(game.stepUntil([] { return menus().getChapterResult() && menus().getChapterResult()->isOpen(); }, 120));
    game.runFrames(10);
    ASSERT_TRUE(hands.tap(MENU_CHAPTER_RESULT, "done"));
    game.runFrames(30);
    EXPECT_TRUE(menus().Get_InGameMenu()->isOpen());
    // Two screens were open over the field and one has closed: the chapter's close must not clear
    // the pause that the menu still relies on.
    EXPECT_TRUE(state().pause().byUser) << "the field stays still under the menu that is still open";
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
    EXPECT_TRUE(game.stepUntil([] { return !state().pause().byUser; }, 60)) << "the menu's close ends the pause";
}

TEST(ScriptRequests, TheMenusQuitWinsOverAJumpThatWaitedForItToClose) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "city1"));
    ASSERT_TRUE(openTheMenu(game, hands));
    waitThenAsk("VQ.SetNextMap('plain1', 'from_city1') VQ.JumpNextMap()");
    game.runFrames(180);
    ASSERT_EQ(state().getState(), GAME_FIELD_SCENE);
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_quit"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 600));
    // The quit closes the menu too, which is what the held jump was waiting for. The title is
    // watched for 120 frames so that a jump let go late would still be caught.
    game.runFrames(120);
    EXPECT_EQ(state().getState(), GAME_MAIN_MENU) << "the title stays, with no level left or loaded behind it";
    EXPECT_FALSE(state().isStateChangePending());
}

TEST(ScriptRequests, ARaceQuestionAskedInABattleDoesNotCutTheBattlesEndShortWhenAnsweredYes) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    runScript("VQ.SetCallBackPopup(5063, 1)");
    ASSERT_TRUE(game.stepUntil(Hands::questionShown, 30)) << "the question stands over the battle";
    // The goblin is felled; the question is answered yes once the battle has ended.
    CCharacterLogic* goblin = scripted::combatant(1);
    ASSERT_NE(goblin, nullptr);
    std::vector<StateCode> states;
    // Notes a state only when it differs from the last one noted, so a battle of hundreds of
    // frames gives a single entry, while a state seen after just one frame still gets its own.
    game.afterFrame = [&] {
        if (states.empty() || states.back() != state().getState()) states.push_back(state().getState());
    };
    // The question holds every touch while it stands, so no command reaches the battle under it.
    EXPECT_FALSE(hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; }, 120));
    EXPECT_TRUE(Hands::questionShown());
    // With the question holding the touches, no attack can fell the goblin, so its hit points are
    // set directly and the battle is left to notice by itself.
    goblin->MutableInfo().m_Stat.hp = 0;
    ASSERT_TRUE(game.stepUntil([] { return state().battle()->GetGameState() == GS_RESULT; }, 600))
        << "the battle sees that nobody of the other side stands";
    game.runFrames(20);
    // The question still stands over the result: the result answers once the question has its yes.
    ASSERT_TRUE(Hands::questionShown());
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    game.runFrames(5);
    EXPECT_EQ(state().getState(), GAME_BATTLE) << "a yes in the battle starts no race";
    // Only now can the result be dismissed: the question above it had to be answered first.
    ASSERT_TRUE(game.tapCharacter(MENU_BATTLE_RESULT, "done"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE_END, 300));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 300)) << "state " << int(state().getState());
    game.runFrames(10);
    // The callback refers to the local list, so recording stops before the list is compared.
    game.afterFrame = nullptr;
    // The whole path is compared, not just its last state: a race loading between the battle and
    // its end would make four entries or more and fail here, even if the game came back to the
    // field.
    EXPECT_EQ(states, (std::vector<StateCode>{GAME_BATTLE, GAME_BATTLE_END, GAME_FIELD_SCENE}));
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("goblin_b"), nullptr) << "the battle's end removed it";
    EXPECT_EQ(state().race().course, "") << "no race was set out";
    EXPECT_FALSE(state().dialog().shown) << "the question is gone";
}

}  // namespace
