/*
 * Checks how targets are chosen for a skill: what opening the targeting proposes, what confirming
 * queues or drops, and which combatant a tap on the screen picks. Each test rewrites one entry of
 * the skill table that CCharacterManager shares, then opens targeting and reads the pending
 * targets and the mode. The mode shows the outcome: it returns to idle once a choice is accepted
 * and stays open when there is nothing to take. The target type must be set before targeting is
 * opened, because the proposal follows from it.
 */
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

// Index of the skill entry that the tests rewrite for their own needs.
constexpr int Spell = 40;

// Fells a combatant at once, without a blow or an inspection: the hit points go to zero and the
// dying state is started directly.
void Fell(CCharacterLogic& who) {
    who.SetHP(0);
    who.CharStateStart(CharState::Dying);
}

}  // namespace

TEST(Targeting, DefaultsFollowTheTargetTypeAndConfirmingDropsTheFallen) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CBattleManager& battle = arena.Battle();
    auto& skill = CCharacterManager::GetInstance()->MutableSkillInfo()[Spell];
    // One combatant falls on each side, leaving 0 and 2 against 3 and 5, so every proposal shows
    // whether the fallen are skipped, included or sought.
    Fell(*arena.At(4));
    Fell(*arena.At(1));
    // A single target is the first living one of its side, and the fallen types propose only the
    // fallen. STT_EVERYONE still proposes all six; its fallen go only on confirmation.
    const std::vector<std::tuple<int, int, std::list<short>>> cases = {
        {GameCommon::STT_ONE_OPPONENT, CBattleManager::TM_ENEMY, {3}},
        {GameCommon::STT_ALL_OPPONENTS, CBattleManager::TM_ALL_ENEMIES, {3, 5}},
        {GameCommon::STT_ONE_ALLY, CBattleManager::TM_ALLY, {0}},
        {GameCommon::STT_ALL_ALLIES, CBattleManager::TM_ALL_ALLIES, {0, 2}},
        {GameCommon::STT_ONE_SIDE, CBattleManager::TM_ONE_SIDE, {3, 5}},
        {GameCommon::STT_EVERYONE, CBattleManager::TM_EVERYONE, {0, 1, 2, 3, 4, 5}},
        {GameCommon::STT_FALLEN_OPPONENT, CBattleManager::TM_FALLEN_ENEMY, {4}},
        {GameCommon::STT_FALLEN_ALLY, CBattleManager::TM_FALLEN_ALLY, {1}},
    };
    for (const auto& [type, mode, defaults] : cases) {
        skill.nTargetType = type;
        // Resetting to idle makes sure that the mode read below was set by this opening and not by
        // the previous case.
        battle.SetTargetMode(CBattleManager::TM_IDLE);
        battle.OpenTargeting(12, Spell);
        EXPECT_EQ(battle.TargetMode(), mode) << type;
        EXPECT_EQ(battle.PendingTargets(), defaults) << type;
    }
    // Everyone, confirmed by the group button with the fallen in it: they are dropped.
    skill.nTargetType = GameCommon::STT_EVERYONE;
    skill.nMPConsume = 0;
    battle.OpenTargeting(1, Spell);  // a command that queues nothing
    battle.SelectTargetList(GameCommon::STT_EVERYONE, TEAM_PLAYER);
    EXPECT_EQ(battle.PendingTargets(), (std::list<short>{0, 2, 3, 5}));
    EXPECT_EQ(battle.TargetMode(), CBattleManager::TM_IDLE);

    // One enemy with every enemy fallen: nothing to confirm, the mode stays.
    Fell(*arena.At(3));
    Fell(*arena.At(5));
    skill.nTargetType = GameCommon::STT_ONE_OPPONENT;
    battle.OpenTargeting(12, Spell);
    battle.SelectedTarget({});
    EXPECT_TRUE(battle.PendingTargets().empty());
    EXPECT_EQ(battle.TargetMode(), CBattleManager::TM_ENEMY);
}

TEST(Targeting, AnActionTheHeroCannotPayForIsNotQueuedAndCostsNoLimitBreak) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CBattleManager& battle = arena.Battle();
    // Targeting acts for the controlled hero, so the action list and the gauge are read from that
    // slot.
    CCharacterLogic& hero = *arena.At(CCharacterManager::GetInstance()->ControlIndex());
    auto& skill = CCharacterManager::GetInstance()->MutableSkillInfo()[Spell];
    skill.nTargetType = GameCommon::STT_ONE_OPPONENT;
    skill.fLimitBreakCost = 30;
    skill.nMPConsume = 500;
    hero.MutableInfo().m_nLimitBreak = 80;
    battle.SetTargetMode(CBattleManager::TM_IDLE);
    battle.OpenTargeting(0, Spell);
    battle.SelectedTarget({4});
    // A refusal must leave no trace: nothing queued, the gauge still at 80, and targeting still
    // open for another choice.
    EXPECT_TRUE(hero.IsEmptyActionWaitListInUI());
    EXPECT_EQ(hero.Info().m_nLimitBreak, 80);
    EXPECT_EQ(battle.TargetMode(), CBattleManager::TM_ENEMY);

    // Affordable: queued at the chosen target, and the cost is taken.
    skill.nMPConsume = 5;
    // No second opening is needed, because the refused attempt left the mode at TM_ENEMY. The cost
    // comes off now: 80 - 30 = 50.
    battle.SelectedTarget({4});
    ASSERT_FALSE(hero.IsEmptyActionWaitListInUI());
    GameCommon::SSKILL_USE queued;
    ASSERT_TRUE(hero.GetSkillUseDataInActionListInUI(0, queued));
    EXPECT_EQ(queued.skillId, Spell);
    EXPECT_EQ(queued.targets, std::list<int16_t>{4});
    EXPECT_EQ(hero.Info().m_nLimitBreak, 50);
    EXPECT_EQ(battle.TargetMode(), CBattleManager::TM_IDLE);
    // Cancelling it gives the gauge back.
    hero.CancelActionWaitListInUI(0);
    EXPECT_TRUE(hero.IsEmptyActionWaitListInUI());
    EXPECT_EQ(hero.Info().m_nLimitBreak, 80);
}

TEST(Targeting, ATapPicksTheNearestCandidateAndAFallenOneInFrontBlocksNothingButIsNotTaken) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    for (int i = 0; i < 1000 && arena.Battle().GetGameState() != GS_PLAY; ++i) arena.Frame(10);
    ASSERT_EQ(arena.Battle().GetGameState(), GS_PLAY);
    CBattleManager& battle = arena.Battle();
    kelvor::scene::CSceneManager& scene = arena.device.sceneManager();
    auto* camera = static_cast<kelvor::scene::ICameraSceneNode*>(scene.addSceneNode("camera"));
    ASSERT_TRUE(camera);
    // The camera looks along +y from y = -2000 with z up. Its absolute position and matrices are
    // refreshed by hand before it is used to turn world points into screen points.
    camera->setUpVector({0, 0, 1});
    camera->setPosition({0, -2000, 100});
    camera->setTarget({0, 0, 100});
    camera->updateAbsolutePosition();
    camera->recalculateMatrices();
    scene.setActiveCamera(camera);
    // Wolf 3 stands in front of wolf 4 on the camera's line; the heroes stand aside.
    arena.At(3)->SetLocation(kelvor::core::vector3df(0, -500, 0), kelvor::core::vector3df(0, -1, 0));
    // Along the view, wolf 3 is 1500 units from the camera and this one 2500, both at x = 0, so a
    // tap on one lies over the other too.
    arena.At(4)->SetLocation(kelvor::core::vector3df(0, 500, 0), kelvor::core::vector3df(0, -1, 0));
    arena.At(5)->SetLocation(kelvor::core::vector3df(3000, 500, 0), kelvor::core::vector3df(0, -1, 0));
    for (int slot = 0; slot < 3; ++slot)
        arena.At(slot)->SetLocation(kelvor::core::vector3df(-3000.0f - 200.0f * slot, 0, 0),
                                    kelvor::core::vector3df(0, 1, 0));
    // No frame runs between placing the combatants and the taps, so the models are moved to the
    // new places here.
    for (int slot = 0; slot < 6; ++slot) {
        if (auto* mesh = arena.At(slot)->GetMeshNode()) {
            mesh->setPosition(arena.At(slot)->GetPos());
            mesh->updateAbsolutePosition(true);
        }
    }
    // The tap aims at the centre of the farther wolf on purpose; the nearer one has to win it.
    const auto [x, y] = arena.At(4)->ScreenPoint(arena.At(4)->GetCenter());
    auto& skill = CCharacterManager::GetInstance()->MutableSkillInfo()[Spell];
    skill.nTargetType = GameCommon::STT_ONE_OPPONENT;
    skill.nMPConsume = 0;
    skill.fLimitBreakCost = 0;

    battle.OpenTargeting(1, Spell);
    // Opening already proposes wolf 3, so the list is emptied first; otherwise the check would
    // pass even if the tap did nothing.
    battle.SetPendingTargets({});
    battle.OnMouseLeftBtnUp(x, y);
    EXPECT_EQ(battle.PendingTargets(), std::list<short>{3}) << "the nearer wolf";
    // The wolf aside, alone on its own line.
    const auto [asideX, asideY] = arena.At(5)->ScreenPoint(arena.At(5)->GetCenter());
    battle.OpenTargeting(1, Spell);
    // Here the proposal is wolf 3, so finding 5 proves the tap by itself.
    battle.OnMouseLeftBtnUp(asideX, asideY);
    EXPECT_EQ(battle.PendingTargets(), std::list<short>{5});

    Fell(*arena.At(3));
    battle.OpenTargeting(1, Spell);
    // With wolf 3 down, opening would propose another living wolf. Emptying the list shows that
    // the tap neither takes the fallen one nor passes on to wolf 4 behind it.
    battle.SetPendingTargets({});
    battle.OnMouseLeftBtnUp(x, y);
    EXPECT_TRUE(battle.PendingTargets().empty()) << "the fallen wolf wins the tap and is not taken";
    EXPECT_EQ(battle.TargetMode(), CBattleManager::TM_ENEMY);
    // An empty place picks nobody.
    battle.OnMouseLeftBtnUp(0, 0);
    EXPECT_TRUE(battle.PendingTargets().empty());
}
