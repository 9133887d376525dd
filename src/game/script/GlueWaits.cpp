// The wait rows: each parks the calling script in the host and yields.

#include "game/data/Lua.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/script/Waiting.h"

#include <cstdio>
#include <functional>

namespace {

using LuaGlue::findCaller;
using LuaGlue::park;

// During a skip a wait returns 0 without yielding, so the script runs straight on to its next
// line.
bool skipping() {
    return CScriptManager::GetInstance()->IsSkippingCutScene();
}

int WaitTime(lua_State* L) {
    // Read before the skip is looked at, so that a wrong argument is an error in a skipped scene
    // too.
    const std::uint32_t milliseconds = LuaGlue::checkUInt(L, 1);
    if (skipping()) return 0;
    CLuaObj* record =
        findCaller(L, "!! Critical Script Error : Can't find child state in script manager [WaitTime] \n");
    // Without a record nothing could resume the coroutine, so the row returns at once and does not
    // yield.
    if (!record) return 0;
    return park(L, record, "WaitTime", SCRIPT_WAIT_TIME, WAIT_TIME, [milliseconds](CLuaObj* script) {
        // The count starts again from 0, so that time left over from an earlier wait does not
        // shorten this one.
        script->elapsed = 0;
        script->waitTime = milliseconds;
    });
}

int WaitTalkEnd(lua_State* L) {
    if (skipping()) return 0;
    CLuaObj* record =
        findCaller(L, "!! Critical Script Error : Can't find child state in script manager [WaitTalkEnd] \n");
    if (!record) return 0;
    return park(L, record, "WaitTalkEnd", SCRIPT_WAIT_EVENT, WAIT_TALK_END,
                [](CLuaObj* script) { CObjectEventListener::GetInstance()->AddListener_OnTalkEnd(script); });
}

int WaitBattle(lua_State* L) {
    // A battle is waited for through a skip: the skip does not reach into battles.
    CLuaObj* record =
        findCaller(L, "!! Critical Script Error : Can't find child state in script manager [WaitBattle] \n");
    if (!record) return 0;
    return park(L, record, "WaitBattle", SCRIPT_WAIT_EVENT, WAIT_BATTLE,
                [](CLuaObj* script) { CObjectEventListener::GetInstance()->AddListener_OnBattleEnd(script); });
}

int WaitUIEvent(lua_State* L) {
    const std::uint32_t id = LuaGlue::checkUInt(L, 1);
    if (skipping()) return 0;
    CLuaObj* record =
        findCaller(L, "!! Critical Script Error : Can't find child state in script manager [WaitUIEvent] \n");
    if (!record) return 0;
    // The id is captured by value, since the lambda is handed to park and must not lean on this
    // function's locals.
    return park(L, record, "WaitUIEvent", SCRIPT_WAIT_EVENT, WAIT_UI_EVENT,
                [id](CLuaObj* script) { CObjectEventListener::GetInstance()->AddListener_OnUIEvent(script, id); });
}

int DoSubRoutineString(lua_State* L) {
    const std::string_view text = LuaGlue::checkString(L, 1);
    CLuaObj* record =
        findCaller(L, "!! Critical Script Error : Can't find child state in script manager [DoSubRoutineString] \n");
    if (!record) return 0;
    // The record may be found for a coroutine that the script itself made. Yielding that one would
    // hand control back to the script and not to the host, and the parent would run on beside its
    // sub-routine.
    if (record->thread != L) {
        return luaL_error(L, "DoSubRoutineString: a sub-routine must be started from its script's own coroutine");
    }
    LuaGlue::yieldable(L, record, "DoSubRoutineString");
    // Copied before the yield, because lua_yield with 0 results gives up the arguments, and the
    // view points into one of them.
    const std::string source(text);
    // The request follows the yield: a refused yield must not leave a child that would resume its parent again.
    const int yielded = lua_yield(L, 0);
    // A script that has been stopped gets no child, as there is no parent left to go on
    // afterwards.
    if (!record->stopped) CScriptManager::GetInstance()->CallSubRoutineString(record, source.c_str());
    return yielded;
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
