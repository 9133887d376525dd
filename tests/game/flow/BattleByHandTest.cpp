#include "ScriptedPlay.h"
#include "game/data/TextNumbers.h"
#include "game/flow/GameSetUp.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/Summons.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/StatCodes.h"
#include "game/data/TextNumbers.h"
#include "game/flow/CTutorialManager.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/title/UI_Option.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/Hands.h"
#include "support/PlayRuleSight.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A party of two fights on the plain as a player fights there: every pause of the battle, the cards of the menu it
// opens, and what the battle screen shows of the hero under orders.

namespace {

using scripted::combatant;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

/// A value of a movie's variable, as its text shows it.
std::string shownText(IMenuBase& screen, const char* path) {
    return std::string(screen.GetRoot()->get_variable(path).c_str());
}

bool shownClip(IMenuBase& screen, const char* path) {
    const qbswf::character* clip = screen.Find(path);
    return clip && clip->get_visible();
}

/// What a battle shows of every combatant that could change while it stands still.
struct Standing {
    float hp = 0;
    float gauge = 0;
    int state = 0;
    friend bool operator==(const Standing&, const Standing&) = default;
};

std::vector<Standing> standings() {
    std::vector<Standing> all;
    for (int slot = 0; slot < CCharacterManager::GetInstance()->GetTotalNum(); ++slot) {
        const CCharacterLogic* fighter = combatant(slot);
        if (fighter)
            all.push_back({fighter->Info().m_Stat.hp, fighter->Info().m_fGauge, static_cast<int>(fighter->State())});
    }
    return all;
}

/// The plain, its battle tutorials done, with the elder's grandson in the party: two heroes against the goblins.
CBattleManager* intoBattleOfTwo(RunningGame& game, Hands& hands) {
    if (!scripted::intoLevel(game, hands, "plain1")) return nullptr;
    CTutorialManager::GetInstance()->SetAllDone();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    game.runFrames(10);
    return scripted::intoBattle(game, hands);
}

/// Every combatant of the battle at 9,000 health, so that nobody falls while orders are tried.
void everyoneStands() {
    const CCharacterManager& fighters = *CCharacterManager::GetInstance();
    for (int slot = 0; slot < fighters.GetTotalNum(); ++slot)
        combatant(slot)->MutableInfo().m_Stat.hp = combatant(slot)->MutableInfo().m_Stat.maxHP = 9000;
}

/// A battle of two heroes on a wide phone's screen with everyone standing: the game, the hands, the battle, its screen
/// and its combatants.
class BattleByHandWide : public testing::Test {
protected:
    static RunningGame::Settings wide() {
        RunningGame::Settings settings;
        settings.width = 854;
        return settings;
    }
    BattleByHandWide() : game(wide()), hands(game), battle(intoBattleOfTwo(game, hands)) {
        if (battle != nullptr) everyoneStands();
    }
    void SetUp() override { ASSERT_NE(battle, nullptr); }

    RunningGame game;
    Hands hands;
    CBattleManager* battle;
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
};

/// Each way a player pauses a battle opens the in-game menu on the party's two cards alone, and the battle stands still
/// under it: no gauge fills, no blow lands, nobody moves, until the menu's Back lets it go on.
TEST(BattleByHand, EveryPauseOfABattleStopsItAndItsMenuListsTheHeroesAlone) {
    RunningGame game;
    Hands hands(game);
    CBattleManager* battle = intoBattleOfTwo(game, hands);
    ASSERT_NE(battle, nullptr);
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    ASSERT_EQ(fighters.PlayerNum(), 2);
    ASSERT_GE(fighters.EnemyNum(), 1);

    struct Way {
        const char* name;
        std::function<bool()> pause;
    };
    const Way ways[] = {
        {"BACK", [&] { return game.back(), true; }},
        {"MENU", [&] { return game.menu(), true; }},
        {"the Pause button", [&] { return hands.tapShown("cmd4"); }},
    };
    UI_InGameMenu& menu = *menus().Get_InGameMenu();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The foes are let go at the party for a while, so that a battle that went on would show it.
        game.runFrames(90);
        ASSERT_TRUE(way.pause());
        ASSERT_TRUE(game.stepUntil([&] { return menu.isOpen(); }, 60)) << "the in-game menu opens";
        game.runFrames(2);
        EXPECT_EQ(shownText(menu, "member0.name"), "Vuvodud");
        EXPECT_EQ(shownText(menu, "member1.name"), "Dudod");
        EXPECT_FALSE(shownClip(menu, "member2")) << "a third card, " << shownText(menu, "member2.name");
        EXPECT_TRUE(battle->IsPaused());

        const std::vector<Standing> before = standings();
        game.runFrames(120);
        // The scripts free the battle meanwhile, as a tutorial that ends under the menu does: it stands still yet.
        for (const char* freeing : {"TT.SetBattleFreeze(1) TT.SetBattleFreeze(0)", "BL.BattleResume()"})
            scripted::runScript(freeing);
        game.runFrames(120);
        EXPECT_TRUE(standings() == before) << "the battle went on under its pause";
        ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
        ASSERT_TRUE(game.stepUntil([&] { return !menu.isOpen() && !battle->IsPaused(); }, 60));
        EXPECT_TRUE(game.stepUntil([&] { return !(standings() == before); }, 240)) << "and goes on once let go";
        ASSERT_EQ(battle->GetGameState(), GS_PLAY) << "the party stands";
    }
}

/// A number the battle screen shows: where it stands in screen pixels, and what it says.
struct ShownNumber {
    bool shown = false;
    double x = 0, y = 0;
    std::string text;
};

ShownNumber shownNumber(IMenuBase& hud, int slot) {
    const std::string pop = "pop" + std::to_string(slot);
    const qbswf::character* clip = hud.Find(pop.c_str());
    if (!clip || !clip->get_visible()) return {};
    return {true, std::atof(shownText(hud, (pop + "._x").c_str()).c_str()),
            std::atof(shownText(hud, (pop + "._y").c_str()).c_str()), shownText(hud, (pop + ".text").c_str())};
}

/// At 854 x 480, a party of two takes the goblins' blows: every number that comes up as a hero's HP drops says what he
/// lost and stands nearer his head on screen than any other combatant's.
TEST(BattleByHand, EveryDamageNumberStandsByTheHeroWhoseHPDropped) {
    RunningGame::Settings wide;
    wide.width = 854;
    RunningGame game(wide);
    Hands hands(game);
    CBattleManager* battle = intoBattleOfTwo(game, hands);
    ASSERT_NE(battle, nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    // The foes are made to stand long, so that many blows land on both heroes.
    for (int slot = 2; slot < fighters.GetTotalNum(); ++slot) {
        combatant(slot)->MutableInfo().m_Stat.maxHP = 5000;
        combatant(slot)->MutableInfo().m_Stat.hp = 5000;
    }
    std::vector<float> hp = {combatant(0)->Info().m_Stat.hp, combatant(1)->Info().m_Stat.hp};
    int checked = 0;
    for (int frame = 0; frame < 60 * 90 && checked < 6 && battle->GetGameState() == GS_PLAY; ++frame) {
        game.frame();
        for (int slot = 0; slot < 2; ++slot) {
            CCharacterLogic& hero = *combatant(slot);
            const float now = hero.Info().m_Stat.hp;
            if (now >= hp[static_cast<std::size_t>(slot)]) {
                hp[static_cast<std::size_t>(slot)] = now;
                continue;
            }
            const int lost = static_cast<int>(hp[static_cast<std::size_t>(slot)] - now);
            hp[static_cast<std::size_t>(slot)] = now;
            const ShownNumber number = shownNumber(hud, slot);
            SCOPED_TRACE(hero.Info().m_strName + " lost " + std::to_string(lost));
            ASSERT_TRUE(number.shown) << "no number came up";
            EXPECT_EQ(number.text, std::to_string(lost));
            // The middle of the number's line, 150 x 30 pixels, its text centred.
            const double cx = number.x + 75, cy = number.y + 15;
            int nearest = -1;
            double best = 1e18;
            for (int other = 0; other < fighters.GetTotalNum(); ++other) {
                const CCharacterLogic* fighter = combatant(other);
                if (!fighter) continue;
                const auto [x, y] = fighter->ScreenPoint(fighter->GetHeadPos());
                const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d < best) best = d, nearest = other;
            }
            EXPECT_EQ(nearest, slot) << "the number stands at " << cx << "," << cy;
            if (checked == 0 || nearest != slot)
                support::keepPicture(nearest == slot ? "battle-by-hand-number" : "battle-by-hand-number-astray",
                                     game.picture());
            ++checked;
        }
    }
    EXPECT_GE(checked, 4) << "too few blows landed to judge";
}

/// A number still up when the in-game menu lets the battle go on is the number that came up before the pause: the
/// leader struck down just before it is no longer where his number stands, and the others' hit points change as the
/// battle goes on, yet nothing new came up astray.
TEST(BattleByHand, ANumberStillUpWhenThePauseEndsIsTheOneThatCameBeforeIt) {
    RunningGame game;
    Hands hands(game);
    CBattleManager* battle = intoBattleOfTwo(game, hands);
    ASSERT_NE(battle, nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    CCharacterLogic& leader = *combatant(0);
    leader.ModifyHP(-leader.Info().m_Stat.hp, true);
    game.frame();
    ASSERT_TRUE(shownNumber(hud, 0).shown) << "the blow's number";
    game.menu();
    UI_InGameMenu& menu = *menus().Get_InGameMenu();
    ASSERT_TRUE(game.stepUntil([&] { return menu.isOpen(); }, 60)) << "the in-game menu opens";
    game.runFrames(30);
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
    ASSERT_TRUE(game.stepUntil([&] { return !menu.isOpen() && !battle->IsPaused(); }, 60));
    game.runFrames(10);
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// A number still up when the view moves on (the camera cuts to the next actor's shot, or turns) follows its head: left
/// where the head stood at the blow, it stood by another combatant once the view had moved. The rule of every play
/// judges each frame that it shows; here the view turns under it at once, as a cut does.
TEST(BattleByHand, ANumberStillUpFollowsItsHeadAsTheViewMovesOn) {
    RunningGame::Settings wide;
    wide.width = 854;
    RunningGame game(wide);
    Hands hands(game);
    CBattleManager* battle = intoBattleOfTwo(game, hands);
    ASSERT_NE(battle, nullptr);
    game.runFrames(5);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    CCharacterLogic& leader = *combatant(0);
    leader.ModifyHP(-1, true);
    game.frame();
    const ShownNumber before = shownNumber(hud, 0);
    ASSERT_TRUE(before.shown) << "the blow's number";
    CBattleCamera* camera = battle->CurrentBattleCamera();
    ASSERT_NE(camera, nullptr);
    camera->RotateLeftRight(35, false);
    game.runFrames(12);
    const ShownNumber after = shownNumber(hud, 0);
    ASSERT_TRUE(after.shown) << "the number lasts a second";
    EXPECT_NE(after.x, before.x) << "the number stood still while the view turned under it";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// A number whose head stands just below the top of the line that names what is done moves off that line to the side
/// nearer to where it stood, which is above it: it stands over its head, not under it.
TEST(BattleByHand, ANumberMovedOffTheActionsLineStaysOnTheSideOfItsHead) {
    RunningGame::Settings wide;
    wide.width = 854;
    RunningGame game(wide);
    Hands hands(game);
    ASSERT_NE(intoBattleOfTwo(game, hands), nullptr);
    game.runFrames(5);
    UI_Battle& hud = *menus().Get_UIBattle();
    const auto boxOf = [](const char* path) {
        for (const support::ShownElement& element : support::shownElements({MENU_BATTLE}))
            if (element.path == path) return std::optional(element);
        return std::optional<support::ShownElement>();
    };
    support::takeAsTableTexts({"Goblin attacks"});
    hud.Battle_DisplayAction(1, "Goblin attacks");
    // A slot that no combatant of this battle holds: a combatant's own number follows his head wherever it stands.
    constexpr int kHeadX = 300, kHeadY = 100, kNobody = 5;
    hud.SetDamage(kNobody, 5, kHeadX, kHeadY);
    game.frame();
    const auto action = boxOf("action");
    const auto number = boxOf("pop5");
    ASSERT_TRUE(action && number);
    EXPECT_LE(number->bottom, kHeadY + 2) << "the number's line from " << number->top << " to " << number->bottom;
    EXPECT_TRUE(number->bottom <= action->top + 2 || number->top >= action->bottom - 2)
        << "across the action's line, from " << action->top << " to " << action->bottom;
}

/// The captions of the battle's skill list as it stands open.
std::vector<std::string> skillList(IMenuBase& hud) {
    std::vector<std::string> captions;
    for (int i = 0; i < 6; ++i) {
        const std::string pick = "pick" + std::to_string(i);
        if (shownClip(hud, pick.c_str())) captions.push_back(shownText(hud, (pick + ".caption").c_str()));
    }
    return captions;
}

/// Whether a button of a movie stands grey, with nothing to do.
bool greyed(IMenuBase& screen, const std::string& path) {
    return shownClip(screen, (path + ".disabled").c_str());
}

/// With Party Control On, as the title's Settings set it, the battle screen marks the hero under orders and draws his
/// gauge; its Change button passes the orders on, and each hero's Skill list is his own, his limit break in it on its
/// row of the battle's order once his own limit gauge is full.
TEST(BattleByHand, WithPartyControlOnEachHeroInTurnIsMarkedAndOpensHisOwnSkillsAndLimitBreak) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_options"));
    ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_party"));
    ASSERT_TRUE(hands.tap(MENU_OPTION, "btn_back"));
    ASSERT_TRUE(game.stepUntil([] { return !menus().getOption()->isOpen(); }, 60));
    ASSERT_TRUE(state().options().fullPartyControl) << "the setting took";
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    // The blade that he learns at his third level.
    scripted::runScript("VQ.LearnSkill('vuvodud', 'blade', 0)");
    ASSERT_TRUE(hands.settle());
    ASSERT_NE(scripted::intoBattle(game, hands), nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    game.runFrames(60);
    support::keepPicture("battle-by-hand-party-control", game.picture());

    // Vuvodud's limit break comes between his blast and the blade he learned, in the battle's order.
    struct Turn {
        const char* hero;
        std::vector<std::string> filling, full;
    };
    const Turn turns[] = {
        {"Vuvodud", {"Rally", "Blast", "Gull Blade"}, {"Rally", "Blast", "Dawn Edge", "Gull Blade"}},
        {"Dudod", {"Flare", "Ray", "Tide Bolt", "Call Agir"}, {"Flare", "Ray", "Tide Bolt", "Call Agir", "Star Fall"}}};
    for (int slot = 0; slot < 2; ++slot) {
        const Turn& turn = turns[slot];
        SCOPED_TRACE(turn.hero);
        const std::string line = "hero" + std::to_string(slot) + ".text";
        EXPECT_EQ(shownText(hud, line.c_str()).rfind(std::string("> ") + turn.hero, 0), 0u)
            << "his panel is marked: " << shownText(hud, line.c_str());
        EXPECT_TRUE(shownClip(hud, "gauge")) << "his time gauge is drawn";
        ASSERT_TRUE(hands.tapShown("cmd1"));
        game.runFrames(2);
        EXPECT_EQ(skillList(hud), turn.filling);
        // His limit gauge filled as blows fill it: Skill tapped again closes the list, and the next one offers his
        // limit break where the battle's order puts it.
        combatant(slot)->ModifyLimitBreakGage(static_cast<int>(combatant(slot)->Info().m_nLimitBreakMax));
        ASSERT_TRUE(hands.tapShown("cmd1"));
        game.runFrames(2);
        EXPECT_TRUE(skillList(hud).empty());
        ASSERT_TRUE(hands.tapShown("cmd1"));
        game.runFrames(2);
        EXPECT_EQ(skillList(hud), turn.full);
        if (slot == 0) {
            ASSERT_TRUE(hands.tapShown("cmd5")) << "the Change button, with the whole party under orders";
            game.runFrames(2);
        }
    }
}

/// Party Control On, as the title's Settings set it, and into the plain's first battle, its tutorial running: a party
/// of two against goblins that stand long, so that the battle outlasts the tutorial.
CBattleManager* intoFirstBattleWithPartyControlOn(RunningGame& game, Hands& hands) {
    if (!game.toTitle() || !hands.tap(MENU_MAIN_MENU, "btn_options") || !hands.tap(MENU_OPTION, "btn_party") ||
        !hands.tap(MENU_OPTION, "btn_back") || !game.stepUntil([] { return !menus().getOption()->isOpen(); }, 60))
        return nullptr;
    EXPECT_TRUE(state().options().fullPartyControl) << "the setting took";
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!hands.enterLevel("plain1")) return nullptr;
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    if (!hands.settle() || !hands.walkIntoMonster("goblin_b") || !game.stepUntilState(GAME_BATTLE, 120)) return nullptr;
    CBattleManager* battle = state().battle();
    if (!battle || !game.stepUntil([&] { return battle->GetGameState() == GS_READY; }, 900)) return nullptr;
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    EXPECT_EQ(fighters.PlayerNum(), 2);
    for (int slot = 2; slot < fighters.GetTotalNum(); ++slot) {
        combatant(slot)->MutableInfo().m_Stat.maxHP = 5000;
        combatant(slot)->MutableInfo().m_Stat.hp = 5000;
    }
    if (!game.stepUntil([&] { return battle->GetGameState() == GS_PLAY; }, 900)) return nullptr;
    if (!game.stepUntil([] { return CTutorialManager::GetInstance()->IsActive(); }, 120)) return nullptr;
    return battle;
}

/// The tutorial holds the whole party's orders off while it runs; once it ends, the Change button shows, passes the
/// orders to the second hero, and he takes them.
TEST(BattleByHand, WithPartyControlOnTheChangeButtonComesBackWhenTheBattlesTutorialEnds) {
    RunningGame game;
    Hands hands(game);
    CBattleManager* battle = intoFirstBattleWithPartyControlOn(game, hands);
    ASSERT_NE(battle, nullptr) << "the first battle explains itself";
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    ASSERT_TRUE(hands.attackUntil([&] { return !tutorials.IsActive(); })) << "the tutorial is played to its end";
    ASSERT_EQ(battle->GetGameState(), GS_PLAY);
    EXPECT_TRUE(state().options().fullPartyControl) << "the setting is the player's again";

    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    // Long enough for the rule that every hero acts or is offered orders to judge the second hero.
    ASSERT_TRUE(game.stepUntil([&] { return shownClip(hud, "cmd5"); }, 60 * 12)) << "the Change button shows";
    ASSERT_TRUE(hands.heroIdle(*combatant(0)));
    ASSERT_TRUE(hands.tapShown("cmd5"));
    game.runFrames(2);
    EXPECT_EQ(fighters.ControlIndex(), 1);
    EXPECT_EQ(shownText(hud, "hero1.text").rfind("> Dudod", 0), 0u) << shownText(hud, "hero1.text");
    // His gauge fills, and the attack ordered spends it.
    CCharacterLogic& dudod = *combatant(1);
    ASSERT_TRUE(game.stepUntil([&] { return dudod.Info().m_fGaugeMax <= dudod.Info().m_fGauge; }, 60 * 20));
    ASSERT_TRUE(hands.tapShown("cmd0"));
    game.runFrames(2);
    ASSERT_TRUE(hands.tapLastTarget());
    EXPECT_TRUE(game.stepUntil([&] { return dudod.Info().m_fGauge < dudod.Info().m_fGaugeMax; }, 60 * 10))
        << "he takes his turn; " << support::Hands::where();
    support::keepPicture("battle-by-hand-party-control-after-tutorial", game.picture());
}

/// Party Control On, as the title's Settings set it, and into a battle on the plain, its tutorials done: Vuvodud alone,
/// or with the elder's grandson, against goblins that stand long.
CBattleManager* intoBattleWithPartyControlOn(RunningGame& game, Hands& hands, bool withDudod) {
    if (!game.toTitle() || !hands.tap(MENU_MAIN_MENU, "btn_options") || !hands.tap(MENU_OPTION, "btn_party") ||
        !hands.tap(MENU_OPTION, "btn_back") || !game.stepUntil([] { return !menus().getOption()->isOpen(); }, 60))
        return nullptr;
    state().setUp().levelName("plain1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!hands.enterLevel("plain1")) return nullptr;
    CTutorialManager::GetInstance()->SetAllDone();
    if (withDudod) scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    if (!hands.settle()) return nullptr;
    CBattleManager* battle = scripted::intoBattle(game, hands);
    if (!battle) return nullptr;
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    for (int slot = fighters.PlayerNum(); slot < fighters.GetTotalNum(); ++slot) {
        combatant(slot)->MutableInfo().m_Stat.maxHP = 5000;
        combatant(slot)->MutableInfo().m_Stat.hp = 5000;
    }
    game.runFrames(30);
    return battle;
}

constexpr const char* kOrders[] = {"cmd0", "cmd1", "cmd2", "cmd3"};

/// With one hero in the party Change has nobody to pass the orders to: it stands grey on its place and a tap on it
/// does nothing, while the other commands stand lit.
TEST(BattleByHand, ChangeWithNobodyToTakeTheOrdersStandsGreyAndDoesNothing) {
    RunningGame game;
    Hands hands(game);
    ASSERT_NE(intoBattleWithPartyControlOn(game, hands, false), nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    for (const char* command : kOrders) {
        EXPECT_TRUE(shownClip(hud, command)) << command;
        EXPECT_FALSE(greyed(hud, command)) << command;
    }
    ASSERT_TRUE(shownClip(hud, "cmd5")) << "Change, on its place";
    EXPECT_TRUE(greyed(hud, "cmd5")) << "Change, with nobody to change to";
    // A list open stays open: the grey Change takes the tap and says nothing to the battle.
    ASSERT_TRUE(hands.tapShown("cmd1"));
    game.runFrames(2);
    const std::vector<std::string> skills = skillList(hud);
    ASSERT_FALSE(skills.empty());
    ASSERT_TRUE(hands.tapShown("cmd5"));
    game.runFrames(2);
    EXPECT_EQ(skillList(hud), skills) << "the grey Change closed the list";
    EXPECT_EQ(CCharacterManager::GetInstance()->ControlIndex(), 0);
    support::keepPicture("battle-by-hand-change-grey", game.picture());
}

/// With two heroes Change stands lit while the other hero stands, grey once he has fallen; and with every hero struck
/// to nothing, while the last falls before the game over, every command but the pause stands grey, does nothing and
/// leaves its list closed.
TEST(BattleByHand, TheCommandsStandGreyWhileNoHeroStandsToTakeTheirOrders) {
    RunningGame game;
    Hands hands(game);
    CBattleManager* battle = intoBattleWithPartyControlOn(game, hands, true);
    ASSERT_NE(battle, nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    ASSERT_TRUE(shownClip(hud, "cmd5"));
    EXPECT_FALSE(greyed(hud, "cmd5")) << "Change, with Dudod standing";
    // The goblins' blows, through the battle's one way of changing hit points.
    CCharacterLogic& dudod = *combatant(1);
    dudod.ModifyHP(-dudod.Info().m_Stat.hp - 1, true);
    game.runFrames(2);
    EXPECT_TRUE(greyed(hud, "cmd5")) << "Change, with Dudod struck down";
    for (const char* command : kOrders) EXPECT_FALSE(greyed(hud, command)) << command << " while Vuvodud stands";
    ASSERT_TRUE(hands.tapShown("cmd1"));
    game.runFrames(2);
    ASSERT_FALSE(skillList(hud).empty());
    CCharacterLogic& vuvodud = *combatant(0);
    vuvodud.ModifyHP(-vuvodud.Info().m_Stat.hp - 1, true);
    game.runFrames(2);
    ASSERT_EQ(battle->GetGameState(), GS_PLAY) << "the last hero still falls";
    EXPECT_TRUE(skillList(hud).empty()) << "his list closes with nobody to order";
    for (const char* command : kOrders) {
        EXPECT_TRUE(shownClip(hud, command)) << command << " stays on its place";
        EXPECT_TRUE(greyed(hud, command)) << command << " with nobody to order";
    }
    EXPECT_TRUE(greyed(hud, "cmd5"));
    EXPECT_FALSE(greyed(hud, "cmd4")) << "the pause";
    support::keepPicture("battle-by-hand-party-fallen", game.picture());
    for (const char* command : {"cmd0", "cmd1", "cmd2"}) {
        ASSERT_TRUE(hands.tapShown(command));
        game.runFrames(2);
        EXPECT_TRUE(skillList(hud).empty()) << command << " opened a list";
        EXPECT_FALSE(shownClip(hud, "target2")) << command << " asked for a target";
    }
    EXPECT_EQ(game.rules().breaksOf("a button drawn enabled acts when tapped"), 0);
    EXPECT_TRUE(game.stepUntilState(GAME_OVER, 60 * 20)) << "the game over follows";
}

/// The rule that a button drawn enabled acts when tapped judges the battle's commands by what a command changes, not
/// by the blows, the gauges and the numbers that change the screen meanwhile: a Change drawn lit with nobody to change
/// to, that says nothing to the battle when tapped, breaks it though a goblin's blow lands meanwhile.
TEST(BattleByHand, TheRuleOfButtonsSeesABattleCommandThatChangesNothing) {
    constexpr const char* kRule = "a button drawn enabled acts when tapped";
    RunningGame game;
    Hands hands(game);
    ASSERT_NE(intoBattleWithPartyControlOn(game, hands, false), nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    qbswf::character* change = hud.Find("cmd5");
    qbswf::character* grey = hud.Find("cmd5.disabled");
    ASSERT_NE(change, nullptr);
    ASSERT_NE(grey, nullptr);
    change->set_visible(true);
    grey->set_visible(false);
    change->set_member(qbswf::qb_string("on_clicked"), qbswf::as_value());
    game.frame();
    ASSERT_EQ(game.rules().breaksOf(kRule), 0);
    ASSERT_TRUE(hands.tapShown("cmd5"));
    // Meanwhile a goblin's blow lands: a number comes up, the hit points fall and the hero staggers, none of it the
    // tap's doing.
    CCharacterLogic& hero = *combatant(0);
    const auto meanwhile = [&] {
        game.runFrames(30);
        hero.ModifyHP(-5, true);
        game.runFrames(120);
    };
    EXPECT_NONFATAL_FAILURE(meanwhile(), "changed nothing");
    EXPECT_EQ(game.rules().breaksOf(kRule), 1);
}

/// A script that strikes a hero down or raises him shows it on the party's panel at once: his line's hit points, and
/// the commands that his standing lights.
TEST(BattleByHand, AScriptsKillAndRevivalShowOnThePanelAtOnce) {
    RunningGame game;
    Hands hands(game);
    ASSERT_NE(intoBattleWithPartyControlOn(game, hands, true), nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    ASSERT_FALSE(greyed(hud, "cmd5"));
    scripted::runScript("BL.KillCharacter(0, 1)");
    game.frame();
    EXPECT_NE(shownText(hud, "hero1.text").find("HP 0/"), std::string::npos) << shownText(hud, "hero1.text");
    EXPECT_TRUE(greyed(hud, "cmd5")) << "Change, with Dudod struck down by the script";
    scripted::runScript("BL.ReviveCharacter(0, 1, 50)");
    game.frame();
    EXPECT_EQ(shownText(hud, "hero1.text").find("HP 0/"), std::string::npos) << shownText(hud, "hero1.text");
    EXPECT_FALSE(greyed(hud, "cmd5")) << "Change, with Dudod raised by the script";
}

/// Every call of the battle's and the tutorial's script libraries, as the running game registered them, called on each
/// hero with a few kinds of arguments: whatever it changes of a hero's hit points, magic points or gauge shows on the
/// party's panel at once. A call that ends the battle is followed into a new one.
TEST(BattleByHand, EveryScriptCallThatChangesAHeroShowsOnThePanelAtOnce) {
    // A call that ends the battle is followed by a game of its own, in a battle of its own.
    std::optional<RunningGame> game;
    std::optional<Hands> hands;
    const char* kRule = "the panels show what the heroes hold";
    const auto newBattle = [&] {
        hands.reset();
        game.reset();
        game.emplace();
        hands.emplace(*game);
        return intoBattleWithPartyControlOn(*game, *hands, true) != nullptr;
    };
    ASSERT_TRUE(newBattle());
    // The rows as the game registered them, read from the script host's own tables.
    std::vector<std::string> rows;
    lua_State* L = CScriptManager::GetInstance()->luaState();
    for (const char* library : {"BL", "TT"}) {
        lua_getglobal(L, library);
        ASSERT_TRUE(lua_istable(L, -1)) << library;
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_isfunction(L, -1) && lua_type(L, -2) == LUA_TSTRING)
                rows.push_back(std::string(library) + "." + lua_tostring(L, -2));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    std::sort(rows.begin(), rows.end());
    ASSERT_GT(rows.size(), 100u);
    const char* kArguments[] = {"0, 0, 1, 37, 1, 1", "0, 1, 2, 11, 1, 1", "0, 0, 0", "0, 1, 'Dying', 25, 'x', 1"};
    // Beside those, a number in the third place for every code of a hero's figures that a script may name, as
    // the figures' own table counts them, on either hero.
    std::vector<std::string> arguments(std::begin(kArguments), std::end(kArguments));
    for (int code = 0; code < StatCodes::Count; ++code)
        arguments.push_back("0, " + std::to_string(code % 2) + ", " + std::to_string(code) + ", 7, 1");
    std::string last;
    for (const std::string& row : rows) {
        if (state().getState() != GAME_BATTLE) {
            ASSERT_TRUE(newBattle()) << "after " << last;
        }
        last = row;
        // One frame after each kind of arguments, and one after the codes together.
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            scripted::runScript("pcall(" + row + ", " + arguments[i] + ")");
            if (i >= std::size(kArguments) && i + 1 < arguments.size()) continue;
            // The frames that the rule gives a line to follow a change made between two of the battle's steps.
            game->runFrames(4);
            ASSERT_EQ(game->rules().breaksOf(kRule), 0) << "after " << row << "(" << arguments[i] << ")";
        }
    }
}

/// A creature a hero summons fights on the party's side in its summoner's place: what it takes and gains (its hit
/// points, its magic points, its gauge) are its own, and the summoner's line on the party's panel keeps showing the
/// summoner's.
TEST(BattleByHand, ACreatureSummonedLeavesItsSummonersLineOnThePanelToTheSummoner) {
    RunningGame game;
    Hands hands(game);
    ASSERT_NE(intoBattleWithPartyControlOn(game, hands, true), nullptr);
    CCharacterLogic& summoner = *CCharacterManager::GetInstance()->TeamMember(1, TEAM_PLAYER);
    summoner.SummonMonster(kSummons[0].creature.c_str(), kSummons[0].skill);
    ASSERT_FALSE(summoner.SummonList().empty());
    CCharacterLogic& creature = *summoner.SummonList().front();
    creature.ModifyLimitBreakGage(19);
    creature.ModifyMP(-1);
    game.frame();
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    const std::string line = shownText(hud, "hero1.text");
    EXPECT_NE(line.find("Limit " + std::to_string(summoner.Info().m_nLimitBreak) + "%"), std::string::npos) << line;
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// The target buttons that show, by caption.
std::vector<std::string> targetList(IMenuBase& hud) {
    std::vector<std::string> captions;
    for (int i = 0; i < 3; ++i) {
        const std::string button = "target" + std::to_string(i);
        if (shownClip(hud, button.c_str())) captions.push_back(shownText(hud, (button + ".caption").c_str()));
    }
    return captions;
}

/// Every list and card of a battle names whom it shows, with one, two or three heroes and a foe fallen in each place:
/// the hero lines, the foes that Attack offers (the fallen's button left empty), the heroes that a potion offers, the
/// Skill list of the hero under orders, and the victory's lines, one for each hero who won. The rule that every play
/// keeps on every frame reads each of them as they show; this battle makes it read them all.
TEST(BattleByHand, EveryListOfABattleNamesWhomItShowsWithOneTwoOrThreeHeroesAndAFoeFallenInEachPlace) {
    const char* heroes[] = {"vuvodud", "dudod", "zirid"};
    const char* foes[] = {"goblin", "skeleton", "ogre"};
    for (int party = 1; party <= 3; ++party) {
        for (int fallen = 0; fallen < 3; ++fallen) {
            SCOPED_TRACE(std::to_string(party) + " heroes, the foe of place " + std::to_string(fallen) + " fallen");
            RunningGame game;
            Hands hands(game);
            ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
            CTutorialManager::GetInstance()->SetAllDone();
            std::string battle = "VQ.AddItemName('Potion', 3) VQ.DoBattle('lists'";
            for (int hero = 0; hero < 3; ++hero) {
                if (hero > 0 && hero < party)
                    scripted::runScript(std::string("VQ.AddPartyMember('") + heroes[hero] + "', '" + heroes[hero] +
                                        "', 1)");
                battle += std::string(", '") + (hero < party ? heroes[hero] : "-") + "'";
            }
            for (const char* foe : foes) battle += std::string(", '") + foe + "'";
            scripted::runScript(battle + ")");
            ASSERT_TRUE(
                game.stepUntil([] { return state().battle() && state().battle()->GetGameState() == GS_PLAY; }, 600));
            IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
            const CCharacterManager& fighters = *CCharacterManager::GetInstance();
            ASSERT_EQ(fighters.PlayerNum(), party);
            ASSERT_EQ(fighters.EnemyNum(), 3);
            everyoneStands();
            scripted::runScript("BL.KillCharacter(1, " + std::to_string(fallen) + ")");
            const CCharacterLogic& dead = *fighters.TeamMember(static_cast<unsigned short>(fallen), TEAM_ENEMY);
            ASSERT_TRUE(game.stepUntil([&] { return !dead.IsLiving(); }, 120));
            const CCharacterLogic& led = *combatant(fighters.ControlIndex());
            ASSERT_TRUE(hands.heroIdle(led));

            ASSERT_TRUE(hands.tapShown("cmd0"));
            game.runFrames(2);
            std::vector<std::string> living;
            for (unsigned short place = 0; place < 3; ++place)
                if (const CCharacterLogic* foe = fighters.TeamMember(place, TEAM_ENEMY); foe->IsLiving())
                    living.push_back(foe->Info().m_strDisplayName);
            EXPECT_EQ(targetList(hud), living) << "Attack offers the living foes alone";
            ASSERT_TRUE(hands.tapShown("cmd0"));
            game.runFrames(2);

            ASSERT_TRUE(hands.pickNamed("cmd2", "Potion x3"));
            game.runFrames(2);
            EXPECT_EQ(targetList(hud).size(), static_cast<std::size_t>(party)) << "a potion offers every hero";
            ASSERT_TRUE(hands.tapShown("cmd2"));
            game.runFrames(2);

            ASSERT_TRUE(hands.tapShown("cmd1"));
            game.runFrames(2);
            EXPECT_FALSE(skillList(hud).empty()) << led.Info().m_strDisplayName << "'s skills";
            // His first skill's targets: a side's button, or the members of the side it aims at.
            ASSERT_TRUE(hands.tapShown("pick0"));
            game.runFrames(2);
            EXPECT_FALSE(targetList(hud).empty()) << "the skill's targets";
            ASSERT_TRUE(hands.tapShown("cmd1"));
            game.runFrames(2);

            // The victory: every foe down, each hero who won told of his own experience.
            for (unsigned short place = 0; place < 3; ++place)
                if (fighters.TeamMember(place, TEAM_ENEMY)->IsLiving())
                    scripted::runScript("BL.KillCharacter(1, " + std::to_string(place) + ")");
            ASSERT_TRUE(game.stepUntil([] { return menus().isEnabled(MENU_BATTLE_RESULT); }, 900));
            game.runFrames(30);
            IMenuBase& result = *menus().getScreen(MENU_BATTLE_RESULT);
            for (int hero = 0; hero < 3; ++hero) {
                const std::string line = shownText(result, ("line" + std::to_string(hero + 1) + ".text").c_str());
                if (hero >= party) {
                    EXPECT_EQ(line, "") << "no line for a hero who was not there";
                    continue;
                }
                const CCharacterLogic& fighter = *fighters.TeamMember(static_cast<unsigned short>(hero), TEAM_PLAYER);
                EXPECT_EQ(line.rfind(fighter.Info().m_strDisplayName + "  ", 0), 0u) << line;
                const auto* member = state().party()->GetPartyMember(std::string_view(heroes[hero]));
                ASSERT_NE(member, nullptr);
                EXPECT_NE(line.find("-> " + std::to_string(member->GetAbility().exp)), std::string::npos)
                    << line << ": his own experience now";
            }
            // A line made to read other experience than the hero holds breaks the rule that reads the result.
            qbswf::character* first = result.Find("line1");
            ASSERT_NE(first, nullptr);
            qbswf::as_value was;
            ASSERT_TRUE(first->get_member(qbswf::qb_string("text"), &was));
            const std::string line(was.to_string());
            const std::size_t after = line.find("-> ");
            ASSERT_NE(after, std::string::npos) << line;
            const std::string wrong = line.substr(0, after) + "-> 1  " + line.substr(line.find("  ", after + 3) + 2);
            support::takeAsTableTexts({wrong});
            first->set_member(qbswf::qb_string("text"), qbswf::as_value(wrong.c_str()));
            const std::unique_ptr<support::PlayRule> panels = support::rules::panelsShowWhatTheHeroesHold();
            std::string broken;
            for (int frame = 0; frame < 5 && broken.empty(); ++frame)
                broken = panels->check(support::RuleSight(game, frame, {}));
            EXPECT_NE(broken.find("the battle result's line"), std::string::npos) << wrong << ": " << broken;
            first->set_member(qbswf::qb_string("text"), was);
        }
    }
}

/// The race as the battle: paused by the player, it stands still under the in-game menu, though a script lets it go
/// meanwhile, until the menu's Back does.
TEST(RaceByHand, APauseOfTheRaceHoldsItUntilItsMenuLetsGo) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.askForARace()) << Hands::where();
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_RACE, 30));
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    ASSERT_TRUE(game.stepUntil([&] { return races.race.curState == RACE_RACING; }, 600));
    // Mounting for the race wins a trophy, whose notice waits for the field: none covers the running race.
    constexpr std::uint32_t kRiderTrophy = 3;  // the mount ridden
    const bool won = CTrophyProc::GetInstance()->trophyDone[kRiderTrophy];
    game.runFrames(300);
    EXPECT_FALSE(Hands::noticeShown()) << "a notice over the running race";
    EXPECT_EQ(CTrophyProc::GetInstance()->trophyDone[kRiderTrophy], won) << "the trophy is told, and kept, later";

    game.back();
    game.runFrames(10);
    if (!menus().Get_InGameMenu()->isOpen()) hands.tapShown("cmd4");
    UI_InGameMenu& menu = *menus().Get_InGameMenu();
    ASSERT_TRUE(game.stepUntil([&] { return menu.isOpen(); }, 60));
    const auto timeLeft = races.race.timeLeft;
    scripted::runScript("TT.SetPauseRace(1) TT.SetPauseRace(0)");
    game.runFrames(120);
    EXPECT_EQ(races.race.timeLeft, timeLeft) << "the race's clock ran under its pause";
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_back"));
    EXPECT_TRUE(game.stepUntil([&] { return races.race.timeLeft != timeLeft; }, 120)) << "and runs once let go";
}

/// The rule that a button drawn enabled acts when tapped judges the race's buttons by what they change, not by the
/// clock, the speed and the steering that the race screen shows anew on every frame: a boost drawn lit that says
/// nothing to the race when tapped breaks it while the clock runs down.
TEST(RaceByHand, TheRuleOfButtonsSeesARaceButtonThatChangesNothing) {
    constexpr const char* kRule = "a button drawn enabled acts when tapped";
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    ASSERT_TRUE(hands.askForARace()) << Hands::where();
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_RACE, 30));
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    ASSERT_TRUE(game.stepUntil([&] { return races.race.curState == RACE_RACING; }, 600));
    game.runFrames(30);
    // A boost tapped as it stands speeds the mount up: the answer the rule looks for.
    ASSERT_TRUE(hands.tap(MENU_RACE, "btn_boost"));
    game.runFrames(150);
    ASSERT_EQ(game.rules().breaksOf(kRule), 0);
    IMenuBase& hud = *menus().getScreen(MENU_RACE);
    qbswf::character* boost = hud.Find("btn_boost");
    ASSERT_NE(boost, nullptr);
    boost->set_member(qbswf::qb_string("on_clicked"), qbswf::as_value());
    const auto timeLeft = races.race.timeLeft;
    const auto tapped = [&] {
        ASSERT_TRUE(hands.tap(MENU_RACE, "btn_boost"));
        game.runFrames(150);
    };
    EXPECT_NONFATAL_FAILURE(tapped(), "changed nothing");
    EXPECT_NE(races.race.timeLeft, timeLeft) << "the clock ran meanwhile";
    EXPECT_EQ(game.rules().breaksOf(kRule), 1);
}

/// The cave's lever thrown and the way through its gate walked, the leader is steered straight at the boss, as a
/// player walks at any monster: the boss's words and his battle follow.
void walkIntoTheBoss(RunningGame& game, Hands& hands) {
    ASSERT_TRUE(hands.use("gate_switch", {-170, 0, 0}, 1)) << "the lever; " << Hands::where();
    ASSERT_TRUE(hands.settle());
    ASSERT_TRUE(hands.walkTo({0, 1300, 0}, 80)) << Hands::where();
    ASSERT_TRUE(hands.walkTo({0, 4000, 0}, 80)) << "through the opened gate; " << Hands::where();
    const kelvor::core::vector3df boss = Hands::positionOf("cave_boss");
    ASSERT_NE(boss, kelvor::core::vector3df()) << "the boss waits in his chamber";
    hands.steer([&] { return boss; }, [] { return state().getState() != GAME_FIELD_SCENE; }, 600);
    // The leader, pushed back by the boss's body, touches him again while his words run, as a player's does.
    CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger::Named(QT_OBJECT_NEAR, "cave_boss"));
    ASSERT_TRUE(hands.talkThrough([] { return state().getState() == GAME_BATTLE; }))
        << "walking into the boss starts his battle; " << Hands::where();
    EXPECT_TRUE(state().encounter().scripted);
    EXPECT_EQ(state().encounter().scriptedName, "cave_boss");
    ASSERT_TRUE(game.stepUntil([] { return state().battle()->GetGameState() == GS_PLAY; }, 900));
    EXPECT_EQ(CCharacterManager::GetInstance()->EnemyNum(), 2) << "the ogre and his skeleton, once";
    EXPECT_EQ(CCharacterManager::GetInstance()->PlayerNum(), 1) << "the party, once";
}

/// The cave as its quest stands on a first arrival: the hall's skeletons gone and the keeper's quest begun.
bool intoTheKeepersCave(RunningGame& game, Hands& hands) {
    if (!scripted::intoLevel(game, hands, "cave1", 0)) return false;
    scripted::runScript("VQ.DeleteNPC('cave_skeleton') VQ.AddQuest(130)");
    CTutorialManager::GetInstance()->SetAllDone();
    return hands.settle();
}

/// The boss is a monster and is fought as the README says every monster is: by walking into him.
TEST(BattleByHand, WalkingIntoTheCavesBossStartsHisBattle) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoTheKeepersCave(game, hands));
    ASSERT_NO_FATAL_FAILURE(walkIntoTheBoss(game, hands));
}

/// So he is after the cave's own automatic save is loaded from the title's Continue.
TEST(BattleByHand, WalkingIntoTheCavesBossStartsHisBattleAfterTheCavesAutosaveIsLoaded) {
    RunningGame game;
    Hands hands(game);
    ASSERT_TRUE(intoTheKeepersCave(game, hands));
    // Into the cave again with the keeper's quest begun, as a level jump brings the party: its arrival saves.
    state().setUp().levelName("cave1");
    state().Set_Child_State(GAME_LEVEL_LEAVING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("cave1"));
    scripted::runScript("VQ.DeleteNPC('cave_skeleton')");
    ASSERT_TRUE(hands.settle());
    ASSERT_EQ(state().progress().continueSlot, 0) << "the cave's arrival saved";

    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "btn_pause", 300)) << "the field's pause button";
    ASSERT_TRUE(game.stepUntil([] { return menus().Get_InGameMenu()->isOpen(); }, 60));
    ASSERT_TRUE(hands.tap(MENU_IN_GAME_MENU, "btn_quit"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(game.stepUntilState(GAME_MAIN_MENU, 300));
    ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_continue", 300));
    ASSERT_TRUE(hands.tap(MENU_SAVE_LOAD, "btn_slot0"));
    ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
    ASSERT_TRUE(hands.enterLevel("cave1")) << "the cave's own save";
    scripted::runScript("VQ.DeleteNPC('cave_skeleton')");
    ASSERT_TRUE(hands.settle());
    ASSERT_NO_FATAL_FAILURE(walkIntoTheBoss(game, hands));
}

}  // namespace

/// Run and its Cancel, as a player presses them in a battle of two: Cancel withdraws the request and the button says
/// Run again; an escape that fails says "Could not get away!" for as long as the message lasts, though the other hero
/// acts and his skill's name comes up meanwhile; and a later Run gets away.
TEST(BattleByHand, EveryRunSaysWhatCameOfItThoughTheOtherHeroActsMeanwhile) {
    RunningGame::Settings wide;
    wide.width = 854;
    RunningGame game(wide);
    Hands hands(game);
    CBattleManager* battle = intoBattleOfTwo(game, hands);
    ASSERT_NE(battle, nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    const std::unique_ptr<support::PlayRule> messageShown = support::rules::battleMessageShowsWhileItLasts();
    const support::RuleSight sight(game, 0, {});

    ASSERT_TRUE(hands.tapShown("cmd3"));
    game.runFrames(2);
    EXPECT_EQ(shownText(hud, "cmd3.caption"), "Cancel");
    ASSERT_TRUE(hands.tapShown("cmd3"));
    game.runFrames(2);
    EXPECT_EQ(shownText(hud, "cmd3.caption"), "Run") << "Cancel withdrew the request";
    EXPECT_FALSE(combatant(0)->HasRunAwayRequest());

    const std::string failed = battle->Text(text_ids::kRunFailed);
    int failures = 0;
    bool othersNamed = false, pictured = false;
    for (int attempt = 0; attempt < 8 && battle->GetGameState() == GS_PLAY; ++attempt) {
        SCOPED_TRACE("Run number " + std::to_string(attempt + 1));
        ASSERT_TRUE(hands.tapShown("cmd3"));
        bool saidFailed = false;
        for (int frame = 0; frame < 60 * 30 && battle->GetGameState() == GS_PLAY; ++frame) {
            game.frame();
            const std::string broken = messageShown->check(sight);
            ASSERT_EQ(broken, "") << "frame " << frame;
            const std::string text = shownText(hud, "action.text");
            // Halfway through its time, while the other hero acts, the message still stands.
            if (text == failed && !pictured && !battle->ActionMessages().empty() &&
                battle->ActionMessages().front().remainingMs < 1500) {
                support::keepPicture("battle-by-hand-run-failed", game.picture());
                pictured = true;
            }
            if (text == failed) saidFailed = true;
            if (!battle->ActionMessages().empty() && combatant(1)->StateType() != CS_IDLE) othersNamed = true;
            if (shownText(hud, "cmd3.caption") == "Run" && !combatant(0)->HasRunAwayRequest()) break;
        }
        if (battle->GetGameState() != GS_PLAY) break;
        EXPECT_TRUE(saidFailed) << "the battle goes on after the Run, and nothing said so";
        failures += saidFailed ? 1 : 0;
    }
    EXPECT_GE(failures, 1) << "no Run failed to judge";
    EXPECT_TRUE(othersNamed) << "the other hero never acted while the message stood";
    EXPECT_EQ(battle->GetBattleResult(), static_cast<int>(BattleResult::RanAway)) << "a Run got away at last";
}

/// The mark of the hero under orders, and the commands with it, pass on at the blow that strikes him to 0, before he
/// falls, to the next hero who can take them; a hero beside him struck down takes nothing from him.
TEST(BattleByHand, TheOrdersLeaveAHeroStruckToNothingAtOnceWithTwoOrThreeHeroes) {
    const char* heroes[] = {"vuvodud", "dudod", "zirid"};
    struct Case {
        int party;
        int struck;
    };
    for (const Case& c : {Case{2, 0}, Case{3, 0}, Case{3, 1}}) {
        SCOPED_TRACE(std::to_string(c.party) + " heroes, the hero of place " + std::to_string(c.struck) + " struck");
        RunningGame game;
        Hands hands(game);
        ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
        CTutorialManager::GetInstance()->SetAllDone();
        std::string battle = "VQ.DoBattle('orders'";
        for (int hero = 0; hero < 3; ++hero) {
            if (hero > 0 && hero < c.party)
                scripted::runScript(std::string("VQ.AddPartyMember('") + heroes[hero] + "', '" + heroes[hero] +
                                    "', 1)");
            battle += std::string(", '") + (hero < c.party ? heroes[hero] : "-") + "'";
        }
        scripted::runScript(battle + ", 'ogre', 'ogre', 'ogre')");
        ASSERT_TRUE(
            game.stepUntil([] { return state().battle() && state().battle()->GetGameState() == GS_PLAY; }, 600));
        IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        ASSERT_EQ(fighters.ControlIndex(), 0);
        // The foes stand; the one hero falls to the first blow that finds him.
        everyoneStands();
        CCharacterLogic& struck = *combatant(c.struck);
        struck.MutableInfo().m_Stat.hp = 1;
        ASSERT_TRUE(game.stepUntil([&] { return struck.Info().m_Stat.hp <= 0; }, 60 * 120)) << "no blow found him";
        game.runFrames(2);
        const int expected = c.struck == 0 ? 1 : 0;
        EXPECT_EQ(fighters.ControlIndex(), expected);
        for (int place = 0; place < c.party; ++place) {
            const std::string line = shownText(hud, ("hero" + std::to_string(place) + ".text").c_str());
            EXPECT_EQ(line.rfind("> ", 0) == 0, place == expected) << line;
        }
        if (c.struck == 0) {
            EXPECT_TRUE(struck.IsLiving()) << "the orders passed at the blow, not at the fall";
        }
        ASSERT_TRUE(hands.tapShown("cmd1"));
        game.runFrames(2);
        EXPECT_FALSE(skillList(hud).empty()) << "the commands order the hero marked";
        ASSERT_TRUE(game.stepUntil([&] { return !struck.IsLiving(); }, 60 * 30));
        EXPECT_EQ(fighters.ControlIndex(), expected) << "his fall changes nothing more";
    }
}

/// A list that the hero under orders holds open when the orders pass to another (he is struck down, with the whole
/// party under orders or not) closes: it offered his own skills, items or targets, which the next hero's orders would
/// use.
TEST(BattleByHand, TheListsOfAHeroStruckDownCloseAsHisOrdersPass) {
    struct Case {
        const char* command;
        bool partyControl;
    };
    // Skill, Item and Attack open the three kinds of list; the whole party's orders pass them the same way.
    for (const Case& c : {Case{"cmd1", false}, Case{"cmd2", false}, Case{"cmd0", false}, Case{"cmd1", true}}) {
        SCOPED_TRACE(std::string(c.command) + (c.partyControl ? ", the whole party under orders" : ""));
        RunningGame game;
        Hands hands(game);
        ASSERT_NE(intoBattleOfTwo(game, hands), nullptr);
        state().setFullPartyControl(c.partyControl);
        scripted::runScript("VQ.AddItemName('Potion', 3)");
        IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        for (int slot = 1; slot < fighters.GetTotalNum(); ++slot)
            combatant(slot)->MutableInfo().m_Stat.hp = combatant(slot)->MutableInfo().m_Stat.maxHP = 9000;
        combatant(0)->MutableInfo().m_Stat.hp = 1;
        ASSERT_TRUE(hands.tapShown(c.command));
        game.runFrames(2);
        const auto open = [&] { return !skillList(hud).empty() || !targetList(hud).empty(); };
        ASSERT_TRUE(open()) << "his list opens";
        ASSERT_TRUE(game.stepUntil([&] { return fighters.ControlIndex() == 1; }, 60 * 120)) << "no blow found him";
        game.runFrames(2);
        EXPECT_FALSE(open()) << "the list stays open with " << (skillList(hud).empty() ? "targets" : "skills")
                             << " for Dudod";
    }
}

/// Orders given while the hero's turn has not come wait in line, three at most, his gauge full meanwhile: each waiting
/// order is marked beside the gauge, the marks going as the orders start, and a fourth is refused with a word.
// Item with nothing in the bag to use in battle opened no list and said nothing: a button that seemed not to work.
// It says so on the action line, as a refused order does, and the hero still takes his next order.
TEST_F(BattleByHandWide, ItemWithNothingInTheBagToUseSaysSo) {
    CInventory::GetInstance()->Clear_All();
    ASSERT_TRUE(CInventory::GetInstance()->GetUseBattleItemList().empty());
    ASSERT_TRUE(hands.heroIdle(*combatant(fighters.ControlIndex())));
    ASSERT_TRUE(hands.tapShown("cmd2"));
    game.runFrames(2);
    EXPECT_EQ(shownText(hud, "action.text"), battle->Text(text_ids::kNoBattleItems));
    EXPECT_FALSE(shownClip(hud, "pick0")) << "no list";
    support::keepPicture("battle-by-hand-no-items", game.picture());
    // Tapped again while the word stands, Item keeps it on and does not queue it again: the line is free for the
    // next message three seconds after the last tap, not after a copy for every tap.
    const auto saying = [&] {
        const auto& queued = battle->ActionMessages();
        return std::any_of(queued.begin(), queued.end(),
                           [&](const CBattleManager::SMessage& message) { return message.textNumber == 2687; });
    };
    for (int tap = 0; tap < 3; ++tap) {
        game.runFrames(20);
        ASSERT_TRUE(hands.tapShown("cmd2"));
    }
    int frames = 0;
    for (; saying() && frames < 60 * 20; ++frames) game.frame();
    EXPECT_LE(frames, 60 * 3 + 1) << "the word about the empty bag held the line";
    ASSERT_TRUE(hands.tapShown("cmd0")) << "Attack still takes the order";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

/// A hero with no skill to offer, none at all or only a limit break while his gauge is not full, is told so on the
/// first line of the list that Skill opens, a line that takes no tap; Skill tapped again closes it, and the hero still
/// takes his next order.
struct NoSkillToOffer {
    const char* name;
    bool limitBreakOnly;
};

class SkillWithNoSkillToOffer : public ::testing::TestWithParam<NoSkillToOffer> {};

TEST_P(SkillWithNoSkillToOffer, SaysSoOnItsListsFirstLine) {
    const NoSkillToOffer& with = GetParam();
    RunningGame::Settings wide;
    wide.width = 854;
    RunningGame game(wide);
    Hands hands(game);
    CBattleManager* battle = intoBattleOfTwo(game, hands);
    ASSERT_NE(battle, nullptr);
    IMenuBase& hud = *menus().getScreen(MENU_BATTLE);
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    for (int slot = 0; slot < fighters.GetTotalNum(); ++slot)
        combatant(slot)->MutableInfo().m_Stat.hp = combatant(slot)->MutableInfo().m_Stat.maxHP = 9000;
    CCharacterLogic& hero = *combatant(fighters.ControlIndex());
    // The sample gives every hero skills: this one's record and party character are made to list none, or a
    // limit break alone.
    std::list<int32_t> skills;
    if (with.limitBreakOnly) {
        for (const auto& [id, skill] : fighters.SkillInfo())
            if (skill.IsLimitBreak() && skills.empty()) skills.push_back(id);
        ASSERT_FALSE(skills.empty()) << "a limit break in the skill table";
        hero.MutableInfo().m_nLimitBreak = 10;
    }
    fighters.MutableCharacterInfo()[hero.Info().m_strName].m_listSkill = skills;
    hero.MutableInfo().m_listSkill = skills;
    IGameBase* registered = CBaseObjectIndex::GetInstance()->FindByName(hero.Info().m_strName);
    ASSERT_TRUE(registered && registered->GetObjectType() == GOBJ_PLAYER) << "the hero's party character";
    static_cast<CPlayer*>(registered)->RefreshSkill();
    ASSERT_TRUE(hands.heroIdle(hero));
    ASSERT_TRUE(hands.tapShown("cmd1"));
    game.runFrames(2);
    EXPECT_EQ(shownText(hud, "pick0.caption"), screen_calls::text(text_ids::kNothingHere));
    EXPECT_TRUE(shownClip(hud, "pick0.disabled")) << "the word takes no tap";
    EXPECT_FALSE(shownClip(hud, "pick1"));
    if (!with.limitBreakOnly) support::keepPicture("battle-by-hand-no-skills", game.picture());
    int x = 0, y = 0;
    ASSERT_TRUE(game.characterPoint(MENU_BATTLE, "pick0", x, y));
    game.tap(x, y);
    game.runFrames(2);
    EXPECT_TRUE(shownClip(hud, "pick0")) << "the word stands after a tap on it";
    EXPECT_FALSE(shownClip(hud, "target0")) << "a tap on the word chose a skill";
    ASSERT_TRUE(hands.tapShown("cmd1"));
    game.runFrames(2);
    EXPECT_FALSE(shownClip(hud, "pick0")) << "Skill tapped again closes its list";
    ASSERT_TRUE(hands.tapShown("cmd0")) << "Attack still takes the order";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BattleByHand, SkillWithNoSkillToOffer,
                         ::testing::Values(NoSkillToOffer{"NoSkillAtAll", false},
                                           NoSkillToOffer{"ALimitBreakAloneTheGaugeNotFull", true}),
                         [](const ::testing::TestParamInfo<NoSkillToOffer>& info) {
                             return std::string(info.param.name);
                         });

/// A skill ordered that the hero has not the magic points for is not taken, and the battle's message says why; so is
/// an order queued whose magic points went on another before its turn came.
TEST_F(BattleByHandWide, ASkillTheHeroHasNotTheMagicForSaysSoWhenOrderedAndWhenItsTurnComes) {
    CCharacterLogic& hero = *combatant(fighters.ControlIndex());
    ASSERT_TRUE(hands.heroIdle(hero));
    // The first skill of his that costs magic points, and none left to pay it.
    std::string costly;
    for (const int id : hero.Info().m_listSkill)
        if (id > 0 && fighters.MutableSkillInfo()[id].nMPConsume > 0 && costly.empty())
            costly = fighters.MutableSkillInfo()[id].strDisplayName;
    ASSERT_FALSE(costly.empty()) << "a skill that costs magic points";
    hero.MutableInfo().m_Stat.mp = 0;
    ASSERT_TRUE(hands.pickNamed("cmd1", costly)) << costly;
    game.runFrames(2);
    ASSERT_FALSE(targetList(hud).empty());
    ASSERT_TRUE(hands.tapTargetNamed(targetList(hud).front()));
    game.runFrames(2);
    EXPECT_EQ(shownText(hud, "action.text"), battle->Text(text_ids::kNotEnoughMagic));
    EXPECT_TRUE(hero.IsEmptyActionWaitListInUI()) << "the order was not taken";

    // Ordered with the magic points to pay, which are gone when its turn comes.
    game.runFrames(200);
    hero.MutableInfo().m_Stat.mp = static_cast<float>(hero.Info().m_Stat.maxMP);
    ASSERT_TRUE(hands.heroIdle(hero));
    ASSERT_TRUE(hands.pickNamed("cmd1", costly)) << costly;
    game.runFrames(2);
    ASSERT_FALSE(targetList(hud).empty());
    ASSERT_TRUE(hands.tapTargetNamed(targetList(hud).front()));
    game.runFrames(2);
    ASSERT_FALSE(hero.IsEmptyActionWaitListInUI()) << "the order waits for its turn";
    hero.MutableInfo().m_Stat.mp = 0;
    bool told = false;
    ASSERT_TRUE(game.stepUntil(
        [&] {
            told = told || shownText(hud, "action.text") == battle->Text(text_ids::kNotEnoughMagic);
            return hero.IsEmptyActionWaitListInUI();
        },
        1200));
    game.runFrames(2);
    told = told || shownText(hud, "action.text") == battle->Text(text_ids::kNotEnoughMagic);
    EXPECT_TRUE(told) << "the order dropped at its turn says why";
    EXPECT_EQ(game.rules().breaks(), std::vector<std::string>{});
}

TEST_F(BattleByHandWide, EveryOrderWaitingForItsTurnIsMarkedBesideTheGauge) {
    CCharacterLogic& hero = *combatant(fighters.ControlIndex());
    const auto marks = [this] {
        int shown = 0;
        for (int i = 0; i < 3; ++i) shown += shownClip(hud, ("order" + std::to_string(i)).c_str()) ? 1 : 0;
        return shown;
    };
    EXPECT_EQ(marks(), 0);
    for (int order = 1; order <= 4; ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        ASSERT_TRUE(hands.tapShown("cmd0"));
        game.runFrames(1);
        std::string target;
        for (int i = 2; i >= 0; --i)
            if (shownClip(hud, ("target" + std::to_string(i)).c_str())) target = "target" + std::to_string(i);
        ASSERT_FALSE(target.empty()) << "Attack offers a foe";
        ASSERT_TRUE(hands.tapShown(target.c_str()));
        game.runFrames(1);
        const int waiting = static_cast<int>(hero.GetActionListInUI()->size());
        EXPECT_EQ(marks(), std::min(waiting, 3));
        if (order == 4) {
            support::keepPicture("battle-by-hand-orders-waiting", game.picture());
            EXPECT_EQ(waiting, 3);
            EXPECT_EQ(shownText(hud, "action.text"), battle->Text(text_ids::kQueueFull))
                << "the fourth is refused with a word";
        }
    }
    EXPECT_GE(marks(), 2) << "the orders waited: the test shows nothing if they all started at once";
    // As the orders start, their marks go.
    ASSERT_TRUE(game.stepUntil([&] { return hero.GetActionListInUI()->empty(); }, 60 * 60));
    game.runFrames(1);
    EXPECT_EQ(marks(), 0);
}
