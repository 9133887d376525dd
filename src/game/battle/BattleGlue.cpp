// The battle script library "BL": the rows through which the battle scripts reach the combatants and the battle.
// Every argument is read with Lua's checking readers before anything is done, so that a missing or mistyped one raises
// a Lua error and changes nothing. A combatant is named by its side (0 the heroes, any other value the enemies) and
// its index on that side; an index outside the side names nobody.

#include "game/battle/BattleGlue.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/Combatants.h"
#include "game/script/Lua.h"
#include "game/script/LuaGlue.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;

TEAM_TYPE teamOf(std::int32_t value) {
    return value == 0 ? TEAM_PLAYER : TEAM_ENEMY;
}

/// The combatant of a side and index, or null; the index is bounded by the side's size and the three places of a side.
CCharacterLogic* combatantOf(std::int32_t team, std::int32_t index) {
    const TEAM_TYPE side = teamOf(team);
    if (index < 0 || index >= 3 || index >= battle::SideSize(side)) return nullptr;
    return battle::Manager().GetCharacterLogic(static_cast<unsigned short>(index), side);
}

/// Reads the team and index at `first` and `first + 1`.
CCharacterLogic* checkCombatant(lua_State* L, int first) {
    const std::int32_t team = checkInt(L, first);
    const std::int32_t index = checkInt(L, first + 1);
    return combatantOf(team, index);
}

/// A state code written by a script in decimal.
CHARACTER_STATE stateCode(std::string_view text) {
    return static_cast<CHARACTER_STATE>(std::atoi(std::string(text).c_str()));
}

// Combatants.

int GetTotalNum(lua_State* L) {
    lua_pushinteger(L, battle::Manager().m_nPlayerNum + battle::Manager().m_nEnemyNum);
    return 1;
}

int GetTeamNum(lua_State* L) {
    const std::int32_t team = checkInt(L, 1);
    lua_pushinteger(L, battle::SideSize(teamOf(team)));
    return 1;
}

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

int GetCharName(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::string name = combatant ? combatant->m_Info.m_strName : std::string();
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int GetCharState(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = combatant ? static_cast<std::int32_t>(combatant->m_State) : 0;
    const std::string text = std::to_string(code);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int ChangeState(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const CHARACTER_STATE code = stateCode(checkString(L, 3));
    if (combatant) combatant->CharStateStart(code);
    return 0;
}

int KillCharacter(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    if (!combatant) return 0;
    combatant->m_Info.m_Stat.hp = 0;
    combatant->CharStateStart(CharState::Dying);
    return 0;
}

int ReviveCharacter(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t percent = checkInt(L, 3);
    if (!combatant) return 0;
    combatant->m_Info.m_Stat.hp = static_cast<float>(combatant->m_Info.m_Stat.maxHP * (percent / 100.0));
    combatant->CharStateStart(CharState::Standing);
    return 0;
}

int SetImmortal(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t flag = checkInt(L, 3);
    if (combatant) combatant->m_bImmortal = flag == 1;
    return 0;
}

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
    lua_pushinteger(L, combatant && (row == 30 || (row >= 81 && row <= 109)) ? 1 : 0);
    return 1;
}

int GetIsBossStage(lua_State* L) {
    const CBattleManager* manager = CBattleManager::Current();
    lua_pushnumber(L, manager && manager->bossBattle ? 1.0 : 0.0);
    return 1;
}

// Flow and switches.

int BattlePause(lua_State*) {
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
    if (CBattleManager* manager = CBattleManager::Current()) manager->scriptSwitches[std::string(name)] = value == 1;
    return 0;
}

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
    if (CBattleManager* manager = CBattleManager::Current()) manager->scriptSwitches.clear();
    return 0;
}

int SetScriptTimer(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t value = checkInt(L, 2);
    if (CBattleManager* manager = CBattleManager::Current()) manager->scriptTimers[std::string(name)] = value;
    return 0;
}

int trace(lua_State* L) {
    const std::string_view text = checkString(L, 1);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// In the order of the library's table; the names not built yet are absent.
constexpr luaL_Reg kRows[] = {
    {"GetTeamNum", GetTeamNum},
    {"GetTotalNum", GetTotalNum},
    {"BattlePause", BattlePause},
    {"BattleResume", BattleResume},
    {"KillCharacter", KillCharacter},
    {"ReviveCharacter", ReviveCharacter},
    {"StopAttack", StopAttack},
    {"ResumeAttack", ResumeAttack},
    {"ChangeState", ChangeState},
    {"SetSwitch", SetSwitch},
    {"GetSwitch", GetSwitch},
    {"ClearSwitch", ClearSwitch},
    {"GetCharName", GetCharName},
    {"GetCharState", GetCharState},
    {"SetScriptTimer", SetScriptTimer},
    {"SetImmortal", SetImmortal},
    {"trace", trace},
    {"GetAliveTeamNum", GetAliveTeamNum},
    {"GetPlayerID", GetPlayerID},
    {"GetIsBossStage", GetIsBossStage},
    {"IsBossMonster", IsBossMonster},
    {nullptr, nullptr},
};

}  // namespace

const luaL_Reg* BattleGlue::Library() {
    return kRows;
}
