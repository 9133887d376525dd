#pragma once

#include "game/data/LuaArguments.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct lua_State;
struct luaL_Reg;
class CCharacter;
class CPlayer;
class IGameBase;

/// The general script library "VQ": native functions that the game's scripts call as fields of that table. Each
/// family of rows lives in the file of its concern; the table joins them. Arguments are read with Lua's checking
/// readers, all of them before anything is done, so that a missing or mistyped one raises a Lua error in the calling
/// script and changes nothing; an object that is not found is ignored.
namespace LuaGlue {

/// The whole table, ended by a row of two nulls.
const luaL_Reg* GeneralLibrary();

// The families, each without an end row.
std::span<const luaL_Reg> WaitRows();
std::span<const luaL_Reg> WorldWaitRows();
std::span<const luaL_Reg> FlowRows();
std::span<const luaL_Reg> GameFlowRows();
std::span<const luaL_Reg> QuestRows();
std::span<const luaL_Reg> TrophyRows();
std::span<const luaL_Reg> LevelLinkRows();
std::span<const luaL_Reg> PartyRows();
std::span<const luaL_Reg> InventoryRows();
std::span<const luaL_Reg> EnvironmentRows();
std::span<const luaL_Reg> DialogRows();
std::span<const luaL_Reg> SoundRows();
std::span<const luaL_Reg> ResourceRows();
std::span<const luaL_Reg> ObjectRows();
std::span<const luaL_Reg> CameraRows();
std::span<const luaL_Reg> CharacterRows();
std::span<const luaL_Reg> PlayerRows();
std::span<const luaL_Reg> NpcRows();
std::span<const luaL_Reg> RaceRows();
std::span<const luaL_Reg> MapObjectRows();
std::span<const luaL_Reg> CastRows();

/// The names of party slots 0 to 2 at the last "MemorizeEntry"; empty before.
std::array<std::string, 3>& MemorizedMembers();

/// The object at a registry index; null for index 0 or beyond the registry.
IGameBase* GetBaseObject(std::uint32_t index);
/// The object registered under a name; "char", when nothing has that name, is the field leader. Null otherwise.
IGameBase* GetBaseObject(std::string_view name);

/// An object argument: a registry index or a registered name. `designator` is false for any other Lua type, in which
/// case the row returns without effect (after reading its other arguments).
struct ObjectArgument {
    bool designator = false;
    IGameBase* object = nullptr;
};
ObjectArgument checkObject(lua_State* L, int index);

/// A character of the kinds from the player character to four above it; null for anything else.
CCharacter* characterOf(IGameBase* object);
/// Any character (any negative kind word); null for anything else.
CCharacter* anyCharacterOf(IGameBase* object);
/// A player character; null for anything else.
CPlayer* playerOf(IGameBase* object);
/// A place in the level from three numbers from `first` on: each as far as a level reaches, and beyond it at its
/// edge, before it narrows to a float (past a float's range it would be an infinity); NaN and the infinities stay
/// what they are, for the row to refuse (`levelPlace`).
kelvor::core::vector3d<float> checkPlace(lua_State* L, int first);
/// Puts a character at a point, on the ground beneath it when the ground lies within 1000 of the point's height;
/// farther off, it stays where asked.
void placeOnGround(CCharacter& character, const kelvor::core::vector3d<float>& point);
/// The files of a model as a weak device has them: "_low.zozi" for the mesh, "_field_ani.zozi" for the animations,
/// each edited once and only while the edited name stays within 127 characters; the cloak has only the one version.
void useWeakDeviceFiles(std::string& mesh, std::string& animation);

}  // namespace LuaGlue
