#pragma once

struct luaL_Reg;

/// The battle script library "BL", which the battle manager hands to the script host.
namespace BattleGlue {

/// The rows of the table, ended by a row of two nulls.
const luaL_Reg* Library();

}  // namespace BattleGlue
