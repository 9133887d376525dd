#!/usr/bin/env bash
# The check that CI runs over the game (scripts/lua-calls.py) passes on it, and fails on each kind of call it is
# there to keep out: the host's release of a record's thread taken out of its protected call, a helper that is called
# outside one, a function of the C function's form that the host calls itself, and a class's member.
set -euo pipefail
root=$1
check=$root/scripts/lua-calls.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$check" "$root/src" || { echo "the game holds a call into Lua that can raise outside a protected call"; exit 1; }
echo "src/: every call into Lua that can raise runs called by Lua or in a protected call"

sed 's/(void)protectedCall(m_mainState, \[this\]/(void)runAsItIs(m_mainState, [this]/' \
    "$root/src/game/script/CScriptManager.cpp" >"$work/CScriptManager.cpp"
cmp -s "$work/CScriptManager.cpp" "$root/src/game/script/CScriptManager.cpp" && { echo "the record's release moved"; exit 1; }
cat >"$work/Others.cpp" <<'CPP'
#include <lauxlib.h>
#include <lua.h>
int countHeap(lua_State* L) { return lua_gc(L, LUA_GCCOUNT, 0); }
int Row(lua_State* L) {
    lua_pushstring(L, "row");
    return 1;
}
const luaL_Reg rows[] = {{"Row", Row}, {nullptr, nullptr}};
void pushName(lua_State* L, const char* name) { lua_pushstring(L, name); }
void lookUp(lua_State* L, const char* name) { lua_getfield(L, LUA_GLOBALSINDEX, name); }
struct Host {
    void open(lua_State* L);
};
void Host::open(lua_State* L) { luaL_openlib(L, "X", rows, 0); }
void run(lua_State* L) {
    protectedCall(L, [](lua_State* S) {
        pushName(S, "x");
        return 0;
    });
    lookUp(L, "y");
    (void)countHeap(L);
    (void)lua_gc(L, LUA_GCCOUNT, 0);  // lua: cannot raise (a count)
}
CPP
status=0
python3 "$check" "$work" >"$work/found" || status=$?
expected="$work/CScriptManager.cpp:$(grep -n 'luaL_unref(L, LUA_REGISTRYINDEX, m_threadReference)' "$work/CScriptManager.cpp" | cut -d: -f1): luaL_unref can raise a Lua error here, outside a protected call
$work/Others.cpp:3: lua_gc can raise a Lua error here, outside a protected call
$work/Others.cpp:10: lua_getfield can raise a Lua error here, outside a protected call
$work/Others.cpp:14: luaL_openlib can raise a Lua error here, outside a protected call"
if ((status != 1)) || [[ $(sort "$work/found") != "$(sort <<<"$expected")" ]]; then
    echo "the check ended with $status and found:"
    cat "$work/found"
    echo "in place of:"
    echo "$expected"
    exit 1
fi
echo "the check fails on the release put back, the helper called outside, the C function called and the member:"
cat "$work/found"
