// The wait rows: each parks the calling script in the host and yields.

#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/script/Lua.h"
#include "game/script/LuaGlue.h"

#include <cstdio>
#include <functional>

namespace {

/// The calling script's record, or null after the message that scripts have always printed.
CLuaObj* findCaller(lua_State* L, const char* function) {
    auto* host = CScriptManager::GetInstance();
    CLuaObj* record = host->getChild(L);
    if (!record) record = host->currentScript();
    if (!record) std::printf("!! Critical Script Error : Can't find child state in script manager [%s] \n", function);
    return record;
}

/// Parks the caller and yields. A wait can only yield its own script's coroutine: called from a direct call or a
/// coroutine of the script's own making, it would park the wrong thread, so it raises an error there instead.
int park(lua_State* L, CLuaObj* record, const char* function, SCRIPT_STATE state, SCRIPT_WAIT_KIND kind,
         const std::function<void(CLuaObj*)>& listen = {}) {
    if (record->thread != L)
        return luaL_error(L, "%s: a wait must be called from its script's own coroutine", function);
    if (!record->stopped) {
        record->state = state;
        record->waitKind = kind;
        if (listen) listen(record);
    }
    return lua_yield(L, 0);
}

bool skipping() {
    return CScriptManager::GetInstance()->IsSkippingCutScene();
}

int WaitTime(lua_State* L) {
    const std::uint32_t milliseconds = LuaGlue::checkUInt(L, 1);
    if (skipping()) return 0;
    CLuaObj* record = findCaller(L, "WaitTime");
    if (!record) return 0;
    if (record->thread == L && !record->stopped) {
        record->elapsed = 0;
        record->waitTime = milliseconds;
    }
    return park(L, record, "WaitTime", SCRIPT_WAIT_TIME, WAIT_TIME);
}

int WaitTalkEnd(lua_State* L) {
    if (skipping()) return 0;
    CLuaObj* record = findCaller(L, "WaitTalkEnd");
    if (!record) return 0;
    return park(L, record, "WaitTalkEnd", SCRIPT_WAIT_EVENT, WAIT_TALK_END,
                [](CLuaObj* script) { CObjectEventListener::GetInstance()->AddListener_OnTalkEnd(script); });
}

int WaitBattle(lua_State* L) {
    // A battle is waited for through a skip: the skip does not reach into battles.
    CLuaObj* record = findCaller(L, "WaitBattle");
    if (!record) return 0;
    return park(L, record, "WaitBattle", SCRIPT_WAIT_EVENT, WAIT_BATTLE,
                [](CLuaObj* script) { CObjectEventListener::GetInstance()->AddListener_OnBattleEnd(script); });
}

int WaitUIEvent(lua_State* L) {
    const std::uint32_t id = LuaGlue::checkUInt(L, 1);
    if (skipping()) return 0;
    CLuaObj* record = findCaller(L, "WaitUIEvent");
    if (!record) return 0;
    return park(L, record, "WaitUIEvent", SCRIPT_WAIT_EVENT, WAIT_UI_EVENT,
                [id](CLuaObj* script) { CObjectEventListener::GetInstance()->AddListener_OnUIEvent(script, id); });
}

int DoSubRoutineString(lua_State* L) {
    const std::string_view text = LuaGlue::checkString(L, 1);
    CLuaObj* record = findCaller(L, "DoSubRoutineString");
    if (!record) return 0;
    if (record->thread != L) {
        return luaL_error(L, "DoSubRoutineString: a sub-routine must be started from its script's own coroutine");
    }
    if (record->stopped) return lua_yield(L, 0);
    CScriptManager::GetInstance()->CallSubRoutineString(record, std::string(text).c_str());
    return lua_yield(L, 0);
}

constexpr luaL_Reg kRows[] = {
    {"WaitTime", WaitTime},
    {"WaitTalkEnd", WaitTalkEnd},
    {"WaitBattle", WaitBattle},
    {"WaitUIEvent", WaitUIEvent},
    {"DoSubRoutineString", DoSubRoutineString},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::WaitRows() {
    return kRows;
}
