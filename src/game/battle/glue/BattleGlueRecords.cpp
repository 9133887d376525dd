// The "BL" rows that set up the battle's data: the character and skill records, read by combatants made afterwards,
// and the tables of limit break names, buff effects, state animations, animation events and their effects.

#include "game/battle/CBattleManager.h"
#include "game/battle/glue/BattleGlueRows.h"
#include "game/data/Lua.h"

#include <string>

namespace BattleGlue {

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;

/// The record of a character that the tables hold, when they hold the skill that the row gives it too.
CCharacterInfo* characterWithSkill(const char* row, std::string_view name, std::int32_t skill) {
    // The character is looked up first, and the skill only when the character is known; if both
    // are wrong, just the character is logged.
    CCharacterInfo* record = knownCharacter(row, name);
    return record && knownSkill(row, skill) ? record : nullptr;
}

}  // namespace

// Changes the record by name, not a combatant already standing in the battle;
// SetBasicAttackByCharacterID reaches that one.
int SetBasicAttack(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t skill = checkInt(L, 2);
    if (CCharacterInfo* record = characterWithSkill("SetBasicAttack", name, skill)) record->m_nBasicAttack = skill;
    return 0;
}

// Arguments 1 and 2 are the side and the index, so the skill is the third. An index outside the
// side gives null, and the row does nothing.
int SetBasicAttackByCharacterID(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t skill = checkInt(L, 3);
    if (combatant) combatant->SetBasicAttack(skill);
    return 0;
}

int AddCharSkill(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t skill = checkInt(L, 2);
    // Nothing looks for the skill in the list first, so a script that adds it twice lists it
    // twice.
    if (CCharacterInfo* record = characterWithSkill("AddCharSkill", name, skill)) record->m_listSkill.push_back(skill);
    return 0;
}

int AddLimitBreakSkill(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t skill = checkInt(L, 2);
    const std::string_view key = checkString(L, 3);
    CCharacterInfo* record = characterWithSkill("AddLimitBreakSkill", name, skill);
    // Leaving before either write keeps the two in step: no name is stored for a skill that the
    // character was not given.
    if (!record) return 0;
    record->m_listSkill.push_back(skill);
    // The name belongs to the skill, not to the character. When two characters get the same skill,
    // the name given last holds for both.
    battle::Manager().MutableLimitBreakNames()[skill] = std::string(key);
    return 0;
}

// Sets or replaces the name alone and touches no character's skill list.
int AddXMLLimitBreakName(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    const std::string_view key = checkString(L, 2);
    if (knownSkill("AddXMLLimitBreakName", skill)) battle::Manager().MutableLimitBreakNames()[skill] = std::string(key);
    return 0;
}

int AddCharStateToSkillInfo(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    // The text is a decimal number, so "12" gives state 12, and not the name of a state.
    const CHARACTER_STATE code = stateCode(checkString(L, 2));
    // States add up in the record's list, in call order; a second call does not replace the first.
    if (SSkillInfo* record = knownSkill("AddCharStateToSkillInfo", skill)) record->listState.push_back(code);
    return 0;
}

int SetTotalDamageShowSkill(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    const std::int32_t flag = checkInt(L, 2);
    // Any flag but 0 switches it on, -1 included, unlike the rows that test for above 0.
    if (knownSkill("SetTotalDamageShowSkill", skill)) battle::Manager().MutableTotalDamageShow()[skill] = flag != 0;
    return 0;
}

int SetBuffEffect(lua_State* L) {
    const std::int32_t buff = checkInt(L, 1);
    const std::string_view name = checkString(L, 2);
    // A CBuff reads this table while it is being made, so a new name reaches only buffs added
    // afterwards.
    CLogicRefTable::tables().m_mapBuffIndexEffectName[buff] = std::string(name);
    return 0;
}

int SetStateTypeAnimation(lua_State* L) {
    const CHARACTER_STATE code = stateCode(checkString(L, 1));
    const std::string_view name = checkString(L, 2);
    CLogicRefTable::tables().m_mapStateTypeAnimation[code] = std::string(name);
    return 0;
}

// Animation events and effects.

int AddAnimationEventTrans(lua_State* L) {
    const std::int32_t key = checkInt(L, 1);
    const std::string event(checkString(L, 2));
    const std::string_view transition = checkString(L, 3);
    // Both levels are made on first use. The same key and event given again replace the earlier
    // transition.
    CLogicRefTable::tables().m_mapAnimationEventMap[key][event] = std::string(transition);
    return 0;
}

int AddAnimationEventTransWithName(lua_State* L) {
    SEVENT_TRANS rule;
    rule.nSkillID = checkInt(L, 1);
    rule.strEvent = checkString(L, 2);
    rule.strReplacement = checkString(L, 3);
    rule.strCharacterName = checkString(L, 4);
    // Rules are appended and kept in call order; the same rule given twice stands in the list
    // twice.
    CLogicRefTable::tables().m_EventTransList.push_back(rule);
    return 0;
}

int SetEventEffectInfo(lua_State* L) {
    const std::string event(checkString(L, 1));
    SCRIPT_EFFECT_INFO effect;
    effect.strEffect = checkString(L, 2);
    effect.nKind = checkInt(L, 3);
    effect.nLoops = checkInt(L, 4);
    // One event can carry several effects, so each call adds one. Running the same set-up again
    // would double them.
    CLogicRefTable::tables().m_mapEventNameScriptEffectInfo[event].push_back(effect);
    return 0;
}

int SetEffectPosName(lua_State* L) {
    const std::string effect(checkString(L, 1));
    const std::string_view position = checkString(L, 2);
    // One position for an effect: the last call wins.
    CLogicRefTable::tables().m_mapEffectNamePosName[effect] = std::string(position);
    return 0;
}

}  // namespace BattleGlue
