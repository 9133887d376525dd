// The rows that name model resources.

#include "game/data/Lua.h"
#include "game/script/LuaGlue.h"
#include "game/world/CResourceDic.h"
#include "platform/Numbers.h"

#include <string>

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;

CResourceDic& resources() {
    return *CResourceDic::GetInstance();
}

int SetResourcePath(lua_State* L) {
    _CResourceElement element;
    element.name = checkString(L, 1);
    element.file = checkString(L, 2);
    element.animationFile = checkString(L, 3);
    resources().AddResource(element);
    return 0;
}

int SetCharLOD(lua_State* L) {
    _CResourceElement element;
    element.name = checkString(L, 1);
    const std::int32_t level = checkInt(L, 2);
    element.file = checkString(L, 3);
    element.animationFile = checkString(L, 4);
    // A level below 0 or past the dictionary's would stand for a huge list of empty entries.
    if (level >= 0 && static_cast<unsigned>(level) < CResourceDic::MaxLODCount) {
        resources().SetResourceLOD(element.name, static_cast<unsigned>(level), element);
    }
    return 0;
}

int SetResourceBound(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    // The bounds are kept in 16 bits: past them a number saturates, as every script's number does.
    const auto first = platform::toInt<std::int16_t>(luaL_checknumber(L, 2));
    const auto second = platform::toInt<std::int16_t>(luaL_checknumber(L, 3));
    if (_CResourceElement* element = resources().GetResource(name)) {
        element->bound1 = first;
        element->bound2 = second;
    }
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"SetResourcePath", SetResourcePath},
    {"SetCharLOD", SetCharLOD},
    {"SetResourceBound", SetResourceBound},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::ResourceRows() {
    return kRows;
}
