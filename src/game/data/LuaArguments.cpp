/*
 * Fetches script arguments through Lua's own checks, which leave the native function at once on a
 * mistyped value, then narrows the double to the type that the game wants.
 */
#include "game/data/LuaArguments.h"

#include "game/data/Lua.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/math/vector3d.h"
#include "platform/Numbers.h"

#include <cmath>

namespace LuaGlue {

namespace {

lua_Number wholeNumber(lua_State* L, int index) {
    const lua_Number value = luaL_checknumber(L, index);
    // The finite test is there for infinities, which equal their own truncation; 3.0 passes, 2.5
    // goes on to the error.
    if (std::isfinite(value) && value == std::trunc(value)) return value;
    // Works on a copy, since lua_tostring turns a number into a string in its own stack slot.
    lua_pushvalue(L, index);
    const char* shown = lua_tostring(L, -1);
    return luaL_argerror(L, index, lua_pushfstring(L, "a whole number expected, got %s", shown));
}

std::uint32_t keepingBits(lua_Number value) {
    // Scripts pass ids as numbers; a negative one keeps its bits, so that a script's -1 is the 0xFFFFFFFF that the
    // game's unsigned ids use for none.
    if (value < 0) return static_cast<std::uint32_t>(platform::toInt<std::int32_t>(value));
    // Large ids must not pass through the signed type, where 4294967295 would saturate.
    return platform::toInt<std::uint32_t>(value);
}

}  // namespace

std::int32_t checkInt(lua_State* L, int index) {
    return platform::toInt<std::int32_t>(luaL_checknumber(L, index));
}

std::uint32_t checkUInt(lua_State* L, int index) {
    return keepingBits(luaL_checknumber(L, index));
}

std::int32_t checkWhole(lua_State* L, int index) {
    return platform::toInt<std::int32_t>(wholeNumber(L, index));
}

std::uint32_t checkWholeUInt(lua_State* L, int index) {
    return keepingBits(wholeNumber(L, index));
}

float checkFloat(lua_State* L, int index) {
    return static_cast<float>(luaL_checknumber(L, index));
}

kelvor::video::SColor checkColor(lua_State* L, int first) {
    const std::int32_t red = checkInt(L, first);
    const std::int32_t green = checkInt(L, first + 1);
    const std::int32_t blue = checkInt(L, first + 2);
    // Keeps the low byte without clamping: 256 gives 0 and -1 gives 255.
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue), 255};
}

int pushVector(lua_State* L, const kelvor::core::vector3d<float>& v) {
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    lua_pushnumber(L, v.z);
    // A native function can return this count directly, handing the script x, y and z in that
    // order.
    return 3;
}

std::string_view checkString(lua_State* L, int index) {
    std::size_t length = 0;
    // The view points into Lua's own string, so it must not outlive that string's stay on the
    // stack.
    const char* text = luaL_checklstring(L, index, &length);
    return {text, length};
}

}  // namespace LuaGlue
