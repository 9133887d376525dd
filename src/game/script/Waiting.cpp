#include "game/script/Waiting.h"

#include "game/data/Lua.h"
#include "game/script/CScriptManager.h"

#include <cstdio>
#include <cstring>

namespace LuaGlue {

CLuaObj* findCaller(lua_State* L, const char* missingLine) {
    auto* host = CScriptManager::GetInstance();
    CLuaObj* record = host->getChild(L);
    if (!record) record = host->currentScript();
    if (!record) std::fputs(missingLine, stdout);
    return record;
}

namespace {

/// Whether a C function stands between the calling function and the body of its coroutine (pcall, a library
/// function calling back, the host): a yield cannot cross one.
bool behindCFunction(lua_State* L) {
    lua_Debug frame;
    for (int level = 1; lua_getstack(L, level, &frame); ++level) {
        if (lua_getinfo(L, "S", &frame) && std::strcmp(frame.what, "C") == 0) return true;
    }
    return false;
}

}  // namespace

int yieldable(lua_State* L, CLuaObj* record, const char* function) {
    if (record->thread != L)
        return luaL_error(L, "%s: a wait must be called from its script's own coroutine", function);
    if (behindCFunction(L)) return luaL_error(L, "%s: a wait cannot be called through pcall or a callback", function);
    return 0;
}

int park(lua_State* L, CLuaObj* record, const char* function, SCRIPT_STATE state, SCRIPT_WAIT_KIND kind,
         const std::function<void(CLuaObj*)>& listen) {
    yieldable(L, record, function);
    // Lua refuses a yield across a metamethod by raising its error here; nothing is registered before the yield is
    // sure, so a refused wait leaves no listener to cut a later one short.
    const int yielded = lua_yield(L, 0);
    if (!record->stopped) {
        record->state = state;
        record->waitKind = kind;
        if (listen) listen(record);
    }
    return yielded;
}

}  // namespace LuaGlue
