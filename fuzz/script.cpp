// Lua scripts, run in the game's script host with the game's libraries loaded, over a level as the story meets one: a
// leader of the party, a villager and a switch, each known by name. The input is a script file of the data folder,
// run as the game runs its files: as a module, directly, and as coroutines that the host resumes frame by frame
// through their waits, with a user interface event, a talk's end and a cut-scene skip between the frames; then as
// text given to the host, and as the body of a global function that the game calls, directly and through the calls
// that the application lends the battle. The level and the host are made afresh for each input.
//
// The story's scripts are the game's own code, which it trusts to end and to keep to its memory. The fuzzer holds an
// input's scripts to a budget of Lua instructions, of processor time and of memory, beyond which each fails with an
// error, as a script of the game fails: that failure, reported and dropped while the game goes on, is what is tried
// here.
#include "DataFolder.h"
#include "game/app/Application.h"
#include "game/battle/glue/BattleGlue.h"
#include "game/characters/CPartySystem.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/GameState.h"
#include "game/data/IScriptCalls.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/flow/GameWorldServices.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// What one input's scripts may spend: Lua instructions, counted a thousand at a time, and bytes of the Lua heap
/// beyond what the host held before they ran.
constexpr int kInstructionsCounted = 1000;
constexpr long kMostInstructions = 20'000'000;
/// The library functions that a script calls do work that no count of instructions sees (a string repeated a million
/// times, say): the processor time since the input began is held to a bound too, looked at with the count and, since
/// a call that fails for want of memory may end before the count is reached, every so often as the heap grows. Once
/// the time is spent every script fails at its next instruction; the heap is not refused for it, since the host's own
/// calls into Lua take memory too.
constexpr std::clock_t kMostTime = CLOCKS_PER_SEC;
constexpr size_t kMostBytes = 64 << 20;
constexpr unsigned kGrowthsBetweenClocks = 64;
constexpr int kFrames = 12;
constexpr const char* kScript = "data/script/fuzz.lua";

void countInstructions(lua_State* L, lua_Debug*);

struct Budget {
    lua_State* host = nullptr;
    lua_Alloc allocate = nullptr;
    void* allocatorData = nullptr;
    size_t bytes = 0;
    size_t mostBytes = 0;
    unsigned growths = 0;
    long instructions = 0;
    std::clock_t started = 0;
};
Budget s_budget;

void* budgetedAllocation(void* data, void* block, size_t before, size_t after) {
    Budget& budget = *static_cast<Budget*>(data);
    // Growth past the budget fails as an exhausted heap does; freeing and shrinking always succeed. A request near the
    // largest size there is (a damaged chunk's string length, say) is compared with what is left, where adding it to
    // what is held would wrap round to a small number.
    if (after > before) {
        if (budget.bytes > budget.mostBytes || after - before > budget.mostBytes - budget.bytes) return nullptr;
        // The host's state passes its hook to every thread made from it from now on.
        if (++budget.growths % kGrowthsBetweenClocks == 0 && std::clock() - budget.started > kMostTime)
            lua_sethook(budget.host, countInstructions, LUA_MASKCOUNT, 1);
    }
    void* const result = budget.allocate(budget.allocatorData, block, before, after);
    if (result || after == 0) budget.bytes = budget.bytes - before + after;
    return result;
}

void countInstructions(lua_State* L, lua_Debug*) {
    s_budget.instructions += kInstructionsCounted;
    if (s_budget.instructions <= kMostInstructions && std::clock() - s_budget.started <= kMostTime) return;
    // From now on every instruction of this thread fails: a loop that catches the error runs no further than its
    // next instruction, which a count of a thousand, always reached again inside what it calls, would never see.
    lua_sethook(L, countInstructions, LUA_MASKCOUNT, 1);
    lua_sethook(s_budget.host, countInstructions, LUA_MASKCOUNT, 1);
    luaL_error(L, "the fuzzer's budget of instructions is spent");
}

// One call of the pattern matcher runs no Lua instruction and takes no memory as it backtracks: a call of
// string.find(string.rep('a', 1000), '(a*)(a*)(a*)b') tries every way of sharing a thousand letters among three
// repetitions, at each of a thousand starts, and runs for hours. The matcher is the system Lua's, which a hook cannot
// enter, so each call that matches a pattern is weighed before it runs: at each start it may compare every item of
// the pattern, every repetition of a single character ('*', '+', '-') may try each length of the subject and an
// optional one two ways, and an unanchored search, gmatch and gsub try each start. A plain search compares the
// pattern at each start too (a text of a million letters searched for half a million of them and one more took 7 s,
// as did a pattern of two thousand '.'). A call whose weight exceeds kMostMatchSteps fails as a spent budget does.
// The game's own scripts match no pattern, so that the bound is the fuzzer's alone.
constexpr double kMostMatchSteps = 1e8;

double weightOfMatch(size_t subject, std::string_view pattern, bool plain) {
    const double lengths = static_cast<double>(subject) + 1;
    const double items = static_cast<double>(std::max<size_t>(pattern.size(), 1));
    if (plain) return lengths * items;
    double weight = items;
    size_t at = 0;
    if (!pattern.empty() && pattern[0] == '^') {
        ++at;
    } else {
        weight *= lengths;
    }
    while (at < pattern.size()) {
        const char c = pattern[at++];
        if (c == '%' && at < pattern.size()) {
            // A balance (%bxy) tries each length; a frontier (%f[set]) tries one.
            if (pattern[at] == 'b') weight *= lengths;
            at += pattern[at] == 'b' ? 3 : 1;
        } else if (c == '[') {
            // A set's ranges ("a-z") are no repetitions.
            if (at < pattern.size() && pattern[at] == '^') ++at;
            if (at < pattern.size()) ++at;
            while (at < pattern.size() && pattern[at] != ']') at += pattern[at] == '%' ? 2 : 1;
            ++at;
        } else if (c == '*' || c == '+' || c == '-') {
            weight *= lengths;
        } else if (c == '?') {
            weight *= 2;
        }
    }
    return weight;
}

/// The library's own function, which the closure holds, once its weight is known to fit.
int weighedMatch(lua_State* L) {
    // find's fourth argument asks for a plain search.
    const bool plain = lua_toboolean(L, lua_upvalueindex(2)) && lua_gettop(L) >= 4 && lua_toboolean(L, 4);
    if (lua_type(L, 2) == LUA_TSTRING && (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)) {
        size_t subject = 0, pattern = 0;
        (void)lua_tolstring(L, 1, &subject);
        const char* text = lua_tolstring(L, 2, &pattern);
        // Each searches every start unless anchored: gmatch and gsub go on from where each match ends.
        if (weightOfMatch(subject, {text, pattern}, plain) > kMostMatchSteps)
            return luaL_error(L, "the fuzzer's budget cannot hold the pattern's worst case");
    }
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

/// Puts each of the string library's functions that match a pattern behind its weight.
void weighThePatternMatcher(lua_State* L) {
    lua_getglobal(L, "string");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    for (const char* name : {"find", "match", "gmatch", "gfind", "gsub"}) {
        lua_getfield(L, -1, name);
        if (!lua_iscfunction(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushboolean(L, std::string_view(name) == "find");
        lua_pushcclosure(L, weighedMatch, 2);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

/// A call of the string or table library runs no instruction while it works, and a thread that the host made before
/// the time ran out keeps counting a thousand instructions between looks at it: a loop that repeats ten megabytes at
/// each turn kept the heap within its bound (each turn's string is garbage at the next) and ran for seconds under the
/// sanitizers. So each call of those libraries is a look at the budget: it fails as a spent budget does once the time
/// or the count is spent, and charges the bytes it is handed to the count, a byte an instruction, with what a
/// repetition builds (its text times its count) before it runs. The game's own scripts build no such texts.
int chargedLibraryCall(lua_State* L) {
    double bytes = 0;
    const int arguments = lua_gettop(L);
    for (int i = 1; i <= arguments; ++i) {
        if (lua_type(L, i) != LUA_TSTRING) continue;
        size_t length = 0;
        (void)lua_tolstring(L, i, &length);
        bytes += static_cast<double>(length);
    }
    if (lua_toboolean(L, lua_upvalueindex(2)) && lua_isnumber(L, 2)) {
        size_t length = 0;
        if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) (void)lua_tolstring(L, 1, &length);
        bytes += std::max(lua_tonumber(L, 2), 0.0) * static_cast<double>(std::max<size_t>(length, 1));
    }
    if (std::clock() - s_budget.started > kMostTime ||
        bytes > static_cast<double>(kMostInstructions - std::min(s_budget.instructions, kMostInstructions)))
        return luaL_error(L, "the fuzzer's budget of instructions is spent");
    s_budget.instructions += static_cast<long>(bytes);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

/// Puts every function of the string and table libraries behind its charge (the pattern matcher's behind its weight
/// first).
void chargeTheLibraries(lua_State* L) {
    for (const char* library : {"string", "table"}) {
        lua_getglobal(L, library);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        std::vector<std::string> names;
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) names.emplace_back(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
        for (const std::string& name : names) {
            lua_getfield(L, -1, name.c_str());
            lua_pushboolean(L, std::string_view(library) == "string" && name == "rep");
            lua_pushcclosure(L, chargedLibraryCall, 2);
            lua_setfield(L, -2, name.c_str());
        }
        lua_pop(L, 1);
    }
}

/// Charges what the host's state does from now on to the budget. The main state's hook is copied into every thread
/// made from it, so that coroutines are counted too.
void holdToTheBudget(lua_State* L) {
    s_budget = {};
    s_budget.host = L;
    s_budget.started = std::clock();
    s_budget.allocate = lua_getallocf(L, &s_budget.allocatorData);
    s_budget.bytes =
        static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
    s_budget.mostBytes = s_budget.bytes + kMostBytes;
    lua_setallocf(L, budgetedAllocation, &s_budget);
    lua_sethook(L, countInstructions, LUA_MASKCOUNT, kInstructionsCounted);
}

/// The fuzzer's application for as long as it runs, which answers what the floors below ask of it in each input's
/// services.
Application& theApplication() {
    static Application* const application = new Application();
    return *application;
}

void prepare() {
    static const bool prepared = [] {
        std::filesystem::create_directories(fuzzDataFolder() + "data/script");
        (void)theApplication();
        // Packed mode, as the game runs: a script is read by its whole path under the data folder, and looked for in
        // the script pack when the folder lacks it.
        GameCommon::setPackedMode(true);
        return true;
    }();
    (void)prepared;
}

/// The level of GeneralTable's tests: a floor, the leader, a villager and a switch.
void buildTheLevel(GameFlow& game) {
    game.mutableWorldMap() = std::make_unique<CWorldMapManager>();
    game.mutablePhysics() = std::make_unique<CPhysicalWorld>();
    constexpr float kEdge = 10000;
    const COctree::_Triangle floor[] = {{{-kEdge, -kEdge, 0}, {kEdge, -kEdge, 0}, {kEdge, kEdge, 0}},
                                        {{-kEdge, -kEdge, 0}, {kEdge, kEdge, 0}, {-kEdge, kEdge, 0}}};
    game.physics()->CreatePhysicsWorld(0, floor);
    CResourceDic::GetInstance()->AddResource({"villager", "villager.zozi", "villager_ani.zozi"});
    CResourceDic::GetInstance()->AddResource({"dudod", "dudod.zozi", "dudod_ani.zozi"});
    game.roster().AddPartyMember("vuvodud", "vuvodud", 1);
    game.party()->SetLeader("vuvodud", true);
    game.levelObjects().AddNPC("npc1", "villager", {100, 0, 0});
    auto* lever = new CSwitchObject();
    lever->SetRegistBaseName("switch1");
    lever->AddAction(1, "on");
    game.worldMap()->AddMapObject(lever);
    // A roster character who is not in the party and last wore a sword: an NPC made for them carries it.
    const auto dudod = static_cast<size_t>(CPartySystem::GetCharIndex("dudod"));
    game.setUp().savedMemberLevel(dudod, 3);
    game.setUp().storedEquipment(dudod, {{.id = 12001, .owner = static_cast<int16_t>(dudod)},
                                         {.id = 32001, .owner = static_cast<int16_t>(dudod)}});
}

/// The frames of one input, counted across the calls below, so that the events between them come once each.
int s_frame = 0;

void frames(CScriptManager& host, int count) {
    for (const int last = s_frame + count; s_frame < last; ++s_frame) {
        const int frame = s_frame;
        host.Update(frame % 3 == 0 ? 16 : 400);
        CObjectEventListener& listener = *CObjectEventListener::GetInstance();
        if (frame == 2) listener.OnUIEvent(3);
        if (frame == 4) listener.OnTalkEnd();
        if (frame == 6) host.StartCutSceneSkip();
        if (frame == 8) host.EndCutSceneSkip();
    }
}

void run(const uint8_t* data, size_t size) {
    GameFlow& game = GameFlow::instance();
    buildTheLevel(game);
    CScriptManager& host = *CScriptManager::GetInstance();
    CScriptManager::SetTutorialLibrary(LuaGlue::TutorialLibrary());
    host.Create("./data/script", LuaGlue::GeneralLibrary());
    host.BattleInit(BattleGlue::Library());
    weighThePatternMatcher(host.luaState());
    chargeTheLibraries(host.luaState());
    holdToTheBudget(host.luaState());
    s_frame = 0;

    writeFile(fuzzDataFolder() + kScript, data, size);
    host.RegisterModule(kScript);
    (void)host.CallFile(kScript, false);
    (void)host.CallFile(kScript, true);
    frames(host, kFrames / 2);
    (void)host.CallFile(kScript, true);
    frames(host, kFrames / 2);
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)host.CallString(text.c_str(), "fuzz", true);
    frames(host, 2);
    host.RegisterString(("function fuzzed() " + text + "\nend").c_str(), "fuzzed");
    (void)host.CallFunction("fuzzed", true);
    (void)host.CallFunction_va("fuzzed", false, "isdb>", 7, "npc1", 0.5, 1);
    (void)host.CallFunction_Return_va("fuzzed", false, "i>", 3);
    host.call_va("fuzzed", "ds>", 0.25, "switch1");
    // As the battle asks the scripts, through the calls that the application lends.
    IScriptCalls& calls = ports::get<IScriptCalls>();
    (void)calls.CallFunction_Return_va("fuzzed", false, "iiiiiii>", 0, 1, 1, 0, 7, 1, 2);
    calls.call_va("fuzzed", "ii>", 1, 0);
    frames(host, 2);
    // As a level is left: the records go, then the state.
    host.ReFreshState();
    CObjectEventListener::GetInstance()->CleanUp();
    host.CleanUp();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    {
        const ApplicationServices services;
        GameFlow::answerPorts();
        theApplication().answerOwnPorts();
        // What global loading installs: the world's objects find the physical world there. The services take it back.
        InstallGameWorldServices();
        run(data, size);
        // As the level's tests end it: the state first, then the indexes that its objects left.
        GameState::FreeInstance();
        CNaviGroupManager::GetInstance()->ClearAll();
        CBaseObjectIndex::GetInstance()->ClearAll();
    }
    return 0;
}
