#include "game/battle/CCharacterLogic.h"
#include "game/battle/CCharacterManager.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

using battletest::Arena;
using battletest::Fighter;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}, {"zirid", 100, 70}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

constexpr int Spell = 40;

void Fell(CCharacterLogic& who) {
    who.m_Info.m_Stat.hp = 0;
    who.CharStateStart(CharState::Dying);
}

}  // namespace

TEST(Targeting, DefaultsFollowTheTargetTypeAndConfirmingDropsTheFallen) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CBattleManager& battle = arena.Battle();
    auto& skill = CCharacterManager::GetInstance()->m_mapSkillInfo[Spell];
    Fell(*arena.At(4));
    Fell(*arena.At(1));
    const std::vector<std::tuple<int, int, std::list<short>>> cases = {
        {GameCommon::ONE_OPPONENT, CBattleManager::TM_ENEMY, {3}},
        {GameCommon::ALL_OPPONENTS, CBattleManager::TM_ALL_ENEMIES, {3, 5}},
        {GameCommon::ONE_ALLY, CBattleManager::TM_ALLY, {0}},
        {GameCommon::ALL_ALLIES, CBattleManager::TM_ALL_ALLIES, {0, 2}},
        {GameCommon::ONE_SIDE, CBattleManager::TM_ONE_SIDE, {3, 5}},
        {GameCommon::EVERYONE, CBattleManager::TM_EVERYONE, {0, 1, 2, 3, 4, 5}},
        {GameCommon::ONE_FALLEN_ENEMY, CBattleManager::TM_FALLEN_ENEMY, {4}},
        {GameCommon::ONE_FALLEN_HERO, CBattleManager::TM_FALLEN_ALLY, {1}},
    };
    for (const auto& [type, mode, defaults] : cases) {
        skill.nTargetType = type;
        battle.targetMode = CBattleManager::TM_IDLE;
        battle.OpenTargeting(12, Spell);
        EXPECT_EQ(battle.targetMode, mode) << type;
        EXPECT_EQ(battle.pendingTargets, defaults) << type;
    }
    // Everyone, confirmed by the group button with the fallen in it: they are dropped.
    skill.nTargetType = GameCommon::EVERYONE;
    skill.nMPConsume = 0;
    battle.OpenTargeting(1, Spell);  // a command that queues nothing
    battle.SelectTargetList(GameCommon::EVERYONE, TEAM_PLAYER);
    EXPECT_EQ(battle.pendingTargets, (std::list<short>{0, 2, 3, 5}));
    EXPECT_EQ(battle.targetMode, CBattleManager::TM_IDLE);

    // One enemy with every enemy fallen: nothing to confirm, the mode stays.
    Fell(*arena.At(3));
    Fell(*arena.At(5));
    skill.nTargetType = GameCommon::ONE_OPPONENT;
    battle.OpenTargeting(12, Spell);
    battle.SelectedTarget({});
    EXPECT_TRUE(battle.pendingTargets.empty());
    EXPECT_EQ(battle.targetMode, CBattleManager::TM_ENEMY);
}

TEST(Targeting, AnActionTheHeroCannotPayForIsNotQueuedAndCostsNoLimitBreak) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CBattleManager& battle = arena.Battle();
    CCharacterLogic& hero = *arena.At(CCharacterManager::GetInstance()->m_nControlIndex);
    auto& skill = CCharacterManager::GetInstance()->m_mapSkillInfo[Spell];
    skill.nTargetType = GameCommon::ONE_OPPONENT;
    skill.fLimitBreakCost = 30;
    skill.nMPConsume = 500;
    hero.m_Info.m_nLimitBreak = 80;
    battle.targetMode = CBattleManager::TM_IDLE;
    battle.OpenTargeting(0, Spell);
    battle.SelectedTarget({4});
    EXPECT_TRUE(hero.IsEmptyActionWaitListInUI());
    EXPECT_EQ(hero.m_Info.m_nLimitBreak, 80);
    EXPECT_EQ(battle.targetMode, CBattleManager::TM_ENEMY);

    // Affordable: queued at the chosen target, and the cost is taken.
    skill.nMPConsume = 5;
    battle.SelectedTarget({4});
    ASSERT_FALSE(hero.IsEmptyActionWaitListInUI());
    GameCommon::SSKILL_USE queued;
    ASSERT_TRUE(hero.GetSkillUseDataInActionListInUI(0, queued));
    EXPECT_EQ(queued.skillId, Spell);
    EXPECT_EQ(queued.targets, std::list<int16_t>{4});
    EXPECT_EQ(hero.m_Info.m_nLimitBreak, 50);
    EXPECT_EQ(battle.targetMode, CBattleManager::TM_IDLE);
    // Cancelling it gives the gauge back.
    hero.CancelActionWaitListInUI(0);
    EXPECT_TRUE(hero.IsEmptyActionWaitListInUI());
    EXPECT_EQ(hero.m_Info.m_nLimitBreak, 80);
}
