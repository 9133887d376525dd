// The battle script library "BL": the rows through which the battle scripts reach the combatants and the battle.
// Every argument is read with Lua's checking readers before anything is done, so that a missing or mistyped one raises
// a Lua error and changes nothing. A combatant is named by its side (0 the heroes, any other value the enemies) and
// its index on that side; an index outside the side names nobody.

#include "game/battle/BattleGlue.h"

#include "game/battle/BattleGlueRows.h"
#include "game/battle/BattleRandom.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/Combatants.h"
#include "game/effects/CEffect.h"
#include "game/script/Lua.h"
#include "game/script/LuaGlue.h"
#include "platform/Numbers.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using BattleGlue::checkCombatant;
using BattleGlue::combatantOf;
using BattleGlue::teamOf;
using LuaGlue::checkInt;
using LuaGlue::checkString;

/// A state code written by a script in decimal.
CHARACTER_STATE stateCode(std::string_view text) {
    // The view is copied into a string because atoi needs a terminating zero, which a string_view
    // does not promise. Text that does not start with a number gives code 0, and reading stops at
    // the first character that is not a digit, so "12abc" gives 12.
    return static_cast<CHARACTER_STATE>(std::atoi(std::string(text).c_str()));
}

// Combatants.

int GetTotalNum(lua_State* L) {
    // The same sum of both sides' counts is the upper bound that combatantInSlot puts on a slot,
    // so scripts can use this answer as the limit for slot numbers.
    lua_pushinteger(L, battle::Manager().m_nPlayerNum + battle::Manager().m_nEnemyNum);
    return 1;
}

int GetTeamNum(lua_State* L) {
    const std::int32_t team = checkInt(L, 1);
    lua_pushinteger(L, battle::SideSize(teamOf(team)));
    return 1;
}

// Walks the side and counts the members that answer IsLiving, where GetTeamNum reports the size of
// the side without asking each member.
int GetAliveTeamNum(lua_State* L) {
    const std::int32_t team = checkInt(L, 1);
    int alive = 0;
    battle::ForTeam(teamOf(team), [&alive](CCharacterLogic& member) {
        if (member.IsLiving()) ++alive;
    });
    lua_pushinteger(L, alive);
    return 1;
}

int GetPlayerID(lua_State* L) {
    lua_pushinteger(L, battle::Manager().m_nControlIndex);
    return 1;
}

// Nobody is answered with an empty string and not with nil, so a script can join the result to
// other text without testing it first.
int GetCharName(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::string name = combatant ? combatant->m_Info.m_strName : std::string();
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

// The code travels as decimal text, the form that ChangeState and stateCode read, so a script can
// hand the answer straight back. Nobody is answered with "0", which a script cannot tell from a
// combatant whose state code is 0.
int GetCharState(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = combatant ? static_cast<std::int32_t>(combatant->m_State) : 0;
    const std::string text = std::to_string(code);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// A combatant takes two arguments, side and index, so the state text is the third. The same layout
// holds wherever checkCombatant reads from 1 and the next read is from 3.
int ChangeState(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const CHARACTER_STATE code = stateCode(checkString(L, 3));
    if (combatant) combatant->CharStateStart(code);
    return 0;
}

int KillCharacter(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    if (!combatant) return 0;
    // The hit points go to zero before the state change, so whatever CharStateStart runs already
    // sees a combatant without any. The m_bImmortal switch is not consulted on this path.
    combatant->m_Info.m_Stat.hp = 0;
    combatant->CharStateStart(CharState::Dying);
    return 0;
}

int ReviveCharacter(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t percent = checkInt(L, 3);
    if (!combatant) return 0;
    // The third argument is a percentage of maxHP. Dividing by 100.0 keeps the arithmetic in
    // floating point: 25 with a maxHP of 250 gives 62.5, where the integer division 25 / 100 would
    // give 0. The hit points are set before the Standing state starts, so that state begins with
    // the new value.
    combatant->m_Info.m_Stat.hp = static_cast<float>(combatant->m_Info.m_Stat.maxHP * (percent / 100.0));
    combatant->CharStateStart(CharState::Standing);
    return 0;
}

int SetImmortal(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t flag = checkInt(L, 3);
    // Only 1 switches the flag on; 0, 2 and negative values all switch it off.
    if (combatant) combatant->m_bImmortal = flag == 1;
    return 0;
}

// Raises a flag on the combatant that stays up until ResumeAttack lowers it. Calls do not nest:
// one ResumeAttack undoes several StopAttack calls.
int StopAttack(lua_State* L) {
    if (CCharacterLogic* combatant = checkCombatant(L, 1)) combatant->m_bStopAttack = 1;
    return 0;
}

int ResumeAttack(lua_State* L) {
    if (CCharacterLogic* combatant = checkCombatant(L, 1)) combatant->m_bStopAttack = 0;
    return 0;
}

int IsBossMonster(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t row = combatant ? combatant->m_Info.m_nCharID : 0;
    // Bosses are recognised by m_nCharID alone: 30, or 81 to 109 with both ends included, so 80
    // and 110 answer 0. Nobody also answers 0.
    lua_pushinteger(L, combatant && (row == 30 || (row >= 81 && row <= 109)) ? 1 : 0);
    return 1;
}

// Goes through CBattleManager::Current, which can be null, and so answers 0 when there is no
// current battle. The rows that use battle::Manager() get a reference and make no such test.
int GetIsBossStage(lua_State* L) {
    const CBattleManager* manager = CBattleManager::Current();
    lua_pushnumber(L, manager && manager->bossBattle ? 1.0 : 0.0);
    return 1;
}

// Flow and switches.

int BattlePause(lua_State*) {
    // Pausing and resuming are the same call with a different first argument. Without a current
    // battle both do nothing and raise no error.
    if (CBattleManager* manager = CBattleManager::Current()) manager->SetPause(true, false);
    return 0;
}

int BattleResume(lua_State*) {
    if (CBattleManager* manager = CBattleManager::Current()) manager->SetPause(false, false);
    return 0;
}

int SetSwitch(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t value = checkInt(L, 2);
    // Only the value 1 stores true. Any other value stores false but still creates the entry, so
    // afterwards GetSwitch answers 0 for that name and no longer -1.
    if (CBattleManager* manager = CBattleManager::Current()) manager->scriptSwitches[std::string(name)] = value == 1;
    return 0;
}

// Gives three answers: 1 for a switch that is on, 0 for one that is off, and -1 for a name that
// was never set or when there is no current battle. It searches with find, so asking about an
// unknown name does not create it.
int GetSwitch(lua_State* L) {
    const std::string name(checkString(L, 1));
    double answer = -1.0;
    if (const CBattleManager* manager = CBattleManager::Current()) {
        const auto found = manager->scriptSwitches.find(name);
        if (found != manager->scriptSwitches.end()) answer = found->second ? 1.0 : 0.0;
    }
    lua_pushnumber(L, answer);
    return 1;
}

int ClearSwitch(lua_State*) {
    // Removes the entries themselves and does not just turn them off, so GetSwitch answers -1 for
    // every name until SetSwitch is called again.
    if (CBattleManager* manager = CBattleManager::Current()) manager->scriptSwitches.clear();
    return 0;
}

int SetScriptTimer(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t value = checkInt(L, 2);
    // Stores the number as given under its name; setting the same name again replaces the earlier
    // value.
    if (CBattleManager* manager = CBattleManager::Current()) manager->scriptTimers[std::string(name)] = value;
    return 0;
}

int trace(lua_State* L) {
    const std::string_view text = checkString(L, 1);
    // Written by length, because a Lua string may contain zero bytes, at which a "%s" format would
    // stop. The text is also never taken as a format string, so percent signs in it come out
    // unchanged.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// Skills and the AI.

/// The library's own random numbers, apart from the battle's, seeded from the clock like every other generator.
BattleRandom g_nRandomSeed;

// The result serves as an index into a list of n entries, so the caller has to rule out an empty
// list first, as GetInBuffCandidate does.
std::uint32_t randomBelow(std::uint32_t n) {
    return g_nRandomSeed.Below(n);
}

/// The combatant of a global slot from a script, or null; the slot is bounded by both sides' counts.
CCharacterLogic* combatantInSlot(std::int32_t slot) {
    // The bounds are tested on the full 32-bit number, before it is narrowed to short for the
    // lookup; narrowed first, 65536 would turn into slot 0. With two heroes and three enemies the
    // slots 0 to 4 pass and 5 names nobody.
    if (slot < 0 || slot >= CCharacterManager::SlotCount ||
        slot >= battle::Manager().m_nPlayerNum + battle::Manager().m_nEnemyNum) {
        return nullptr;
    }
    return battle::Manager().GetCharacterLogic(static_cast<short>(slot));
}

/// Reads `count` target slots from argument `first` on; a count below 1 reads none.
std::vector<std::int32_t> checkSlots(lua_State* L, int first, std::int32_t count) {
    std::vector<std::int32_t> slots;
    // With `first` 4 and a count of 3 this reads arguments 4, 5 and 6. A count larger than the
    // number of slots actually passed ends in a Lua error at the first missing one.
    for (std::int32_t i = 0; i < count; ++i) slots.push_back(checkInt(L, first + i));
    return slots;
}

// Nobody is answered with -1 here, where most of the skill queries below answer 0.
int GetAIType(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    lua_pushinteger(L, combatant ? combatant->m_Info.m_nTendency : -1);
    return 1;
}

// Takes the skill, the user's global slot, a count and then that many target slots: (12, 0, 2, 3,
// 4) makes slot 0 use skill 12 on slots 3 and 4. The user is a single slot here and not a side and
// index as in SetNextAIAction, and no target is chosen automatically if the list ends up empty.
int SetNextSkill(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    const std::int32_t user = checkInt(L, 2);
    const std::int32_t count = checkInt(L, 3);
    const std::vector<std::int32_t> slots = checkSlots(L, 4, count);
    CCharacterLogic* combatant = combatantInSlot(user);
    if (!combatant) return 0;
    GameCommon::SSKILL_USE next;
    next.skillId = skill;
    next.userSlot = static_cast<std::int16_t>(user);
    // Only slots that can hold a combatant are kept: the turn reads them as slots.
    for (const std::int32_t slot : slots) {
        // A slot outside the range is dropped without an error. Unlike SetNextAIAction, this does
        // not ask whether somebody stands in the slot. The range test also has to come before the
        // narrowing to 16 bits, or a large number could wrap to a valid slot.
        if (slot >= 0 && slot < CCharacterManager::SlotCount) next.targets.push_back(static_cast<std::int16_t>(slot));
    }
    // The whole record is replaced, so neither the skill nor the targets of an earlier
    // SetNextSkill remain.
    combatant->m_NextSkill = next;
    return 0;
}

// Takes a global slot as SetNextSkill does, and reads the skill without clearing it, so asking
// again gives the same answer. An empty or invalid slot answers 0.
int GetNextSkill(lua_State* L) {
    const CCharacterLogic* combatant = combatantInSlot(checkInt(L, 1));
    lua_pushnumber(L, combatant ? combatant->m_NextSkill.skillId : 0);
    return 1;
}

// Takes the skill, the side and index of the user, a count and then the target slots from argument
// 5 on. The action is built in a local record and stored on the combatant only when it is
// complete.
int SetNextAIAction(lua_State* L) {
    std::int32_t skill = checkInt(L, 1);
    CCharacterLogic* combatant = checkCombatant(L, 2);
    const std::int32_t count = checkInt(L, 4);
    // A count of -1 is how a script asks for automatic targets: no slots are read, the list stays
    // empty, and GetAutoTargetID fills it further down. A count of 0 has the same effect.
    const std::vector<std::int32_t> slots = checkSlots(L, 5, count == -1 ? 0 : count);
    if (!combatant) return 0;
    // Skill 0 stands for the combatant's basic attack. It is resolved before the targets are
    // picked, because GetAutoTargetID is given the skill and has to see the one that will really
    // be used.
    if (skill == 0) skill = combatant->GetBasicAttack();
    GameCommon::SSKILL_USE action;
    action.skillId = skill;
    action.userSlot = combatant->m_nSlot;
    for (const std::int32_t slot : slots) {
        // Only slots for which a combatant is found are kept, so the cast to 16 bits sees small,
        // valid numbers.
        if (combatantInSlot(slot)) action.targets.push_back(static_cast<std::int16_t>(slot));
    }
    // This also covers a script that did name targets but whose slots were all dropped above: the
    // action then gets automatic targets and not an empty list.
    if (action.targets.empty()) combatant->GetAutoTargetID(action.targets, skill);
    combatant->m_NextAIAction = action;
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
    // The fourth argument has to be present and an integer, or a Lua error is raised, but its
    // value is not used: the search is given 0 in its place. SelectBuffSkill treats its own fourth
    // argument in the same way.
    checkInt(L, 4);
    lua_pushinteger(L, combatant ? combatant->GetBuffSkillForScript(buffType, 0) : 0);
    return 1;
}

int GetKillImmediatlySkill(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t victimTeam = checkInt(L, 3);
    const std::int32_t victimIndex = checkInt(L, 4);
    // The victim is looked up only to make sure that it exists; the combatant is then asked by
    // side and index and not by pointer. If either of the two is nobody the answer is 0.
    const bool victim = combatantOf(victimTeam, victimIndex) != nullptr;
    lua_pushinteger(L,
                    combatant && victim ? combatant->CanKillImmediatlyForScript(teamOf(victimTeam), victimIndex) : 0);
    return 1;
}

/// Reads the skill id of a skill-record query; an id without a record gets the default one.
const SSkillInfo& checkSkill(lua_State* L) {
    return battle::SkillOf(checkInt(L, 1));
}

// This and the other skill-record queries each push one field of the record. Because an id without
// a record falls back to the default one, an unknown skill gives that record's value and not an
// error.
int GetSkillAttack(lua_State* L) {
    lua_pushinteger(L, checkSkill(L).nAttack);
    return 1;
}

int GetSkillDamage(lua_State* L) {
    lua_pushinteger(L, checkSkill(L).nDamage);
    return 1;
}

int GetSkillMagicAttack(lua_State* L) {
    lua_pushinteger(L, checkSkill(L).nMagicAttack);
    return 1;
}

int GetSkillMagicDamage(lua_State* L) {
    lua_pushinteger(L, checkSkill(L).nMagicDamage);
    return 1;
}

int GetSkillElementType(lua_State* L) {
    lua_pushinteger(L, checkSkill(L).nElementType);
    return 1;
}

int GetSkillElementValue(lua_State* L) {
    lua_pushinteger(L, checkSkill(L).nElementValue);
    return 1;
}

int GetSkillTargetType(lua_State* L) {
    lua_pushinteger(L, checkSkill(L).nTargetType);
    return 1;
}

// The function asked is a static one, so the question concerns the skill number alone and needs no
// combatant.
int GetCharSkillType(lua_State* L) {
    lua_pushinteger(L, CCharacterLogic::GetSkillType(checkInt(L, 1)));
    return 1;
}

int GetIsBuffExist(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t buffType = checkInt(L, 3);
    // Nobody gives 0, the same answer as a combatant who does not carry the buff.
    lua_pushinteger(L, combatant && combatant->m_Buffs.IsBuffExist(buffType) ? 1 : 0);
    return 1;
}

int GetSkillMPConsume(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    // Skill 0, which SetNextAIAction takes as the basic attack, costs nothing and is answered
    // without looking at the skill records.
    lua_pushnumber(L, skill == 0 ? 0 : battle::SkillOf(skill).nMPConsume);
    return 1;
}

// The candidate list belongs to the manager and is shared by every script. The intended round is
// ClearBuffCandidate, one push for each type, then GetInBuffCandidate. Duplicates are kept, so a
// type pushed twice holds two places in the draw.
int PushBuffCandidate(lua_State* L) {
    battle::Manager().m_vecBuffCandidate.push_back(checkInt(L, 1));
    return 0;
}

// Needed before a new set of candidates is pushed, because GetInBuffCandidate does not empty the
// list and leaves even the chosen type in it.
int ClearBuffCandidate(lua_State*) {
    battle::Manager().m_vecBuffCandidate.clear();
    return 0;
}

// Takes the caster as arguments 1 and 2 and the target as 3 and 4, strikes out the unsuitable
// types and draws one of the rest. The answer is the buff type, not a skill id, and 0 means that
// nothing could be chosen.
int GetInBuffCandidate(lua_State* L) {
    CCharacterLogic* caster = checkCombatant(L, 1);
    const CCharacterLogic* target = checkCombatant(L, 3);
    // Leaves before the list is touched, so a call that names nobody costs no candidates.
    if (!caster || !target) {
        lua_pushnumber(L, 0);
        return 1;
    }
    // A type the caster cannot give, or that the target already carries, leaves the shared list for good.
    std::vector<int>& candidates = battle::Manager().m_vecBuffCandidate;
    // With candidates 2, 5 and 7, a caster without a skill for 5 and a target already carrying 7,
    // only 2 is left and is the answer. A later call for another target then starts from 2 alone,
    // unless the script clears and pushes again.
    std::erase_if(candidates, [caster, target](int type) {
        return caster->GetBuffSkillForScript(type, 0) == 0 || target->m_Buffs.IsBuffExist(type);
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
    // The list has to be tested before front() is called, since front() on an empty container is
    // undefined. A combatant with no action under way answers 0, as nobody does.
    const bool running = combatant && !combatant->m_CurActionList.empty();
    lua_pushinteger(L, running ? combatant->m_CurActionList.front().chainEffect : 0);
    return 1;
}

int SelectBuffSkill(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t buffType = checkInt(L, 3);
    checkInt(L, 4);
    lua_pushinteger(L, combatant ? combatant->SelectBuffSkillForScript(buffType, 0) : 0);
    return 1;
}

// Battle data set-up: shared records, read by combatants made afterwards.

CCharacterInfo* characterRecord(std::string_view name) {
    auto& records = battle::Manager().m_mapCharacterInfo;
    // Searched with find and not with the index operator, so a misspelt name gives null and does
    // not add an empty character to the map. The pointer leads into the map itself: what the
    // callers write through it changes the shared record.
    const auto found = records.find(std::string(name));
    return found == records.end() ? nullptr : &found->second;
}

int SetBasicAttack(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t skill = checkInt(L, 2);
    if (CCharacterInfo* record = characterRecord(name)) record->m_nBasicAttack = skill;
    return 0;
}

// Works on one combatant already in the battle, through its m_Info, where SetBasicAttack changes
// the record found by name.
int SetBasicAttackByCharacterID(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t skill = checkInt(L, 3);
    if (combatant) combatant->m_Info.m_nBasicAttack = skill;
    return 0;
}

int AddCharSkill(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t skill = checkInt(L, 2);
    // The skill is appended without looking for it first, so adding it twice lists it twice. An
    // unknown character name is passed over without an error.
    if (CCharacterInfo* record = characterRecord(name)) record->m_listSkill.push_back(skill);
    return 0;
}

int AddLimitBreakSkill(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t skill = checkInt(L, 2);
    const std::string_view key = checkString(L, 3);
    if (CCharacterInfo* record = characterRecord(name)) record->m_listSkill.push_back(skill);
    // The name key is filed by skill and not by character, so it is stored even when no record
    // matches the name, and a later call for the same skill replaces it. AddXMLLimitBreakName does
    // this half of the work alone.
    battle::Manager().m_mapLimitBreakName[skill] = std::string(key);
    return 0;
}

int AddXMLLimitBreakName(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    const std::string_view key = checkString(L, 2);
    battle::Manager().m_mapLimitBreakName[skill] = std::string(key);
    return 0;
}

int AddCharStateToSkillInfo(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    const CHARACTER_STATE code = stateCode(checkString(L, 2));
    // SkillOf gives access to the record itself, so the state is added for everyone who uses the
    // skill. States are appended in call order and repeats are kept.
    battle::SkillOf(skill).listState.push_back(code);
    return 0;
}

int SetTotalDamageShowSkill(lua_State* L) {
    const std::int32_t skill = checkInt(L, 1);
    const std::int32_t flag = checkInt(L, 2);
    // Any value other than 0 counts as on, unlike SetImmortal and SetSwitch, where only 1 does.
    battle::Manager().m_mapTotalDamageShow[skill] = flag != 0;
    return 0;
}

int SetBuffEffect(lua_State* L) {
    const std::int32_t buff = checkInt(L, 1);
    const std::string_view name = checkString(L, 2);
    // The tables of CLogicRefTable are static members, so this row and the others that fill them
    // need no current battle. One buff index holds one effect name, and the last call wins.
    CLogicRefTable::m_mapBuffIndexEffectName[buff] = std::string(name);
    return 0;
}

int SetStateTypeAnimation(lua_State* L) {
    const CHARACTER_STATE code = stateCode(checkString(L, 1));
    const std::string_view name = checkString(L, 2);
    // The state arrives as decimal text, as in ChangeState, and is the key under which the
    // animation name is kept; a second call for the same state replaces the name.
    CLogicRefTable::m_mapStateTypeAnimation[code] = std::string(name);
    return 0;
}

// Animation events and effects.

int AddAnimationEventTrans(lua_State* L) {
    const std::int32_t key = checkInt(L, 1);
    const std::string event(checkString(L, 2));
    const std::string_view transition = checkString(L, 3);
    // The table has two levels, the number first and the event name below it. Setting the same
    // pair again replaces the transition, while other events under the same number stay as they
    // are.
    CLogicRefTable::m_mapAnimationEventMap[key][event] = std::string(transition);
    return 0;
}

int AddAnimationEventTransWithName(lua_State* L) {
    SEVENT_TRANS rule;
    rule.nSkillID = checkInt(L, 1);
    rule.strEvent = checkString(L, 2);
    rule.strReplacement = checkString(L, 3);
    rule.strCharacterName = checkString(L, 4);
    // Unlike AddAnimationEventTrans, this builds a list of rules that also carry a character name.
    // Nothing is replaced: a second rule for the same skill and event stands behind the first, so
    // the order of the script's calls is the order of the list.
    CLogicRefTable::m_EventTransList.push_back(rule);
    return 0;
}

int SetEventEffectInfo(lua_State* L) {
    const std::string event(checkString(L, 1));
    SCRIPT_EFFECT_INFO effect;
    effect.strEffect = checkString(L, 2);
    effect.nKind = checkInt(L, 3);
    effect.nLoops = checkInt(L, 4);
    // One event can carry several effects: each call adds one to the event's list, and calling
    // twice with the same arguments lists the effect twice.
    CLogicRefTable::m_mapEventNameScriptEffectInfo[event].push_back(effect);
    return 0;
}

int SetEffectPosName(lua_State* L) {
    const std::string effect(checkString(L, 1));
    const std::string_view position = checkString(L, 2);
    CLogicRefTable::m_mapEffectNamePosName[effect] = std::string(position);
    return 0;
}

// Effects and statuses.

int ScriptPlayEffect(lua_State* L) {
    const std::string key(checkString(L, 1));
    CCharacterLogic* combatant = checkCombatant(L, 2);
    const std::string effect(checkString(L, 4));
    const std::string bone(checkString(L, 5));
    const std::int32_t loops = checkInt(L, 6);
    // The three texts were copied into strings above because PlayEffect takes C strings, which
    // must end in a zero.
    if (combatant) combatant->PlayEffect(key.c_str(), effect.c_str(), bone.c_str(), loops);
    return 0;
}

int ScriptStopEffect(lua_State* L) {
    const std::string key(checkString(L, 1));
    CBattleManager* manager = CBattleManager::Current();
    if (!manager) return 0;
    const auto found = manager->namedEffects.find(key);
    if (found == manager->namedEffects.end()) return 0;
    // An entry may hold a null effect; it is then only removed. Stop has to come before the erase,
    // which destroys the entry and makes `found` unusable. An unknown key was already passed over,
    // so stopping the same key twice does no harm.
    if (found->second) found->second->Stop();
    manager->namedEffects.erase(found);
    return 0;
}

int GetIsDebuff(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::string name(checkString(L, 3));
    lua_pushnumber(L, combatant && combatant->HasStatus(name.c_str()) ? 1.0 : 0.0);
    return 1;
}

/// The table's entries that do nothing: they take any arguments and answer nothing.
int Ignored(lua_State*) {
    return 0;
}

// Stats: the codes are the character table's column numbers.

/// The element row of the resistance, attack and absorption codes: Fire, Water, Wind, Earth, Void, Life.
constexpr GameCommon::Element::Code kStatElements[] = {
    GameCommon::Element::Fire,  GameCommon::Element::Water, GameCommon::Element::Wind,
    GameCommon::Element::Earth, GameCommon::Element::Void,  GameCommon::Element::Life,
};

// Answers the codes that form ranges first, then the single ones through the switch. Codes it does
// not know give -1.
double statOf(const CCharacterInfo& info, std::int32_t code) {
    const GameCommon::SCharStat& stat = info.m_Stat;
    // The 16-bit stats are stored signed but read as unsigned, so a stored -25536 is answered as
    // 40000. This is the counterpart of the narrowing in setStat.
    const auto word = [](std::int16_t value) { return static_cast<double>(static_cast<std::uint16_t>(value)); };
    // Each of the three ranges runs through the six rows of kStatElements in order. Code 13 gives
    // index 2 and so the Wind resistance, 17 gives index 0 and the Fire damageUp, and 28 gives
    // index 5 and the Life absorption.
    if (code >= 11 && code <= 16) return stat.elements[kStatElements[code - 11]].resistance;
    if (code >= 17 && code <= 22) return stat.elements[kStatElements[code - 17]].damageUp;
    if (code >= 23 && code <= 28) return stat.elements[kStatElements[code - 23]].absorption;
    if (code >= 29 && code <= 34) {
        const auto& immune = stat.statuses.immune;
        // Codes 29 to 34 pick one of six entries of Ailments and answer 1 if the combatant is
        // immune to it, otherwise 0.
        return immune.find(GameCommon::DeBuff::Ailments[static_cast<size_t>(code - 29)]) != immune.end() ? 1.0 : 0.0;
    }
    switch (code) {
    case 0: return info.m_nLevel;
    case 1: return stat.hp;
    case 2: return stat.mp;
    case 3: return stat.maxHP;
    case 4: return stat.maxMP;
    case 5: return word(stat.attack);
    case 6: return word(stat.defence);
    case 7: return word(stat.magicAttack);
    case 8: return word(stat.magicDefence);
    case 9: return stat.elements[7].resistance;
    case 10: return stat.elements[8].resistance;
    case 35: return word(stat.accuracy);
    case 36: return word(stat.evade);
    case 37: return word(stat.critical);
    case 38: return word(stat.weaponAttack);
    case 39: return word(stat.criticalDamage);
    case 40: return info.m_fMoveSpeed;
    case 41: return info.m_fRunAnimSpeed;
    case 42: return info.m_fReturnAnimSpeed;
    // Goes through an unsigned type, so a stored -1 is answered as 4294967295 and is not mistaken
    // for the -1 of an unknown code. Code 49 is read the same way.
    case 43: return static_cast<std::uint32_t>(info.m_nApproachDistance);
    case 44: return stat.exp;
    case 45: return stat.nextLevelExp;
    case 46: return info.m_nLimitBreak;
    case 47: return info.m_nLimitBreakMax;
    case 48: return info.m_nTendency;
    case 49: return static_cast<std::uint32_t>(info.m_nStat49);
    case 50: return info.m_fBodyRadius;
    case 51: return info.m_fGaugeMax;
    case 52: return info.m_fGauge;
    case 53: return info.m_fGaugeSpeed;
    default: return -1.0;
    }
}

// Writes one stat by the code that statOf reads it with. The value is prepared in three forms,
// whole, 16-bit and float, and each case takes the one that fits its field.
void setStat(CCharacterInfo& info, std::int32_t code, double value) {
    GameCommon::SCharStat& stat = info.m_Stat;
    const std::int32_t whole = platform::toInt<std::int32_t>(value);
    // Keeps the low 16 bits. 40000 is stored as -25536 and comes back from statOf as 40000, while
    // 70000 does not fit and comes back as 4464.
    const auto word = static_cast<std::int16_t>(whole);
    const auto real = static_cast<float>(value);
    switch (code) {
    case 0: info.m_nLevel = whole; break;
    // Hit points and mp are float fields but are set from the whole number, so a script cannot
    // store a fraction in them. The speeds, body radius and gauge values below do keep theirs.
    case 1: stat.hp = static_cast<float>(whole); break;
    case 2: stat.mp = static_cast<float>(whole); break;
    case 3: stat.maxHP = static_cast<std::uint32_t>(whole); break;
    case 4: stat.maxMP = static_cast<std::uint32_t>(whole); break;
    case 5: stat.attack = word; break;
    case 6: stat.defence = word; break;
    case 35: stat.accuracy = word; break;
    case 36: stat.evade = word; break;
    case 37: stat.critical = word; break;
    case 38: stat.weaponAttack = word; break;
    case 39: stat.criticalDamage = word; break;
    case 40: info.m_fMoveSpeed = real; break;
    case 41: info.m_fRunAnimSpeed = real; break;
    case 42: info.m_fReturnAnimSpeed = real; break;
    case 43: info.m_nApproachDistance = whole; break;
    case 44: stat.exp = whole; break;
    case 45: stat.nextLevelExp = whole; break;
    case 46: info.m_nLimitBreak = whole; break;
    case 47: info.m_nLimitBreakMax = static_cast<std::uint32_t>(whole); break;
    case 48: info.m_nTendency = whole; break;
    case 49: info.m_nStat49 = whole; break;
    case 50: info.m_fBodyRadius = real; break;
    case 51: info.m_fGaugeMax = real; break;
    case 52: info.m_fGauge = real; break;
    case 53: info.m_fGaugeSpeed = real; break;
    default: break;  // 7 to 34 and unknown codes are read-only
    }
}

int GetStat(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = checkInt(L, 3);
    // The -1 for nobody is also statOf's answer to an unknown code, so a script cannot tell the
    // two apart.
    lua_pushnumber(L, combatant ? statOf(combatant->m_Info, code) : -1.0);
    return 1;
}

int SetStat(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = checkInt(L, 3);
    const double value = luaL_checknumber(L, 4);
    if (combatant) setStat(combatant->m_Info, code, value);
    return 0;
}

int GetMovementStat(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    // Reads the field that GetStat gives for code 40, but answers 0 and not -1 for nobody.
    lua_pushnumber(L, combatant ? combatant->m_Info.m_fMoveSpeed : 0);
    return 1;
}

int SummonCharacter(lua_State* L) {
    const std::int32_t team = checkInt(L, 1);
    std::int32_t index = checkInt(L, 2);
    const std::string name(checkString(L, 3));
    CBattleManager* manager = CBattleManager::Current();
    if (!manager) return 0;
    const TEAM_TYPE side = teamOf(team);
    // An index of -1 asks for the next place on the side, which is the side's current size: with
    // two members the newcomer gets index 2. A side that already has three members is left as it
    // is, and no error is raised.
    if (index == -1) {
        if (battle::SideSize(side) >= 3) return 0;
        index = battle::SideSize(side);
    }
    // A side has three places.
    if (index < 0 || index >= 3) return 0;
    manager->CreatePlayer(side, index, name);
    return 0;
}

int GetRound(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    // Asking changes the count: the old value is answered and the stored one then goes up by one,
    // so a combatant at 0 answers 0, 1, 2 on successive calls. A script that needs the number
    // twice in one turn has to keep it in a variable.
    lua_pushnumber(L, combatant ? combatant->m_nRound++ : 0);
    return 1;
}

// The library's table, in its order (107 rows).
constexpr luaL_Reg kRows[] = {
    {"GetAIType", GetAIType},
    {"GetTeamNum", GetTeamNum},
    {"GetTotalNum", GetTotalNum},
    {"GetHighestHeight", BattleGlue::GetHighestHeight},
    {"SetCameraAngle", BattleGlue::SetCameraAngle},
    {"AddCameraAngle", BattleGlue::AddCameraAngle},
    {"ClearCameraAngle", BattleGlue::ClearCameraAngle},
    {"RandCameraAngle", BattleGlue::RandCameraAngle},
    {"SelectNearestCameraAngle", BattleGlue::SelectNearestCameraAngle},
    {"SetCameraLocatioOffset", BattleGlue::SetCameraLocatioOffset},
    {"SetCameraTargetOffset", BattleGlue::SetCameraTargetOffset},
    {"SetStateTypeAnimation", SetStateTypeAnimation},
    {"SetPlayerAttackCameraPosBack", BattleGlue::SetPlayerAttackCameraPosBack},
    {"SetPlayerHittedCameraPosBack", BattleGlue::SetPlayerHittedCameraPosBack},
    {"SetCommonAttackCameraPosSide", BattleGlue::SetCommonAttackCameraPosSide},
    {"SetCommonAttackCameraPosHeight", BattleGlue::SetCommonAttackCameraPosHeight},
    {"SetAttackCameraRotateSpeed", BattleGlue::SetAttackCameraRotateSpeed},
    {"SetIdleCameraLRRotateSpeed", BattleGlue::SetIdleCameraLRRotateSpeed},
    {"SetIdleCameraUDRotateSpeed", BattleGlue::SetIdleCameraUDRotateSpeed},
    {"SetCameraInterPolatePosSpeed", BattleGlue::SetCameraInterPolatePosSpeed},
    {"SetCameraInterPolateTargetPosSpeed", BattleGlue::SetCameraInterPolateTargetPosSpeed},
    {"SetEffectPosName", SetEffectPosName},
    {"SetEventEffectInfo", SetEventEffectInfo},
    {"SetSkillInfo", Ignored},
    {"AddCharStateToSkillInfo", AddCharStateToSkillInfo},
    {"SetCharacterInfo", Ignored},
    {"AddCharSkill", AddCharSkill},
    {"SetBasicAttack", SetBasicAttack},
    {"SetBasicAttackByCharacterID", SetBasicAttackByCharacterID},
    {"GetStat", GetStat},
    {"SetStat", SetStat},
    {"BattlePause", BattlePause},
    {"BattleResume", BattleResume},
    {"BattleEnd", BattleGlue::BattleEnd},
    {"PlayCutscene", Ignored},
    {"KillCharacter", KillCharacter},
    {"ReviveCharacter", ReviveCharacter},
    {"StopAttack", StopAttack},
    {"ResumeAttack", ResumeAttack},
    {"ChangeState", ChangeState},
    {"PlaySound", BattleGlue::PlaySound},
    {"ChangeTargetCharacter", Ignored},
    {"HideCharacter", BattleGlue::HideCharacter},
    {"ShowCharacter", BattleGlue::ShowCharacter},
    {"HideAllCharacter", BattleGlue::HideAllCharacter},
    {"ShowAllCharacter", BattleGlue::ShowAllCharacter},
    {"SetSwitch", SetSwitch},
    {"GetSwitch", GetSwitch},
    {"ClearSwitch", ClearSwitch},
    {"GetCharName", GetCharName},
    {"GetCharState", GetCharState},
    {"ScriptPlayEffect", ScriptPlayEffect},
    {"ScriptStopEffect", ScriptStopEffect},
    {"SetScriptTimer", SetScriptTimer},
    {"ChangeCharacter", BattleGlue::ChangeCharacter},
    {"SetImmortal", SetImmortal},
    {"trace", trace},
    {"AddCooperationSkillInfo", Ignored},
    {"SetNextSkill", SetNextSkill},
    {"GetNextSkill", GetNextSkill},
    {"GetAliveTeamNum", GetAliveTeamNum},
    {"SetCinematicCamera", BattleGlue::SetCinematicCamera},
    {"SummonCharacter", SummonCharacter},
    {"ShowMessage", BattleGlue::ShowMessage},
    {"SetAmbientColor", Ignored},
    {"EnableBattleFog", BattleGlue::EnableBattleFog},
    {"SetBattleFogColor", BattleGlue::SetBattleFogColor},
    {"SetBattleFogStartEnd", BattleGlue::SetBattleFogStartEnd},
    {"SetBattleFogDensity", BattleGlue::SetBattleFogDensity},
    {"DisableBattleFog", BattleGlue::DisableBattleFog},
    {"AddLimitBreakSkill", AddLimitBreakSkill},
    {"AddAnimationEventTrans", AddAnimationEventTrans},
    {"SetCameraMargin", BattleGlue::SetCameraMargin},
    {"SetCameraInitialPos", BattleGlue::SetCameraInitialPos},
    {"AddXMLLimitBreakName", AddXMLLimitBreakName},
    {"SetNextAIAction", SetNextAIAction},
    {"GetGreatestDamageSkill", GetGreatestDamageSkill},
    {"GetBuffSkill", GetBuffSkill},
    {"GetKillImmediatlySkill", GetKillImmediatlySkill},
    {"SetTotalDamageShowSkill", SetTotalDamageShowSkill},
    {"GetSkillAttack", GetSkillAttack},
    {"GetSkillDamage", GetSkillDamage},
    {"GetSkillMagicAttack", GetSkillMagicAttack},
    {"GetSkillMagicDamage", GetSkillMagicDamage},
    {"GetSkillElementType", GetSkillElementType},
    {"GetSkillElementValue", GetSkillElementValue},
    {"GetMovementStat", GetMovementStat},
    {"GetMovedDistance", BattleGlue::GetMovedDistance},
    {"GetIsDebuff", GetIsDebuff},
    {"SetBuffEffect", SetBuffEffect},
    {"GetCharSkillType", GetCharSkillType},
    {"GetPlayerID", GetPlayerID},
    {"GetIsBuffExist", GetIsBuffExist},
    {"GetSkillMPConsume", GetSkillMPConsume},
    {"PushBuffCandidate", PushBuffCandidate},
    {"ClearBuffCandidate", ClearBuffCandidate},
    {"GetInBuffCandidate", GetInBuffCandidate},
    {"GetIsPerfectMove", BattleGlue::GetIsPerfectMove},
    {"GetIsBossStage", GetIsBossStage},
    {"GetRandomSkill", GetRandomSkill},
    {"GetRound", GetRound},
    {"GetSkillTargetType", GetSkillTargetType},
    {"AddAnimationEventTransWithName", AddAnimationEventTransWithName},
    {"GetQueueChainBonus", GetQueueChainBonus},
    {"SelectBuffSkill", SelectBuffSkill},
    {"IsBossMonster", IsBossMonster},
    {"TryToLoadEffects", BattleGlue::TryToLoadEffects},
    {nullptr, nullptr},
};

}  // namespace

// The table ends with a row of null pointers, which is how code walking a luaL_Reg array finds its
// end, so new rows belong before it. The array is a constant with static lifetime, so the pointer
// stays valid and must not be freed.
const luaL_Reg* BattleGlue::Library() {
    return kRows;
}
