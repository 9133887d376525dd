// What an automatic combatant chooses: the answer of the scripts' "GetAIAction" and the skill queries they ask.

#include "game/battle/BattleRandom.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using battletest::Arena;
using battletest::Fighter;
using battletest::RunLua;

namespace {

const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}};

constexpr int Basic = 2;
// Skill ids by family: 21 to 68 plain skills, 71 and 72 healing, 75 to 77 the fifth family.
constexpr int Bite = 30, Claw = 31, Howl = 32, Mend = 71, Salve = 72, Summon = 75, Frenzy = 150;

/// The first percent draw of a generator seeded with the frozen clock's milliseconds, as the battle seeds them.
uint32_t FirstPercent() {
    const auto seed = static_cast<uint32_t>(platform::Clock::milliseconds() % 1000);
    return ((seed * BattleRandom::Multiplier + BattleRandom::Increment) >> 16) % 100;
}

/// Moves the frozen clock on until the next percent draw of every battle generator lies in [low, high), and has the
/// generators seed themselves again.
void NextPercentIn(uint32_t low, uint32_t high) {
    for (int step = 0; step < 1000 && !(FirstPercent() >= low && FirstPercent() < high); ++step) {
        platform::Clock::step(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(FirstPercent() >= low && FirstPercent() < high);
    BattleRandom::ForgetSeeds();
}

SSkillInfo& Skill(int id) {
    return CCharacterManager::GetInstance()->MutableSkillInfo()[id];
}

void GiveBuff(int skill, int buff) {
    SBuffInfo entry;
    entry.nBuffID = buff;
    Skill(skill).vecBuff.push_back(entry);
}

}  // namespace

TEST(BattleAI, TheScriptsAnswerIsTakenOnceAndAnAnswerTheCombatantCannotPayForBecomesTheBasicAttack) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& wolf = *arena.At(2);
    Skill(Bite).nMPConsume = 50;
    Skill(Bite).nTargetType = GameCommon::STT_ONE_OPPONENT;

    RunLua("function GetAIAction(team, index) BL.SetNextAIAction(30, team, index, 1, 1) end");
    wolf.MutableInfo().m_Stat.mp = 50.5f;
    GameCommon::SSKILL_USE action = wolf.GetAIAction();
    EXPECT_EQ(action.skillId, Bite);
    EXPECT_EQ(action.userSlot, 2);
    EXPECT_EQ(action.targets, (std::list<int16_t>{1}));
    EXPECT_EQ(wolf.NextAIAction().skillId, 0) << "the answer is emptied once taken";

    // 49.9 MP counts as 49: too little for the bite, so the wolf bites with its basic attack at a living hero.
    wolf.MutableInfo().m_Stat.mp = 49.9f;
    arena.At(1)->SetHP(0);
    arena.At(1)->CharStateStart(CharState::Dying);
    action = wolf.GetAIAction();
    EXPECT_EQ(action.skillId, Basic);
    EXPECT_EQ(action.userSlot, 2);
    EXPECT_EQ(action.targets, (std::list<int16_t>{0}));

    // No answer at all: the basic attack.
    RunLua("function GetAIAction(team, index) end");
    action = wolf.GetAIAction();
    EXPECT_EQ(action.skillId, Basic);
    EXPECT_EQ(action.userSlot, 2);
    EXPECT_EQ(action.targets, (std::list<int16_t>{0}));
}

TEST(BattleAI, ARandomSkillIsNeverTheLastOneNorAHealingOneAndSometimesTheBasicAttack) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& wolf = *arena.At(2);
    wolf.MutableInfo().m_listSkill = {Bite, Claw, Mend, Summon};
    GameCommon::SSKILL_USE last = wolf.LastAction();
    last.skillId = Bite;
    wolf.SetLastAction(last);
    Skill(Claw).nMPConsume = 5;
    wolf.MutableInfo().m_Stat.mp = 5;

    NextPercentIn(0, 30);
    EXPECT_EQ(RunLua("return BL.GetRandomSkill(1, 0)"), std::to_string(Basic));
    // Past the basic attack's share, only what is left: the claw, the bite was the last, the others heal or summon.
    NextPercentIn(30, 100);
    EXPECT_EQ(RunLua("return BL.GetRandomSkill(1, 0)"), std::to_string(Claw));
    wolf.MutableInfo().m_Stat.mp = 4;
    NextPercentIn(30, 100);
    EXPECT_EQ(RunLua("return BL.GetRandomSkill(1, 0)"), "0") << "the claw is too dear now";
}

TEST(BattleAI, TheGreatestDamageIsTheNearestCostThenTheRunnerUpThenAnyPlainSkillAndALimitBreakFirst) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& wolf = *arena.At(2);
    for (const int id : {Bite, Claw, Howl}) Skill(id).nTargetType = GameCommon::STT_ONE_OPPONENT;
    Skill(Bite).nDamage = 10;
    Skill(Claw).nDamage = 20;  // as dear as the bite, and stronger
    Skill(Howl).nDamage = 5;
    GiveBuff(Howl, 3);
    Skill(Howl).nTargetType = GameCommon::STT_ALL_OPPONENTS;
    Skill(Frenzy).fLimitBreakCost = SSkillInfo::LimitBreakCost;
    wolf.MutableInfo().m_listSkill = {Bite, Claw, Howl};
    wolf.MutableInfo().m_nLimitBreak = 0;
    const struct {
        uint32_t low, high;
        const char* query;
        int expected;
    } cases[] = {
        {0, 40, "return BL.GetGreatestDamageSkill(1, 0, 1)", Claw},
        {40, 60, "return BL.GetGreatestDamageSkill(1, 0, 1)", Bite},
        {0, 40, "return BL.GetGreatestDamageSkill(1, 0, 8)", Claw},  // any target type
        {40, 60, "return BL.GetGreatestDamageSkill(1, 0, 3)", 0},    // the howl alone qualifies: no runner-up
        {60, 100, "return BL.GetGreatestDamageSkill(1, 0, 3)", 0},   // the howl gives a buff
        {0, 40, "return BL.GetGreatestDamageSkill(1, 0, 0)", 0},
    };
    for (const auto& c : cases) {
        NextPercentIn(c.low, c.high);
        EXPECT_EQ(RunLua(c.query), std::to_string(c.expected)) << c.query << " with a draw from " << c.low;
    }

    // A full gauge spends itself first, most of the time.
    wolf.MutableInfo().m_listSkill = {Bite, Frenzy};
    wolf.MutableInfo().m_nLimitBreak = static_cast<int32_t>(wolf.Info().m_nLimitBreakMax);
    NextPercentIn(0, 80);
    EXPECT_EQ(RunLua("return BL.GetGreatestDamageSkill(1, 0, 1)"), std::to_string(Frenzy));
}

TEST(BattleAI, BuffQueriesTakeTheirOwnBuffTypeAndHealTheOneOrTheMany) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterLogic& wolf = *arena.At(2);
    GiveBuff(Howl, 7);
    GiveBuff(Mend, 9);
    GiveBuff(Salve, 9);
    Skill(Mend).nTargetType = GameCommon::STT_ONE_ALLY;
    Skill(Salve).nTargetType = GameCommon::STT_ALL_ALLIES;
    wolf.MutableInfo().m_listSkill = {Howl, Mend, Salve};

    NextPercentIn(0, 40);
    EXPECT_EQ(RunLua("return BL.SelectBuffSkill(1, 0, 7, 0)"), std::to_string(Howl));
    for (const uint32_t low : {0u, 60u}) {
        NextPercentIn(low, low + 40);
        EXPECT_EQ(RunLua("return BL.SelectBuffSkill(1, 0, 55, 0)"), "0") << "no skill gives the buff 55";
    }
    EXPECT_EQ(wolf.GetBuffSkill(CCharacterLogic::TT_SELF, TEAM_ENEMY, 55).skillId, Howl)
        << "the direct query takes 55 as any buff";

    // Nobody wounded: no healing; one wounded: the single heal; two: the heal of the whole side.
    EXPECT_EQ(RunLua("return BL.GetBuffSkill(1, 0, 9, 0)"), "0");
    arena.At(3)->SetHP(0.6f * static_cast<float>(arena.At(3)->Info().m_Stat.maxHP));
    EXPECT_EQ(RunLua("return BL.GetBuffSkill(1, 0, 9, 0)"), std::to_string(Mend));
    wolf.SetHP(1);
    EXPECT_EQ(RunLua("return BL.GetBuffSkill(1, 0, 9, 0)"), std::to_string(Salve));
    EXPECT_EQ(RunLua("return BL.GetBuffSkill(1, 0, 7, 0)"), std::to_string(Howl));
}

TEST(BattleAI, AFinishingBlowIsTheCheapestOfThoseTheFormulaForeseesAndTheLaterOfEqualCosts) {
    const platform::FrozenClock clock;
    // The formula foresees that only the bite and the claw fell anybody.
    Arena arena(Heroes, Wolves, "if skill == 30 or skill == 31 then return 500 end return 1");
    arena.Start();
    CCharacterLogic& wolf = *arena.At(2);
    wolf.MutableInfo().m_listSkill = {Bite, Claw, Howl};
    for (const int id : {Bite, Claw, Howl}) {
        Skill(id).nMPConsume = 10;
        Skill(id).strName = "skill" + std::to_string(id);  // the formula is told the skill by its name's id
        CCharacterManager::GetInstance()->MutableSkillID()[Skill(id).strName] = id;
    }
    wolf.MutableInfo().m_Stat.mp = 10;
    EXPECT_EQ(RunLua("return BL.GetKillImmediatlySkill(1, 0, 0, 1)"), std::to_string(Claw));
    Skill(Claw).nMPConsume = 11;
    EXPECT_EQ(RunLua("return BL.GetKillImmediatlySkill(1, 0, 0, 1)"), std::to_string(Bite)) << "the claw is too dear";
    arena.At(1)->SetHP(0);
    arena.At(1)->CharStateStart(CharState::Dying);
    EXPECT_EQ(RunLua("return BL.GetKillImmediatlySkill(1, 0, 0, 1)"), "0") << "a fallen hero needs no blow";
    EXPECT_EQ(RunLua("return BL.GetKillImmediatlySkill(1, 0, 0, 7)"), "0");
}
