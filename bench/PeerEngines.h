#pragma once

// Two other engines for the interpreter's benchmark, each holding one program that defines a global function `run`:
// LuaJIT with its compiler off, so that its interpreter is what is weighed, and Duktape, an interpreter of the
// language that the menus' scripts are written in.

#include <memory>
#include <string>

namespace peers {

class Engine {
public:
    virtual ~Engine() = default;
    /// Empty when the program loaded; else why it did not.
    virtual std::string error() const = 0;
    /// Calls `run` once and returns its number, or NaN when the call fails.
    virtual double run() = 0;
};

/// Null with `error` set when the library cannot be loaded.
std::unique_ptr<Engine> luaJitWithoutCompiler(const char* lua, std::string& error);
std::unique_ptr<Engine> duktape(const char* script, std::string& error);

}  // namespace peers
