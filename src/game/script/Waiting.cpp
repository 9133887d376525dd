#include "game/script/Waiting.h"

#include "game/script/CScriptManager.h"
#include "game/script/Lua.h"

#include <cstdio>

namespace LuaGlue {

CLuaObj* findCaller(lua_State* L, const char* function) {
    auto* host = CScriptManager::GetInstance();
    CLuaObj* record = host->getChild(L);
    if (!record) record = host->currentScript();
    if (!record) std::printf("!! Critical Script Error : Can't find child state in script manager [%s] \n", function);
    return record;
}

int park(lua_State* L, CLuaObj* record, const char* function, SCRIPT_STATE state, SCRIPT_WAIT_KIND kind,
         const std::function<void(CLuaObj*)>& listen) {
    if (record->thread != L)
        return luaL_error(L, "%s: a wait must be called from its script's own coroutine", function);
    if (!record->stopped) {
        record->state = state;
        record->waitKind = kind;
        if (listen) listen(record);
    }
    return lua_yield(L, 0);
}

}  // namespace LuaGlue
