// The "BL" rows of skills and the AI: the next skill and action a combatant takes, the skills a script picks from, the
// skill records it reads and the shared list of buff candidates.

#include "game/battle/BattleRandom.h"
#include "game/battle/glue/BattleGlueRows.h"
#include "game/data/Lua.h"

#include <cstdint>
#include <vector>

namespace BattleGlue {

namespace {

using LuaGlue::checkInt;

/// The library's own random numbers, apart from the battle's, seeded from the clock like every other generator.
BattleRandom g_nRandomSeed;

std::uint32_t randomBelow(std::uint32_t n) {
    return g_nRandomSeed.Below(n);
}

/// The combatant of a global slot from a script, or null; the slot is bounded by both sides' counts.
CCharacterLogic* combatantInSlot(std::int32_t slot) {
    if (slot < 0 || slot >= CCharacterManager::SlotCount || slot >= battle::Manager().GetTotalNum()) {
        return nullptr;
    }
    return battle::Manager().GetCharacterLogic(static_cast<short>(slot));
}

/// Reads `count` target slots from argument `first` on; a count below 1 reads none.
std::vector<std::int32_t> checkSlots(lua_State* L, int first, std::int32_t count) {
    std::vector<std::int32_t> slots;
    for (std::int32_t i = 0; i < count; ++i) slots.push_back(checkInt(L, first + i));
    return slots;
}

/// Reads the skill id of a skill-record query; an id without a record reads the default one, which the table is not
/// given.
const SSkillInfo& checkSkill(lua_State* L, const char* row) {
    return skillOrDefault(row, checkInt(L, 1));
}

}  // namespace

int GetAIType(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    lua_pushinteger(L, combatant ? combatant->Info().m_nTendency : -1);
    return 1;
}

int SetNextSkill(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    const std::int32_t user = checkInt(L, 2);
    const std::int32_t count = checkInt(L, 3);
    const std::vector<std::int32_t> slots = checkSlots(L, 4, count);
    CCharacterLogic* combatant = combatantInSlot(user);
    // Skill 0 is none: the combatant's next action is the AI's again.
    if ((skill != 0 && !knownSkill("SetNextSkill", skill)) || !combatant) return 0;
    GameCommon::SSKILL_USE next;
    next.skillId = skill;
    next.userSlot = static_cast<std::int16_t>(user);
    // Only slots that can hold a combatant are kept: the turn reads them as slots.
    for (const std::int32_t slot : slots) {
        if (slot >= 0 && slot < CCharacterManager::SlotCount) next.targets.push_back(static_cast<std::int16_t>(slot));
    }
    combatant->SetNextSkill(next);
    return 0;
}

int GetNextSkill(lua_State* L) {
    const CCharacterLogic* combatant = combatantInSlot(LuaGlue::checkWhole(L, 1));
    lua_pushnumber(L, combatant ? combatant->NextSkill().skillId : 0);
    return 1;
}

int SetNextAIAction(lua_State* L) {
    std::int32_t skill = checkInt(L, 1);
    CCharacterLogic* combatant = checkCombatant(L, 2);
    const std::int32_t count = checkInt(L, 4);
    const std::vector<std::int32_t> slots = checkSlots(L, 5, count == -1 ? 0 : count);
    // The combatant waits for its action: one of a skill that no table holds is its basic attack instead.
    if (skill != 0 && !knownSkill("SetNextAIAction", skill)) skill = 0;
    if (!combatant) return 0;
    if (skill == 0) skill = combatant->GetBasicAttack();
    GameCommon::SSKILL_USE action;
    action.skillId = skill;
    action.userSlot = combatant->Slot();
    for (const std::int32_t slot : slots) {
        if (combatantInSlot(slot)) action.targets.push_back(static_cast<std::int16_t>(slot));
    }
    if (action.targets.empty()) combatant->GetAutoTargetID(action.targets, skill);
    combatant->SetNextAIAction(action);
    return 0;
}

int GetGreatestDamageSkill(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t targetType = checkInt(L, 3);
    lua_pushinteger(L, combatant ? combatant->GetGreatestDamageSkillForScript(targetType) : 0);
    return 1;
}

int GetBuffSkill(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t buffType = checkInt(L, 3);
    checkInt(L, 4);
    lua_pushinteger(L, combatant ? combatant->GetBuffSkillForScript(buffType, 0) : 0);
    return 1;
}

int GetKillImmediatlySkill(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t victimTeam = LuaGlue::checkWhole(L, 3);
    const std::int32_t victimIndex = LuaGlue::checkWhole(L, 4);
    const bool victim = combatantOf(victimTeam, victimIndex) != nullptr;
    lua_pushinteger(L,
                    combatant && victim ? combatant->CanKillImmediatlyForScript(teamOf(victimTeam), victimIndex) : 0);
    return 1;
}

int GetSkillAttack(lua_State* L) {
    lua_pushinteger(L, checkSkill(L, "GetSkillAttack").nAttack);
    return 1;
}

int GetSkillDamage(lua_State* L) {
    lua_pushinteger(L, checkSkill(L, "GetSkillDamage").nDamage);
    return 1;
}

int GetSkillMagicAttack(lua_State* L) {
    lua_pushinteger(L, checkSkill(L, "GetSkillMagicAttack").nMagicAttack);
    return 1;
}

int GetSkillMagicDamage(lua_State* L) {
    lua_pushinteger(L, checkSkill(L, "GetSkillMagicDamage").nMagicDamage);
    return 1;
}

int GetSkillElementType(lua_State* L) {
    lua_pushinteger(L, checkSkill(L, "GetSkillElementType").nElementType);
    return 1;
}

int GetSkillElementValue(lua_State* L) {
    lua_pushinteger(L, checkSkill(L, "GetSkillElementValue").nElementValue);
    return 1;
}

int GetSkillTargetType(lua_State* L) {
    lua_pushinteger(L, checkSkill(L, "GetSkillTargetType").nTargetType);
    return 1;
}

int GetCharSkillType(lua_State* L) {
    lua_pushinteger(L, CCharacterLogic::GetSkillType(checkInt(L, 1)));
    return 1;
}

int GetIsBuffExist(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t buffType = checkInt(L, 3);
    lua_pushinteger(L, combatant && combatant->Buffs().IsBuffExist(buffType) ? 1 : 0);
    return 1;
}

int GetSkillMPConsume(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    // Skill 0 is none, and costs nothing.
    lua_pushnumber(L, skill == 0 ? 0 : skillOrDefault("GetSkillMPConsume", skill).nMPConsume);
    return 1;
}

int PushBuffCandidate(lua_State* L) {
    battle::Manager().MutableBuffCandidates().push_back(checkInt(L, 1));
    return 0;
}

int ClearBuffCandidate(lua_State*) {
    battle::Manager().MutableBuffCandidates().clear();
    return 0;
}

int GetInBuffCandidate(lua_State* L) {
    CCharacterLogic* caster = checkCombatant(L, 1);
    const CCharacterLogic* target = checkCombatant(L, 3);
    if (!caster || !target) {
        lua_pushnumber(L, 0);
        return 1;
    }
    // A type the caster cannot give, or that the target already carries, leaves the shared list for good.
    std::vector<int>& candidates = battle::Manager().MutableBuffCandidates();
    std::erase_if(candidates, [caster, target](int type) {
        return caster->GetBuffSkillForScript(type, 0) == 0 || target->Buffs().IsBuffExist(type);
    });
    const double chosen =
        candidates.empty() ? 0 : candidates[randomBelow(static_cast<std::uint32_t>(candidates.size()))];
    lua_pushnumber(L, chosen);
    return 1;
}

int GetRandomSkill(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    lua_pushnumber(L, combatant ? combatant->GetRandomSkillForScript() : 0);
    return 1;
}

int GetQueueChainBonus(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const bool running = combatant && !combatant->CurActionList().empty();
    lua_pushinteger(L, running ? combatant->CurActionList().front().chainEffect : 0);
    return 1;
}

int SelectBuffSkill(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t buffType = checkInt(L, 3);
    checkInt(L, 4);
    lua_pushinteger(L, combatant ? combatant->SelectBuffSkillForScript(buffType, 0) : 0);
    return 1;
}

}  // namespace BattleGlue
