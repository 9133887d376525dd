// The flow rows that need nothing of the world: printing, arithmetic, the device.

#include "game/data/AppSession.h"
#include "game/data/Lua.h"
#include "game/script/LuaGlue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using LuaGlue::checkFloat;
using LuaGlue::checkInt;

int PrintLog(lua_State* L) {
    const std::string_view text = LuaGlue::checkString(L, 1);
    std::fwrite(text.data(), 1, text.size(), stdout);  // the text is no format
    return 0;
}

int Rand(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(lrand48()));
    return 1;
}

int Rest(lua_State* L) {
    const std::int32_t a = checkInt(L, 1);
    const std::int32_t b = checkInt(L, 2);
    // A divisor of 0 would trap, and so would the one quotient that does not fit; both give 0.
    lua_pushinteger(L, b == 0 || b == -1 ? 0 : a % b);
    return 1;
}

int VecNormalize(lua_State* L) {
    const float x = checkFloat(L, 1);
    const float y = checkFloat(L, 2);
    const float z = checkFloat(L, 3);
    const float length = checkFloat(L, 4);
    const float norm = std::sqrt(x * x + y * y + z * z);  // zero gives not-a-number components, as it always has
    lua_pushnumber(L, x * length / norm);
    lua_pushnumber(L, y * length / norm);
    lua_pushnumber(L, z * length / norm);
    return 3;
}

int VecDot(lua_State* L) {
    float values[6];
    for (int i = 0; i < 6; ++i) values[i] = checkFloat(L, i + 1);
    lua_pushnumber(L, values[0] * values[3] + values[1] * values[4] + values[2] * values[5]);
    return 1;
}

int GetDeviceCapability(lua_State* L) {
    lua_pushinteger(L, AppSession::current().deviceCapability);
    return 1;
}

constexpr luaL_Reg kRows[] = {
    {"PrintLog", PrintLog},         {"rand", Rand},     {"rest", Rest},
    {"VecNormalize", VecNormalize}, {"VecDot", VecDot}, {"GetDeviceCapability", GetDeviceCapability},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::FlowRows() {
    return kRows;
}
