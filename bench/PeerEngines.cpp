/*
 * Puts two script engines behind one interface: load a program, then call its `run` again and
 * again. Failures surface in two places: a library that cannot be opened or lacks a function gives
 * a null engine from the factory, while a program that does not load gives an engine whose error()
 * says why. Each call leaves the engine's stack empty, whether it succeeds or fails, so repeated
 * runs do not pile up values.
 */
#include "PeerEngines.h"

#include <dlfcn.h>
#include <duktape.h>
#include <luajit-2.1/lua.hpp>

#include <cmath>

namespace peers {

namespace {

/// LuaJIT's entry points. The library is opened apart, its own names bound first: its functions bear the names of
/// Lua 5.1's, which the same program links, and each library must call its own.
struct LuaJitLibrary {
    // decltype does not evaluate its operand, so these take their signatures from the header
    // without a reference to the linked functions.
    decltype(&luaL_newstate) newState = nullptr;
    decltype(&luaL_openlibs) openLibraries = nullptr;
    decltype(&luaL_loadstring) loadString = nullptr;
    decltype(&lua_pcall) protectedCall = nullptr;
    decltype(&lua_getfield) getField = nullptr;
    decltype(&lua_tonumber) toNumber = nullptr;
    decltype(&lua_tolstring) toString = nullptr;
    decltype(&lua_settop) setTop = nullptr;
    decltype(&lua_close) close = nullptr;
    decltype(&luaJIT_setmode) setMode = nullptr;
    std::string error;

    LuaJitLibrary() {
        void* library = dlopen("libluajit-5.1.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!library) {
            error = dlerror();
            return;
        }
        const auto bind = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
            // Binding goes on after a miss, so the last missing name is the one reported. Any miss
            // makes the factory return null before a pointer is called.
            if (!entry) error = std::string("LuaJIT lacks ") + name;
        };
        bind(newState, "luaL_newstate");
        bind(openLibraries, "luaL_openlibs");
        bind(loadString, "luaL_loadstring");
        bind(protectedCall, "lua_pcall");
        bind(getField, "lua_getfield");
        bind(toNumber, "lua_tonumber");
        bind(toString, "lua_tolstring");
        bind(setTop, "lua_settop");
        bind(close, "lua_close");
        bind(setMode, "luaJIT_setmode");
    }
};

const LuaJitLibrary& luaJit() {
    // Opened on first use and kept, a failure included: later calls do not try again.
    static const LuaJitLibrary library;
    return library;
}

class LuaJit final : public Engine {
public:
    explicit LuaJit(const char* source) : m_lua(luaJit()), m_state(m_lua.newState()) {
        m_lua.openLibraries(m_state);
        m_lua.setMode(m_state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
        if (m_lua.loadString(m_state, source) != 0 || m_lua.protectedCall(m_state, 0, 0, 0) != 0) {
            // Null when the program threw something other than a string or number, such as a
            // table. The text is copied before the stack is cleared, since Lua may then collect
            // it.
            const char* message = m_lua.toString(m_state, -1, nullptr);
            m_error = message ? message : "the program did not load";
        }
        m_lua.setTop(m_state, 0);
    }
    ~LuaJit() override { m_lua.close(m_state); }

    std::string error() const override { return m_error; }

    double run() override {
        m_lua.getField(m_state, LUA_GLOBALSINDEX, "run");
        // A missing `run` is pushed as nil, and calling it fails into NaN. A result that is no
        // number reads as 0 here, where Duktape's getter gives NaN.
        const double answer = m_lua.protectedCall(m_state, 0, 1, 0) == 0 ? m_lua.toNumber(m_state, -1) : std::nan("");
        m_lua.setTop(m_state, 0);
        return answer;
    }

private:
    // Must stay declared before m_state, whose initialiser calls through it.
    const LuaJitLibrary& m_lua;
    lua_State* m_state;
    std::string m_error;
};

class Duktape final : public Engine {
public:
    explicit Duktape(const char* source) : m_context(duk_create_heap_default()) {
        if (duk_peval_string(m_context, source) != 0) m_error = duk_safe_to_string(m_context, -1);
        duk_pop(m_context);
    }
    ~Duktape() override { duk_destroy_heap(m_context); }

    std::string error() const override { return m_error; }

    double run() override {
        duk_get_global_string(m_context, "run");
        const double answer =
            duk_pcall(m_context, 0) == DUK_EXEC_SUCCESS ? duk_get_number(m_context, -1) : std::nan("");
        duk_pop(m_context);
        return answer;
    }

private:
    duk_context* m_context;
    std::string m_error;
};

}  // namespace

std::unique_ptr<Engine> luaJitWithoutCompiler(const char* lua, std::string& error) {
    error = luaJit().error;
    if (!error.empty()) return nullptr;
    return std::make_unique<LuaJit>(lua);
}

std::unique_ptr<Engine> duktape(const char* script, std::string& error) {
    error.clear();
    return std::make_unique<Duktape>(script);
}

}  // namespace peers
