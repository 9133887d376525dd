#include "MusicHeard.h"
#include "ScriptedPlay.h"

#include "game/battle/CBattleManager.h"
#include "game/data/GameState.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/sound/KiruSoundManager.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The music as a player hears it around a battle: the field's comes back once the battle is won, and only then; the
// title and the end of the game play nothing of the field.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

using heard::music;
using heard::MusicStarted;

bool tapped(RunningGame& game, Hands& hands, int screen, const char* path) {
    if (!hands.tap(screen, path)) return false;
    game.runFrames(8);
    return true;
}

bool answerYes(RunningGame& game, Hands& hands) {
    return tapped(game, hands, MENU_GET_ITEM, "yesNo.btn_yes");
}

/// The in-game menu's way back to the title, from wherever its pause button shows, its question answered yes.
bool quitToTitle(RunningGame& game, Hands& hands, int pauseScreen, const char* pauseButton) {
    if (!tapped(game, hands, pauseScreen, pauseButton) ||
        !game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60))
        return false;
    game.runFrames(10);
    return tapped(game, hands, MENU_IN_GAME_MENU, "btn_quit") && answerYes(game, hands) &&
           game.stepUntilState(GAME_MAIN_MENU, 120) && (game.runFrames(30), true);
}

/// A battle won on the plain gives the plain's music back; then the in-game menu's way to the title and the title's
/// Quit answered yes end the game, and nothing starts playing on the way out, the plain's music least of all.
TEST(MusicAsPlayed, AWonBattleGivesTheFieldsMusicBackAndTheGameEndsInSilence) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    const std::string field = music();
    ASSERT_FALSE(field.empty()) << "the plain plays its music";
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    EXPECT_NE(music(), field) << "the battle plays its own";
    ASSERT_TRUE(hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; }));
    ASSERT_TRUE(hands.tap(MENU_BATTLE_RESULT, "done", 300));
    ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 600));
    game.runFrames(30);
    EXPECT_EQ(music(), field) << "the field's music again";

    ASSERT_TRUE(quitToTitle(game, hands, MENU_GET_ITEM, "btn_pause"));
    EXPECT_EQ(music(), KiruSoundManager::TitleMusic);
    ASSERT_TRUE(tapped(game, hands, MENU_MAIN_MENU, "btn_quit"));
    MusicStarted started;
    ASSERT_TRUE(answerYes(game, hands));
    ASSERT_TRUE(game.stepUntil([&] { return game.host.exits == 1; }, 60)) << "the game asks the host to exit";
    EXPECT_EQ(started.take(), std::vector<std::string>{}) << "music started as the game ended";
}

/// A battle left for the title from its own pause: the title's music plays, and the field's never comes back between.
TEST(MusicAsPlayed, ABattleLeftForTheTitlePlaysTheTitlesMusicAlone) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    MusicStarted started;
    ASSERT_TRUE(quitToTitle(game, hands, MENU_BATTLE, "cmd4"));
    const std::vector<std::string> expected = {KiruSoundManager::InGameMenuMusic, KiruSoundManager::TitleMusic};
    EXPECT_EQ(started.take(), expected);
    EXPECT_EQ(music(), KiruSoundManager::TitleMusic);
}

}  // namespace
