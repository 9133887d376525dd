/*
 * Checks the `BL` rows that query and change combatants, fill the shared skill and character
 * tables, and choose the AI's actions. Each test starts a battle of two heroes and three wolves,
 * runs Lua chunks through `RunLua`, and compares either the returned text or the state of the
 * combatants and managers. `CCharacterManager` and `CLogicRefTable` are reached through static
 * access and hold data beyond one battle, so some tests put back or erase what they wrote. Later
 * checks often rely on what earlier chunks left behind, so their order matters.
 */
#include "game/battle/BattleRandom.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/Lua.h"
#include "game/script/CScriptManager.h"
#include "platform/Clock.h"
#include "tests/game/battle/BattleArena.h"

#include <gtest/gtest.h>

#include <string>

using battletest::Arena;
using battletest::Fighter;
using battletest::RunLua;

namespace {

// Heroes fill slots 0 and 1 and wolves slots 2 to 4. A script's side and index map to a slot by
// adding the two heroes for side 1, so `(1, 2)` is `At(4)`.
const std::vector<Fighter> Heroes = {{"vuvodud", 140, 60}, {"dudod", 120, 45}};
const std::vector<Fighter> Wolves = {{"wolf_a", 90, 55}, {"wolf_b", 110, 40}, {"wolf_c", 80, 65}};

}  // namespace

TEST(BattleLibrary, QueriesAnswerForTheNamedCombatantAndAsMissingOutsideTheSides) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    // Takes the first wolf out of the living, so `GetAliveTeamNum(1)` must answer 2 while
    // `GetTeamNum(1)` still counts 3.
    arena.At(2)->SetHP(0);
    arena.At(2)->CharStateStart(CharState::Dying);
    arena.At(3)->MutableInfo().m_nCharID = 95;  // the enemies follow the two heroes
    arena.Battle().SetBossBattle(true);
    arena.At(1)->MutableInfo().m_Stat.statuses.active["Poison"] = true;
    // An entry that is present but false must read as no debuff, so the row has to look at the
    // value and not merely at the key.
    arena.At(1)->MutableInfo().m_Stat.statuses.active["Curse"] = false;
    const std::string dying = std::to_string(static_cast<int32_t>(CharState::Dying));
    // The cases run in order on one battle and some leave state behind. `GetRound` answers a count
    // that rises with each call: 0 first, then 1 and 2 in the next chunk, giving 1 + 2 * 10 = 21.
    // Another combatant still starts at 0, so the count is kept per combatant. The indexes 65536
    // and -65535 would turn into 0 and 1 if cut to 16 bits, and 65536 would then wrongly name
    // wolf_a.
    const struct {
        const char* chunk;
        std::string expected;
    } cases[] = {
        {"return BL.GetTotalNum()", "5"},
        {"return BL.GetTeamNum(0)", "2"},
        {"return BL.GetTeamNum(1)", "3"},
        {"return BL.GetTeamNum(7)", "3"},
        {"return BL.GetAliveTeamNum(1)", "2"},
        {"return BL.GetAliveTeamNum(0)", "2"},
        {"return BL.GetPlayerID()", std::to_string(CCharacterManager::GetInstance()->ControlIndex())},
        {"return BL.GetCharName(0, 1)", "dudod"},
        {"return BL.GetCharName(1, 2)", "wolf_c"},
        {"return BL.GetCharState(1, 0)", dying},
        {"return BL.IsBossMonster(1, 1)", "1"},
        {"return BL.IsBossMonster(1, 2)", "0"},
        {"return BL.GetIsBossStage()", "1"},
        {"return BL.GetRound(1, 1)", "0"},
        {"return BL.GetRound(1, 1) + BL.GetRound(1, 1) * 10", "21"},
        {"return BL.GetRound(1, 2)", "0"},
        {"return BL.GetRound(1, 5)", "0"},
        // Summoning: a full side takes nobody, and no place beyond the third exists.
        {"BL.SummonCharacter(1, -1, 'wolf_a') BL.SummonCharacter(1, 3, 'wolf_a') return BL.GetTeamNum(1)", "3"},
        {"return BL.GetIsDebuff(0, 1, 'Poison')", "1"},
        {"return BL.GetIsDebuff(0, 1, 'Curse')", "0"},
        {"return BL.GetIsDebuff(0, 0, 'Poison')", "0"},
        {"return BL.GetIsDebuff(0, 2, 'Poison')", "0"},
        // The entries without effect take anything.
        {"return BL.SetSkillInfo(1, {}, 'x')", "nil"},
        {"return BL.SetAmbientColor()", "nil"},
        // Outside the sides: the hero side has two, and no side has more than three places.
        {"return BL.GetCharName(0, 2)", ""},
        {"return BL.GetCharName(0, -1)", ""},
        {"return BL.GetCharName(1, 3)", ""},
        {"return BL.GetCharName(1, 65536)", ""},
        {"return BL.GetCharName(1, 1e12)", ""},
        {"return BL.GetCharState(0, 2)", "0"},
        {"return BL.IsBossMonster(0, -65535)", "0"},
        // Switches: one set to 0 is told from one never set.
        {"BL.SetSwitch('gate', 0) return BL.GetSwitch('gate')", "0"},
        {"BL.SetSwitch('door', 1.9) return BL.GetSwitch('door')", "1"},
        {"return BL.GetSwitch('never')", "-1"},
        {"BL.ClearSwitch() return BL.GetSwitch('door')", "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunLua(c.chunk), c.expected) << c.chunk;
}

TEST(BattleLibrary, SkillFamiliesFollowTheSkillTablesRanges) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    // Each range's ends and the ids just outside them.
    const struct {
        int skill;
        int family;
    } cases[] = {
        {1, 0},    {2, 1},   {4, 1},   {5, 0},    {7, 2},    {12, 2},  {13, 0},  {20, 0},   {21, 3},  {68, 3},
        {69, 0},   {71, 4},  {72, 4},  {73, 0},   {75, 5},   {77, 5},  {78, 0},  {79, 0},   {80, 10}, {81, 0},
        {83, 7},   {84, 0},  {86, 8},  {88, 8},   {89, 0},   {91, 9},  {101, 9}, {102, 0},  {103, 0}, {104, 12},
        {142, 12}, {143, 0}, {144, 0}, {145, 11}, {167, 11}, {168, 0}, {169, 0}, {-104, 0}, {0, 0},
    };
    for (const auto& [skill, family] : cases) {
        EXPECT_EQ(RunLua("return BL.GetCharSkillType(" + std::to_string(skill) + ")"), std::to_string(family)) << skill;
    }
}

TEST(BattleLibrary, CombatantRowsChangeOnlyTheNamedCombatant) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    // These are the script's `(1, 0)` and `(1, 1)`. The second serves first as the bystander that
    // must stay alive, and later as the target of `ChangeState`.
    CCharacterLogic& wolf = *arena.At(2);
    CCharacterLogic& other = *arena.At(3);
    EXPECT_EQ(RunLua("BL.KillCharacter(1, 0)"), "nil");
    EXPECT_EQ(wolf.Info().m_Stat.hp, 0.0f);
    EXPECT_FALSE(wolf.IsLiving());
    EXPECT_TRUE(other.IsLiving());
    // The fraction of a percent is dropped before the division.
    EXPECT_EQ(RunLua("BL.ReviveCharacter(1, 0, 50.9)"), "nil");
    // 50.9 percent is cut to 50, so exactly half of the maximum is expected. Keeping the fraction
    // would give 0.509 of it and fail.
    EXPECT_EQ(wolf.Info().m_Stat.hp, static_cast<float>(wolf.Info().m_Stat.maxHP / 2.0));
    EXPECT_TRUE(wolf.IsLiving());
    // The state travels as decimal text in quotes, not as a Lua number. Entering the dying state
    // is enough to end `IsLiving`, without a `KillCharacter` call.
    EXPECT_EQ(RunLua("BL.ChangeState(1, 1, '" + std::to_string(CharState::Dying) + "')"), "nil");
    EXPECT_FALSE(other.IsLiving());
    // The flag is compared with care: 1 switches immortality on, but 2 does not, so any test for a
    // nonzero value would break the second check below.
    RunLua("BL.SetImmortal(1, 0, 1) BL.SetImmortal(1, 2, 2) BL.StopAttack(0, 1)");
    EXPECT_TRUE(wolf.IsImmortal());
    EXPECT_FALSE(arena.At(4)->IsImmortal());
    EXPECT_TRUE(arena.At(1)->IsAttackStopped());
    RunLua("BL.ResumeAttack(0, 1) BL.SetScriptTimer('wave', 12.7)");
    EXPECT_FALSE(arena.At(1)->IsAttackStopped());
    EXPECT_EQ(arena.Battle().ScriptTimers().at("wave"), 12);
    // A name may stand without an effect behind it. Stopping it must still remove the entry and
    // cope with the null pointer, and stopping an unknown name does nothing.
    arena.Battle().NameEffect("aura", nullptr);
    RunLua("BL.ScriptStopEffect('aura') BL.ScriptStopEffect('never')");
    EXPECT_EQ(arena.Battle().NamedEffects().count("aura"), 0u);
    RunLua("BL.BattlePause()");
    EXPECT_TRUE(arena.Battle().IsPaused());
    RunLua("BL.BattleResume()");
    EXPECT_FALSE(arena.Battle().IsPaused());
    // Index -1 appends to a side with room.
    EXPECT_EQ(RunLua("BL.SummonCharacter(0, -1, 'wolf_c') return BL.GetCharName(0, 2)"), "wolf_c");
    // A missing combatant is left alone.
    RunLua("BL.KillCharacter(0, 2) BL.KillCharacter(0, -1) BL.ReviveCharacter(1, 9, 100)");
    EXPECT_TRUE(arena.At(0)->IsLiving());
    EXPECT_TRUE(arena.At(1)->IsLiving());
}

TEST(BattleLibrary, BadArgumentsRaiseALuaErrorAndChangeNothing) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    // Each call lacks an argument or gives one that Lua cannot convert. Calls such as
    // `KillCharacter(1, 'zero')` matter most: reading the text as 0 would kill the first wolf.
    const char* calls[] = {
        "BL.GetTeamNum()",
        "BL.GetAliveTeamNum({})",
        "BL.GetCharName(0)",
        "BL.GetCharState('x', 0)",
        "BL.ChangeState(1, 0)",
        "BL.ChangeState(1, 0, {})",
        "BL.KillCharacter(1)",
        "BL.KillCharacter(1, 'zero')",
        "BL.ReviveCharacter(1, 0)",
        "BL.SetImmortal(1, 0)",
        "BL.StopAttack(nil, 0)",
        "BL.ResumeAttack(1)",
        "BL.IsBossMonster()",
        "BL.SetSwitch('gate')",
        "BL.SetSwitch(nil, 1)",
        "BL.GetSwitch()",
        "BL.SetScriptTimer('wave')",
        "BL.trace()",
        "BL.trace({})",
        "BL.ScriptPlayEffect('k', 0, 0, 'fx', 'Bip01')",
        "BL.ScriptStopEffect()",
        "BL.GetIsDebuff(0, 1)",
        "BL.GetRound(0)",
        "BL.SummonCharacter(0, -1)",
    };
    for (const char* call : calls) {
        const std::string answer = RunLua(call);
        // `rfind` with position 0 tests for a prefix, so the answer must begin with the error mark
        // and not merely contain it.
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << call << " answered " << answer;
        EXPECT_NE(answer.find("bad argument"), std::string::npos) << call << " answered " << answer;
    }
    // Several of the calls name a real combatant and fail on a later argument. Going over all five
    // slots shows that none of them acted before its arguments were checked.
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_TRUE(arena.At(slot)->IsLiving()) << slot;
        EXPECT_FALSE(arena.At(slot)->IsImmortal()) << slot;
        EXPECT_FALSE(arena.At(slot)->IsAttackStopped()) << slot;
    }
    // An entry made before its value was checked would show up here, as with `SetSwitch('gate')`,
    // which has a good name and no number.
    EXPECT_TRUE(arena.Battle().ScriptSwitches().empty());
    EXPECT_TRUE(arena.Battle().ScriptTimers().empty());
    // Registered once, the table survives later battles.
    EXPECT_EQ(RunLua("return BL.GetTotalNum()"), "5");
}

TEST(BattleLibrary, SetUpRowsFillTheSharedRecordsAndTheAIAnswersReachTheCombatants) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // A copy of the text, taken before the chunk overwrites this entry, so that it can be put back
    // at the end.
    const std::string buff12 = CLogicRefTable::tables().m_mapBuffIndexEffectName[12];
    // The skill table's records that the rows name; 908 is none, and the row that gives it changes nothing.
    for (const int skill : {5, 8, 77, 901, 902, 903, 904, 905}) manager.MutableSkillInfo()[skill].strName = "given";
    manager.MutableSkillInfo().erase(908);
    // Every valid call is followed, where it matters, by one with an unknown character or with
    // skill 908. The checks on the last list entries and on the basic attack then prove that the
    // later calls changed nothing.
    RunLua(
        "BL.SetBasicAttack('wolf_a', 77) BL.SetBasicAttack('nobody', 78) BL.AddCharSkill('wolf_a', 901)"
        " BL.AddCharSkill('wolf_a', 908) BL.AddCharSkill('nobody', 901) BL.SetBasicAttack('wolf_a', 908)"
        " BL.AddLimitBreakSkill('dudod', 902, 'lb_dudod') BL.AddXMLLimitBreakName(903, 'lb_x')"
        " BL.AddCharStateToSkillInfo(904, '-5') BL.AddCharStateToSkillInfo(904, '218169345')"
        " BL.SetTotalDamageShowSkill(905, 0.5) BL.SetBuffEffect(12, 'fx_b12') BL.SetStateTypeAnimation('65537', 'hop')"
        " BL.AddAnimationEventTrans(3.9, 'hit', 'hit2') BL.AddAnimationEventTransWithName(7, 'a', 'b', 'c')"
        " BL.SetEventEffectInfo('boom', 'fx_boom', 2.7, 3) BL.SetEffectPosName('fx_boom', 'Bip01')"
        " BL.SetBasicAttackByCharacterID(1, 2, 79)");
    // Still 77 although a later call gave 908, which has no record at that point.
    EXPECT_EQ(manager.MutableCharacterInfo()["wolf_a"].m_nBasicAttack, 77);
    EXPECT_EQ(manager.CharacterInfo().count("nobody"), 0u);
    EXPECT_EQ(manager.MutableCharacterInfo()["wolf_a"].m_listSkill.back(), 901);
    // `AddLimitBreakSkill` does two things, adding the skill to the character's list and naming
    // it. `AddXMLLimitBreakName` is checked for the name alone.
    EXPECT_EQ(manager.MutableCharacterInfo()["dudod"].m_listSkill.back(), 902);
    EXPECT_EQ(manager.MutableLimitBreakNames()[902], "lb_dudod");
    EXPECT_EQ(manager.MutableLimitBreakNames()[903], "lb_x");
    // State codes arrive as decimal text, may be negative and are appended in call order.
    // 218169345 is 0x0D010001.
    EXPECT_EQ(manager.MutableSkillInfo()[904].listState,
              (std::list<CHARACTER_STATE>{static_cast<CHARACTER_STATE>(-5), 0x0D010001}));
    EXPECT_TRUE(manager.MutableTotalDamageShow()[905] == false);  // 0.5 is cut to 0
    EXPECT_EQ(CLogicRefTable::tables().m_mapBuffIndexEffectName[12], "fx_b12");
    // The key 65537 does not fit in 16 bits, where it would turn into 1, so this also shows that
    // the wider value is kept.
    EXPECT_EQ(CLogicRefTable::tables().m_mapStateTypeAnimation[65537], "hop");
    EXPECT_EQ(CLogicRefTable::tables().m_mapAnimationEventMap[3]["hit"], "hit2");
    EXPECT_EQ(CLogicRefTable::tables().m_EventTransList.back().strCharacterName, "c");
    // The kind is cut from 2.7 to 2, just as the event key above is cut from 3.9 to 3.
    EXPECT_EQ(CLogicRefTable::tables().m_mapEventNameScriptEffectInfo["boom"].back().nKind, 2);
    EXPECT_EQ(CLogicRefTable::tables().m_mapEffectNamePosName["fx_boom"], "Bip01");
    // Side 1 and index 2 give slot 4. The value is read from that combatant's own info, not from
    // the shared character record.
    EXPECT_EQ(arena.At(4)->Info().m_nBasicAttack, 79);
    // Skill records: an id without one reads the default record.
    manager.MutableSkillInfo()[906].nMagicDamage = 33;
    manager.MutableSkillInfo()[906].nMPConsume = 12;
    EXPECT_EQ(RunLua("return BL.GetSkillMagicDamage(906)"), "33");
    EXPECT_EQ(RunLua("return BL.GetSkillMPConsume(906)"), "12");
    EXPECT_EQ(RunLua("return BL.GetSkillMPConsume(0)"), "0");
    EXPECT_EQ(RunLua("return BL.GetSkillTargetType(907)"), std::to_string(GameCommon::STT_ONE_OPPONENT));
    // The default record is read, and the table not given it: a later row that names 907 still finds none.
    EXPECT_EQ(manager.SkillInfo().count(907), 0u);
    EXPECT_EQ(manager.CharacterInfo().count("nobody"), 0u);

    // The AI's answer: count -1, or only slots that hold nobody, take the automatic targets.
    CCharacterLogic& wolf = *arena.At(2);
    std::list<int16_t> automatic;
    wolf.GetAutoTargetID(automatic, wolf.GetBasicAttack());
    // The automatic targets serve as the expected answer below. An empty list would make those
    // comparisons prove nothing.
    ASSERT_FALSE(automatic.empty());
    // The arguments are skill, side, index, target count and then the target slots. Skill 0 stands
    // for the basic attack, and side 1 with index 0 becomes user slot 2.
    RunLua("BL.SetNextAIAction(0, 1, 0, -1)");
    EXPECT_EQ(wolf.NextAIAction().skillId, wolf.GetBasicAttack());
    EXPECT_EQ(wolf.NextAIAction().userSlot, 2);
    EXPECT_EQ(wolf.NextAIAction().targets, automatic);
    // Slots run from 0 to 4, so 5 and -3 name nobody and the row falls back to automatic targets.
    // Skill 5 has a record and is kept.
    RunLua("BL.SetNextAIAction(5, 1, 0, 2, 5, -3)");
    EXPECT_EQ(wolf.NextAIAction().skillId, 5);
    EXPECT_EQ(wolf.NextAIAction().targets.size(), automatic.size());
    RunLua("BL.SetNextAIAction(5, 1, 0, 2, 1, 0)");
    // Given targets keep the script's order, 1 before 0, and are not sorted.
    EXPECT_EQ(wolf.NextAIAction().targets, (std::list<int16_t>{1, 0}));
    // A skill that no table holds: the AI's answer is the basic attack, the next skill is not set.
    RunLua("BL.SetNextAIAction(908, 1, 0, -1) BL.SetNextSkill(908, 3, 1, 0)");
    EXPECT_EQ(wolf.NextAIAction().skillId, wolf.GetBasicAttack());
    EXPECT_EQ(arena.At(3)->NextSkill().skillId, 0);
    // Here the second argument is a slot, not a side. Of the targets 0 and 9 only 0 holds
    // somebody, so 9 is dropped and 0 stays. The second call names slot 5, which is empty, and is
    // ignored.
    RunLua("BL.SetNextSkill(8, 3, 2, 0, 9) BL.SetNextSkill(8, 5, 1, 0)");
    EXPECT_EQ(arena.At(3)->NextSkill().skillId, 8);
    EXPECT_EQ(arena.At(3)->NextSkill().targets, (std::list<int16_t>{0}));
    EXPECT_EQ(RunLua("return BL.GetNextSkill(3)"), "8");
    EXPECT_EQ(RunLua("return BL.GetNextSkill(5)"), "0");
    EXPECT_EQ(RunLua("return BL.GetNextSkill(-40000)"), "0");

    // Buff candidates: a type the caster cannot give leaves the shared list, also when another is chosen.
    SSkillInfo& shield = manager.MutableSkillInfo()[908];
    shield.vecBuff.push_back(SBuffInfo{});
    shield.vecBuff.back().nBuffID = 5;
    // With 908 in its list the first hero can give buff type 5. The other two candidates, 6 and 7,
    // are types it cannot give.
    arena.At(0)->MutableInfo().m_listSkill.push_back(908);
    RunLua("BL.ClearBuffCandidate() BL.PushBuffCandidate(6) BL.PushBuffCandidate(5) BL.PushBuffCandidate(7)");
    // The call answers 5 and leaves just 5 in the list: 6 and 7 are dropped, while the chosen type
    // stays for later calls.
    EXPECT_EQ(RunLua("return BL.GetInBuffCandidate(0, 0, 0, 1)"), "5");
    EXPECT_EQ(manager.BuffCandidates(), std::vector<int>{5});
    // With 2 as the last argument nothing fits and the answer is 0. The remaining candidate is not
    // used up by the failed request.
    EXPECT_EQ(RunLua("return BL.GetInBuffCandidate(0, 0, 0, 2)"), "0");
    EXPECT_EQ(manager.BuffCandidates(), std::vector<int>{5});

    // The shared tables outlive the battle: what this test wrote leaves with it.
    CLogicRefTable::tables().m_mapBuffIndexEffectName[12] = buff12;
    CLogicRefTable::tables().m_mapStateTypeAnimation.erase(65537);
    CLogicRefTable::tables().m_mapAnimationEventMap[3].erase("hit");
    // Removes the right entry only as long as the one added by the chunk above is still the last
    // in the list.
    CLogicRefTable::tables().m_EventTransList.pop_back();
    CLogicRefTable::tables().m_mapEventNameScriptEffectInfo.erase("boom");
    CLogicRefTable::tables().m_mapEffectNamePosName.erase("fx_boom");
    manager.MutableBuffCandidates().clear();
    for (const int skill : {5, 8, 77, 901, 902, 903, 904, 905}) manager.MutableSkillInfo().erase(skill);
}

TEST(BattleLibrary, AStateCodeBeyondThirtyTwoBitsSaturatesAsAPhoneReadsIt) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    // Without this record the rows below would find no skill 906 and add no states.
    CCharacterManager::GetInstance()->MutableSkillInfo()[906].strName = "given";
    // 4294967297 is 2^32 + 1 and 8589934593 is 2 * 2^32 + 1, so plain truncation to 32 bits would
    // turn both into 1. The third text shows that a leading blank and a plus sign are accepted.
    RunLua(
        "BL.AddCharStateToSkillInfo(906, '4294967297') BL.AddCharStateToSkillInfo(906, '-4294967297')"
        " BL.AddCharStateToSkillInfo(906, ' +218169345') BL.SetStateTypeAnimation('8589934593', 'far')");
    EXPECT_EQ(CCharacterManager::GetInstance()->MutableSkillInfo()[906].listState,
              (std::list<CHARACTER_STATE>{0x7FFFFFFF, 0x80000000, 0x0D010001}));
    EXPECT_EQ(CLogicRefTable::tables().m_mapStateTypeAnimation[0x7FFFFFFF], "far");
    // Key 1 is where the animation would land if the code were truncated instead of saturated.
    EXPECT_EQ(CLogicRefTable::tables().m_mapStateTypeAnimation.count(1), 0u);
}

TEST(BattleLibrary, SetUpAndAIRowsRaiseALuaErrorOnBadArguments) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    // The target count is a promise about what follows: `SetNextAIAction(1, 1, 0, 2, 1)` announces
    // two targets and gives one, which is an error. In `AddCharSkill(1, {})` the fault is the
    // table, since Lua takes the number 1 as a string.
    const char* calls[] = {
        "BL.SetBasicAttack('wolf_a')",
        "BL.AddCharSkill(1, {})",
        "BL.AddLimitBreakSkill('dudod', 1)",
        "BL.AddXMLLimitBreakName(1)",
        "BL.AddCharStateToSkillInfo(1)",
        "BL.SetTotalDamageShowSkill(1)",
        "BL.SetBuffEffect('x', 'y')",
        "BL.SetStateTypeAnimation('1')",
        "BL.AddAnimationEventTrans(1, 'a')",
        "BL.AddAnimationEventTransWithName(1, 'a', 'b')",
        "BL.SetEventEffectInfo('a', 'b', 1)",
        "BL.SetEffectPosName('a')",
        "BL.SetBasicAttackByCharacterID(1, 0)",
        "BL.GetAIType(1)",
        "BL.SetNextAIAction(1, 1, 0, 2, 1)",
        "BL.SetNextSkill(1, 0, 1)",
        "BL.GetNextSkill()",
        "BL.GetGreatestDamageSkill(1, 0)",
        "BL.GetBuffSkill(1, 0, 5)",
        "BL.SelectBuffSkill(1, 0, 5, 'x')",
        "BL.GetKillImmediatlySkill(1, 0, 0)",
        "BL.GetSkillAttack()",
        "BL.GetCharSkillType({})",
        "BL.GetIsBuffExist(0, 0)",
        "BL.GetSkillMPConsume('x')",
        "BL.PushBuffCandidate()",
        "BL.GetInBuffCandidate(0, 0, 0)",
        "BL.GetRandomSkill(1)",
        "BL.GetQueueChainBonus(0)",
    };
    for (const char* call : calls) {
        const std::string answer = RunLua(call);
        EXPECT_NE(answer.find("bad argument"), std::string::npos) << call << " answered " << answer;
    }
    // Skill id 0 is the state before any action has been chosen, so the failed calls must not have
    // stored even a part of one.
    EXPECT_EQ(arena.At(2)->NextAIAction().skillId, 0);
    EXPECT_EQ(arena.At(0)->NextSkill().skillId, 0);
    EXPECT_TRUE(CCharacterManager::GetInstance()->BuffCandidates().empty());
    EXPECT_EQ(CCharacterManager::GetInstance()->MutableCharacterInfo()["wolf_a"].m_nBasicAttack,
              arena.At(2)->Info().m_nBasicAttack);
}

TEST(BattleLibrary, StatCodesReadAndWriteTheirValuesAndTheReadOnlyOnesStay) {
    const platform::FrozenClock clock;
    Arena arena(Heroes, Wolves);
    arena.Start();
    // A reference, so it sees what the scripts write later without being fetched again.
    CCharacterInfo& info = arena.At(1)->MutableInfo();
    info.m_Stat.statuses.immune["Poison"] = false;  // an entry counts whatever its value
    info.m_Stat.elements[GameCommon::Element::Void].resistance = 35;
    info.m_Stat.magicAttack = -2;
    // Taken after the three preparations above, so that any difference found later comes from the
    // scripts alone.
    const GameCommon::SCharStat before = info.m_Stat;
    // Lua's `for` includes both ends, so codes 7 to 34 are all tried. Codes 54 and -1 lie outside
    // the known ones. None of these writes may change anything, not even by a partial store.
    RunLua("for code = 7, 34 do BL.SetStat(0, 1, code, 99) end BL.SetStat(0, 1, 54, 5) BL.SetStat(0, 1, -1, 5)");
    EXPECT_TRUE(info.m_Stat == before);
    // Code 7 reads a stored -2 as 65534, that is 65536 - 2, because the value is answered as 16
    // unsigned bits. Code 1 cuts 42.8 to 42, while codes 40 and 53 keep their fractions. An
    // unknown code and a missing combatant both answer -1. Codes 40 and 48 are written through
    // `SetStat` and read by their own rows, which shows that both reach the same value.
    const struct {
        const char* chunk;
        std::string expected;
    } cases[] = {
        {"return BL.GetStat(0, 1, 32)", "1"},
        {"return BL.GetStat(0, 1, 33)", "0"},
        {"return BL.GetStat(0, 1, 15)", "35"},
        {"return BL.GetStat(0, 1, 7)", "65534"},
        {"return BL.GetStat(0, 1, 54)", "-1"},
        {"return BL.GetStat(0, 2, 1)", "-1"},
        {"BL.SetStat(0, 1, 1, 42.8) return BL.GetStat(0, 1, 1)", "42"},
        {"BL.SetStat(0, 1, 5, 65535) return BL.GetStat(0, 1, 5)", "65535"},
        {"BL.SetStat(0, 1, 40, 7.5) return BL.GetMovementStat(0, 1)", "7.5"},
        {"BL.SetStat(0, 1, 48, 2) return BL.GetAIType(0, 1)", "2"},
        {"BL.SetStat(0, 1, 53, 0.25) return BL.GetStat(0, 1, 53)", "0.25"},
        {"return BL.GetAIType(0, 2)", "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunLua(c.chunk), c.expected) << c.chunk;
    // The field is signed, so the 65535 written through code 5 is held as -1. Reading it through
    // the row gives 65535 again.
    EXPECT_EQ(info.m_Stat.attack, -1);
    for (const char* call : {"BL.GetStat(0, 1)", "BL.SetStat(0, 1, 1)", "BL.GetMovementStat(0)"}) {
        EXPECT_NE(RunLua(call).find("bad argument"), std::string::npos) << call;
    }
}

TEST(BattleLibrary, TheBuffCandidateDrawFollowsTheClockAndRepeatsOnAFrozenOne) {
    // The library's generator seeds itself from the millisecond part of the clock at its first draw.
    const auto draws = [](std::chrono::microseconds at) {
        // Each run has its own clock and arena, so two runs given the same time start from equal
        // conditions.
        const platform::FrozenClock clock(at);
        Arena arena(Heroes, Wolves);
        arena.Start();
        CCharacterManager& manager = *CCharacterManager::GetInstance();
        SSkillInfo& shield = manager.MutableSkillInfo()[908];
        for (int type : {5, 6, 7}) {
            shield.vecBuff.push_back(SBuffInfo{});
            shield.vecBuff.back().nBuffID = type;
        }
        // The hero can give all three types, so no candidate is dropped and every draw chooses
        // among three.
        arena.At(0)->MutableInfo().m_listSkill.push_back(908);
        RunLua("BL.ClearBuffCandidate() BL.PushBuffCandidate(5) BL.PushBuffCandidate(6) BL.PushBuffCandidate(7)");
        // Must stand between starting the arena and the first draw. Otherwise the generator would
        // go on with a sequence seeded earlier, and the result would not depend on this run's
        // clock.
        BattleRandom::ForgetSeeds();
        std::string chosen;
        for (int draw = 0; draw < 8; ++draw) chosen += RunLua("return BL.GetInBuffCandidate(0, 0, 0, 1)");
        // The record would otherwise gather three more buffs in the next run, because indexing
        // finds an existing record instead of making a new one.
        manager.MutableSkillInfo().erase(908);
        return chosen;
    };
    const auto expected = [](std::uint32_t seed) {
        std::string chosen;
        for (int draw = 0; draw < 8; ++draw) {
            // Repeats the generator's step independently of the library. The unsigned arithmetic
            // wraps at 32 bits, which the sequence depends on.
            seed = seed * 1664525u + 1013904223u;
            // The upper 16 bits choose among the types 5, 6 and 7 in the order they were pushed.
            // From seed 0 the first step gives 1013904223, whose upper half is 15470. The
            // remainder by 3 is 2, so the first digit is 7.
            chosen += std::to_string(5 + (seed >> 16) % 3);
        }
        return chosen;
    };
    const std::chrono::microseconds start = platform::Clock::kDefaultStart;
    EXPECT_EQ(draws(start), expected(0));
    EXPECT_EQ(draws(start), expected(0)) << "a second run on the same clock draws the same";
    // Moving the clock by 250 ms changes the seed to 250. The first step then gives 1430035473,
    // with upper half 21820 and remainder 1, so this run begins with 6 instead of 7.
    EXPECT_EQ(draws(start + std::chrono::milliseconds(250)), expected(250));
}
