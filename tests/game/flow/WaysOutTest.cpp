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
#include "game/save/SaveGame.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/RunningGame.h"
#include "support/ScreenLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Every way out of a battle, and out of a pause of the field or of a race, each taken as a player takes it: won, run
// from, lost and continued from the last save, lost and left for the title, left for the title from its pause. Each
// gives back what the battle took, once and only on its own way: the music of where the player goes, the stick in the
// field alone, the field's camera, no list of the battle left open and no deflection held from before. And every
// other way that ends in the field: a talk, a cut scene, a level changed, a game loaded, a race ended; each leaves
// the field as an arrival from the title leaves it.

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

/// The battle screen's buttons: Attack, which opens the list of targets, Run, and Pause.
constexpr const char* kAttack = "cmd0";
constexpr const char* kRun = "cmd3";
constexpr const char* kPause = "cmd4";

/// A button tapped once it shows, and a few frames of its answer.
bool tapped(RunningGame& game, Hands& hands, int screen, const char* path) {
    return hands.tap(screen, path) && (game.runFrames(8), true);
}

/// The level's field entered from the title, every tutorial done.
bool inLevel(RunningGame& game, Hands& hands, const char* level) {
    if (!scripted::intoLevel(game, hands, level)) return false;
    CTutorialManager::GetInstance()->SetAllDone();
    return hands.settle();
}

/// Waits for the in-game menu that a button or a key asked for, and lets it open.
bool inGameMenuOpens(RunningGame& game) {
    return game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60) && (game.runFrames(10), true);
}

/// The in-game menu's Quit, and its question answered yes.
bool quitAnsweredYes(RunningGame& game, Hands& hands) {
    return tapped(game, hands, MENU_IN_GAME_MENU, "btn_quit") && tapped(game, hands, MENU_GET_ITEM, "yesNo.btn_yes");
}

/// Every fighter of a team of the running battle left with 1 HP, so that the next blow fells it.
void leftAtOneHP(TEAM_TYPE team) {
    for (int slot = 0; slot < CCharacterManager::GetInstance()->GetTotalNum(); ++slot)
        if (CCharacterLogic* fighter = scripted::combatant(slot); fighter && fighter->Team() == team) fighter->SetHP(1);
}

/// The heroes felled by the foes, up to the game over's question, its tutorial read.
bool untilTheGameOverAsks(RunningGame& game, Hands& hands) {
    leftAtOneHP(TEAM_PLAYER);
    return game.stepUntil([] { return state().getState() == GAME_OVER; }, 60 * 60 * 2) &&
           game.stepUntil([] { return state().gameOver().step == flow::GameOver::Step::Asking; }, 300) &&
           (game.runFrames(5), true) && (hands.readTutorial(), true);
}

/// The plain's hostler asked for a race and answered yes, up to the race under way.
bool intoTheRace(RunningGame& game, Hands& hands) {
    return hands.askForARace() && hands.tap(MENU_GET_ITEM, "yesNo.btn_yes") && game.stepUntilState(GAME_RACE, 60) &&
           game.stepUntil([] { return CZedireRaceManager::GetInstance()->race.curState == RACE_RACING; }, 900) &&
           (game.runFrames(30), true);
}

/// A test's name from a case's words: what is neither letter nor digit becomes an underscore.
std::string caseName(const char* words) {
    std::string name;
    for (const char* c = words; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

/// The lines of what stands wrong, one for each expectation that fails.
class Wrongs {
public:
    void expect(bool holds, const std::string& what) {
        if (!holds) m_lines << what << "\n";
    }
    std::string str() const { return m_lines.str(); }

private:
    std::ostringstream m_lines;
};

/// The stick shown in the field alone, and holding no deflection.
void expectTheStickAtRest(Wrongs& wrongs, bool inTheField) {
    const UI_Joystick& stick = *menus().Get_Joystic();
    wrongs.expect(stick.isShown() == inTheField,
                  inTheField ? "the stick is not given back" : "the stick shows over the title");
    wrongs.expect(stick.GetMovedJoysticX() == 0 && stick.GetMovedJoysticY() == 0, "the stick holds a deflection");
}

/// Which of the flow's cameras is the current one, by its role.
std::string currentCamera() {
    const void* current = state().cameras().current;
    const GameFlow::CameraSet& set = state().cameraSet();
    if (!current) return "none";
    if (current == static_cast<const void*>(set.follow.get())) return "the follow camera";
    if (current == static_cast<const void*>(set.plain.get())) return "the plain camera";
    if (current == static_cast<const void*>(set.cinematic.get())) return "the cut scenes' camera";
    if (current == static_cast<const void*>(set.battle.get())) return "the battle's camera";
    return "a camera of no role";
}

const WayOut kWaysOut[] = {
    {"won", To::Field,
     [](RunningGame& game, Hands& hands) {
         leftAtOneHP(TEAM_ENEMY);
         return hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; }) &&
                (game.runFrames(30), true) && hands.tap(MENU_BATTLE_RESULT, "done", 300);
     }},
    {"run from", To::Field,
     [](RunningGame& game, Hands& hands) {
         // A run may fail: the player asks again until the party gets away.
         for (int tries = 0; tries < 20 && state().getState() == GAME_BATTLE; ++tries) {
             if (hands.tapShown(kRun)) game.stepUntil([] { return state().getState() != GAME_BATTLE; }, 600);
         }
         return state().getState() != GAME_BATTLE;
     }},
    {"lost and continued", To::Field,
     [](RunningGame& game, Hands& hands) {
         return untilTheGameOverAsks(game, hands) && hands.tap(MENU_GET_ITEM, "yesNo.btn_yes") &&
                hands.enterLevel("plain1");
     }},
    {"lost and left", To::Title,
     [](RunningGame& game, Hands& hands) {
         return untilTheGameOverAsks(game, hands) && hands.tap(MENU_GET_ITEM, "yesNo.btn_no");
     }},
    {"left for the title from its pause", To::Title,
     [](RunningGame& game, Hands& hands) {
         return hands.tapShown(kPause) && inGameMenuOpens(game) && quitAnsweredYes(game, hands);
     }},
};

/// What stands wrong once the way out has led where it leads, one line each; empty when all is given back.
std::string whatIsLeft(To to, const std::string& fieldMusic) {
    Wrongs left;
    const bool field = to == To::Field;
    left.expect(state().getState() == (field ? GAME_FIELD_SCENE : GAME_MAIN_MENU),
                "the game stands in state " + std::to_string(state().getState()));
    const std::string wanted = field ? fieldMusic : std::string(KiruSoundManager::TitleMusic);
    left.expect(music() == wanted, "the music is \"" + music() + "\", not \"" + wanted + "\"");
    left.expect(!menus().isEnabled(MENU_BATTLE), "the battle's screen is still on");
    if (IMenuBase* hud = menus().getScreen(MENU_BATTLE)) {
        for (const char* list : {"pick0", "target0", "target1", "target2"}) {
            const qbswf::character* clip = hud->Find(list);
            left.expect(!(clip && clip->get_visible() && menus().isEnabled(MENU_BATTLE)),
                        std::string("the battle's ") + list + " is left open");
        }
    }
    expectTheStickAtRest(left, field);
    if (field) {
        const std::string camera = currentCamera();
        left.expect(camera != "none" && camera != "the battle's camera", camera + " is the current one");
    }
    return left.str();
}

/// The music that a level's own script starts on arrival, read from the sample's script itself.
std::string levelMusic(const std::string& level) {
    std::ifstream file(RunningGame::sampleSources() / "scripts" / "levelscript" / (level + ".lua"));
    const std::string script{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::smatch found;
    static const std::regex start(R"re(VQ\.PlayStartBGM\(\s*"([^"]+)"\s*\))re");
    return std::regex_search(script, found, start) ? found[1].str() : "";
}

/// The screens that are on.
std::set<int> screensOn() {
    std::set<int> on;
    for (int id = 0; id < MENU_COUNT; ++id)
        if (menus().isEnabled(id)) on.insert(id);
    return on;
}

/// The field as a plain arrival leaves it: the level entered from the title by its loading screen, and played until
/// nothing of the arrival is left.
struct Arrival {
    std::set<int> screens;
    std::string camera;
};

Arrival arrivalIn(const std::string& level) {
    RunningGame game;
    Hands hands(game);
    EXPECT_TRUE(inLevel(game, hands, level.c_str())) << level;
    game.runFrames(240);
    return {screensOn(), currentCamera()};
}

/// The words of the field HUD's popups, as drawn.
std::string noticeWords() {
    std::string words;
    for (const support::ShownElement& shown : support::shownElements({MENU_GET_ITEM}))
        if (!shown.text.empty() && !shown.path.starts_with("btn_"))
            words += " " + shown.path + " \"" + shown.text + "\"";
    return words;
}

/// What stands wrong in the field that a way led to, one line each; empty when it stands as an arrival leaves it.
std::string whatIsLeftInTheField(const std::string& level, const Arrival& arrival) {
    Wrongs left;
    left.expect(state().getState() == GAME_FIELD_SCENE,
                "the game stands in state " + std::to_string(state().getState()));
    left.expect(state().level().name == level && state().level().ready, "the level is " + state().level().name);
    left.expect(music() == levelMusic(level), "the music is \"" + music() + "\", not \"" + levelMusic(level) + "\"");
    for (int id = 0; id < MENU_COUNT; ++id) {
        const std::string screen = "screen " + std::string(MenuMgr::screenName(id));
        // A screen that the arrival has on is the field's; another may stay on, so long as it draws nothing.
        if (arrival.screens.count(id) > 0) {
            left.expect(menus().isEnabled(id), screen + " is off");
        } else if (menus().isEnabled(id)) {
            std::string drawn;
            for (const support::ShownElement& shown : support::shownElements({id})) drawn += " " + shown.path;
            left.expect(drawn.empty(), screen + " is left drawn:" + drawn);
        }
        left.expect(!menus().covers(id), screen + " is left open over the field");
    }
    left.expect(!state().dialog().shown, "a conversation is left up");
    left.expect(!Hands::questionShown() && !support::FieldHands::noticeShown(), "a popup is left up:" + noticeWords());
    expectTheStickAtRest(left, true);
    const flow::FieldInput& input = state().input();
    left.expect(input.drag.touchId == flow::CameraDrag::kNoTouch && !input.drag.dragging && input.drag.deltaX == 0 &&
                    input.drag.deltaY == 0,
                "the view's drag holds a finger");
    left.expect(!input.keys.forward && !input.keys.back && !input.keys.left && !input.keys.right,
                "a direction key is held");
    left.expect(!state().pause().byUser, "the field stays paused");
    left.expect(currentCamera() == arrival.camera, currentCamera() + " is current, not " + arrival.camera);
    return left.str();
}

class BattleWaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(BattleWaysOut, GiveBackWhatTheBattleTookOnceAndOnlyOnTheirOwnWay) {
    const WayOut& way = GetParam();
    const Arrival arrival = way.to == To::Field ? arrivalIn("plain1") : Arrival{};
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(inLevel(game, hands, "plain1")) << Hands::where();
    const std::string fieldMusic = music();
    ASSERT_FALSE(fieldMusic.empty()) << "the plain plays its music";
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    // A list open, and the stick let go of as the battle began.
    ASSERT_TRUE(hands.tapShown(kAttack));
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
    // The field it leads back to stands as an arrival leaves it.
    if (way.to == To::Field) {
        EXPECT_EQ(whatIsLeftInTheField("plain1", arrival), "") << way.name;
    }
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryWay, BattleWaysOut, ::testing::ValuesIn(kWaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return caseName(info.param.name); });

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
    ASSERT_TRUE(inLevel(game, hands, "plain1")) << Hands::where();
    const std::string fieldMusic = music();
    if (way.race) {
        ASSERT_TRUE(intoTheRace(game, hands)) << Hands::where();
    }
    const std::string paused = music();
    ASSERT_FALSE(paused.empty());
    UI_InGameMenu& menu = *menus().Get_InGameMenu();
    if (way.race)
        game.back();
    else
        game.menu();
    ASSERT_TRUE(inGameMenuOpens(game));
    EXPECT_NE(music(), paused) << "the menu plays its own";

    MusicStarted started;
    const bool left =
        way.quit
            ? quitAnsweredYes(game, hands) && game.stepUntilState(way.race ? GAME_FIELD_SCENE : GAME_MAIN_MENU, 300)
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
                         [](const ::testing::TestParamInfo<PauseWayOut>& info) { return caseName(info.param.name); });

/// A way that ends in a level's field: brought about as a player brings it about, and taken.
struct FieldWayOut {
    const char* name;
    /// Where it leads.
    const char* level;
    /// To just before the way out; false when the game never got there.
    std::function<bool(RunningGame&, Hands&)> prepare;
    /// The way out, up to the level's field; false when it could not be taken.
    std::function<bool(RunningGame&, Hands&)> take;
};

/// A second finger put down on the open field as the way begins, which drags the view a little each frame until
/// `letGo` holds, and is lifted there; lifted at the end of the way at the latest.
class DragOfTheView {
public:
    DragOfTheView(RunningGame& game, std::function<bool()> letGo) : m_game(game), m_letGo(std::move(letGo)) {
        m_game.press(m_x, kY, kFinger);
        m_game.afterFrame = [this] {
            if (!m_down) return;
            if (m_letGo()) return lift();
            m_x += kStep;
            m_game.move(m_x, kY, kFinger);
        };
    }
    ~DragOfTheView() {
        m_game.afterFrame = nullptr;
        if (m_down) {
            m_game.release(m_x, kY, kFinger);
            m_game.frame();
        }
    }
    DragOfTheView(const DragOfTheView&) = delete;
    DragOfTheView& operator=(const DragOfTheView&) = delete;

private:
    static constexpr int kFinger = 1;
    static constexpr int kY = 150;
    static constexpr int kStep = 2;
    void lift() {
        m_game.release(m_x, kY, kFinger);
        m_down = false;
    }
    RunningGame& m_game;
    std::function<bool()> m_letGo;
    int m_x = 520;
    bool m_down = true;
};

/// A new game's town, its opening read through.
bool inTown(RunningGame&, Hands& hands) {
    return hands.startNewGame().empty() && hands.settle();
}

/// The town's elder spoken to, up to his first words.
bool talkToTheElder(RunningGame& game, Hands& hands) {
    return hands.use("elder", {0, -150, 0}, 2) && game.stepUntil([] { return state().dialog().shown; }, 60);
}

/// The town's field, at the head of the way out to the plain.
bool byTheWayToThePlain(RunningGame& game, Hands& hands) {
    return inTown(game, hands) && hands.walkTo({2000, 0, 0}, 80);
}

/// Down the way out of the town, and into the plain's field.
bool walkOnToThePlain(Hands& hands) {
    return hands.walkInto("to_plain1") && hands.enterLevel("plain1") && hands.settle();
}

bool inTheMenu(RunningGame& game, Hands& hands) {
    return tapped(game, hands, MENU_GET_ITEM, "btn_pause") && inGameMenuOpens(game);
}

/// The opening's cut scene of a new game, its first words up.
bool inTheOpening(RunningGame& game, Hands& hands) {
    return game.stepUntilState(GAME_SPLASH) && game.toTitle() && hands.tap(MENU_MAIN_MENU, "btn_new") &&
           hands.enterLevel("city1") &&
           game.stepUntil([] { return state().getState() == GAME_CINEMATIC && state().dialog().shown; }, 900) &&
           (game.runFrames(30), true);
}

bool askAsAScript(const std::string& words) {
    return CScriptManager::GetInstance()->CallString(words.c_str(), "test", true);
}

/// Into another level by a script's jump, read into its field.
bool jumpAsAScript(Hands& hands, const std::string& level, const std::string& entry) {
    return askAsAScript("VQ.SetNextMap('" + level + "', '" + entry + "') VQ.JumpNextMap()") &&
           hands.enterLevel(level) && hands.settle();
}

/// On the load screen, the game saved in the first slot loaded and read into the field of its level.
bool loadTheFirstSlot(RunningGame& game, Hands& hands, const char* level) {
    return tapped(game, hands, MENU_SAVE_LOAD, "btn_slot1") && tapped(game, hands, MENU_GET_ITEM, "yesNo.btn_yes") &&
           hands.enterLevel(level) && hands.settle();
}

bool inTheRace(RunningGame& game, Hands& hands) {
    return inLevel(game, hands, "plain1") && intoTheRace(game, hands);
}

const FieldWayOut kFieldWaysOut[] = {
    {"a talk read to its end by Next", "city1",
     [](RunningGame& game, Hands& hands) { return inTown(game, hands) && talkToTheElder(game, hands); },
     [](RunningGame&, Hands& hands) { return hands.settle(); }},
    {"a cut scene read to its end by Next", "city1", inTheOpening,
     [](RunningGame& game, Hands& hands) {
         return hands.talkThrough([] { return state().getState() == GAME_FIELD_SCENE; }) && hands.settle() &&
                (game.runFrames(1), true);
     }},
    {"a cut scene skipped", "city1", inTheOpening,
     [](RunningGame& game, Hands& hands) {
         return hands.tap(MENU_DIALOG, "btn_skip") && game.stepUntilState(GAME_FIELD_SCENE, 600) && hands.settle();
     }},
    {"a level changed by walking", "plain1", byTheWayToThePlain,
     [](RunningGame&, Hands& hands) { return walkOnToThePlain(hands); }},
    {"a level changed by walking under a drag of the view, let go in the loading", "plain1", byTheWayToThePlain,
     [](RunningGame& game, Hands& hands) {
         DragOfTheView drag(game, [] { return state().getState() == GAME_LEVEL_LOADING; });
         return walkOnToThePlain(hands);
     }},
    {"a talk begun under a drag of the view, let go in the talk", "city1", inTown,
     [](RunningGame& game, Hands& hands) {
         DragOfTheView drag(game, [] { return state().dialog().shown; });
         return talkToTheElder(game, hands) && hands.settle();
     }},
    {"a level changed by a script", "plain1", inTown,
     [](RunningGame&, Hands& hands) { return jumpAsAScript(hands, "plain1", "from_city1"); }},
    {"a level changed by the airship", "city1",
     [](RunningGame& game, Hands& hands) {
         return inTown(game, hands) && jumpAsAScript(hands, "plain1", "from_city1") && inTheMenu(game, hands) &&
                tapped(game, hands, MENU_IN_GAME_MENU, "btn_map") && tapped(game, hands, MENU_MINI_MAP, "btn_world");
     },
     [](RunningGame& game, Hands& hands) {
         return tapped(game, hands, MENU_WORLD_MAP, "place0") && tapped(game, hands, MENU_GET_ITEM, "yesNo.btn_yes") &&
                hands.enterLevel("city1") && hands.settle();
     }},
    {"a game loaded from the title", "city1",
     [](RunningGame& game, Hands& hands) {
         return inTown(game, hands) && save::VQ_DoSave(1, nullptr) && inTheMenu(game, hands) &&
                quitAnsweredYes(game, hands) && game.stepUntilState(GAME_MAIN_MENU, 120) && (game.runFrames(30), true);
     },
     [](RunningGame& game, Hands& hands) {
         return tapped(game, hands, MENU_MAIN_MENU, "btn_continue") && loadTheFirstSlot(game, hands, "city1");
     }},
    {"a game loaded from the in-game menu", "city1",
     [](RunningGame& game, Hands& hands) {
         return inTown(game, hands) && save::VQ_DoSave(1, nullptr) && inTheMenu(game, hands);
     },
     [](RunningGame& game, Hands& hands) {
         return tapped(game, hands, MENU_IN_GAME_MENU, "btn_load") && loadTheFirstSlot(game, hands, "city1");
     }},
    {"a game loaded from the in-game menu into another level", "plain1",
     [](RunningGame& game, Hands& hands) {
         return inTown(game, hands) && jumpAsAScript(hands, "plain1", "from_city1") && save::VQ_DoSave(1, nullptr) &&
                jumpAsAScript(hands, "city1", "") && inTheMenu(game, hands);
     },
     [](RunningGame& game, Hands& hands) {
         return tapped(game, hands, MENU_IN_GAME_MENU, "btn_load") && loadTheFirstSlot(game, hands, "plain1");
     }},
    {"the game over's Yes", "plain1",
     [](RunningGame& game, Hands& hands) {
         return inLevel(game, hands, "plain1") && scripted::intoBattle(game, hands) &&
                untilTheGameOverAsks(game, hands);
     },
     [](RunningGame& game, Hands& hands) {
         return tapped(game, hands, MENU_GET_ITEM, "yesNo.btn_yes") && hands.enterLevel("plain1") && hands.settle();
     }},
    {"a race won", "plain1", inTheRace,
     [](RunningGame&, Hands& hands) { return hands.rideToTheGoal() && hands.leaveTheRace() && hands.settle(); }},
    {"a race lost on time", "plain1", inTheRace,
     [](RunningGame& game, Hands& hands) {
         return game.stepUntil([] { return CZedireRaceManager::GetInstance()->race.curState == RACE_RESULT; },
                               60 * 120) &&
                hands.leaveTheRace() && hands.settle();
     }},
    {"a race left from its pause", "plain1", inTheRace,
     [](RunningGame& game, Hands& hands) {
         game.back();
         return inGameMenuOpens(game) && quitAnsweredYes(game, hands) && game.stepUntilState(GAME_FIELD_SCENE, 300) &&
                hands.settle();
     }},
};

class FieldWaysOut : public ::testing::TestWithParam<FieldWayOut> {};

// The music of the level where the way leads starts once, or not at all when it played on through the way; no
// screen of the place left is on or open; the stick and the view's drag are the field's again, the field's camera is
// current and nothing holds a finger or a key.
TEST_P(FieldWaysOut, LeaveTheFieldAsAnArrivalLeavesIt) {
    const FieldWayOut& way = GetParam();
    const Arrival arrival = arrivalIn(way.level);
    const std::string wanted = levelMusic(way.level);
    ASSERT_FALSE(wanted.empty()) << way.level << "'s script starts its music";
    ASSERT_EQ(arrival.camera, "the follow camera");

    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(way.prepare(game, hands)) << Hands::where();
    const std::string before = music();
    MusicStarted started;
    const bool taken = way.take(game, hands);
    // What the way brought is told in the field once it stands (the race's trophy, say), and read as a player reads
    // it; a popup of the place left stays up for the checks below.
    for (int frame = 0; frame < 120; ++frame) {
        if (support::FieldHands::noticeShown()) std::fprintf(stderr, "read in the field:%s\n", noticeWords().c_str());
        if (!hands.closeTrophyNotice()) game.frame();
    }
    const std::vector<std::string> played = started.take();
    ASSERT_TRUE(taken) << Hands::where();
    // Where another music came between, the level's own starts again once, and last; else it plays on.
    const bool another = before != wanted || std::any_of(played.begin(), played.end(),
                                                         [&](const std::string& name) { return name != wanted; });
    EXPECT_EQ(std::count(played.begin(), played.end(), wanted), another ? 1 : 0)
        << "started: " << ::testing::PrintToString(played);
    if (another && !played.empty()) {
        EXPECT_EQ(played.back(), wanted) << ::testing::PrintToString(played);
    }
    EXPECT_EQ(whatIsLeftInTheField(way.level, arrival), "");
    game.runFrames(300);
    EXPECT_EQ(whatIsLeftInTheField(way.level, arrival), "") << "five seconds on";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryWay, FieldWaysOut, ::testing::ValuesIn(kFieldWaysOut),
                         [](const ::testing::TestParamInfo<FieldWayOut>& info) { return caseName(info.param.name); });

}  // namespace
