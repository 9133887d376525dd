#pragma once

#include <cstdint>
#include <string_view>

struct lua_State;

namespace kelvor::core {
template <class T>
struct vector3d;
}
namespace kelvor::video {
struct SColor;
}

/// The readers of the arguments that native functions take from the game's scripts, and the pusher of a vector. A
/// missing or mistyped argument raises a Lua error in the calling script.
namespace LuaGlue {

/// Numbers arrive as doubles and are cut toward zero; out of range saturates.
std::int32_t checkInt(lua_State* L, int index);
std::uint32_t checkUInt(lua_State* L, int index);
/// A number that designates one thing of a table (a game state, an object, a combatant): one that is not whole (a
/// fraction, NaN, an infinity) raises a Lua error that names the argument, the value and the script's line, for cut
/// toward zero it would designate another thing, most often the table's first. Out of range saturates.
std::int32_t checkWhole(lua_State* L, int index);
/// The same, for ids: a negative one keeps its bits, so that -1 is the 0xFFFFFFFF of none.
std::uint32_t checkWholeUInt(lua_State* L, int index);
float checkFloat(lua_State* L, int index);
std::string_view checkString(lua_State* L, int index);
/// Three numbers from `first` on, each cut to an integer and kept as its low byte, as an opaque colour.
kelvor::video::SColor checkColor(lua_State* L, int first);
/// Pushes x, y and z; the count of values pushed.
int pushVector(lua_State* L, const kelvor::core::vector3d<float>& v);

}  // namespace LuaGlue
