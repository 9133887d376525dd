#pragma once

#include "game/script/CScriptManager.h"

#include <functional>

struct lua_State;

/// What every wait row does: find the calling script and park it.
namespace LuaGlue {

/// The calling script's record (by its thread, else the host's current script), or null after the message that
/// scripts have always printed, with the row's name.
CLuaObj* findCaller(lua_State* L, const char* function);

/// Parks the caller and yields. A wait can only yield its own script's coroutine: called from a direct call or a
/// coroutine of the script's own making, it would park the wrong thread, so it raises an error there instead.
int park(lua_State* L, CLuaObj* record, const char* function, SCRIPT_STATE state, SCRIPT_WAIT_KIND kind,
         const std::function<void(CLuaObj*)>& listen = {});

}  // namespace LuaGlue
