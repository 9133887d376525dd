#include "MusicHeard.h"
#include "ScriptedPlay.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/data/StateCode.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/Hands.h"
#include "support/RunningGame.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A script may ask for the start-up from a running game, as the logo or global loading: the start-up makes the world
// anew, and the game that stood there goes with the old one. At the title nothing of it stands, and the next game,
// new, loaded from any slot or continued from the game over, is the game that a fresh start would begin.

namespace {

using support::Hands;
using support::RunningGame;
using support::state;
using namespace scripted;

std::size_t nodesUnder(const kelvor::scene::ISceneNode& node, int depth = 0) {
    constexpr int kDeepest = 64;
    std::size_t count = 1;
    if (depth > kDeepest) return count;
    for (const auto& child : node.getChildren()) count += nodesUnder(*child, depth + 1);
    return count;
}

/// What a game holds of its level and its sounds, described; with the level's name and the scripts that run once a
/// game is under way.
std::string heldByTheGame(bool underWay = true) {
    std::string seen = underWay ? "level '" + state().level().name + "'" : "a level";
    seen += state().level().ready ? " ready" : " not ready";
    const CPhysicalWorld* physics = state().physics();
    seen += ", bodies " + std::to_string(physics ? physics->GetBodies().size() : 0);
    kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    seen += ", nodes " + std::to_string(scene ? nodesUnder(*scene->getRootSceneNode()) : 0);
    seen += ", characters " + std::to_string(state().characters().size());
    if (underWay) seen += ", scripts " + std::to_string(CScriptManager::GetInstance()->scripts().size());
    const KiruSoundManager* sounds = KiruSoundManager::instance();
    seen += ", music '" + (sounds ? sounds->GetCurrentMusicName() : std::string()) + "'";
    seen += ", ambient '" + (sounds ? sounds->GetCurrentAmbientName() : std::string()) + "'";
    return seen;
}

/// How the next game begins at the title.
enum class Next { NewGame, Slot0, Slot1, Slot2, Slot3, GameOversContinue };

const char* nameOf(Next next) {
    switch (next) {
    case Next::NewGame: return "NewGame";
    case Next::Slot0: return "Slot0";
    case Next::Slot1: return "Slot1";
    case Next::Slot2: return "Slot2";
    case Next::Slot3: return "Slot3";
    case Next::GameOversContinue: return "GameOversContinue";
    }
    return "";
}

bool answerYes(RunningGame& game, Hands& hands) {
    for (int frame = 0; frame < 20 && !Hands::questionShown(); ++frame) game.frame();
    return !Hands::questionShown() || hands.tap(MENU_GET_ITEM, "yesNo.btn_yes");
}

bool newGame(RunningGame& game, Hands& hands) {
    if (!hands.tap(MENU_MAIN_MENU, "btn_new") || !answerYes(game, hands)) return false;
    return hands.enterLevel("city1");
}

/// From the title, the next game as a player begins it, up to its level's arrival; the level it arrives in.
std::string nextGame(RunningGame& game, Hands& hands, Next next) {
    game.runFrames(30);
    if (next == Next::NewGame || next == Next::GameOversContinue) {
        if (!newGame(game, hands)) return "no new game";
        if (next == Next::NewGame) return state().level().name;
        hands.settle();
        runScript("VQ.SetGameState(16)");
        if (!game.stepUntil(Hands::questionShown, 600)) return "no game over's question";
        if (!hands.tap(MENU_GET_ITEM, "yesNo.btn_yes")) return "no yes";
    } else {
        const int slot = static_cast<int>(next) - static_cast<int>(Next::Slot0);
        if (!hands.tap(MENU_MAIN_MENU, "btn_continue")) return "no Continue";
        game.runFrames(10);
        if (!hands.tap(MENU_SAVE_LOAD, ("btn_slot" + std::to_string(slot)).c_str())) return "no slot";
        if (!answerYes(game, hands)) return "no yes";
    }
    if (!game.stepUntil([] { return state().loading().step == 10; }, 900)) return "no loading";
    const std::string level = state().level().name;
    if (!hands.enterLevel(level)) return "not into " + level;
    return level;
}

class AStartUpAskedFor : public ::testing::TestWithParam<std::tuple<const char*, StateCode, Next>> {};

TEST_P(AStartUpAskedFor, LeavesNothingOfTheGameThatStoodToTheTitleOrTheNextGame) {
    const auto [level, asked, next] = GetParam();
    support::TempFolder saves;
    RunningGame::Settings settings;
    settings.saveFolder = saves.path();
    std::string arrived, arrival, title;
    {
        RunningGame game(settings);
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, level));
        CTutorialManager::GetInstance()->SetAllDone();
        hands.settle();
        for (int slot = 0; slot < save::kSlotCount; ++slot) ASSERT_TRUE(save::VQ_DoSave(slot, nullptr));
        runScript("VQ.SetGameState(" + std::to_string(asked) + ")");
        ASSERT_TRUE(game.toTitle());
        game.runFrames(30);
        title = heldByTheGame(false);
        arrived = nextGame(game, hands, next);
        game.runFrames(30);
        arrival = heldByTheGame();
    }
    // The same at a fresh start, on the same saves.
    RunningGame fresh(settings);
    Hands hands(fresh);
    ASSERT_TRUE(fresh.toTitle());
    fresh.runFrames(30);
    EXPECT_EQ(title, heldByTheGame(false)) << "the title after the request holds what a fresh start's title holds";
    const std::string freshArrived = nextGame(fresh, hands, next);
    EXPECT_EQ(arrived, freshArrived);
    fresh.runFrames(30);
    EXPECT_EQ(arrival, heldByTheGame()) << "the next game holds what it holds after a fresh start";
}

INSTANTIATE_TEST_SUITE_P(Levels, AStartUpAskedFor,
                         ::testing::Combine(::testing::Values("city1", "plain1", "cave1"),
                                            ::testing::Values(GAME_LOGO, GAME_GLOBAL_LOADING),
                                            ::testing::Values(Next::NewGame, Next::Slot0, Next::Slot1, Next::Slot2,
                                                              Next::Slot3, Next::GameOversContinue)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == GAME_LOGO ? "Logo" : "GlobalLoading") +
                                    nameOf(std::get<2>(info.param));
                         });

/// Where the game stands when a script asks for a state.
enum class From { Field, Battle };

const char* nameOf(From from) {
    return from == From::Field ? "Field" : "Battle";
}

bool into(RunningGame& game, Hands& hands, From from) {
    if (from == From::Battle) return intoLevel(game, hands, "plain1") && intoBattle(game, hands) != nullptr;
    if (!intoLevel(game, hands, "city1")) return false;
    CTutorialManager::GetInstance()->SetAllDone();
    return true;
}

/// From wherever the player acts to the title: in the field by the in-game menu's Quit and yes, elsewhere by BACK
/// (the in-game menu, its question whether to quit, and yes; the game over's question, no).
bool toTheTitleByHand(RunningGame& game, Hands& hands) {
    constexpr int kPresses = 12;
    for (int press = 0; press < kPresses && whereThePlayerActs() != "the title"; ++press) {
        if (whereThePlayerActs() == "the field" && hands.tap(MENU_GET_ITEM, "btn_pause") &&
            game.stepUntil([] { return support::menus().Get_InGameMenu()->isOpen(); }, 60)) {
            game.runFrames(10);
            if (hands.tap(MENU_IN_GAME_MENU, "btn_quit") && answerYes(game, hands)) {
                game.stepUntilState(GAME_MAIN_MENU, 300);
                continue;
            }
        }
        game.back();
        game.runFrames(20);
    }
    return game.stepUntil([] { return whereThePlayerActs() == "the title"; }, 300);
}

class ARequestFrom : public ::testing::TestWithParam<std::tuple<From, int>> {};

// Every state a script may ask for, from the field and from a battle, and then the player's way to the title and a
// new game there: the new game holds what a fresh start's new game holds.
TEST_P(ARequestFrom, LeavesTheNextNewGameAsAFreshStartBeginsIt) {
    constexpr int kFrames = 1500;
    constexpr int kSettled = 60;
    const auto [from, code] = GetParam();
    std::string arrival;
    {
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(into(game, hands, from));
        std::string chunk = "VQ.SetGameState(" + std::to_string(code) + ")";
        if (leftByTheScript(code)) chunk += " VQ.WaitTime(1000) VQ.SetGameState(8)";
        CScriptManager::GetInstance()->CallString(chunk.c_str(), "asking", true);
        bool reached = false;
        int settled = 0;
        for (int frame = 0; frame < kFrames && settled < kSettled; ++frame) {
            // Where the player acts he waits: a tap there would begin something else.
            if (settled == 0) lookForAWayOn(game, frame);
            game.frame();
            reached = reached || state().getState() == code;
            const bool acts =
                reached && !whereThePlayerActs().empty() && (state().getState() != code || !leftByTheScript(code));
            settled = acts ? settled + 1 : 0;
        }
        std::string on;
        for (int id = 0; id < MENU_COUNT; ++id)
            if (support::menus().isEnabled(id)) on += std::string(" ") + MenuMgr::screenName(id);
        ASSERT_EQ(settled, kSettled) << "the game stands in state " << int(state().getState()) << "; on:" << on;
        // The game's close ends the application: the next game is another start.
        if (whereThePlayerActs() == "the application closed") return;
        ASSERT_TRUE(toTheTitleByHand(game, hands))
            << "from " << whereThePlayerActs() << ", state " << int(state().getState());
        ASSERT_TRUE(newGame(game, hands)) << "state " << int(state().getState()) << ", " << whereThePlayerActs();
        game.runFrames(30);
        arrival = heldByTheGame();
    }
    RunningGame fresh;
    Hands hands(fresh);
    ASSERT_TRUE(fresh.toTitle());
    ASSERT_TRUE(newGame(fresh, hands));
    fresh.runFrames(30);
    EXPECT_EQ(arrival, heldByTheGame());
}

INSTANTIATE_TEST_SUITE_P(Requests, ARequestFrom,
                         ::testing::Combine(::testing::Values(From::Field, From::Battle), ::testing::ValuesIn([] {
                                                std::vector<int> codes;
                                                for (int code = GAME_LOGO; code <= GAME_CLOSE; ++code)
                                                    if (scriptMayAskFor(code)) codes.push_back(code);
                                                return codes;
                                            }())),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "State" +
                                    std::to_string(std::get<1>(info.param));
                         });

/// Taps, and lets the screen answer.
bool press(RunningGame& game, Hands& hands, int screen, const char* path) {
    if (!hands.tap(screen, path)) return false;
    game.runFrames(8);
    return true;
}

// Every way that stops all the sounds of a game left (the quit to the title, a load from the in-game menu, the
// start-up asked for) forgets the ambient loop it stopped: the level loaded next, the same one too, plays its own.
TEST(TheSoundsOfAGameLeft, StopAndTheNextLevelPlaysItsOwnAmbientLoopAgain) {
    enum class Way { QuitToTheTitle, LoadFromTheMenu };
    for (const Way way : {Way::QuitToTheTitle, Way::LoadFromTheMenu}) {
        SCOPED_TRACE(way == Way::QuitToTheTitle ? "the quit to the title" : "a load from the in-game menu");
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(intoLevel(game, hands, "plain1"));
        CTutorialManager::GetInstance()->SetAllDone();
        hands.settle();
        ASSERT_EQ(KiruSoundManager::instance()->GetCurrentAmbientName(), "Amb_Wind") << "the plain's own loop";
        ASSERT_TRUE(save::VQ_DoSave(1, nullptr));
        ASSERT_TRUE(press(game, hands, MENU_GET_ITEM, "btn_pause"));
        ASSERT_TRUE(game.stepUntil([] { return support::menus().isEnabled(MENU_IN_GAME_MENU); }, 60));
        game.runFrames(10);
        if (way == Way::QuitToTheTitle) {
            ASSERT_TRUE(press(game, hands, MENU_IN_GAME_MENU, "btn_quit"));
            ASSERT_TRUE(press(game, hands, MENU_GET_ITEM, "yesNo.btn_yes"));
            ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 600));
            game.runFrames(30);
            EXPECT_EQ(KiruSoundManager::instance()->GetCurrentAmbientName(), "") << "nothing plays over the title";
            ASSERT_TRUE(press(game, hands, MENU_MAIN_MENU, "btn_continue"));
        } else {
            ASSERT_TRUE(press(game, hands, MENU_IN_GAME_MENU, "btn_load"));
        }
        ASSERT_TRUE(press(game, hands, MENU_SAVE_LOAD, "btn_slot1"));
        ASSERT_TRUE(answerYes(game, hands));
        heard::MusicStarted started(heard::MusicStarted::kAmbient);
        ASSERT_TRUE(hands.enterLevel("plain1"));
        hands.settle();
        EXPECT_EQ(KiruSoundManager::instance()->GetCurrentAmbientName(), "Amb_Wind");
        const std::vector<std::string> lines = started.take();
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Amb_Wind") != lines.end())
            << "the plain's loop starts again on its arrival";
    }
}

}  // namespace
