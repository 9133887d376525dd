#include "MusicHeard.h"
#include "ScriptedPlay.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBattleCamera.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/race/CZedireRaceManager.h"
#include "game/sound/KiruSoundManager.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Every way out of a battle, and out of a pause of the field or of a race, each taken as a player takes it: won, run
// from, lost and continued from the last save, lost and left for the title, left for the title from its pause. Each
// gives back what the battle took, once and only on its own way: the music of where the player goes, the stick in the
// field alone, the field's camera, no list of the battle left open and no deflection held from before.

namespace {

using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

using heard::music;
using heard::MusicStarted;

/// Where a way out of a battle leads.
enum class To { Field, Title };

struct WayOut {
    const char* name;
    To to;
    /// Takes the way out from a running battle of the plain; false when the game never got there.
    std::function<bool(RunningGame&, Hands&)> take;
};

bool foesDown(RunningGame&, Hands&) {
    for (int slot = 0; slot < CCharacterManager::GetInstance()->GetTotalNum(); ++slot)
        if (CCharacterLogic* fighter = scripted::combatant(slot); fighter && fighter->Team() == TEAM_ENEMY)
            fighter->SetHP(1);
    return true;
}

bool heroesDown(RunningGame& game, Hands& hands) {
    for (int slot = 0; slot < CCharacterManager::GetInstance()->GetTotalNum(); ++slot)
        if (CCharacterLogic* fighter = scripted::combatant(slot); fighter && fighter->Team() == TEAM_PLAYER)
            fighter->SetHP(1);
    return game.stepUntil([] { return state().getState() == GAME_OVER; }, 60 * 60 * 2) &&
           game.stepUntil([] { return state().gameOver().step == flow::GameOver::Step::Asking; }, 300) &&
           (game.runFrames(5), true) && (hands.readTutorial(), true);
}

bool pauseAndQuit(RunningGame& game, Hands& hands) {
    if (!hands.tapShown("cmd4") || !game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60)) return false;
    game.runFrames(10);
    return hands.tap(MENU_IN_GAME_MENU, "btn_quit") && hands.tap(MENU_GET_ITEM, "yesNo.btn_yes");
}

const WayOut kWaysOut[] = {
    {"won", To::Field,
     [](RunningGame& game, Hands& hands) {
         return foesDown(game, hands) &&
                hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; }) &&
                (game.runFrames(30), true) && hands.tap(MENU_BATTLE_RESULT, "done", 300);
     }},
    {"run from", To::Field,
     [](RunningGame& game, Hands& hands) {
         // A run may fail: the player asks again until the party gets away.
         for (int tries = 0; tries < 20 && state().getState() == GAME_BATTLE; ++tries) {
             if (hands.tapShown("cmd3")) game.stepUntil([] { return state().getState() != GAME_BATTLE; }, 600);
         }
         return state().getState() != GAME_BATTLE;
     }},
    {"lost and continued", To::Field,
     [](RunningGame& game, Hands& hands) {
         return heroesDown(game, hands) && hands.tap(MENU_GET_ITEM, "yesNo.btn_yes") && hands.enterLevel("plain1");
     }},
    {"lost and left", To::Title,
     [](RunningGame& game, Hands& hands) {
         return heroesDown(game, hands) && hands.tap(MENU_GET_ITEM, "yesNo.btn_no");
     }},
    {"left for the title from its pause", To::Title, pauseAndQuit},
};

/// What stands wrong once the way out has led where it leads, one line each; empty when all is given back.
std::string whatIsLeft(To to, const std::string& fieldMusic) {
    std::ostringstream left;
    const auto expect = [&](bool holds, const std::string& what) {
        if (!holds) left << what << "\n";
    };
    const bool field = to == To::Field;
    expect(state().getState() == (field ? GAME_FIELD_SCENE : GAME_MAIN_MENU),
           "the game stands in state " + std::to_string(state().getState()));
    const std::string wanted = field ? fieldMusic : std::string(KiruSoundManager::TitleMusic);
    expect(music() == wanted, "the music is \"" + music() + "\", not \"" + wanted + "\"");
    expect(!menus().isEnabled(MENU_BATTLE), "the battle's screen is still on");
    if (IMenuBase* hud = menus().getScreen(MENU_BATTLE)) {
        for (const char* list : {"pick0", "target0", "target1", "target2"}) {
            const qbswf::character* clip = hud->Find(list);
            expect(!(clip && clip->get_visible() && menus().isEnabled(MENU_BATTLE)),
                   std::string("the battle's ") + list + " is left open");
        }
    }
    const UI_Joystick& stick = *menus().Get_Joystic();
    expect(stick.isShown() == field, field ? "the stick is not given back" : "the stick shows over the title");
    expect(stick.GetMovedJoysticX() == 0 && stick.GetMovedJoysticY() == 0, "the stick holds a deflection");
    if (field) {
        const CCustomCamera* current = state().cameras().current;
        expect(current && current != state().cameraSet().battle.get(), "the battle's camera is still the current one");
    }
    return left.str();
}

class BattleWaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(BattleWaysOut, GiveBackWhatTheBattleTookOnceAndOnlyOnTheirOwnWay) {
    const WayOut& way = GetParam();
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.settle());
    const std::string fieldMusic = music();
    ASSERT_FALSE(fieldMusic.empty()) << "the plain plays its music";
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    // A list open, and the stick let go of as the battle began.
    ASSERT_TRUE(hands.tapShown("cmd0"));
    game.runFrames(3);

    MusicStarted started;
    const bool taken = way.take(game, hands);
    const bool arrived =
        taken &&
        game.stepUntil([&] { return state().getState() == (way.to == To::Field ? GAME_FIELD_SCENE : GAME_MAIN_MENU); },
                       900);
    game.runFrames(120);
    const std::vector<std::string> played = started.take();
    ASSERT_TRUE(taken) << way.name << "; " << Hands::where();
    ASSERT_TRUE(arrived) << Hands::where();
    // The music of where the way leads starts once; the field's never on a way to the title.
    const auto times = [&](const std::string& name) { return std::count(played.begin(), played.end(), name); };
    if (way.to == To::Field) {
        EXPECT_EQ(times(fieldMusic), 1) << way.name;
    } else {
        EXPECT_EQ(times(fieldMusic), 0) << way.name;
        EXPECT_EQ(times(KiruSoundManager::TitleMusic), 1) << way.name;
    }
    game.runFrames(120);
    EXPECT_EQ(whatIsLeft(way.to, fieldMusic), "") << way.name;
    // And it stays given back: nothing of the battle comes back a while later.
    game.runFrames(300);
    EXPECT_EQ(whatIsLeft(way.to, fieldMusic), "") << way.name << ", five seconds on";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryWay, BattleWaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

/// A pause of the field or of a race, and the ways out of its in-game menu: its Back, or its Quit answered yes, which
/// leads from the field to the title and from a race, given up, to the field.
struct PauseWayOut {
    const char* name;
    bool race;
    bool quit;
};

const PauseWayOut kPauseWaysOut[] = {{"field_back", false, false},
                                     {"field_to_the_title", false, true},
                                     {"race_back", true, false},
                                     {"race_given_up", true, true}};

class PauseWaysOut : public ::testing::TestWithParam<PauseWayOut> {};

// The in-game menu plays its own music while it stands: its Back gives the music of what it paused back, once; its
// Quit plays that of where it leads alone, never that of what it paused on the way.
TEST_P(PauseWaysOut, GiveBackTheMusicOfWhatTheyPausedOnlyOnTheWayBackToIt) {
    const PauseWayOut& way = GetParam();
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.settle());
    const std::string fieldMusic = music();
    if (way.race) {
        ASSERT_TRUE(hands.askForARace()) << Hands::where();
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_TRUE(game.stepUntilState(GAME_RACE, 30));
        ASSERT_TRUE(
            game.stepUntil([] { return CZedireRaceManager::GetInstance()->race.curState == RACE_RACING; }, 900));
        game.runFrames(30);
    }
    const std::string paused = music();
    ASSERT_FALSE(paused.empty());
    UI_InGameMenu& menu = *menus().Get_InGameMenu();
    if (way.race)
        game.back();
    else
        game.menu();
    ASSERT_TRUE(game.stepUntil([&] { return menu.isOpen(); }, 60));
    game.runFrames(10);
    EXPECT_NE(music(), paused) << "the menu plays its own";

    MusicStarted started;
    const bool left =
        way.quit ? hands.tap(MENU_IN_GAME_MENU, "btn_quit") && hands.tap(MENU_GET_ITEM, "yesNo.btn_yes") &&
                       game.stepUntilState(way.race ? GAME_FIELD_SCENE : GAME_MAIN_MENU, 300)
                 : hands.tap(MENU_IN_GAME_MENU, "btn_back") && game.stepUntil([&] { return !menu.isOpen(); }, 60);
    game.runFrames(120);
    const std::vector<std::string> played = started.take();
    ASSERT_TRUE(left) << Hands::where();
    const std::string wanted = !way.quit ? paused : way.race ? fieldMusic : std::string(KiruSoundManager::TitleMusic);
    EXPECT_EQ(played, std::vector<std::string>{wanted});
    EXPECT_EQ(music(), wanted);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryWay, PauseWaysOut, ::testing::ValuesIn(kPauseWaysOut),
                         [](const ::testing::TestParamInfo<PauseWayOut>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
