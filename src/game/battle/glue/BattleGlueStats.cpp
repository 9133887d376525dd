// The "BL" rows of a combatant's stats, named by the character table's column numbers.

#include "game/battle/glue/BattleGlueRows.h"
#include "game/data/Lua.h"
#include "game/data/StatCodes.h"

#include <cstdint>

namespace BattleGlue {

using LuaGlue::checkInt;

int GetStat(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = checkInt(L, 3);
    lua_pushnumber(L, combatant ? StatCodes::Get(combatant->Info(), code) : -1.0);
    return 1;
}

int SetStat(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = checkInt(L, 3);
    const double value = luaL_checknumber(L, 4);
    if (!combatant) return 0;
    StatCodes::Set(combatant->MutableInfo(), code, value);
    // A hero's hit points or magic points set by the script show on the party's panel at once, as a blow's do.
    combatant->UpdateStatusUI();
    return 0;
}

int GetMovementStat(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    lua_pushnumber(L, combatant ? combatant->Info().m_fMoveSpeed : 0);
    return 1;
}

}  // namespace BattleGlue
