#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Loading.h"
#include "game/quest/QuestSystem.h"
#include "kelvor/os/Randomizer.h"
#include "support/Monkey.h"
#include "support/RunningGame.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using support::Monkey;
using support::RunningGame;
using support::state;

constexpr std::uint32_t kPotion = 21001;

/// A number from the environment, for the long run by hand; `fallback` when it is not set.
long long setting(const char* name, long long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoll(value) : fallback;
}

bool toTitle(RunningGame& game) {
    if (!game.toTitle(3)) return false;
    game.frame();
    return true;
}

/// A level loaded from the title and entered by the loading screen's button, as the player goes on.
bool toField(RunningGame& game, const char* level) {
    if (!toTitle(game)) return false;
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    if (!game.stepUntil([] { return state().loading().step == 10; }, 200)) return false;
    for (int tries = 0; tries < 30 && game.state() != GAME_FIELD_SCENE; ++tries) {
        game.tapCharacter(MENU_LOADING, "btn_go");
        game.frame();
    }
    return game.state() == GAME_FIELD_SCENE && state().level().ready;
}

/// The plain's leader walked into one of its roaming monsters.
bool toBattle(RunningGame& game) {
    if (!toField(game, "plain1")) return false;
    for (const auto& character : state().characters()) {
        auto* npc = dynamic_cast<CCharNPC*>(character.get());
        if (npc && npc->m_kind == CCharNPC::WalksRoute) {
            state().getLeader()->SetPos(npc->GetPos());
            if (game.stepUntilState(GAME_BATTLE_LOADING, 30)) break;
            state().StartEncounter(*npc);
            break;
        }
    }
    return game.stepUntilState(GAME_BATTLE, 400);
}

/// The offered race, answered yes.
bool toRace(RunningGame& game) {
    if (!toField(game, "plain1")) return false;
    state().setUp().racePopupKind(2);
    GameState::PopupCallback(true);
    return game.stepUntilState(GAME_RACE, 200);
}

bool toState(RunningGame& game, StateCode wanted) {
    if (!toField(game, "city1")) return false;
    state().Set_Child_State(wanted);
    return game.stepUntilState(wanted, 5);
}

struct Place {
    const char* name;
    std::function<bool(RunningGame&)> reach;
    friend void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }
};

const Place kPlaces[] = {
    {"start-up", [](RunningGame&) { return true; }},
    {"splash", [](RunningGame& game) { return game.stepUntilState(GAME_SPLASH); }},
    {"title", toTitle},
    {"options", [](RunningGame& game) { return toTitle(game) && game.tapCharacter(MENU_MAIN_MENU, "btn_options"); }},
    {"loading",
     [](RunningGame& game) {
         if (!toTitle(game)) return false;
         state().setUp().levelName("cave1");
         state().Set_Child_State(GAME_LEVEL_LOADING);
         return game.stepUntilState(GAME_LEVEL_LOADING, 3);
     }},
    {"cut scene",
     [](RunningGame& game) {
         return toTitle(game) && game.tapCharacter(MENU_MAIN_MENU, "btn_new") &&
                game.stepUntilState(GAME_CINEMATIC, 600);
     }},
    {"field", [](RunningGame& game) { return toField(game, "city1"); }},
    {"cave", [](RunningGame& game) { return toField(game, "cave1"); }},
    {"in-game menu",
     [](RunningGame& game) {
         if (!toField(game, "city1")) return false;
         appKeyReleased(static_cast<int>(HostKey::Menu));
         game.frame();
         return true;
     }},
    {"battle", toBattle},
    {"race", toRace},
    {"game over", [](RunningGame& game) { return toState(game, GAME_OVER); }},
    {"ending", [](RunningGame& game) { return toState(game, GAME_ENDING); }},
};

/// Rounds of the monkey from one place, each from a game started afresh, until `frames` have been played. Every
/// frame must come back with a known state and no GL error.
void playFrom(const Place& place, long long frames, std::uint32_t seed) {
    constexpr int kRound = 1500;
    long long played = 0;
    for (std::uint32_t round = 0; played < frames; ++round) {
        RunningGame game;
        // A place that the game does not reach yet is reported as skipped, not passed; one that an earlier game of
        // this process reached and this one cannot is a game that the one before spoilt.
        if (!place.reach(game)) {
            if (round == 0)
                GTEST_SKIP() << place.name << " is not reached; the game stays in state " << int(game.state());
            FAIL() << place.name << " was reached in round 1 and is not in round " << round + 1
                   << "; the game stays in state " << int(game.state());
        }
        while (glGetError() != GL_NO_ERROR) {
        }
        Monkey monkey(game, seed + round);
        // A rule that breaks reports through the test: the place and the round's seed tell how to play it again.
        SCOPED_TRACE(std::string(place.name) + ", seed " + std::to_string(seed + round));
        const long long length = std::min<long long>(kRound, frames - played);
        while (static_cast<long long>(monkey.frames()) < length && !monkey.quit()) {
            const auto start = std::chrono::steady_clock::now();
            monkey.step();
            const auto took = std::chrono::steady_clock::now() - start;
            const auto where = [&] {
                return std::string(place.name) + ", seed " + std::to_string(seed + round) + ", frame " +
                       std::to_string(monkey.frames()) + "\n" + monkey.recent();
            };
            ASSERT_LT(took, std::chrono::seconds(30)) << "a frame that hardly returns: " << where();
            ASSERT_GE(game.state(), GAME_NO_REQUEST) << where();
            ASSERT_LE(game.state(), GAME_CLOSE) << where();
            ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << where();
        }
        played += std::max<long long>(static_cast<long long>(monkey.frames()), 1);
    }
}

// The race's tutorial, still running when its game ends, once held every screen of the next game of the process
// but its own: no loading screen could be left and no level entered.
TEST(GamesInOneProcess, ATutorialRunningWhenAGameEndsIsNotTheNextGames) {
    {
        RunningGame game;
        ASSERT_TRUE(toRace(game));
        ASSERT_TRUE(game.stepUntil([] { return CTutorialManager::GetInstance()->IsActive(); }, 300))
            << "the race offers its tutorial";
    }
    RunningGame next;
    EXPECT_FALSE(CTutorialManager::GetInstance()->IsActive());
    EXPECT_TRUE(toField(next, "city1"));
}

/// What a game shows of itself when it has come from the title into the town: the bag, the quests, the loading
/// screen's tip and the next draws of the process-wide generators.
struct FirstSteps {
    std::uint32_t gold = 0;
    std::uint32_t emptySlots = 0;
    std::size_t quests = 0;
    int tip = 0;
    long draw48 = 0;
    std::int32_t engineDraw = 0;
};

FirstSteps firstSteps(RunningGame& game) {
    FirstSteps seen;
    EXPECT_TRUE(toField(game, "city1"));
    const CInventory& bag = *CInventory::GetInstance();
    seen.gold = bag.GetGold();
    seen.emptySlots = bag.CountEmptySlots();
    const CQuestProc& quests = *CQuestProc::GetInstance();
    seen.quests = quests.currentQuests.size() + quests.doneQuests.size();
    const UI_Loading* loading = support::menus().getLoading();
    seen.tip = loading ? loading->tip() : -1;
    seen.draw48 = lrand48();
    seen.engineDraw = kelvor::os::Randomizer::rand();
    return seen;
}

// The library outlives its activity on a phone: a game made again in the process must start as the first one did.
TEST(GamesInOneProcess, TheNextGameFindsNothingOfTheLastOneAndDrawsAsTheFirstDid) {
    FirstSteps first;
    {
        RunningGame game;
        first = firstSteps(game);
        CInventory::GetInstance()->AddGold(500);
        CInventory::GetInstance()->AddItemID(kPotion, CInventory::AnySlot, 3);
        // The generators draw on in the town.
        game.runFrames(120);
    }
    RunningGame next;
    const FirstSteps again = firstSteps(next);
    EXPECT_EQ(again.gold, first.gold);
    EXPECT_EQ(again.emptySlots, first.emptySlots);
    EXPECT_EQ(again.quests, first.quests);
    EXPECT_EQ(again.tip, first.tip);
    EXPECT_EQ(again.draw48, first.draw48);
    EXPECT_EQ(again.engineDraw, first.engineDraw);
}

class MonkeyIn : public ::testing::TestWithParam<Place> {};

// A short run in every place for each build; SOLLERAND_MONKEY_FRAMES (frames in all, shared among the places) and
// SOLLERAND_MONKEY_SEED make the long run by hand.
TEST_P(MonkeyIn, EveryFrameReturnsWithAKnownStateAndNoGlError) {
    const long long frames = setting("SOLLERAND_MONKEY_FRAMES", 0);
    const long long each = frames > 0 ? frames / static_cast<long long>(std::size(kPlaces)) : 300;
    const auto seed = static_cast<std::uint32_t>(setting("SOLLERAND_MONKEY_SEED", 25));
    playFrom(GetParam(), each, seed);
}

INSTANTIATE_TEST_SUITE_P(Places, MonkeyIn, ::testing::ValuesIn(kPlaces), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

// Rounds that the long runs found breaking a rule, played again from their place with their seed (the place and the
// seed are the ones the failure names) for as long as they took.
struct FoundRound {
    const char* place;
    std::uint32_t seed;
    long long frames;
    const char* what;
};

constexpr FoundRound kFoundRounds[] = {
    // The title's screen, loaded behind the splash and not drawn, took a finger put down during the loading and
    // lifted where its Quit would stand: its question opened over the splash and stayed there into the title.
    {"start-up", 77, 40, "a touch on the title's screen before it is shown"},
    // Rounds in which the rules misread the game (the game was right), kept so that the rules go on reading it as it
    // is: a BACK given while the host was paused waited for the first frame after the resume and said yes to the
    // quit question there, after a touch elsewhere; a tap whose lift the host dropped while it restored the OpenGL
    // context; a finger lifted during a restore, still dragging the view for the game; and the game over's yes
    // pressed, then beaten by the lost lift and by the back key's no.
    {"field", 72, 80, "a key that waits through a pause and answers the quit question after a touch"},
    {"cut scene", 43, 280, "a tap on the loading screen's Continue whose lift was dropped in a restore"},
    {"in-game menu", 130, 110, "a finger lifted during a restore that still drags the view"},
    {"game over", 75, 260, "the game over's yes pressed, its lift dropped, and no said by the back key"},
    // A touch on the settings' panel, over the title's New Game, started a game with the settings open; BACK in the
    // opening's cut scene closed them back to the title's screen, drawn over the town from then on.
    {"options", 44, 1340, "a touch on the settings that reached the title under them"},
};

TEST(MonkeyFound, RoundsThatOnceBrokeARuleKeepThemAll) {
    for (const FoundRound& found : kFoundRounds) {
        const auto place = std::find_if(std::begin(kPlaces), std::end(kPlaces), [&](const Place& candidate) {
            return candidate.name == std::string(found.place);
        });
        ASSERT_NE(place, std::end(kPlaces)) << found.place;
        SCOPED_TRACE(found.what);
        playFrom(*place, found.frames, found.seed);
    }
}

}  // namespace
