// The interpreter against Lua 5.1, LuaJIT's interpreter and Duktape on the same programs, and the collector on large
// graphs of objects.

#include "PeerEngines.h"
#include "support/CountedRegion.h"

#include "qbswf/base/log.h"
#include "qbswf/script/action_buffer.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/call_method.h"
#include "qbswf/swf/sprite_definition.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/sprite_instance.h"
#include "tools/actionscript/Compiler.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace {

/// Each text defines a global function `run`, which returns `answer`; Duktape runs the ActionScript text.
struct Program {
    const char* actionScript;
    const char* lua;
    double answer;
};

constexpr Program ARITHMETIC = {
    "function run() { var sum = 0; for (var i = 0; i < 100000; i++) sum = sum + i * 2 - i / 4; return sum; }",
    "function run() local sum = 0 for i = 0, 99999 do sum = sum + i * 2 - i / 4 end return sum end",
    1.75 * 99999 * 100000 / 2};

constexpr Program RECURSION = {
    "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } function run() { return fib(20); }",
    "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end function run() return fib(20) end",
    6765};

/// Members of a plain object read and written, and a text built by concatenation and measured. The answer is a plain
/// loop's: `x` sums the turns, `y` follows it, and the text, emptied past 100 bytes, ends 8 bytes long.
constexpr Program FIELDS = {
    "function run() { var o = {x: 0, y: 0}; var s = ''; for (var i = 0; i < 10000; i++) { o.x = o.x + i; "
    "o.y = o.x - o.y; s = s + 'ab'; if (s.length > 100) s = ''; } return o.x + o.y + s.length; }",
    "function run() local o = {x = 0, y = 0} local s = '' for i = 0, 9999 do o.x = o.x + i o.y = o.x - o.y "
    "s = s .. 'ab' if #s > 100 then s = '' end end return o.x + o.y + #s end",
    74995008};

/// A method found two levels up the prototype chain (the object, its class's prototype, the base's prototype), called
/// in a loop: the sum of 1 + i over the turns.
constexpr Program METHODS = {
    "function Base() {} Base.prototype.step = function(n) { return this.v + n; }; function Leaf() { this.v = 1; } "
    "Leaf.prototype = new Base(); "
    "function run() { var c = new Leaf(); var sum = 0; for (var i = 0; i < 10000; i++) sum = sum + c.step(i); "
    "return sum; }",
    "local Base = {} Base.__index = Base function Base.step(self, n) return self.v + n end "
    "local Leaf = setmetatable({}, Base) Leaf.__index = Leaf "
    "function run() local c = setmetatable({v = 1}, Leaf) local sum = 0 for i = 0, 9999 do sum = sum + c:step(i) end "
    "return sum end",
    10000 + 9999.0 * 10000 / 2};

/// Members of a plain object read and written over 20,000 turns, with a text built by `s = s + 'ab'` whose length
/// each turn adds to a sum (emptied past 100 bytes).
constexpr Program TEXTS = {
    "function run() { var o = {x: 0, y: 0}; var s = ''; var n = 0; for (var i = 0; i < 20000; i++) { "
    "o.x = o.x + i; o.y = o.x - o.y; s = s + 'ab'; n = n + s.length; if (s.length > 100) s = ''; } "
    "return o.x + o.y + n; }",
    "function run() local o = {x = 0, y = 0} local s = '' local n = 0 for i = 0, 19999 do o.x = o.x + i "
    "o.y = o.x - o.y s = s .. 'ab' n = n + #s if #s > 100 then s = '' end end return o.x + o.y + n end",
    301029656};

/// A method found two levels up the prototype chain that reads and writes members of its `this`, called in a loop:
/// the sum of the turns and their count.
constexpr Program MEMBERS_OF_THIS = {
    "function Base() {} Base.prototype.add = function(n) { this.total = this.total + n; this.count = this.count + 1; "
    "return this.total; }; function Leaf() { this.total = 0; this.count = 0; } Leaf.prototype = new Base(); "
    "function run() { var c = new Leaf(); var last = 0; for (var i = 0; i < 10000; i++) last = c.add(i); "
    "return last + c.count; }",
    "local Base = {} Base.__index = Base function Base.add(self, n) self.total = self.total + n "
    "self.count = self.count + 1 return self.total end local Leaf = setmetatable({}, Base) Leaf.__index = Leaf "
    "function run() local c = setmetatable({total = 0, count = 0}, Leaf) local last = 0 "
    "for i = 0, 9999 do last = c:add(i) end return last + c.count end",
    9999.0 * 10000 / 2 + 10000};

/// Set when an engine gave another answer than the program's: the run then ends with a failure.
bool s_answers_differ = false;

void reportWrongAnswer(benchmark::State& state, const char* message) {
    s_answers_differ = true;
    state.SkipWithError(message);
}

using LuaState = std::unique_ptr<lua_State, decltype(&lua_close)>;

/// A state with the standard libraries, whose metatables the classes of `METHODS` need.
LuaState newLua() {
    LuaState lua(luaL_newstate(), lua_close);
    luaL_openlibs(lua.get());
    return lua;
}

/// What Lua's `run` returns, or NaN when the text does not run.
double LuaAnswer(const Program& program) {
    const LuaState lua = newLua();
    if (luaL_dostring(lua.get(), program.lua)) return std::nan("");
    lua_getglobal(lua.get(), "run");
    lua_call(lua.get(), 0, 1);
    return lua_tonumber(lua.get(), -1);
}

void ActionScript(benchmark::State& state, const Program& program) {
    using namespace qbswf;
    const double expected = LuaAnswer(program);
    if (expected != program.answer) return reportWrongAnswer(state, "Lua gives another answer than the program's");
    standard_method_map_init();
    player_context context;
    const smart_ptr<player> owner = new player(&context);
    const smart_ptr<sprite_definition> empty = new sprite_definition(owner.get_ptr(), nullptr);
    const smart_ptr<sprite_instance> clip = owner->create_sprite_instance(empty.get_ptr(), nullptr, nullptr, -1);
    as_environment* env = clip->get_environment();
    action_buffer(actionscript::compile(program.actionScript, "benchmark").code).execute(env);

    const as_value run = env->get_variable("run");
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        if (call_with_arguments(run, env, nullptr, {}).to_number() != expected)
            return reportWrongAnswer(state, "not the answer that Lua gives");
    }
}

void Lua(benchmark::State& state, const Program& program) {
    const LuaState lua = newLua();
    if (luaL_dostring(lua.get(), program.lua)) return reportWrongAnswer(state, lua_tostring(lua.get(), -1));
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        lua_getglobal(lua.get(), "run");
        lua_call(lua.get(), 0, 1);
        const double answer = lua_tonumber(lua.get(), -1);
        lua_pop(lua.get(), 1);
        if (answer != program.answer) return reportWrongAnswer(state, "wrong answer");
    }
}

/// A program in another engine, made by `make` from its text, whose error ends the run with a failure.
void Peer(benchmark::State& state, std::unique_ptr<peers::Engine> engine, const std::string& error,
          const Program& program) {
    if (!engine) return reportWrongAnswer(state, error.c_str());
    if (!engine->error().empty()) return reportWrongAnswer(state, engine->error().c_str());
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        if (engine->run() != program.answer) return reportWrongAnswer(state, "not the program's answer");
    }
}

void LuaJit(benchmark::State& state, const Program& program) {
    std::string error;
    auto engine = peers::luaJitWithoutCompiler(program.lua, error);
    Peer(state, std::move(engine), error, program);
}

void Duktape(benchmark::State& state, const Program& program) {
    std::string error;
    auto engine = peers::duktape(program.actionScript, error);
    Peer(state, std::move(engine), error, program);
}

/// A player with one clip to run code on. The clip goes before the player, as it must.
struct ScriptStage {
    qbswf::player_context context;
    qbswf::smart_ptr<qbswf::player> owner = new qbswf::player(&context);
    qbswf::smart_ptr<qbswf::sprite_definition> empty = new qbswf::sprite_definition(owner.get_ptr(), nullptr);
    qbswf::smart_ptr<qbswf::sprite_instance> clip =
        owner->create_sprite_instance(empty.get_ptr(), nullptr, nullptr, -1);

    void run(const std::string& source) {
        qbswf::action_buffer(actionscript::compile(source, "benchmark").code).execute(clip->get_environment());
    }
    void destroy() {
        clip = nullptr;
        empty = nullptr;
        owner = nullptr;
    }
};

/// A collection whose garbage is an array of `state.range(0)` objects that each point back to it.
void CollectBackLinkedArray(benchmark::State& state) {
    qbswf::standard_method_map_init();
    ScriptStage stage;
    const std::string build =
        "function build(n) { var a = []; for (var i = 0; i < n; i++) a.push({back: a}); } build(" +
        std::to_string(state.range(0)) + ");";
    for (auto _ : support::passes(state)) {
        state.PauseTiming();
        stage.run(build);
        state.ResumeTiming();
        const support::CountedRegion counted;
        stage.owner->set_as_garbage();
        stage.owner->clear_garbage();
    }
    state.SetComplexityN(state.range(0));
    stage.destroy();
}

/// Destroying a player whose globals hold a chain of `state.range(0)` objects.
void DestroyPlayerHoldingAChain(benchmark::State& state) {
    qbswf::standard_method_map_init();
    const std::string build =
        "for (var i = 0; i < " + std::to_string(state.range(0)) + "; i++) _global.head = {next: _global.head};";
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<ScriptStage>();
        stage->run(build);
        state.ResumeTiming();
        stage->destroy();
        state.PauseTiming();
        stage.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

/// 100,000 appends of one character to a text, in a local of a function and in a variable of the timeline.
void AppendsToAText(benchmark::State& state, bool local) {
    qbswf::standard_method_map_init();
    ScriptStage stage;
    const char* const append = local ? "function build() { var s = ''; for (var i = 0; i < 100000; i++) s += 'x'; "
                                       "return s.length; }"
                                     : "function build() { s = ''; for (i = 0; i < 100000; i++) s += 'x'; "
                                       "return s.length; }";
    stage.run(append);
    qbswf::register_log_callback(nullptr);
    const qbswf::as_value build = stage.clip->get_environment()->get_variable("build");
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        const double length = qbswf::call_with_arguments(build, stage.clip->get_environment(), nullptr, {}).to_number();
        if (length != 100000) state.SkipWithError("the text is not 100,000 bytes long");
    }
    stage.destroy();
}

BENCHMARK(CollectBackLinkedArray)->RangeMultiplier(4)->Range(2000, 128000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(DestroyPlayerHoldingAChain)
    ->RangeMultiplier(4)
    ->Range(5000, 80000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
// Each program in the four engines.
#define SOLLERAND_PEERS(name, program)                                             \
    BENCHMARK_CAPTURE(ActionScript, name, program)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(Lua, name, program)->Unit(benchmark::kMicrosecond);          \
    BENCHMARK_CAPTURE(LuaJit, name, program)->Unit(benchmark::kMicrosecond);       \
    BENCHMARK_CAPTURE(Duktape, name, program)->Unit(benchmark::kMicrosecond)
SOLLERAND_PEERS(arithmetic, ARITHMETIC);
SOLLERAND_PEERS(recursion, RECURSION);
SOLLERAND_PEERS(fields, FIELDS);
SOLLERAND_PEERS(methods, METHODS);
SOLLERAND_PEERS(texts, TEXTS);
SOLLERAND_PEERS(members_of_this, MEMBERS_OF_THIS);
BENCHMARK_CAPTURE(AppendsToAText, local, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AppendsToAText, timeline, false)->Unit(benchmark::kMillisecond);

}  // namespace

// Our own main, so that a wrong answer fails the run rather than only marking its benchmark.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return s_answers_differ ? 1 : 0;
}
