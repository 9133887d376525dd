#pragma once

#include <cstdarg>
#include <cstdint>

struct luaL_Reg;

/// What the battle and the race ask of the game's script host: direct calls and coroutines by file or by the name of a
/// global function: a port (Ports.h, `ports::get<IScriptCalls>()`), which the application answers with its script
/// host; game thread only. The calls behave as the host's own of the same names. The neutral answer, in a program
/// without a script host, runs nothing and answers 0.
class IScriptCalls {
public:
    /// A script's handle; 0 is no script.
    using Handle = std::uint32_t;

    virtual Handle CallFile(const char* /*fileName*/, bool /*asCoroutine*/) { return 0; }
    virtual Handle CallFunction(const char* /*name*/, bool /*asCoroutine*/, int /*argumentCount*/ = 0) { return 0; }
    /// Arguments described by `signature`: 'i' an int, 'd' a double, 's' a C string, 'b' a bool passed as int, read
    /// until '>'.
    Handle CallFunction_va(const char* name, bool asCoroutine, const char* signature, ...) {
        va_list list;
        va_start(list, signature);
        const Handle handle = callWith(name, asCoroutine, signature, list);
        va_end(list);
        return handle;
    }
    void call_va(const char* name, const char* signature, ...) {
        va_list list;
        va_start(list, signature);
        callWith(name, false, signature, list);
        va_end(list);
    }
    /// The call's first result as a number, 0 when the call fails or the result is none.
    float CallFunction_Return_va(const char* name, bool, const char* signature, ...) {
        va_list list;
        va_start(list, signature);
        const float result = callReturningWith(name, signature, list);
        va_end(list);
        return result;
    }

    /// Registers the battle library "BL" from `rows` (ended by a row of two nulls); a second call does nothing.
    virtual void BattleInit(const luaL_Reg* /*rows*/) {}

    virtual ~IScriptCalls() = default;

protected:
    virtual Handle callWith(const char* /*name*/, bool /*asCoroutine*/, const char* /*signature*/, va_list /*list*/) {
        return 0;
    }
    virtual float callReturningWith(const char* /*name*/, const char* /*signature*/, va_list /*list*/) { return 0; }
};
