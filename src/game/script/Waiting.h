#pragma once

#include "game/script/CScriptManager.h"

#include <functional>

struct lua_State;

/// What every wait row does: find the calling script and park it.
namespace LuaGlue {

/// The calling script's record (by its thread, else the host's current script), or null after printing the row's
/// own line that says so.
CLuaObj* findCaller(lua_State* L, const char* missingLine);

/// Raises a script error naming the function unless a yield of the caller's coroutine can be made from here: a
/// wait called from a direct call or a coroutine of the script's own making would park the wrong thread, and one
/// called through pcall or a callback of the library cannot yield at all. Returns 0 otherwise.
int yieldable(lua_State* L, CLuaObj* record, const char* function);

/// Parks the caller and yields, once `yieldable` allows it; the state, wait kind and listener are set only when the
/// yield is sure, so a refused wait leaves the script as it was.
int park(lua_State* L, CLuaObj* record, const char* function, SCRIPT_STATE state, SCRIPT_WAIT_KIND kind,
         const std::function<void(CLuaObj*)>& listen = {});

}  // namespace LuaGlue
