#include "ScriptedPlay.h"
#include "SourceLiterals.h"
#include "game/flow/GameSetUp.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBattleCamera.h"
#include "game/camera/CCinematicCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "support/Hands.h"
#include "support/PlayRules.h"
#include "support/Png.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// What the battle's camera shows of a fight ordered by hand at the size of a wide phone: the rules that every play
// keeps look at each frame (the combatants framed above the party's panel, no figure filling the screen, every number
// on it); these battles make them look at the shots that a player meets.

namespace {

using kelvor::core::vector3df;
using scripted::combatant;
using support::Hands;
using support::menus;
using support::RunningGame;
using support::state;

constexpr int kCallAgir = 29;
constexpr const char* kFramed = "the battle's view shows its combatants above the party's panel";

/// The plain at 854 x 480, its battle tutorials done, with the elder's grandson in the party, in a battle that lasts:
/// nobody falls while the shots are watched.
CBattleManager* intoLongBattle(RunningGame& game, Hands& hands) {
    if (!scripted::intoLevel(game, hands, "plain1")) return nullptr;
    CTutorialManager::GetInstance()->SetAllDone();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    game.runFrames(10);
    CBattleManager* battle = scripted::intoBattle(game, hands);
    if (!battle || !game.stepUntil([battle] { return battle->GetGameState() == GS_PLAY; }, 900)) return nullptr;
    for (int slot = 0; slot < CCharacterManager::GetInstance()->GetTotalNum(); ++slot) {
        CCharacterLogic& fighter = *combatant(slot);
        fighter.MutableInfo().m_Stat.hp = fighter.MutableInfo().m_Stat.maxHP = 100000;
    }
    return battle;
}

RunningGame::Settings widePhone() {
    RunningGame::Settings wide;
    wide.width = 854;
    wide.height = 480;
    return wide;
}

/// With Party Control Off the elder's grandson calls his summon: the creature comes in his place, larger than any
/// hero, strikes, and goes; the view frames it without filling the screen, and then the fight again.
TEST(BattleView, ASummonOrderedByHandIsFramedWithoutFillingTheScreen) {
    RunningGame game(widePhone());
    Hands hands(game);
    CBattleManager* battle = intoLongBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    CCharacterLogic& dudod = *combatant(1);
    dudod.MutableInfo().m_Stat.mp = static_cast<float>(dudod.Info().m_Stat.maxMP);
    // Under his own orders, as Party Control Off leaves him: his next turn calls Agir on the first foe.
    dudod.SetNextSkill({kCallAgir, 0, 1, {2}, 0});
    bool came = false, pictured = false;
    int cut = 0;
    const bool gone = game.stepUntil(
        [&] {
            const bool here = !dudod.SummonList().empty();
            cut = here && battle->CurrentCamera() == battle->CinematicCamera() ? cut + 1 : 0;
            if (cut == 15 && !pictured) {
                support::keepPicture("battle-view-summon", game.picture());
                pictured = true;
            }
            came = came || here;
            return came && !here;
        },
        60 * 60);
    dudod.SetNextSkill({});
    EXPECT_TRUE(came) << "Agir came";
    EXPECT_TRUE(gone) << "and went";
    EXPECT_TRUE(pictured) << "in a shot of its own";
    game.runFrames(120);
    support::keepPicture("battle-view-after-the-summon", game.picture());
    EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
}

/// Run, as often as it fails: the heroes run off the stage towards the camera and, when the escape fails, back; the
/// view frames them again once they stand at home.
TEST(BattleView, EveryRunByHandEndsWithTheHeroesFramedAgain) {
    RunningGame game(widePhone());
    Hands hands(game);
    CBattleManager* battle = intoLongBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    for (int attempt = 0; attempt < 8 && battle->GetGameState() == GS_PLAY; ++attempt) {
        SCOPED_TRACE("Run number " + std::to_string(attempt + 1));
        ASSERT_TRUE(hands.tapShown("cmd3"));
        bool ran = false;
        for (int frame = 0; frame < 60 * 30 && battle->GetGameState() == GS_PLAY; ++frame) {
            game.frame();
            ran = ran || combatant(0)->StateType() == CS_RUN_AWAY;
            if (frame == 40) support::keepPicture("battle-view-run", game.picture());
            if (ran && combatant(0)->StateType() != CS_RUN_AWAY && !combatant(0)->HasRunAwayRequest()) break;
        }
        game.runFrames(120);
    }
    EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
}

/// The cave's hall ambushes the party as it arrives: skeletons as tall as the heroes. From its first frame the view
/// looks down on the heroes, as in every battle.
TEST(BattleView, TheCavesAmbushStartsWithTheEyeOverTheHeroes) {
    RunningGame game(widePhone());
    Hands hands(game);
    ASSERT_TRUE(game.toTitle());
    CTutorialManager::GetInstance()->SetAllDone();
    state().setUp().levelName("cave1");
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    ASSERT_TRUE(hands.enterLevel("cave1"));
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 600)) << "the ambush";
    CBattleManager* battle = state().battle();
    ASSERT_NE(battle, nullptr);
    // Once the screen has faded in.
    game.runFrames(45);
    support::keepPicture("battle-view-ambush", game.picture());
    ASSERT_TRUE(game.stepUntil([battle] { return battle->GetGameState() == GS_PLAY; }, 900));
    game.runFrames(60);
    EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
}

/// Three heroes stand side by side: the shots that follow a blow from behind its striker, or from behind the hero it
/// strikes, stand beside them. Fought by hand as a careful player fights, blow after blow on both sides; no hero at the
/// eye's side fills the view.
TEST(BattleView, EveryBlowOfAFightOfThreeHeroesIsSeenPastTheOthers) {
    RunningGame game(widePhone());
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1"));
    CTutorialManager::GetInstance()->SetAllDone();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 1)");
    scripted::runScript("VQ.AddPartyMember('zirid', 'zirid', 1)");
    game.runFrames(10);
    CBattleManager* battle = scripted::intoBattle(game, hands);
    ASSERT_NE(battle, nullptr);
    for (int slot = 0; slot < CCharacterManager::GetInstance()->PlayerNum(); ++slot)
        combatant(slot)->MutableInfo().m_Stat.hp = combatant(slot)->MutableInfo().m_Stat.maxHP = 100000;
    EXPECT_TRUE(hands.fightUntil([battle] { return battle->GetGameState() != GS_PLAY; }));
    EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
}

/// Every formation that the sample's battles have: the plain's roaming goblins and skeleton, the hall's skeletons and
/// the chamber's boss, each as a monster of the level names it, fought where its battle is fought.
struct Formation {
    /// As the test's name shows it.
    const char* id;
    const char* name;
    const char* level;
    const char* monster;
    /// Where the leader stands when the battle starts.
    vector3df at;
    const char* foes[3];
};
constexpr Formation kFormations[] = {
    {"goblin", "a goblin", "plain1", "goblin_b", {2000, 800, 10}, {"goblin", "-", "-"}},
    {"goblins", "two goblins", "plain1", "goblin_a", {-2500, -1000, 10}, {"goblin", "goblin", "-"}},
    {"skeleton_goblin",
     "a skeleton and a goblin",
     "plain1",
     "skeleton_a",
     {-1000, 3500, 10},
     {"skeleton", "goblin", "-"}},
    {"hall", "the hall's skeletons", "cave1", "cave_skeleton", {0, -500, 10}, {"skeleton", "skeleton", "-"}},
    {"boss", "the boss and his skeleton", "cave1", "cave_boss", {0, 6550, 10}, {"ogre", "skeleton", "-"}},
};

/// The orders whose shots the battle's camera makes for the hero it follows: a blow on each foe, run up to (the
/// approach, then the blow), and each of his skills, cast from where he stands (the striker's shot) or called (a
/// creature in his place). The foes' blows at him (the shot from behind the hero struck) and the new angle after each
/// come between them as the battle runs.
/// The most skills that a hero of the sample has: dudod's four spells.
constexpr int kMostSkills = 4;

/// Gives the orders to `slot`, as the hero followed.
void follow(CBattleManager& battle, int slot) {
    for (int tries = 0; tries < 4 && CCharacterManager::GetInstance()->ControlIndex() != slot; ++tries)
        battle.OnChangeCharacter();
}

/// Orders the followed hero by hand, `command` and then `entry` of its list when there is one, on the target button
/// `target`, and runs the order to its end and two seconds beyond, so that the angle after it settles. False when the
/// hero took no order. With a `picture` name, the shot is pictured three quarters of a second into the order.
bool order(RunningGame& game, Hands& hands, CCharacterLogic& hero, const char* command, const char* entry,
           const std::string& target, const std::string& picture = "") {
    if (!hands.heroIdle(hero)) return false;
    hero.MutableInfo().m_Stat.mp = static_cast<float>(hero.Info().m_Stat.maxMP);
    if (!(entry ? hands.pick(command, entry) : hands.tapShown(command))) return false;
    game.runFrames(2);
    // A skill on a whole side takes no target.
    hands.tapShown(target.c_str()) || hands.tapLastTarget();
    if (!game.stepUntil([&] { return !hero.CurActionList().empty(); }, 60 * 10)) return false;
    if (!picture.empty()) {
        game.runFrames(45);
        support::keepPicture(picture, game.picture());
    }
    const bool done = hands.heroIdle(hero);
    game.runFrames(120);
    return done;
}

/// Each shot of the battle's own camera over one of the sample's formations, with a party of one and of two, every
/// hero followed in turn: the battle's start, each hero's blow on each foe and each of his skills, the foes' blows at
/// him, the new angle after every order, and the victory's. From first frame to last no figure fills the view and,
/// once each shot has settled, every living combatant stands in it above the party's panel.
class FormationOfTheSample : public ::testing::TestWithParam<Formation> {};

TEST_P(FormationOfTheSample, IsFramedByEveryShotOfTheBattlesCamera) {
    const Formation& formation = GetParam();
    for (const int party : {1, 2}) {
        const std::string battleName = std::string(formation.name) + ", party of " + std::to_string(party);
        SCOPED_TRACE(battleName);
        RunningGame game(widePhone());
        Hands hands(game);
        ASSERT_TRUE(scripted::intoLevel(game, hands, formation.level, 0));
        CTutorialManager::GetInstance()->SetAllDone();
        // No roaming monster or ambush starts a battle of its own while the party is placed.
        scripted::runScript("VQ.SetPlayerDisregard(1)");
        ASSERT_TRUE(hands.settle()) << Hands::where();
        if (party == 2) scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 2)");
        state().party()->GetLeader()->SetPos(formation.at);
        game.runFrames(2);
        scripted::runScript(std::string("VQ.DoBattle_Base('") + formation.monster + "', '" + formation.foes[0] +
                            "', '" + formation.foes[1] + "', '" + formation.foes[2] + "')");
        ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120)) << Hands::where();
        CBattleManager* battle = state().battle();
        ASSERT_NE(battle, nullptr);
        ASSERT_TRUE(game.stepUntil([battle] { return battle->GetGameState() == GS_PLAY; }, 900));
        CCharacterManager& fighters = *CCharacterManager::GetInstance();
        ASSERT_EQ(fighters.PlayerNum(), party);
        for (int slot = 0; slot < fighters.GetTotalNum(); ++slot) {
            CCharacterLogic& fighter = *combatant(slot);
            fighter.MutableInfo().m_Stat.hp = fighter.MutableInfo().m_Stat.maxHP = 100000;
        }
        for (int hero = 0; hero < party; ++hero) {
            follow(*battle, hero);
            ASSERT_EQ(fighters.ControlIndex(), hero);
            const std::string who = combatant(hero)->Info().m_strName;
            // The target buttons fill from the last one up.
            for (int target = 3 - fighters.EnemyNum(); target < 3; ++target) {
                SCOPED_TRACE(who + "'s blow on target " + std::to_string(target));
                ASSERT_TRUE(order(game, hands, *combatant(hero), "cmd0", nullptr, "target" + std::to_string(target)));
            }
            int skills = 0;
            for (int skill = 0; skill < kMostSkills; ++skill) {
                const std::string entry = "pick" + std::to_string(skill);
                const std::string picture =
                    "battle-shot-" + std::string(formation.id) + "-" + std::to_string(party) + "-" + who + "-" + entry;
                if (order(game, hands, *combatant(hero), "cmd1", entry.c_str(), "target2", picture)) ++skills;
            }
            EXPECT_GE(skills, 2) << who << "'s skills";
        }
        // The victory: the foes fall to the followed hero's blows, and the ceremony's shot sweeps round.
        battle::ForTeam(TEAM_ENEMY, [](CCharacterLogic& foe) { foe.SetHP(1); });
        for (int foe = 0; foe < fighters.EnemyNum() && battle->GetGameState() == GS_PLAY; ++foe)
            order(game, hands, *combatant(fighters.ControlIndex()), "cmd0", nullptr, "target2");
        EXPECT_TRUE(game.stepUntil([battle] { return battle->GetGameState() == GS_RESULT; }, 60 * 20));
        game.runFrames(120);
        std::printf("%s: %lld frames\n", battleName.c_str(), game.frames());
        EXPECT_EQ(game.rules().breaksOf(kFramed), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Battles, FormationOfTheSample, ::testing::ValuesIn(kFormations),
                         [](const auto& info) { return std::string(info.param.id); });

/// A point of the world finds its place on the screen in one way, through the scene's collision manager, which
/// projects it through the camera as it stands in the frame's logic: the damage numbers, the statuses' words and
/// everything else placed over a figure. No game source reads a camera's matrices to place something itself, where it
/// would take the view as last drawn. The battle's camera alone builds the view of where it is heading, to frame the
/// combatants from there.
TEST(BattleView, EveryPointOfTheWorldPlacedOnTheScreenGoesThroughTheCameraAsItStands) {
    const sweep::Found found = sweep::linesMatching(
        R"(\b(getViewMatrix|getProjectionMatrix|getViewFrustum|multiplyWith1x4Matrix|getTransform)\s*\()",
        {"battle/BattleCamera.cpp"});
    for (const std::string& line : found.lines)
        ADD_FAILURE() << "a camera's matrices read outside the one projection: " << line;
    EXPECT_GT(found.filesRead, 100);
}

}  // namespace

namespace {

/// A phone's screen, by its shape.
struct ScreenShape {
    const char* id;
    int width;
    int height;
};
constexpr ScreenShape kShapes[] = {
    {"w4x3", 1024, 768}, {"w16x10", 864, 540}, {"w16x9", 960, 540}, {"w20x9", 1200, 540}, {"w21x9", 1260, 540},
};

constexpr const char* kClearOfTheCommands =
    "no combatant standing in his place is drawn under a command button of the battle";

/// The battle's commands stand in a column at the right of the screen, at every shape of phone: the shots of the
/// battle's own camera frame the fight in what the column leaves. Two heroes against a skeleton and a goblin, the
/// hero under orders striking each foe in turn, the shots after each blow settling; the rule on every frame judges
/// each settled shot, and the heroes stand clear of the column in the pictures.
class BattleViewAt : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(BattleViewAt, NoCombatantStandsUnderTheCommands) {
    const ScreenShape& shape = GetParam();
    RunningGame::Settings settings;
    settings.width = shape.width;
    settings.height = shape.height;
    RunningGame game(settings);
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 0));
    CTutorialManager::GetInstance()->SetAllDone();
    scripted::runScript("VQ.SetPlayerDisregard(1)");
    ASSERT_TRUE(hands.settle()) << Hands::where();
    scripted::runScript("VQ.AddPartyMember('dudod', 'dudod', 2)");
    state().party()->GetLeader()->SetPos(vector3df(-1000, 3500, 10));
    game.runFrames(2);
    scripted::runScript("VQ.DoBattle_Base('skeleton_a', 'skeleton', 'goblin', '-')");
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120)) << Hands::where();
    CBattleManager* battle = state().battle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(game.stepUntil([battle] { return battle->GetGameState() == GS_PLAY; }, 900));
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    for (int slot = 0; slot < fighters.GetTotalNum(); ++slot)
        combatant(slot)->MutableInfo().m_Stat.hp = combatant(slot)->MutableInfo().m_Stat.maxHP = 100000;
    // The shots judged: the rule judges a shot once it has stood still for a while, so each is waited for.
    int settled = 0;
    const auto settle = [&] {
        CBattleCamera* camera = battle->CurrentBattleCamera();
        int still = 0;
        game.stepUntil(
            [&] {
                still = camera && camera->GetPos().getDistanceFrom(camera->GetDestination()) < 2 ? still + 1 : 0;
                return still > 30;
            },
            60 * 5);
        if (still > 30) ++settled;
    };
    settle();
    for (int target = 3 - fighters.EnemyNum(); target < 3; ++target) {
        ASSERT_TRUE(order(game, hands, *combatant(fighters.ControlIndex()), "cmd0", nullptr,
                          "target" + std::to_string(target)));
        settle();
        support::keepPicture(std::string("battle-at-") + shape.id + "-" + std::to_string(target), game.picture());
    }
    EXPECT_GE(settled, 2) << "shots that settled";
    EXPECT_EQ(game.rules().breaksOf(kClearOfTheCommands), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BattleViewAt, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace

namespace {

constexpr const char* kRingRoundItsButton =
    "the tutorial's highlight frames the whole button it points at and stands over no other";

/// The battle's four tutorials, read through at every shape of phone: each ring stands round the command it points at
/// (Attack, Skill, Item, Pause) and over none of the commands beside it; the rule on every frame judges each.
class BattleTutorialsAt : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(BattleTutorialsAt, EachRingStandsRoundItsOwnButtonAlone) {
    const ScreenShape& shape = GetParam();
    RunningGame::Settings settings;
    settings.width = shape.width;
    settings.height = shape.height;
    RunningGame game(settings);
    Hands hands(game);
    ASSERT_TRUE(scripted::intoLevel(game, hands, "plain1", 0));
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    tutorials.SetAllDone();
    scripted::runScript("VQ.SetPlayerDisregard(1)");
    ASSERT_TRUE(hands.settle()) << Hands::where();
    state().party()->GetLeader()->SetPos(vector3df(-1000, 3500, 10));
    game.runFrames(2);
    scripted::runScript("VQ.DoBattle_Base('skeleton_a', 'skeleton', 'goblin', '-')");
    ASSERT_TRUE(game.stepUntilState(GAME_BATTLE, 120)) << Hands::where();
    CBattleManager* battle = state().battle();
    ASSERT_TRUE(game.stepUntil([battle] { return battle->GetGameState() == GS_PLAY; }, 900));
    for (int slot = 0; slot < CCharacterManager::GetInstance()->GetTotalNum(); ++slot)
        combatant(slot)->MutableInfo().m_Stat.hp = combatant(slot)->MutableInfo().m_Stat.maxHP = 100000;
    IMenuBase& overlay = *menus().getScreen(MENU_TUTORIAL);
    const auto shown = [&](const char* path) { return overlay.Find(path) && overlay.Find(path)->get_visible(); };
    for (int tutorial = 1; tutorial <= 4; ++tutorial) {
        SCOPED_TRACE("tutorial " + std::to_string(tutorial));
        // Each is offered in the battle of its number, as the battles come.
        tutorials.InitTutorials();
        for (int other = 1; other <= 9; ++other)
            if (other != tutorial) tutorials.SetDone(other);
        state().setUp().battlesStarted(static_cast<std::uint32_t>(tutorial));
        ASSERT_TRUE(game.stepUntil([&] { return tutorials.GetCurrent() == tutorial && shown("popup"); }, 600));
        // Read on to the page that points.
        for (int page = 0; page < 4 && !shown("flash"); ++page) {
            ASSERT_TRUE(game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok"));
            game.stepUntil([&] { return shown("flash") && shown("popup"); }, 60);
        }
        ASSERT_TRUE(shown("flash")) << "the ring";
        game.runFrames(10);
        support::keepPicture(std::string("battle-tutorial-") + shape.id + "-" + std::to_string(tutorial),
                             game.picture());
        for (int frame = 0; frame < 600 && tutorials.IsActive(); ++frame)
            if (!(shown("popup") && game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok"))) game.frame();
        ASSERT_FALSE(tutorials.IsActive());
    }
    EXPECT_EQ(game.rules().breaksOf(kRingRoundItsButton), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BattleTutorialsAt, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace
