#include "GamePlaces.h"
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Loading.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Vender.h"
#include "game/quest/QuestSystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/save/SaveGame.h"
#include "game/script/CScriptManager.h"
#include "kelvor/os/Randomizer.h"
#include "support/Hands.h"
#include "support/Monkey.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <GLES2/gl2.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace places;
using support::Monkey;

/// A number from the environment, for the long run by hand; `fallback` when it is not set.
long long setting(const char* name, long long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoll(value) : fallback;
}

struct Place {
    const char* name;
    std::function<bool(RunningGame&)> reach;
};

/// The in-game menu over the town, opened by MENU as a player opens it: pressed again while the field still refuses it
/// (as it does while the loading screen fades out).
bool toInGameMenu(RunningGame& game) {
    if (!toField(game, "city1")) return false;
    for (int tries = 0; tries < 20 && !support::menus().isEnabled(MENU_IN_GAME_MENU); ++tries) {
        game.menu();
        game.runFrames(5);
    }
    game.runFrames(MenuMgr::kCloseFrames);
    return support::menus().isEnabled(MENU_IN_GAME_MENU);
}

/// Whether the foes of the battle have lost half their hit points, or more, taken together.
bool foesHalfDown() {
    const CCharacterManager& fighters = *CCharacterManager::GetInstance();
    double hp = 0, most = 0;
    for (unsigned short foe = 0; foe < fighters.EnemyNum(); ++foe)
        if (const CCharacterLogic* logic = fighters.GetCharacterLogic(foe, TEAM_ENEMY)) {
            hp += std::max(logic->Info().m_Stat.hp, 0.0f);
            most += logic->Info().m_Stat.maxHP;
        }
    return most > 0 && 2 * hp <= most;
}

/// The places that the kept rounds below were found from, each reached by its own way; each is also a way in for the
/// places of the registries.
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
    {"in-game menu", toInGameMenu},
    // The in-game menu's load list over the town, with the town saved in a slot by the game's own save: the monkey
    // loads it, or not, and plays on in the loaded game.
    {"load",
     [](RunningGame& game) {
         if (!toInGameMenu(game) || !save::VQ_DoSave(1, nullptr)) return false;
         return game.tapCharacter(MENU_IN_GAME_MENU, "btn_load") &&
                game.stepUntil([] { return support::menus().isEnabled(MENU_SAVE_LOAD); }, 60);
     }},
    // The smith's shop over the town, opened by his talk as a player opens it.
    {"shop",
     [](RunningGame& game) {
         if (!toField(game, "city1")) return false;
         support::Hands hands(game);
         return hands.settle() && hands.use("smith", {170, 0, 0}, 2) &&
                hands.talkThrough([] { return support::menus().Get_Vender()->isShopOpen(); }, 300);
     }},
    {"battle", toBattle},
    // A battle with the plain's goblin fought to its win, the victory's page up.
    {"victory",
     [](RunningGame& game) {
         if (!toField(game, "plain1")) return false;
         CTutorialManager::GetInstance()->SetAllDone();
         support::Hands hands(game);
         return hands.walkIntoMonster("goblin_b") && game.stepUntilState(GAME_BATTLE, 300) &&
                hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; }) &&
                game.stepUntil([] { return support::menus().isEnabled(MENU_BATTLE_RESULT); }, 300);
     }},
    // The plain's goblin walked into and attacked at every chance, the tutorials read, until it has lost half its hit
    // points: the fight nearer its end, where the place's battle (two foes a new party loses to) outlasts a round.
    {"fight half won",
     [](RunningGame& game) {
         if (!toField(game, "plain1")) return false;
         support::Hands hands(game);
         return hands.walkIntoMonster("goblin_b") && game.stepUntilState(GAME_BATTLE, 300) &&
                hands.attackUntil(foesHalfDown);
     }},
    {"race", toRace},
    {"game over", [](RunningGame& game) { return toState(game, GAME_OVER); }},
    {"ending", [](RunningGame& game) { return toState(game, GAME_ENDING); }},
};

/// Places as rounds kept below first reached them: the in-game menu's was the town with MENU pressed on its first
/// frame, which the field refused, so that those rounds began in the field.
const Place kFormerPlaces[] = {
    {"in-game menu",
     [](RunningGame& game) {
         if (!toField(game, "city1")) return false;
         appKeyReleased(static_cast<int>(HostKey::Menu));
         game.frame();
         return true;
     }},
};

/// A place as the game's registries list it: each of the game's states, each screen of the menus' table, each level
/// of the sample. A new state, screen or level is a new place; one that no way in reaches fails.
struct RegisteredPlace {
    std::string name;
    /// Whether the game stands there now; it may be asked before the game's first frame.
    std::function<bool()> holds;
    /// For a state's place, its state; GAME_NO_REQUEST for the others.
    StateCode state = GAME_NO_REQUEST;
    friend void PrintTo(const RegisteredPlace& place, std::ostream* out) { *out << place.name; }
};

/// The screens that the game never opens, with why; every other screen of the menus' table is a place.
struct NeverOpened {
    int screen;
    const char* why;
};
constexpr NeverOpened kNeverOpened[] = {
    {MENU_CHAR_TAB, "the party's small cards: no way of the game switches them on"},
};

MenuMgr* runningMenus() {
    return Application::running() ? Application::running()->getMenuMgr() : nullptr;
}

/// A screen stands where the player sees it: one that may cover what lies under it while it covers, another while
/// it is switched on.
bool screenShown(int id) {
    const MenuMgr* screens = runningMenus();
    if (!screens) return false;
    return MenuMgr::mayCover(id) ? screens->covers(id) : screens->isEnabled(id) && screens->getScreen(id);
}

/// The sample's levels, by the names that the game loads them by, in the order of their names.
std::vector<std::string> sampleLevels() {
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator(RunningGame::sampleSources() / "levels"))
        if (entry.path().extension() == ".level") levels.push_back(entry.path().stem().string());
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::vector<RegisteredPlace> registeredPlaces() {
    std::vector<RegisteredPlace> places;
    for (int code = GAME_LOGO; isStateCode(code); ++code) {
        // A state that the game refuses to enter ("none", which nothing could lead out of) has no way there.
        if (!scriptMayAskFor(code)) continue;
        const auto wanted = static_cast<StateCode>(code);
        places.push_back({std::string("state ") + support::stateName(wanted),
                          [wanted] { return GameFlow::running() && GameFlow::running()->getState() == wanted; },
                          wanted});
    }
    for (int id = 0; id < MENU_COUNT; ++id) {
        if (std::any_of(std::begin(kNeverOpened), std::end(kNeverOpened),
                        [&](const NeverOpened& never) { return never.screen == id; }))
            continue;
        places.push_back({std::string("screen ") + MenuMgr::screenName(id), [id] { return screenShown(id); }});
    }
    for (const std::string& level : sampleLevels()) {
        places.push_back({"level " + level, [level] {
                              const GameFlow* game = GameFlow::running();
                              return game && game->getState() == GAME_FIELD_SCENE && game->level().ready &&
                                     game->level().name == level;
                          }});
    }
    return places;
}

/// Makes a game afresh and brings it to a place; null when the place is not reached.
using Start = std::function<std::unique_ptr<RunningGame>()>;

/// What a round does when the game quits at once: the places of the kept rounds play the next round from their place,
/// as they did when those rounds were found; a place of the registries has nothing more to play.
enum class OnQuit { NextRound, PlaceDone };

/// Rounds of the monkey from one place, each from a game started afresh, until `frames` have been played. Every
/// frame must come back with a known state and no GL error.
void playRounds(const std::string& name, const Start& start, long long frames, std::uint32_t seed, Monkey::Kind kind,
                OnQuit onQuit, long long roundLength = 0) {
    // A round is 1,500 frames unless the long run asks for longer ones (SOLLERAND_MONKEY_ROUND): hands that attack
    // whenever the hero is free come from a new game to the victory's page only at its frame 1,927.
    static const long long kRound = std::max<long long>(1, setting("SOLLERAND_MONKEY_ROUND", 1500));
    long long played = 0;
    std::set<int> screens;
    std::set<std::string> buttons;
    static const std::vector<RegisteredPlace> registered = registeredPlaces();
    // For each place of the registries that a round came to after its start, the frames at which the rounds did.
    std::map<std::string, std::vector<long long>> reached;
    int rounds = 0;
    for (std::uint32_t round = 0; played < frames; ++round) {
        const std::unique_ptr<RunningGame> made = start();
        if (!made) {
            // A place of the kept rounds that the game does not reach yet is reported as skipped, not passed; one
            // that an earlier game of this process reached and this one cannot is a game that the one before spoilt.
            if (round == 0 && onQuit == OnQuit::NextRound) GTEST_SKIP() << name << " is not reached";
            FAIL() << name << " is not reached in round " << round + 1;
        }
        RunningGame& game = *made;
        while (glGetError() != GL_NO_ERROR) {
        }
        Monkey monkey(game, seed + round, kind);
        // The places that the round comes to after its start, each at the first frame at which it held.
        std::map<std::string, long long> came;
        const auto comeTo = [&] {
            for (const RegisteredPlace& other : registered)
                if (!came.count(other.name) && other.holds())
                    came[other.name] = static_cast<long long>(monkey.frames());
        };
        comeTo();
        for (auto& [other, frame] : came) frame = -1;
        // A rule that breaks reports through the test: the place and the round's seed tell how to play it again.
        SCOPED_TRACE(name + ", seed " + std::to_string(seed + round));
        const long long length = std::min<long long>(roundLength > 0 ? roundLength : kRound, frames - played);
        std::size_t told = game.rules().breaks().size();
        while (static_cast<long long>(monkey.frames()) < length && !monkey.quit()) {
            const auto began = std::chrono::steady_clock::now();
            monkey.step();
            const auto took = std::chrono::steady_clock::now() - began;
            comeTo();
            const auto where = [&] {
                return name + ", seed " + std::to_string(seed + round) + ", frame " + std::to_string(monkey.frames()) +
                       "\n" + monkey.recent();
            };
            // A rule that broke is read from the acts that led to it.
            if (game.rules().breaks().size() > told) {
                told = game.rules().breaks().size();
                std::cout << "the monkey's last acts before the break, in " << where() << std::endl;
                // With SOLLERAND_PICTURES set, the frame as the player saw it.
                keepPicture(
                    "monkey-" + name + "-" + std::to_string(seed + round) + "-" + std::to_string(monkey.frames()),
                    game.picture());
            }
            ASSERT_LT(took, std::chrono::seconds(30)) << "a frame that hardly returns: " << where();
            ASSERT_GE(game.state(), GAME_NO_REQUEST) << where();
            ASSERT_LE(game.state(), GAME_CLOSE) << where();
            ASSERT_EQ(glGetError(), GLenum{GL_NO_ERROR}) << where();
        }
        // Each round for the long run's account: its place, its seed and its frames.
        std::cout << "the monkey's round from " << name << ", seed " << seed + round << ": " << monkey.frames()
                  << " frames" << (monkey.quit() ? ", to the game's quit" : "") << std::endl;
        // A place where the game is over before the monkey's first act (the game's close) has nothing to play.
        const bool quitAtOnce = onQuit == OnQuit::PlaceDone && monkey.quit() && monkey.frames() <= 1;
        played += quitAtOnce ? length : std::max<long long>(static_cast<long long>(monkey.frames()), 1);
        for (const auto& [other, frame] : came)
            if (frame >= 0) reached[other].push_back(frame);
        ++rounds;
        screens.insert(monkey.screensSeen().begin(), monkey.screensSeen().end());
        buttons.insert(monkey.buttonsAimedAt().begin(), monkey.buttonsAimedAt().end());
    }
    // What it reached, for the long run's account: the screens of the menus' rows that were on, and those never.
    std::string on, never;
    for (int id = 0; id < MENU_COUNT; ++id) (screens.count(id) ? on : never) += " " + std::to_string(id);
    std::cout << "the monkey from " << name << ", " << played << " frames: screens on" << on << "; never" << never
              << "; " << buttons.size() << " buttons aimed at" << std::endl;
    // Where its rounds went, for the account of how soon the monkey comes to each place: in how many of its rounds,
    // and the middle of the frames at which they came.
    std::string went;
    for (auto& [other, at] : reached) {
        std::sort(at.begin(), at.end());
        went += "; " + other + " " + std::to_string(at.size()) + "/" + std::to_string(rounds) + " at " +
                std::to_string(at[at.size() / 2]);
    }
    std::cout << "the monkey from " << name << " came to" << (went.empty() ? " nothing else" : went.substr(1))
              << std::endl;
}

/// Rounds from one of the places of the kept rounds, reached by its own way.
void playFrom(const Place& place, long long frames, std::uint32_t seed, Monkey::Kind kind = Monkey::Kind::Aiming) {
    const Start start = [&]() -> std::unique_ptr<RunningGame> {
        auto game = std::make_unique<RunningGame>();
        if (!place.reach(*game)) return nullptr;
        return game;
    };
    playRounds(place.name, start, frames, seed, kind, OnQuit::NextRound);
}

/// A way into places, played as a player plays it (or, for the last ways, as a script asks) from a game started
/// afresh; `target` is the place looked for. False where it stopped short.
struct Way {
    const char* name;
    std::function<bool(RunningGame&, const RegisteredPlace& target)> take;
    /// Whether it leads elsewhere for each place looked for: what it shows on the way to one is no moment of another.
    bool byTarget = false;
};

/// Each button that a screen draws, in the order drawn, but those named.
std::vector<std::string> buttonsOf(int screen, std::initializer_list<const char*> but) {
    std::vector<std::string> paths;
    for (const support::ShownElement& shown : support::shownElements({screen})) {
        if (!shown.button) continue;
        if (std::none_of(but.begin(), but.end(), [&](const char* path) { return shown.path == path; }))
            paths.push_back(shown.path);
    }
    return paths;
}

/// Plays the script's words in the running game, as the story's scripts ask.
bool askAsAScript(const std::string& words) {
    return CScriptManager::GetInstance()->CallString(words.c_str(), "monkey", true);
}

/// Into the next level by a script's jump, and in by the loading screen's button.
bool jumpTo(RunningGame& game, const std::string& level) {
    askAsAScript("VQ.SetNextMap('" + level + "', '') VQ.JumpNextMap()");
    if (!game.stepUntil([] { return state().getState() == GAME_LEVEL_LOADING && state().loading().step == 10; }, 600))
        return false;
    for (int tries = 0; tries < 30 && game.state() != GAME_FIELD_SCENE; ++tries) {
        game.tapCharacter(MENU_LOADING, "btn_go");
        game.frame();
    }
    return game.stepUntil([&] { return state().level().ready && state().level().name == level; }, 60);
}

/// The victory's place of the kept rounds: a battle fought to its win.
const Place& victoryPlace() {
    return *std::find_if(std::begin(kPlaces), std::end(kPlaces),
                         [](const Place& place) { return place.name == std::string("victory"); });
}

/// Whether a place of the kept rounds is reached by a state that it asks for, where a player comes by the game's
/// own way: the title's New Game loads a level, a battle lost ends in the game over, and the story's last step, home
/// with the cave's keeper beaten, plays the ending. The states that only a script enters are `kByAScriptAlone`.
bool byAPlayersWay(const Place& place) {
    return place.name == std::string("loading") || place.name == std::string("game over") ||
           place.name == std::string("ending");
}

/// Whether a place of the kept rounds takes a battle fought by hands: a way in that long comes later, or not at all.
bool takesAFight(const Place& place) {
    return &place == &victoryPlace() || place.name == std::string("fight half won");
}

/// A battle begun or beginning, fought as a careful player fights it to the victory's page, its notices read and the
/// page left by Done; false where it is lost.
bool wonAndLeft(RunningGame& game, support::Hands& hands) {
    if (!game.stepUntilState(GAME_BATTLE, 600) || !hands.fightUntil([] {
            return state().getState() == GAME_OVER || state().battle()->GetGameState() == GS_RESULT;
        }))
        return false;
    if (state().getState() == GAME_OVER || state().battle()->GetBattleResult() != 0) return false;
    game.runFrames(30);
    // A skill learnt with a level is told over the result, each in its notice.
    while (hands.tap(MENU_GET_ITEM, "single.btn_ok", 30)) {
    }
    return hands.tap(MENU_BATTLE_RESULT, "done", 300) && hands.settle();
}

/// Walks to a point of the level, winning the battles of the monsters that meet the party on the way.
bool walkFighting(RunningGame& game, support::Hands& hands, const kelvor::core::vector3df& point) {
    constexpr int kMeetingsAtMost = 3;
    for (int meeting = 0; meeting <= kMeetingsAtMost; ++meeting) {
        if (hands.walkTo(point, 80)) return true;
        if (game.state() != GAME_BATTLE_LOADING && game.state() != GAME_BATTLE) return false;
        if (!wonAndLeft(game, hands)) return false;
    }
    return false;
}

/// The story played by touches to its last step: a new game, the elder's errand, the plain crossed into the cave,
/// its gate opened and its keeper beaten, and the airship home, where the ending plays.
bool playTheStory(RunningGame& game) {
    support::Hands hands(game);
    if (!hands.startNewGame().empty() || !hands.pressHand(2) || !hands.settle()) return false;
    if (!hands.walkTo({2000, 0, 0}, 80) || !hands.walkInto("to_plain1") || !hands.enterLevel("plain1") ||
        !hands.settle())
        return false;
    if (!walkFighting(game, hands, {0, 5000, 0}) || !hands.walkInto("to_cave1") || !hands.enterLevel("cave1"))
        return false;
    // The road's pay on the arrival, and the hall's skeletons, who come for the party once its notice is read.
    if (!hands.talkThrough(support::Hands::noticeShown) || !hands.tap(MENU_GET_ITEM, "info.btn_ok") ||
        !wonAndLeft(game, hands))
        return false;
    if (!hands.use("gate_switch", {-170, 0, 0}, 1) || !hands.settle() || !hands.walkTo({0, 1300, 0}, 80) ||
        !hands.walkTo({0, 4000, 0}, 80))
        return false;
    if (!hands.use("cave_boss", {0, -200, 0}, 2) ||
        !hands.talkThrough([] { return state().getState() == GAME_BATTLE; }) || !wonAndLeft(game, hands))
        return false;
    if (!hands.tap(MENU_GET_ITEM, "btn_pause") || !hands.tap(MENU_IN_GAME_MENU, "btn_map") ||
        !hands.tap(MENU_MINI_MAP, "btn_world") || !hands.tap(MENU_WORLD_MAP, "place0") ||
        !hands.tap(MENU_GET_ITEM, "yesNo.btn_yes") || !hands.enterLevel("city1"))
        return false;
    return hands.talkThrough([] { return state().getState() == GAME_ENDING; }, 3000);
}

/// The last way in: the state looked for, asked for from the town as a script asks for it.
constexpr const char* kByAScript = "the state, asked for by a script";

/// The states that nothing but a script's request enters, with why: every other state is reached by a way that a
/// player takes, and a place of one that only the script's request reached is a way of the game lost.
struct ByAScriptAlone {
    StateCode state;
    const char* why;
};
constexpr ByAScriptAlone kByAScriptAlone[] = {
    {GAME_MQP, "the title's button for more games opens the host's page; no script of the story asks for the state"},
    {GAME_CLOSE, "the title's Quit asks the host to exit at once; no script of the story asks for the close"},
};

/// The ways in, the quick ones first: a place is reached by the first that leads there.
const std::vector<Way>& waysIn() {
    static const std::vector<Way> ways = [] {
        std::vector<Way> made;
        // The ending, where the story leads: looked for only there, so that its length costs no other place.
        made.push_back({"the story played to its end",
                        [](RunningGame& game, const RegisteredPlace& target) {
                            return target.state == GAME_ENDING && playTheStory(game);
                        },
                        true});
        // The title's buttons, each left by BACK, and then its Quit said yes to.
        made.push_back({"the title's buttons", [](RunningGame& game, const RegisteredPlace&) {
                            if (!toTitle(game)) return false;
                            for (const std::string& button : buttonsOf(MENU_MAIN_MENU, {"btn_new", "btn_quit"})) {
                                game.tapCharacter(MENU_MAIN_MENU, button.c_str());
                                game.runFrames(40);
                                game.back();
                                game.runFrames(20);
                            }
                            return game.tapCharacter(MENU_MAIN_MENU, "btn_quit") &&
                                   game.stepUntil(support::Hands::questionShown, 60) &&
                                   game.tapCharacter(MENU_GET_ITEM, "yesNo.btn_yes") &&
                                   game.stepUntilState(GAME_CLOSE, 60);
                        }});
        // The places of the kept rounds, each by its own way; the victory, which takes a whole battle, comes later.
        // A level's loading and the game over are reached as a player reaches them, by the ways below: the places
        // of the kept rounds ask for them as a script asks for a state.
        for (const Place& place : kPlaces)
            if (!takesAFight(place) && !byAPlayersWay(place))
                made.push_back(
                    {place.name, [&place](RunningGame& game, const RegisteredPlace&) { return place.reach(game); }});
        // A battle lost, as a player loses one: the plain's brigand walked into and fought with an attack at every
        // chance, until the game over asks whether to go on.
        made.push_back({"a battle lost to the plain's brigand", [](RunningGame& game, const RegisteredPlace&) {
                            support::Hands hands(game);
                            return toField(game, "plain1") && hands.walkIntoMonster("brigand") &&
                                   game.stepUntilState(GAME_BATTLE, 300) &&
                                   hands.attackUntil([] { return state().getState() == GAME_OVER; });
                        }});
        // A new game's opening, its cut scene paged through to the town.
        made.push_back({"a new game's opening", [](RunningGame& game, const RegisteredPlace&) {
                            return support::Hands(game).startNewGame().empty();
                        }});
        // Every button of the in-game menu, each left by BACK; the map's world map on the way.
        made.push_back({"the in-game menu's pages", [](RunningGame& game, const RegisteredPlace&) {
                            if (!toInGameMenu(game)) return false;
                            for (const std::string& button : buttonsOf(MENU_IN_GAME_MENU, {"btn_quit", "btn_back"})) {
                                game.tapCharacter(MENU_IN_GAME_MENU, button.c_str());
                                game.runFrames(40);
                                if (screenShown(MENU_MINI_MAP)) {
                                    game.tapCharacter(MENU_MINI_MAP, "btn_world");
                                    game.runFrames(40);
                                }
                                for (int backs = 0; backs < 4 && !support::menus().covers(MENU_IN_GAME_MENU); ++backs) {
                                    game.back();
                                    game.runFrames(MenuMgr::kCloseFrames + 10);
                                }
                            }
                            return true;
                        }});
        // The developer's hidden taps in the field: six in the top left corner open the level select, and the
        // order of the four areas shows the debug overlay.
        made.push_back(
            {"the developer's hidden taps", [](RunningGame& game, const RegisteredPlace&) {
                 if (!toField(game, "city1")) return false;
                 for (int tap = 0; tap < 6; ++tap) game.tap(20, 20);
                 game.runFrames(40);
                 game.back();
                 game.runFrames(40);
                 const int areas[][2] = {{400, 430}, {50, 430}, {400, 50}, {400, 50}, {750, 430}, {750, 430}};
                 for (const auto& [x, y] : areas) game.tap(x, y);
                 game.runFrames(40);
                 return true;
             }});
        // The chapter's page, as the story shows it between chapters.
        made.push_back({"the chapter's page, shown by a script", [](RunningGame& game, const RegisteredPlace&) {
                            return toField(game, "city1") && askAsAScript("VQ.ShowChapterMove(2)") &&
                                   (game.runFrames(120), true);
                        }});
        // Every level of the sample in turn, each after the one before by a script's jump.
        made.push_back({"every level in turn", [](RunningGame& game, const RegisteredPlace&) {
                            const std::vector<std::string> levels = sampleLevels();
                            if (levels.empty() || !toField(game, levels.front().c_str())) return false;
                            for (std::size_t next = 1; next < levels.size(); ++next)
                                if (!jumpTo(game, levels[next])) return false;
                            return true;
                        }});
        // A battle won and its victory's page left, and a race ridden to its end and left: the long ways.
        made.push_back({"a battle won and left", [](RunningGame& game, const RegisteredPlace&) {
                            return victoryPlace().reach(game) && game.tapCharacter(MENU_BATTLE_RESULT, "done") &&
                                   game.stepUntilState(GAME_FIELD_SCENE, 600);
                        }});
        made.push_back({"a race ridden to its end and left", [](RunningGame& game, const RegisteredPlace&) {
                            support::Hands hands(game);
                            CTutorialManager::GetInstance()->SetAllDone();
                            return toRace(game) &&
                                   game.stepUntil(
                                       [] { return CZedireRaceManager::GetInstance()->race.curState == RACE_RACING; },
                                       900) &&
                                   hands.rideToTheGoal() && hands.leaveTheRace();
                        }});
        // Last, the state looked for, asked for from the town as a script asks for a state by its number.
        made.push_back({kByAScript,
                        [](RunningGame& game, const RegisteredPlace& target) {
                            if (target.state == GAME_NO_REQUEST || !toField(game, "city1")) return false;
                            askAsAScript("VQ.SetGameState(" + std::to_string(int(target.state)) + ")");
                            return game.stepUntilState(target.state, 300);
                        },
                        true});
        return made;
    }();
    return ways;
}

/// Thrown out of a frame of a way in, once the place looked for holds: the way stops there.
struct Arrived {};

/// Sees the game as a way in leads it on: before its first frame and after each, given the frames drawn.
using Watch = std::function<void(long long frame)>;

/// Takes a way in a game started afresh and stops it at the first frame at which the place holds; null where it
/// never held.
std::unique_ptr<RunningGame> byWay(const Way& way, const RegisteredPlace& place, const Watch& watch = nullptr) {
    auto game = std::make_unique<RunningGame>();
    if (watch) watch(0);
    bool there = place.holds();
    if (!there) {
        game->afterFrame = [&place, &watch, &game = *game] {
            if (watch) watch(game.frames());
            if (place.holds()) throw Arrived{};
        };
        try {
            way.take(*game, place);
            there = place.holds();
        } catch (const Arrived&) {
            there = true;
        }
        game->afterFrame = nullptr;
    }
    return there ? std::move(game) : nullptr;
}

/// Places of the registries that stand at the very moment of a place listed before them: the first way in that
/// leads to either reaches both at one frame of one way, so that the game is the same game there and the monkey's
/// rounds from the two, seed for seed, are the same rounds, frame for frame. Each is still a place, which must be
/// reached, but it plays no rounds of its own: the place that it copies finds it at its moment as it looks for its
/// own, and fails where the copy stands elsewhere, as it fails for a place not listed here that stands there.
struct Copy {
    const char* place;
    const char* of;
};
constexpr Copy kCopies[] = {
    // The loading screen covers from the first frame of a level's loading.
    {"screen loading", "state level-loading"},
    // The battle's tutorial covers from the battle's first frame.
    {"screen tutorial", "state battle"},
    // The race's screen is on from the first frame of its loading.
    {"screen race", "state race-loading"},
    // The field's first frame stands in the town, its stick drawn.
    {"screen joystick", "state field"},
    {"level city1", "state field"},
    // A new game's opening talk begins in the frame in which the town's banner comes up.
    {"screen dialog", "screen mapTitle"},
};

bool isCopy(const std::string& name) {
    return std::any_of(std::begin(kCopies), std::end(kCopies), [&](const Copy& copy) { return name == copy.place; });
}

/// Rounds from a place of the registries, each reached by the first way in that leads there; a place played again
/// in the same process (the kept rounds of one place) takes the way found before at once. As the way is looked for,
/// the places listed after it are watched: one that first stands at the frame and way at which this one is reached
/// is its copy.
void playFromRegistered(const RegisteredPlace& place, long long frames, std::uint32_t seed, Monkey::Kind kind,
                        long long roundLength = 0) {
    const std::vector<Way>& ways = waysIn();
    static const std::vector<RegisteredPlace> registered = registeredPlaces();
    static std::map<std::string, std::size_t> foundBefore;
    std::size_t found = foundBefore.count(place.name) ? foundBefore[place.name] : ways.size();
    const Start start = [&]() -> std::unique_ptr<RunningGame> {
        if (found < ways.size()) return byWay(ways[found], place);
        const auto began = std::chrono::steady_clock::now();
        // Where each place listed after this one first stood, as the way's number and its frame.
        const auto self = std::find_if(registered.begin(), registered.end(),
                                       [&](const RegisteredPlace& other) { return other.name == place.name; });
        std::map<std::string, std::pair<std::size_t, long long>> firstStood;
        for (std::size_t way = 0; way < ways.size(); ++way) {
            const Watch watch = [&](long long frame) {
                if (ways[way].byTarget) return;
                for (auto later = self == registered.end() ? self : self + 1; later != registered.end(); ++later)
                    if (!firstStood.count(later->name) && later->holds()) firstStood[later->name] = {way, frame};
            };
            if (std::unique_ptr<RunningGame> game = byWay(ways[way], place, watch)) {
                found = foundBefore[place.name] = way;
                EXPECT_TRUE(ways[way].name != std::string(kByAScript) ||
                            std::any_of(std::begin(kByAScriptAlone), std::end(kByAScriptAlone),
                                        [&](const ByAScriptAlone& alone) { return alone.state == place.state; }))
                    << place.name << " is reached only by a script's request, where a player has a way there";
                const auto took =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
                std::string copies;
                for (auto later = self == registered.end() ? self : self + 1; later != registered.end(); ++later) {
                    const auto stood = firstStood.find(later->name);
                    const bool copy = stood != firstStood.end() && stood->second == std::pair{way, game->frames()};
                    const bool listed = std::any_of(std::begin(kCopies), std::end(kCopies), [&](const Copy& known) {
                        return later->name == known.place && place.name == known.of;
                    });
                    if (copy) copies += " " + later->name;
                    EXPECT_EQ(copy, listed) << later->name << (copy ? " stands at the moment of " : " is no copy of ")
                                            << place.name << " (kCopies)";
                }
                std::cout << place.name << " is reached by " << ways[way].name << ", the way in " << way + 1 << " of "
                          << ways.size() << ", at its frame " << game->frames() << ", in " << took.count() << " ms"
                          << (copies.empty() ? "" : "; its moment is also that of" + copies) << std::endl;
                return game;
            }
        }
        return nullptr;
    };
    playRounds(place.name, start, frames, seed, kind, OnQuit::PlaceDone, roundLength);
}

class MonkeyIn : public ::testing::TestWithParam<RegisteredPlace> {};

// A short run in every place for each build; SOLLERAND_MONKEY_FRAMES (frames in all, shared among the places),
// SOLLERAND_MONKEY_SEED and SOLLERAND_MONKEY_BLIND (the monkey that taps nothing on purpose) make the long run by hand.
TEST_P(MonkeyIn, EveryFrameReturnsWithAKnownStateAndNoGlError) {
    static const std::vector<RegisteredPlace> registered = registeredPlaces();
    static const auto places = std::count_if(registered.begin(), registered.end(),
                                             [](const RegisteredPlace& place) { return !isCopy(place.name); });
    const long long frames = setting("SOLLERAND_MONKEY_FRAMES", 0);
    const long long each = frames > 0 ? frames / static_cast<long long>(places) : 300;
    const auto seed = static_cast<std::uint32_t>(setting("SOLLERAND_MONKEY_SEED", 25));
    const auto kind = setting("SOLLERAND_MONKEY_BLIND", 0)    ? Monkey::Kind::Blind
                      : setting("SOLLERAND_MONKEY_AIMING", 0) ? Monkey::Kind::Aiming
                                                              : Monkey::Kind::Playing;
    playFromRegistered(GetParam(), each, seed, kind);
}

// Each copy names two places of the registries, and the place it copies plays: a copy of a place that is no longer
// one, or of a copy, would be played by nobody.
TEST(MonkeyCopies, EachCopiesAPlaceThatPlays) {
    const std::vector<RegisteredPlace> registered = registeredPlaces();
    const auto listed = [&](const char* name) {
        return std::any_of(registered.begin(), registered.end(),
                           [&](const RegisteredPlace& place) { return place.name == name; });
    };
    for (const Copy& copy : kCopies) {
        EXPECT_TRUE(listed(copy.place)) << copy.place;
        EXPECT_TRUE(listed(copy.of)) << copy.of;
        EXPECT_FALSE(isCopy(copy.of)) << copy.place << " copies " << copy.of << ", itself a copy";
        const auto self = [&](const char* name) {
            return std::find_if(registered.begin(), registered.end(),
                                [&](const RegisteredPlace& place) { return place.name == name; });
        };
        EXPECT_LT(self(copy.of), self(copy.place)) << copy.place << " copies a place listed after it";
    }
}

// Every state of the game's machine is a place that plays rounds of its own: not left out, and no copy of another
// place, which would play none. A state the game refuses to enter is the one exception, and a script's request for
// it, from the town, leaves the game where it was.
TEST(MonkeyStates, EveryStateOfTheGameHasRoundsOfItsOwn) {
    const std::vector<RegisteredPlace> registered = registeredPlaces();
    for (int code = GAME_LOGO; isStateCode(code); ++code) {
        const auto place = std::find_if(registered.begin(), registered.end(),
                                        [&](const RegisteredPlace& candidate) { return candidate.state == code; });
        if (place != registered.end()) {
            EXPECT_FALSE(isCopy(place->name)) << place->name << " plays no rounds of its own (kCopies)";
            continue;
        }
        SCOPED_TRACE("state " + std::to_string(code) + ", which is no place");
        RunningGame game;
        ASSERT_TRUE(toField(game, "city1"));
        askAsAScript("VQ.SetGameState(" + std::to_string(code) + ")");
        game.runFrames(30);
        EXPECT_EQ(game.state(), GAME_FIELD_SCENE) << "the game entered a state that the monkey never plays";
    }
}

// The careless player walks: his thumb on the stick where its screen draws it, pushed one way for a while and
// turned away once the leader stands against something, so that he gets about the town as a player does, where the
// monkey that only taps and drags keeps him near where he began.
TEST(MonkeyPlays, WalksTheLeaderAboutTheTown) {
    const auto farthest = [](Monkey::Kind kind, std::uint32_t seed) {
        RunningGame game;
        EXPECT_TRUE(toField(game, "city1"));
        const kelvor::core::vector3df start = state().getLeader()->CMovement::GetPos();
        Monkey monkey(game, seed, kind);
        float farthest = 0;
        int walked = 0;
        while (monkey.frames() < 1200 && !monkey.quit()) {
            const kelvor::core::vector3df before = state().getLeader()->CMovement::GetPos();
            monkey.step();
            if (game.state() != GAME_FIELD_SCENE || !state().getLeader()) break;
            const kelvor::core::vector3df at = state().getLeader()->CMovement::GetPos();
            if ((at - before).getLength() > 0.5f) ++walked;
            farthest = std::max(farthest, (at - start).getLength());
        }
        std::cout << "seed " << seed << ", frames " << monkey.frames() << ", walked in " << walked << ", farthest "
                  << farthest << std::endl;
        return farthest;
    };
    // A round may spend its frames in the menus instead: most rounds, not every one, get about.
    constexpr float kAbout = 1000;
    int aimingAbout = 0, playingAbout = 0;
    for (const std::uint32_t seed : {7u, 8u, 9u}) {
        aimingAbout += farthest(Monkey::Kind::Aiming, seed) > kAbout;
        playingAbout += farthest(Monkey::Kind::Playing, seed) > kAbout;
    }
    EXPECT_GE(playingAbout, 2);
    EXPECT_LT(aimingAbout, playingAbout);
}

// The careless player fights a battle to its end: from the plain's goblin half beaten by attacks, his taps on the
// commands, lists and targets that the battle draws bring rounds to the victory's page within a round of the long
// run's length, where the place's own battle outlasts one. Each round is told with how it ended and at which frame,
// for the long run's figures: SOLLERAND_MONKEY_FIGHTS rounds (three unless set) from SOLLERAND_MONKEY_SEED on.
TEST(MonkeyPlays, FightsABattleHalfWonToItsEnd) {
    const Place& place = *std::find_if(std::begin(kPlaces), std::end(kPlaces), [](const Place& candidate) {
        return candidate.name == std::string("fight half won");
    });
    const long long rounds = std::max<long long>(1, setting("SOLLERAND_MONKEY_FIGHTS", 3));
    const auto first = static_cast<std::uint32_t>(setting("SOLLERAND_MONKEY_SEED", 11));
    const long long length = std::max<long long>(1, setting("SOLLERAND_MONKEY_ROUND", 1500));
    std::map<std::string, std::vector<std::uint64_t>> ends;
    for (long long round = 0; round < rounds; ++round) {
        const std::uint32_t seed = first + static_cast<std::uint32_t>(round);
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunningGame game;
        ASSERT_TRUE(place.reach(game));
        Monkey monkey(game, seed, Monkey::Kind::Playing);
        std::string end = "still fighting";
        // What the battle has said of its end so far: a Run sets its result while the heroes still flee.
        int result = -1;
        while (monkey.frames() < static_cast<std::uint64_t>(length) && !monkey.quit()) {
            monkey.step();
            const CBattleManager* battle = game.state() == GAME_BATTLE ? state().battle() : nullptr;
            if (battle && battle->GetGameState() >= GS_CEREMONY) result = battle->GetBattleResult();
            if (battle && battle->GetBattleResult() == static_cast<int>(BattleResult::RanAway))
                result = battle->GetBattleResult();
            if (game.state() == GAME_OVER || result == static_cast<int>(BattleResult::Lost)) {
                end = "lost";
            } else if (result == static_cast<int>(BattleResult::Won)) {
                end = "won";
            } else if (!battle) {
                // Out of the battle by Run, or for the title by its pause's Quit.
                end = result == static_cast<int>(BattleResult::RanAway)
                          ? "fled"
                          : std::string("left for ") + support::stateName(game.state());
            } else {
                continue;
            }
            break;
        }
        ends[end].push_back(monkey.frames());
        std::cout << "the fight half won, seed " << seed << ": " << end << " at frame " << monkey.frames() << std::endl;
    }
    std::string told;
    for (auto& [end, frames] : ends) {
        std::sort(frames.begin(), frames.end());
        told += "; " + end + " " + std::to_string(frames.size()) + " at " + std::to_string(frames[frames.size() / 2]);
    }
    std::cout << "the fight half won, " << rounds << " rounds from seed " << first << told << std::endl;
    EXPECT_FALSE(ends["won"].empty()) << "no round reached the victory";
}

INSTANTIATE_TEST_SUITE_P(Places, MonkeyIn, ::testing::ValuesIn([] {
                             std::vector<RegisteredPlace> played;
                             for (const RegisteredPlace& place : registeredPlaces())
                                 if (!isCopy(place.name)) played.push_back(place);
                             return played;
                         }()),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// Rounds that the long runs found breaking a rule, played again from their place with their seed (the place and the
// seed are the ones the failure names) for as long as they took.
struct FoundRound {
    const char* place;
    std::uint32_t seed;
    long long frames;
    const char* what;
    /// The monkey that found it.
    Monkey::Kind kind = Monkey::Kind::Blind;
    /// Which list names its place.
    enum class From {
        Places,      ///< kPlaces, reached as they are now
        FormerWays,  ///< kFormerPlaces, reached as the place was when the round was found
        Registries,  ///< the registries' places, reached by the first way in that leads there
    };
    From from = From::Places;
    /// The frames of a round of the run that found it, where they were more than a round's usual (a place of the
    /// registries only).
    long long round = 0;
};
using From = FoundRound::From;

constexpr FoundRound kFoundRounds[] = {
    // A finger put down on the field's pause button, which the button took, still started a drag of the view for the
    // field, and its slide off the button turned the camera by 35 degrees.
    {"cut scene", 5002, 620, "a finger put down on the pause button that slid off it"},
    // A tap on the top row of pixels of the cut scene's Skip skipped nothing: the menus took a touch at its pixel's
    // corner, not its centre, so that a button's top row and left column missed and the row and column past it hit.
    {"splash", 5189, 400, "a tap on the top row of the cut scene's Skip"},
    {"title", 5189, 400, "a tap on the top row of the cut scene's Skip"},
    // The title, fading out as the new game's first level began to load, still took taps: its Settings opened over
    // the loading, and their Back brought the title back over it.
    {"splash", 5039, 230, "a tap on the title's Settings as it fades out over a level's loading"},
    {"splash", 5060, 70, "a tap on the title's Settings as it fades out over a level's loading"},
    {"title", 5039, 230, "a tap on the title's Settings as it fades out over a level's loading"},
    {"title", 5060, 70, "a tap on the title's Settings as it fades out over a level's loading"},
    {"title", 5147, 60, "a tap on the title's Settings as it fades out over a level's loading"},
    {"options", 5039, 240, "a tap on the title's Settings as it fades out over a level's loading"},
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
    {"in-game menu", 130, 110, "a finger lifted during a restore that still drags the view", Monkey::Kind::Blind,
     From::FormerWays},
    {"game over", 75, 260, "the game over's yes pressed, its lift dropped, and no said by the back key"},
    // A touch on the settings' panel, over the title's New Game, started a game with the settings open; BACK in the
    // opening's cut scene closed them back to the title's screen, drawn over the town from then on.
    {"options", 44, 1340, "a touch on the settings that reached the title under them"},
    // Fingers lifted on the outermost row of a button (the battle tutorial's Skip and OK, a cut scene's Skip) fell
    // outside it: the game pressed the point at the pixel's corner, not at its middle, where the button is drawn from.
    {"loading", 43, 1100, "a tap on the top row of the battle tutorial's Skip"},
    {"loading", 5003, 800, "a tap on the edge of the battle tutorial's OK"},
    {"cave", 5003, 800, "a tap on the edge of the battle tutorial's OK, from the cave"},
    {"splash", 5189, 420, "a tap on the edge of a cut scene's Skip"},
    // The phone's pause in the field opened the in-game menu over a conversation, and over a notice, which it hid.
    {"cut scene", 36, 650, "the phone's pause over a conversation"},
    {"cut scene", 5028, 1050, "the phone's pause over a conversation, in another round"},
    // New Game and then Settings, tapped while the host was paused and handed over in one frame: the settings opened
    // over the loading of the game that New Game started.
    {"splash", 5039, 230, "Settings tapped after New Game in one frame"},
    {"title", 5060, 60, "Settings tapped after New Game in one frame, from the title"},
    {"title", 5147, 60, "Settings and New Game tapped through a pause"},
    // A round in which a rule misread the game: the settings, closed as a new game's loading began, finished their
    // fade once the OpenGL context lost meanwhile was restored; the frames of the restore, which draw the restore
    // screen alone, were counted as frames of the fade.
    {"options", 93011, 80, "the settings' fade over a loading, paused by a restore"},
    // Another: a finger put down on the hand button, drawn idle with nothing before the leader, dragged the view, as
    // the field lets it; the rule took the idle button for a control.
    {"field", 93086, 80, "a drag of the view begun on the idle hand button"},
    // Another, found from the places of the registries: a finger put on the game over's yes while a second finger was
    // down, the second lifted, and then the first lifted on yes. The menus read every finger through one cursor, so
    // that the second lift had taken the press away, and yes was never pressed; the back key's no came after.
    {"game over", 80002, 330, "yes lifted after a second finger's lift had taken its press away", Monkey::Kind::Aiming},
    // The quit question's yes, given while the phone had paused the game, led to the title under the pause: the
    // pause held back the title's first update, whose arrival's work never ran, and the title stayed as the new game
    // before it had left it: without its words, and with New Game, Settings and the rest answering nothing.
    {"start-up", 80089, 1060, "the title reached under the phone's pause", Monkey::Kind::Aiming},
    {"start-up", 80242, 1150, "the title reached under the phone's pause, in another round", Monkey::Kind::Aiming},
    {"splash", 80067, 870, "the title reached under the phone's pause, from the splash", Monkey::Kind::Aiming},
    {"splash", 80097, 1410, "the title reached under the phone's pause, from the splash again", Monkey::Kind::Aiming},
    // A round in which a rule misread the game: touches handed over together after a pause tapped the title's Quit
    // and then the yes of the question it opened, in one frame; the game's closing, which came some frames later,
    // was laid to a touch given in between on the question's panel.
    {"options", 80308, 60, "the quit question opened and answered in one frame", Monkey::Kind::Aiming},
    // Another: the equipment page's ">" tapped with a party of one came back to the one member shown, as it should;
    // the rule took it for a button that did nothing.
    {"field", 80079, 495, "the equipment page's next member with a party of one", Monkey::Kind::Aiming},
    // Another: a finger put down on a tab of the smith's shop as it faded out, left by its Back, dragged the view, as
    // the field lets it; the rule took the fading shop's tab for a control.
    {"shop", 80004, 20, "a drag of the view begun on the fading shop's tab", Monkey::Kind::Aiming},
    // More rounds of the game over's yes that the rule misread before it read the fingers through the menus' one
    // cursor: a second finger, moving or lifting that cursor, had taken the press of yes away.
    {"game over", 80063, 300, "yes pressed away by a second finger", Monkey::Kind::Aiming},
    {"game over", 80066, 320, "yes pressed away by a second finger, in another round", Monkey::Kind::Aiming},
    {"game over", 80107, 330, "yes pressed away by a second finger, in a third round", Monkey::Kind::Aiming},
    {"game over", 80208, 410, "yes pressed away by a second finger, in a fourth round", Monkey::Kind::Aiming},
    {"game over", 80226, 455, "yes pressed away by a second finger, in a fifth round", Monkey::Kind::Aiming},
    {"game over", 80247, 240, "yes pressed away by a second finger, in a sixth round", Monkey::Kind::Aiming},
    // Rounds in which the rule of the language's texts misread the game: a language chosen on the settings, or one
    // chosen and then stepped past, while the OpenGL context was lost; the page's title takes its new words as its
    // movie plays on, once the restore is over, and the rule read the restore's frames, which draw no screen.
    {"start-up", 80165, 760, "a language stepped past on the settings during a restore", Monkey::Kind::Aiming},
    {"options", 80350, 70, "a language chosen on the settings during a restore", Monkey::Kind::Aiming},
    // The town's banner, still showing behind the in-game menu when the language chosen on its settings was
    // confirmed, named the town in the language left until its time was up.
    {"start-up", 80196, 480, "the town's banner showing as the language changes", Monkey::Kind::Aiming},
    // A round in which the rule of the game over's yes misread the game: BACK, given while the host was paused, was
    // dropped by the OpenGL context's restore that came with the resume, as every key is; the rule took it for the
    // question's no, and the yes tapped after the restore for no answer.
    {"game over", 81009, 300, "BACK dropped by a restore, and yes tapped after it", Monkey::Kind::Aiming},
    // Rounds in which the rule of what the player gains misread the game: the developer's level select begins a
    // game anew, with a party of its own at the level's row, under a new serial number; the rule took the members'
    // levels for levels gained in play.
    {"screen cheat", 81001, 400, "the developer's level select, its party taken for a gain", Monkey::Kind::Aiming,
     From::Registries},
    {"screen cheat", 81007, 450, "the developer's level select, in another round", Monkey::Kind::Aiming,
     From::Registries},
    // A level chosen on the developer's page, left open behind the in-game menu that MENU opened over the field,
    // began the game anew in that level under the player's pause.
    {"screen cheat", 81006, 320, "the developer's level select under the player's pause", Monkey::Kind::Aiming,
     From::Registries},
    // A round in which the rule of buttons misread the game: the title's Continue tapped and BACK given in one frame
    // under the phone's pause; the touch reached the title first and opened the load list, and BACK closed it.
    {"ending", 84102, 480, "Continue and BACK in one frame under a pause", Monkey::Kind::Aiming},
    // A finger held on the title's Quit as BACK asked whether to quit: the question took its lift, which the title
    // never saw, and after the question's no the title took the next finger put down, on Continue, for the one still
    // held on Quit, dragged; its lift on Continue was a release outside Quit, and Continue did nothing.
    {"screen battleResult", 83932, 450, "Continue after the quit question took the lift of a finger held on Quit",
     Monkey::Kind::Aiming, From::Registries},
    // A race left for the title by BACK, the in-game menu's quit question answered yes by BACK: the race's screen
    // stayed on over the title, its pause button was drawn in the new game's loading, and tapped as the opening began
    // it opened the in-game menu over the cut scene.
    {"state race", 92000, 1400, "the race's pause button left on over the title and the next game's opening",
     Monkey::Kind::Playing, From::Registries},
    // A battle left for the title by BACK (its pause, the in-game menu's quit question, yes): the fade that had
    // covered the battle's start, hidden and never switched off, stayed on over the title.
    {"state battle", 92000, 1000, "the battle's fade left on over the title", Monkey::Kind::Aiming, From::Registries},
    // A round in which the rule of buttons misread the game: Item, tapped with nothing in the bag to use while the
    // battle's word saying so still stood, queued the same word again, which the line showed the longer; the rule
    // took the words standing on for no answer.
    {"state battle-loading", 96001, 780, "Item tapped again while its word about the empty bag stood",
     Monkey::Kind::Playing, From::Registries},
    // Rounds in which the rule of buttons misread the game: a Back pressed just before the phone's pause, and lifted
    // under it; the lift waited for the frames that the host skips after the resume, which the rule counted as the
    // game's, and took the press, not yet played, for a button playing on with no finger on it.
    {"level plain1", 96001, 3800, "the help page's Back lifted under the phone's pause", Monkey::Kind::Playing,
     From::Registries, 6000},
    {"screen splash", 96005, 1900, "the settings' Back lifted under the phone's pause", Monkey::Kind::Playing,
     From::Registries, 6000},
    // A round in which the rule of damage numbers misread the game: the hero's head stood in the band along the
    // view's top, where the battle shows no number, and his number stood at its place under the band, nearer the
    // head of the skeleton before him than his own.
    {"level cave1", 98001, 2490, "a number whose head stood in the band along the view's top", Monkey::Kind::Playing,
     From::Registries, 6000},
};

TEST(MonkeyFound, RoundsThatOnceBrokeARuleKeepThemAll) {
    static const std::vector<RegisteredPlace> registered = registeredPlaces();
    for (const FoundRound& found : kFoundRounds) {
        if (found.from == From::Registries) {
            const auto place =
                std::find_if(registered.begin(), registered.end(),
                             [&](const RegisteredPlace& candidate) { return candidate.name == found.place; });
            ASSERT_NE(place, registered.end()) << found.place;
            SCOPED_TRACE(found.what);
            playFromRegistered(*place, found.frames, found.seed, found.kind, found.round);
            continue;
        }
        const std::span<const Place> places =
            found.from == From::FormerWays ? std::span<const Place>(kFormerPlaces) : kPlaces;
        const auto place = std::find_if(places.begin(), places.end(), [&](const Place& candidate) {
            return candidate.name == std::string(found.place);
        });
        ASSERT_NE(place, places.end()) << found.place;
        SCOPED_TRACE(found.what);
        playFrom(*place, found.frames, found.seed, found.kind);
    }
}

// The frames of an OpenGL context's restore are no frames of a screen's fade, but a screen that stays over a loading
// through a restore is still seen, once the game runs again.
TEST(MonkeyFound, AScreenLeftOverALoadingIsSeenThroughARestore) {
    RunningGame game;
    ASSERT_TRUE(toTitle(game));
    state().setUp().levelName("cave1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    ASSERT_TRUE(game.stepUntilState(GAME_LEVEL_LOADING, 3));
    // A settings page left switched on, as a loading that missed it would leave it.
    support::menus().setEnabledFlag(MENU_OPTION, true);
    // The context lost again and again, as a phone may, each time from the restore's first step: longer than any
    // fade, and the rule says nothing while the restore screen alone is drawn.
    constexpr int kLosses = 2 * MenuMgr::kCloseFrames;
    for (int loss = 0; loss < kLosses; ++loss) {
        game.loseContext();
        game.frame();
    }
    constexpr const char* kRule = "no in-game screen stands over a cut scene or a level's loading";
    // Until the rule has told it once: a second break would be told again as the game ends.
    const auto toldOrLoaded = [&] {
        return game.rules().breaksOf(kRule) > 0 || state().getState() != GAME_LEVEL_LOADING;
    };
    EXPECT_NONFATAL_FAILURE(game.stepUntil(toldOrLoaded, 200), "screen 16 stands over a level's loading");
    EXPECT_EQ(hostWords().contextLost, 0) << "the rule spoke before the restore was over";
}

// The title's Continue tapped and BACK given in one frame, as touches and a key held through the phone's pause come
// together: the touch reaches the title first and opens the load list, and BACK, taken as the frame's key, closes it
// again. Each did what it does; the rule of buttons reads the tap as the key's, and says nothing.
TEST(MonkeyFound, ContinueAndBackInOneFrameOpenTheLoadListAndCloseIt) {
    RunningGame game;
    ASSERT_TRUE(toState(game, GAME_ENDING));
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 3000));
    game.runFrames(60);
    int x = 0, y = 0;
    ASSERT_TRUE(game.characterPoint(MENU_MAIN_MENU, "btn_continue", x, y));
    MenuMgr& menus = support::menus();
    // Continue alone opens the list at once, and BACK alone asks whether to quit.
    game.tap(x, y);
    ASSERT_TRUE(menus.covers(MENU_SAVE_LOAD));
    game.back();
    game.runFrames(MenuMgr::kCloseFrames + 10);
    ASSERT_FALSE(menus.covers(MENU_SAVE_LOAD));
    game.press(x, y);
    game.release(x, y);
    game.back();
    game.frame();
    EXPECT_FALSE(menus.covers(MENU_SAVE_LOAD));
    EXPECT_FALSE(support::Hands::questionShown());
    game.runFrames(150);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// The game over's yes tapped and BACK given in one frame: the touch reaches the question first, and its yes loads the
// last save; BACK comes after the question has gone.
TEST(MonkeyFound, TheGameOversYesAndBackInOneFrameLoadTheSave) {
    RunningGame game;
    ASSERT_TRUE(toField(game, "city1"));
    ASSERT_TRUE(save::VQ_DoSave(1, nullptr));
    state().Set_Child_State(GAME_OVER);
    ASSERT_TRUE(game.stepUntilState(GAME_OVER, 5));
    ASSERT_TRUE(game.stepUntil(support::Hands::questionShown, 600));
    game.runFrames(MenuMgr::kCloseFrames + 10);
    int x = 0, y = 0;
    ASSERT_TRUE(game.characterPoint(MENU_GET_ITEM, "yesNo.btn_yes", x, y));
    game.press(x, y);
    game.release(x, y);
    game.back();
    game.frame();
    EXPECT_TRUE(game.stepUntil([] { return state().getState() != GAME_OVER; }, 200));
    EXPECT_EQ(game.state(), GAME_LEVEL_LOADING);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// A race left for the title by BACK (the first opens the in-game menu, the second asks whether to quit, the third
// says yes): the race's screen is switched off with the rest of the game's, as from the field and a battle. It stayed
// on, and its pause button, drawn in the next game's loading, opened the in-game menu over that game's opening.
TEST(MonkeyFound, ARaceLeftForTheTitleLeavesItsScreenOff) {
    RunningGame game;
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(toRace(game));
    ASSERT_TRUE(game.stepUntil([] { return CZedireRaceManager::GetInstance()->race.curState == RACE_RACING; }, 900));
    game.runFrames(MenuMgr::kCloseFrames + 10);
    for (int backs = 0; backs < 3 && game.state() == GAME_RACE; ++backs) {
        game.back();
        game.runFrames(40);
    }
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 300)) << "state " << int(game.state());
    game.runFrames(MenuMgr::kCloseFrames + 10);
    EXPECT_FALSE(support::menus().isEnabled(MENU_RACE));
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

// The language changed while every screen of the registries stands with its texts showing: a name, a line, a caption
// or a list's row that the screen made from the tables says the new language's words once the settings are left, and
// the rule of the language's texts reads every frame. The player changes the language on the settings page alone
// (the phone's language is read once, as the game starts): over the title by its Settings, and over the field, a
// battle or a race by the in-game menu that MENU, BACK or the battle's pause button opens. The language changes both
// ways, English to French and back; a screen over which no way leads to the settings keeps its words by design, and
// is told as skipped.
class LanguageChangedOn : public ::testing::TestWithParam<RegisteredPlace> {};

/// Opens the settings over the place as the player does; false, the place left as it stood, where no way leads there.
bool openTheSettings(RunningGame& game) {
    MenuMgr& menus = support::menus();
    const auto settled = [&](int screen) {
        if (!game.stepUntil([&] { return menus.covers(screen); }, 60)) return false;
        game.runFrames(MenuMgr::kCloseFrames + 3);
        return true;
    };
    if (menus.covers(MENU_OPTION)) return true;
    // A battle or a race takes the pause once it runs, past its tutorial.
    support::Hands hands(game);
    if (state().getState() == GAME_BATTLE)
        game.stepUntil([&] {
            hands.readTutorial();
            return state().battle() && state().battle()->GetGameState() == GS_PLAY && !menus.isModal();
        });
    if (state().getState() == GAME_RACE)
        game.stepUntil([&] {
            hands.readTutorialToItsEnd();
            return CZedireRaceManager::GetInstance()->race.curState == RACE_RACING && !menus.isModal();
        });
    if (menus.covers(MENU_MAIN_MENU) && state().getState() == GAME_MAIN_MENU) {
        // The title takes its buttons once it has faded in.
        for (int tries = 0; tries < 20 && !menus.covers(MENU_OPTION); ++tries) {
            game.tapCharacter(MENU_MAIN_MENU, "btn_options");
            game.runFrames(5);
        }
        return settled(MENU_OPTION);
    }
    // MENU is pressed again while the field still refuses it, as it does while the loading screen fades out.
    bool opened = menus.covers(MENU_IN_GAME_MENU);
    for (int tries = 0; tries < 20 && !opened && !menus.covers(MENU_GET_ITEM); ++tries) {
        game.menu();
        game.runFrames(5);
        opened = menus.covers(MENU_IN_GAME_MENU);
    }
    const auto menuOpened = [&] { return game.stepUntil([&] { return menus.covers(MENU_IN_GAME_MENU); }, 60); };
    if (!opened && state().getState() == GAME_BATTLE && hands.tapShown("cmd4")) opened = menuOpened();
    if (!opened && state().getState() == GAME_RACE) {
        game.back();
        opened = menuOpened();
    }
    if (!opened) return false;
    game.runFrames(MenuMgr::kCloseFrames + 3);
    return game.tapCharacter(MENU_IN_GAME_MENU, "btn_settings") && settled(MENU_OPTION);
}

/// The next language chosen on the settings and the page left by its Back, and the in-game menu by its own.
bool chooseTheNextLanguage(RunningGame& game) {
    MenuMgr& menus = support::menus();
    if (!game.tapCharacter(MENU_OPTION, "btn_language")) return false;
    game.runFrames(2);
    if (!game.tapCharacter(MENU_OPTION, "btn_back") || !game.stepUntil([&] { return !menus.covers(MENU_OPTION); }, 60))
        return false;
    game.runFrames(MenuMgr::kCloseFrames + 3);
    if (menus.covers(MENU_IN_GAME_MENU)) {
        if (!game.tapCharacter(MENU_IN_GAME_MENU, "btn_back")) return false;
        game.stepUntil([&] { return !menus.covers(MENU_IN_GAME_MENU); }, 60);
    }
    game.runFrames(MenuMgr::kCloseFrames + 3);
    return true;
}

TEST_P(LanguageChangedOn, EveryTextTheScreenDrawsSpeaksTheNewLanguage) {
    const RegisteredPlace& place = GetParam();
    std::unique_ptr<RunningGame> game;
    for (const Way& way : waysIn())
        if ((game = byWay(way, place))) break;
    ASSERT_NE(game, nullptr) << place.name << " is not reached";
    game->runFrames(MenuMgr::kCloseFrames + 3);
    bool changed = false, shownAfter = false;
    for (const int language : {1, 0}) {
        SCOPED_TRACE("to language " + std::to_string(language));
        if (!place.holds() || !openTheSettings(*game)) break;
        ASSERT_TRUE(chooseTheNextLanguage(*game)) << support::Hands::where();
        ASSERT_EQ(GameOption::GetInstance()->getLanguage(), language);
        changed = true;
        game->runFrames(60);
        shownAfter = shownAfter || place.holds();
    }
    EXPECT_EQ(game->rules().breaks(), std::vector<std::string>{});
    if (!changed) {
        std::string covering;
        for (int id = 0; id < MENU_COUNT; ++id)
            if (support::menus().covers(id)) covering += " " + std::to_string(id);
        GTEST_SKIP() << "no way leads to the settings while " << place.name << " stands (state " << state().getState()
                     << ", screens covering:" << covering << ")";
    }
    std::cout << place.name << (shownAfter ? " stands again" : " is left") << " once the settings are left"
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Screens, LanguageChangedOn, ::testing::ValuesIn([] {
                             std::vector<RegisteredPlace> screens;
                             for (const RegisteredPlace& place : registeredPlaces())
                                 if (place.name.starts_with("screen ")) screens.push_back(place);
                             return screens;
                         }()),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// A battle left for the title from its own pause (the in-game menu's Quit, its question answered yes), or the field
// after a battle won: the fade that covered the battle's start is switched off once hidden, and nothing of the game
// stays on over the title. The fade stayed on, drawn over the title and into every state after it.
class LeftForTheTitle : public ::testing::TestWithParam<const char*> {};

TEST_P(LeftForTheTitle, LeavesNothingOfTheGameOn) {
    RunningGame game;
    support::Hands hands(game);
    const std::string from = GetParam();
    int pauseScreen = MENU_BATTLE;
    const char* pause = "cmd4";
    if (from == "a battle's pause") {
        CTutorialManager::GetInstance()->SetAllDone();
        ASSERT_TRUE(toBattle(game));
        ASSERT_TRUE(game.stepUntil(
            [] { return state().battle()->GetGameState() == GS_PLAY && !support::menus().isModal(); }, 600));
        game.runFrames(30);
    } else {
        ASSERT_TRUE(victoryPlace().reach(game));
        ASSERT_TRUE(hands.tap(MENU_BATTLE_RESULT, "done"));
        ASSERT_TRUE(game.stepUntilState(GAME_FIELD_SCENE, 600));
        game.runFrames(60);
        pauseScreen = MENU_GET_ITEM;
        pause = "btn_pause";
    }
    ASSERT_TRUE(hands.tap(pauseScreen, pause, 300));
    ASSERT_TRUE(game.stepUntil([] { return support::menus().Get_InGameMenu()->isOpen(); }, 60));
    game.runFrames(10);
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_quit"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 300));
    game.runFrames(90);
    std::vector<std::string> on;
    for (int id = 0; id < MENU_COUNT; ++id)
        if (support::menus().isEnabled(id)) on.push_back(MenuMgr::screenName(id));
    EXPECT_EQ(on, (std::vector<std::string>{"mainMenu", "getItem"}));
    EXPECT_EQ(game.rules().breaksOf("nothing of a game left stands over the title or another state apart from play"),
              0);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeftForTheTitle, ::testing::Values("a battle's pause", "the field after a battle"),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
