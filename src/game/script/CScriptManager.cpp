#include "game/script/CScriptManager.h"

#include "game/data/AppSession.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/KResource.h"
#include "game/data/Lua.h"
#include "game/quest/LevelLinkStruct.h"
#include "game/quest/QuestReward.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CObjectEventListener.h"
#include "platform/Log.h"
#include "platform/MissingData.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kReportedNameLength = 199;

/// The scripts that Create runs, in order; the resource dictionary is chosen by the device.
constexpr const char* kStartupScriptsBefore[] = {CScriptManager::kFirstStartupScript, "data/script/questdefine.lua"};
constexpr const char* kStartupScriptsAfter[] = {
    "data/script/TEXT_VALUE.lua",
    "data/script/battlescript/char_info.lua",
    "data/script/battlescript/skill_info.lua",
    "data/script/FunctionMacro.lua",
    "data/script/QuestDescription.lua",
    "data/script/ZedireRaceInfo.lua",
    "data/script/TrophyDefine.lua",
};

int heapKilobytes(lua_State* state) {
    return state ? lua_gc(state, LUA_GCCOUNT, 0) : 0;  // lua: cannot raise (a count collects nothing)
}

std::string cut(const char* text) {
    if (!text) return {};
    return std::string(text, strnlen(text, kReportedNameLength));
}

/// Saves a state's stack top and puts it back when the scope ends.
class StackGuard {
public:
    explicit StackGuard(lua_State* state) : m_state(state), m_top(lua_gettop(state)) {}
    ~StackGuard() { lua_settop(m_state, m_top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

/// Host-side work on a Lua state: a callable that takes the state and returns how many results it leaves, borrowed
/// for the span of one protected call.
class HostWork {
public:
    template <class Work>
    explicit HostWork(Work& work)
        : m_work(&work), m_run([](void* work, lua_State* L) { return (*static_cast<Work*>(work))(L); }) {}
    int operator()(lua_State* L) const { return m_run(m_work, L); }

private:
    void* m_work;
    int (*m_run)(void*, lua_State*);
};

/// The registry's key of the C function that runs host-side work: this byte's address.
const char kRunnerKey = 0;

/// Runs the host-side work that the light user data at 1 points to, with the rest of the stack as it was handed in.
int runHostWork(lua_State* L) {
    const HostWork& work = *static_cast<const HostWork*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    return work(L);
}

/// Puts the runner into the registry: the first protected call of a state does, since making a function takes
/// memory and may fail.
int registerRunner(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kRunnerKey));
    lua_pushcfunction(L, runHostWork);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

/// Runs `work` on `L` in protected mode, as a C function called by Lua. Whatever the work raises (a script's
/// metamethod or finalizer that fails, a heap that refuses to grow, a stack with no room) ends the work and comes back
/// as the Lua status, with the error value on top of L's stack, in place of ending the process; 0 and the work's
/// results (`results` of them, or all with LUA_MULTRET) when it ran through. Every Lua call of the host that can raise
/// runs inside one (scripts/lua-calls.py checks it). Needs two free slots on L's stack and takes no memory itself
/// once the state has its runner; `L` may be a coroutine's thread, whose stack keeps the results.
template <class Work>
int protectedCall(lua_State* L, Work&& work, int results = 0) {
    lua_pushlightuserdata(L, const_cast<char*>(&kRunnerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        if (const int status = lua_cpcall(L, registerRunner, nullptr); status != 0) return status;
        lua_pushlightuserdata(L, const_cast<char*>(&kRunnerKey));
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    const HostWork borrowed(work);
    lua_pushlightuserdata(L, const_cast<HostWork*>(&borrowed));
    return lua_pcall(L, 1, results, 0);
}

/// One run of script code, counted while it lasts.
class NestedRun {
public:
    explicit NestedRun(int& runs) : m_runs(runs) { ++m_runs; }
    ~NestedRun() { --m_runs; }
    NestedRun(const NestedRun&) = delete;
    NestedRun& operator=(const NestedRun&) = delete;

private:
    int& m_runs;
};

}  // namespace

struct CScriptManager::Arguments {
    va_list* list;
};

// --- CLuaObj -------------------------------------------------------------------------------------------------------

CLuaObj::~CLuaObj() {
    if (!m_mainState || m_threadReference == LUA_NOREF) return;
    // Letting go may take memory (the registry's list of free references grows): with a heap that is full, that
    // fails. The thread then stays referenced until the state closes.
    StackGuard guard(m_mainState);
    (void)protectedCall(m_mainState, [this](lua_State* L) {
        luaL_unref(L, LUA_REGISTRYINDEX, m_threadReference);
        return 0;
    });
}

int CLuaObj::InitObject(lua_State* mainState) {
    m_mainState = mainState;
    thread = nullptr;
    auto* host = CScriptManager::GetInstance();
    StackGuard guard(mainState);
    // The thread, its reference and the code to run are made on the main state, whose protected call catches what
    // they raise (a heap that is full, a look-up of the globals that a script made fail); the code then moves over.
    lua_State* made = nullptr;
    int loadStatus = 0;
    const int status = protectedCall(mainState, [&](lua_State* L) {
        made = lua_newthread(L);
        m_threadReference = luaL_ref(L, LUA_REGISTRYINDEX);  // keeps the thread while the record lives
        if (functionName.size() > 1) {
            lua_getfield(L, LUA_GLOBALSINDEX, functionName.c_str());
        } else if (!sourceText.empty()) {
            loadStatus = luaL_loadbuffer(L, sourceText.data(), sourceText.size(), nullptr);
            // A text that did not load leaves its message, which the first resume fails on.
            if (loadStatus != 0) {
                lua_pushvalue(L, -1);
                host->FormatError(L);
            }
        } else {
            return 0;
        }
        lua_xmove(L, made, 1);
        return 0;
    });
    if (status != 0) {
        // The record has no thread, and cannot run: its callers drop it.
        host->FormatError(mainState);
        host->OutputError(chunkName.c_str(), "Runtime Error InitObject()");
        return status;
    }
    thread = made;
    if (functionName.size() > 1) {
        state = SCRIPT_ENDED;
        return 0;
    }
    if (loadStatus != 0) host->OutputError(chunkName.c_str(), "Runtime Error InitObject()");
    return loadStatus;
}

int CLuaObj::ResumeScript(int argumentCount) {
    auto* host = CScriptManager::GetInstance();
    if (!thread) return LUA_ERRRUN;
    // A script may have resumed the thread itself, to its end or its failure, or be running it. Lua refuses such a
    // resume with a message that it makes outside any protected call, which a full heap would turn into the end of
    // the process: the refusal is made here.
    lua_Debug frame;
    const int threadStatus = lua_status(thread);
    if (threadStatus != LUA_YIELD && (threadStatus != 0 || lua_getstack(thread, 0, &frame))) {
        std::snprintf(host->m_lastError, sizeof host->m_lastError, "%s", "cannot resume non-suspended coroutine");
        host->reportCallError(chunkName.c_str(), functionName.c_str());
        return LUA_ERRRUN;
    }
    if (!host->mayNestAnotherRun(chunkName.c_str(), functionName.c_str())) return LUA_ERRRUN;
    const NestedRun run(host->m_nestedRuns);
    state = SCRIPT_RUNNING;
    CLuaObj* const outer = host->m_currentScript;  // a resume can happen inside another script's resume
    host->m_currentScript = this;
    resuming = true;
    ++host->m_resumeDepth;
    // lua: cannot raise (a thread that is not suspended was refused above)
    const int status = lua_resume(thread, argumentCount);
    --host->m_resumeDepth;
    resuming = false;
    host->m_currentScript = outer;
    if (status > LUA_YIELD) {
        host->FormatError(thread);
        host->reportCallError(chunkName.c_str(), functionName.c_str());
    }
    return status;
}

// --- The host ------------------------------------------------------------------------------------------------------

CScriptManager* CScriptManager::GetInstance() {
    return &ApplicationServices::Get<CScriptManager>([] { return new CScriptManager(); },
                                                     [](CScriptManager* made) { delete made; });
}

CScriptManager::CScriptManager() {
    // The listener is made first so that it outlives the host, whose destructor still drops listeners.
    CObjectEventListener::GetInstance();
    m_finished.reserve(64);
}

CScriptManager::~CScriptManager() {
    CleanUp();
}

void CScriptManager::Create(std::string_view scriptFolder, const luaL_Reg* generalLibrary) {
    m_scriptFolder = scriptFolder;
    if (m_luaState) CleanUp();
    m_battleLibraryRegistered = false;
    m_luaState = luaL_newstate();
    if (!m_luaState) {
        std::snprintf(m_lastError, sizeof m_lastError, "%s", "not enough memory");
        OutputError(nullptr, "Runtime Error luaL_newstate()");
        return;
    }
    const int status = protectedCall(m_luaState, [generalLibrary](lua_State* L) {
        // The base library brings the coroutines; no io, os, debug or package.
        const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
        for (lua_CFunction open : openers) {
            lua_pushcfunction(L, open);
            lua_call(L, 0, 0);
        }
        if (generalLibrary) {
            luaL_openlib(L, "VQ", generalLibrary, 0);
            lua_settop(L, 0);
        }
        if (s_tutorialLibrary) {
            luaL_openlib(L, "TT", s_tutorialLibrary, 0);
            lua_settop(L, 0);
        }
        return 0;
    });
    if (status != 0) {
        // A state without its libraries would fail every script: the game goes on without any.
        FormatError(m_luaState);
        OutputError(nullptr, "Runtime Error Create()");
        lua_close(m_luaState);
        m_luaState = nullptr;
        return;
    }
    runStartupScripts();
}

void CScriptManager::runStartupScripts() {
    // The start-up scripts define the quests, what they pay, the level links, what each race pays and the trophies. A
    // host created again on the same services runs them again: what the last run defined goes first, or every event,
    // target, link, reward and trophy subject would be there twice (and a trophy done in the last run would stay done
    // without its file).
    CQuestDictoinary::GetInstance()->Clear();
    CQuestReward::GetInstance()->Clear();
    CLevelLinkStruct::GetInstance()->ReleaseAll();
    for (auto& [name, course] : CZedireRaceManager::GetInstance()->raceInfos) course.rewardsByDifficulty.clear();
    CTrophyProc::GetInstance()->Clear();
    for (const char* file : kStartupScriptsBefore) CallFile(file, false);
    const char* dictionary =
        AppSession::current().deviceCapability != 0 ? "data/script/resourcedic.lua" : "data/script/resourcedic_low.lua";
    std::printf("[ %s ]\n", dictionary);
    CallFile(dictionary, false);
    for (const char* file : kStartupScriptsAfter) CallFile(file, false);
}

void CScriptManager::BattleInit() {
    // The battle table is registered once, however many battles start.
    if (!m_luaState || !s_battleLibrary || m_battleLibraryRegistered) return;
    StackGuard guard(m_luaState);
    const int status = protectedCall(m_luaState, [](lua_State* L) {
        luaL_openlib(L, "BL", s_battleLibrary, 0);
        return 0;
    });
    if (status != 0) {
        // The next battle tries again.
        FormatError(m_luaState);
        OutputError(nullptr, "Runtime Error BattleInit()");
        return;
    }
    m_battleLibraryRegistered = true;
}

void CScriptManager::CleanUp() {
    if (!m_luaState) return;
    if (busy()) {
        // A script is on the C stack: the state cannot close under it. Everything ends at the next step instead.
        deleteAllRecords();
        return;
    }
    deleteAllRecords();
    lua_settop(m_luaState, 0);
    lua_close(m_luaState);
    m_luaState = nullptr;
    m_battleLibraryRegistered = false;
}

void CScriptManager::ReFreshState() {
    if (!m_luaState) return;
    deleteAllRecords();
    if (busy()) return;
    lua_settop(m_luaState, 0);
    // A collection runs the finalizers that scripts gave their values, which may fail.
    const int status = protectedCall(m_luaState, [](lua_State* L) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        return 0;
    });
    if (status != 0) {
        FormatError(m_luaState);
        OutputError(nullptr, "Runtime Error ReFreshState()");
        lua_settop(m_luaState, 0);
    }
}

// --- Records -------------------------------------------------------------------------------------------------------

std::unique_ptr<CLuaObj> CScriptManager::makeRecord() {
    auto record = std::make_unique<CLuaObj>();
    record->handle = m_nextHandle++;
    return record;
}

CLuaObj* CScriptManager::enterRunning(std::unique_ptr<CLuaObj> record) {
    CLuaObj* const raw = record.get();
    if (raw->thread) m_byThread[raw->thread] = raw;
    m_running.insert(raw);
    m_runningScripts.emplace(raw->handle, std::move(record));
    return raw;
}

bool CScriptManager::isRunning(const CLuaObj* record) const {
    return record && m_running.count(record) != 0;
}

void CScriptManager::deleteRecord(CLuaObj* record) {
    CObjectEventListener::GetInstance()->RemoveListener(record);
    std::erase(m_pendingStarts, record);
    if (record->thread) m_byThread.erase(record->thread);
    m_running.erase(record);
    if (!m_runningScripts.erase(record->handle)) m_startedSubRoutines.erase(record->handle);
}

void CScriptManager::stopRecord(CLuaObj* record) {
    CObjectEventListener::GetInstance()->RemoveListener(record);
    record->stopped = true;
    record->state = SCRIPT_ENDED;
    // Records can leave at once unless a resume has them on the C stack or Update walks the map.
    if (!record->resuming && m_walking == 0) deleteRecord(record);
}

void CScriptManager::deleteAllRecords() {
    std::vector<CLuaObj*> all;
    for (auto& [handle, record] : m_runningScripts) all.push_back(record.get());
    for (auto& [handle, record] : m_startedSubRoutines) all.push_back(record.get());
    for (CLuaObj* record : all) stopRecord(record);
}

void CScriptManager::StopScript(ScriptHandle handle) {
    if (CLuaObj* record = find(handle)) stopRecord(record);
}

CLuaObj* CScriptManager::find(ScriptHandle handle) const {
    CLuaObj* record = nullptr;
    if (auto it = m_runningScripts.find(handle); it != m_runningScripts.end()) {
        record = it->second.get();
    } else if (auto it = m_startedSubRoutines.find(handle); it != m_startedSubRoutines.end()) {
        record = it->second.get();
    }
    // A stopped record waiting to be deleted is gone for everyone.
    return record && !record->stopped ? record : nullptr;
}

CLuaObj* CScriptManager::getChild(lua_State* thread) const {
    auto it = m_byThread.find(thread);
    return it == m_byThread.end() ? nullptr : it->second;
}

CLuaObj* CScriptManager::getChild(const CLuaObj* record) const {
    return isRunning(record) ? const_cast<CLuaObj*>(record) : nullptr;
}

void CScriptManager::StartCutSceneSkip() {
    m_skippingCutScene = true;
    auto* listener = CObjectEventListener::GetInstance();
    for (auto& [handle, record] : m_runningScripts) {
        const bool parked = record->state == SCRIPT_WAIT_TIME || record->state == SCRIPT_WAIT_EVENT;
        if (!parked || record->stopped || record->waitKind == WAIT_BATTLE) continue;
        listener->RemoveListener(record.get());
        record->state = SCRIPT_RUNNABLE;
    }
}

// --- Resuming ------------------------------------------------------------------------------------------------------

int CScriptManager::resumeAndSettle(CLuaObj* record, int argumentCount) {
    const std::size_t base = m_pendingStarts.size();
    const int status = record->ResumeScript(argumentCount);
    if (status != LUA_YIELD) {
        record->state = SCRIPT_ENDED;
    } else if (record->state == SCRIPT_START_SUBROUTINES) {
        drainPendingStarts(base);
    }
    return status;
}

void CScriptManager::PostResume(CLuaObj* record, int status) {
    if (status != LUA_YIELD) {
        record->state = SCRIPT_ENDED;
    } else if (record->state == SCRIPT_START_SUBROUTINES) {
        drainPendingStarts(0);
    }
}

CLuaObj* CScriptManager::CallSubRoutineString(CLuaObj* parent, const char* text) {
    parent->state = SCRIPT_START_SUBROUTINES;
    parent->waitKind = WAIT_SUBROUTINE;
    m_pendingStarts.push_back(parent);
    auto child = makeRecord();
    child->sourceText = text ? text : "";
    child->state = SCRIPT_SUBROUTINE_NEW;
    CLuaObj* const raw = child.get();
    m_startedSubRoutines.emplace(raw->handle, std::move(child));
    m_pendingStarts.push_back(raw);
    return raw;
}

void CScriptManager::drainPendingStarts(std::size_t base) {
    // The child was pushed after its parent, so it runs to its first wait before the parent goes on.
    while (m_pendingStarts.size() > base) {
        CLuaObj* const record = m_pendingStarts.back();
        m_pendingStarts.pop_back();
        if (record->stopped || record->resuming) continue;
        if (record->state == SCRIPT_SUBROUTINE_NEW) {
            record->InitObject(m_luaState);
            if (!record->thread) {
                // Reported; the parent goes on as after a sub-routine that ended at once.
                deleteRecord(record);
                continue;
            }
            m_byThread[record->thread] = record;
        }
        const int status = record->ResumeScript(0);
        if (isRunning(record)) {
            if (status != LUA_YIELD) record->state = SCRIPT_ENDED;
            continue;
        }
        // A new child: it joins the running scripts when it yielded, else it is gone.
        auto it = m_startedSubRoutines.find(record->handle);
        if (it == m_startedSubRoutines.end()) continue;
        if (status == LUA_YIELD && !record->stopped) {
            auto owned = std::move(it->second);
            m_startedSubRoutines.erase(it);
            enterRunning(std::move(owned));
        } else {
            deleteRecord(record);
        }
    }
}

void CScriptManager::Update(std::uint32_t frameTime) {
    if (!m_luaState || holdScripts || m_walking > 0) return;
    lua_State* const L = m_luaState;
    const int top = lua_gettop(L);

    // Records made during the pass wait for the next one, so that each is visited once.
    const ScriptHandle last = m_nextHandle - 1;
    m_finished.clear();
    ++m_walking;
    for (auto it = m_runningScripts.begin(); it != m_runningScripts.end() && it->first <= last; ++it) {
        lua_settop(L, top);
        CLuaObj* const record = it->second.get();
        if (record->resuming) continue;
        if (record->stopped) {
            m_finished.push_back(record);
            continue;
        }
        switch (record->state) {
        case SCRIPT_RUNNABLE:
            if (resumeAndSettle(record, 0) != LUA_YIELD) m_finished.push_back(record);
            break;
        case SCRIPT_WAIT_TIME:
            record->elapsed += static_cast<std::int32_t>(frameTime);
            if (static_cast<std::uint32_t>(record->elapsed) >= record->waitTime) record->state = SCRIPT_RUNNABLE;
            break;
        case SCRIPT_ENDED: m_finished.push_back(record); break;
        default: break;
        }
    }
    --m_walking;
    for (CLuaObj* record : m_finished) {
        if (!record->resuming) deleteRecord(record);
    }
    m_finished.clear();
    lua_settop(L, top);
    CObjectEventListener::GetInstance()->Update();
}

// --- Running code --------------------------------------------------------------------------------------------------

ScriptHandle CScriptManager::CallFile(const char* fileName, bool asCoroutine) {
    if (!fileName) return 0;
    std::optional<std::string> text = GameCommon::readDataFile(fileName);
    if (!text) {
        const std::vector<char> packed = KResource::getResource("script.pack", fileName);
        if (!packed.empty()) text.emplace(packed.data(), strnlen(packed.data(), packed.size()));
    }
    if (!text || text->empty()) {
        std::printf("Error : File open faile : %s \n", fileName);
        // The printed line is the script's console; the log is where a missing file of the data is looked for.
        platform::log(platform::LogPriority::Error, "Sollerand", "script %s: missing or empty", fileName);
        platform::noteMissingData(fileName);
        return 0;
    }
    if (asCoroutine) return CallString(nullptr, fileName, true, &*text);
    return CallString(text->c_str(), fileName, false);
}

ScriptHandle CScriptManager::CallString(const char* text, const char* chunkName, bool asCoroutine,
                                        std::string* buffer) {
    if (!m_luaState) return 0;
    const char* const source = text ? text : (buffer ? buffer->c_str() : nullptr);
    if (!source || std::strlen(source) < 2) return 0;
    StackGuard guard(m_luaState);

    if (!asCoroutine) {
        if (!mayNestAnotherRun(chunkName, source)) return 0;
        const NestedRun run(m_nestedRuns);
        const int status = protectedCall(m_luaState, [source](lua_State* L) {
            if (luaL_loadbuffer(L, source, std::strlen(source), nullptr) != 0) lua_error(L);
            lua_call(L, 0, 0);
            return 0;
        });
        if (status != 0) {
            FormatError(m_luaState);
            reportCallError(chunkName, source);
        }
        return 0;
    }

    auto record = makeRecord();
    record->chunkName = chunkName ? chunkName : "";
    if (text) {
        record->sourceText = text;
    } else {
        record->sourceText = std::move(*buffer);
    }
    record->InitObject(m_luaState);
    if (!record->thread) return 0;  // reported
    record->state = SCRIPT_ENDED;
    CLuaObj* const raw = enterRunning(std::move(record));
    if (holdScripts) {
        raw->state = SCRIPT_RUNNABLE;
        return raw->handle;
    }
    const ScriptHandle handle = raw->handle;
    const int status = resumeAndSettle(raw, 0);
    return status == LUA_YIELD && find(handle) ? handle : 0;
}

ScriptHandle CScriptManager::CallFunction(const char* name, bool asCoroutine, int) {
    va_list none{};
    Arguments arguments{&none};
    return callGlobal(name, asCoroutine, "", arguments, nullptr);
}

ScriptHandle CScriptManager::CallFunction_va(const char* name, bool asCoroutine, const char* signature, ...) {
    va_list list;
    va_start(list, signature);
    Arguments arguments{&list};
    const ScriptHandle handle = callGlobal(name, asCoroutine, signature, arguments, nullptr);
    va_end(list);
    return handle;
}

void CScriptManager::call_va(const char* name, const char* signature, ...) {
    va_list list;
    va_start(list, signature);
    Arguments arguments{&list};
    callGlobal(name, false, signature, arguments, nullptr);
    va_end(list);
}

float CScriptManager::CallFunction_Return_va(const char* name, bool, const char* signature, ...) {
    va_list list;
    va_start(list, signature);
    Arguments arguments{&list};
    float result = 0;
    callGlobal(name, false, signature, arguments, &result);
    va_end(list);
    return result;
}

ScriptHandle CScriptManager::callWith(const char* name, bool asCoroutine, const char* signature, va_list list) {
    va_list copy;
    va_copy(copy, list);
    Arguments arguments{&copy};
    const ScriptHandle handle = callGlobal(name, asCoroutine, signature, arguments, nullptr);
    va_end(copy);
    return handle;
}

float CScriptManager::callReturningWith(const char* name, const char* signature, va_list list) {
    va_list copy;
    va_copy(copy, list);
    Arguments arguments{&copy};
    float result = 0;
    callGlobal(name, false, signature, arguments, &result);
    va_end(copy);
    return result;
}

namespace {

/// Pushes the arguments that a signature describes. -1, with nothing pushed that counts, when the signature has a
/// letter that no caller may use or the stack has no room; the caller reports it.
int pushArguments(lua_State* state, const char* signature, va_list& list) {
    int count = 0;
    for (const char* letter = signature ? signature : ""; *letter && *letter != '>'; ++letter) {
        switch (*letter) {
        case 'i':
        case 'b': lua_pushnumber(state, va_arg(list, int)); break;
        case 'd': lua_pushnumber(state, static_cast<float>(va_arg(list, double))); break;
        case 's': {
            const char* text = va_arg(list, const char*);
            lua_pushstring(state, text ? text : "");
            break;
        }
        default: return -1;  // the remaining arguments are of unknown types: none can be read safely
        }
        ++count;
        if (!lua_checkstack(state, 1)) return -2;
    }
    return count;
}

}  // namespace

ScriptHandle CScriptManager::callGlobal(const char* name, bool asCoroutine, const char* signature, Arguments& arguments,
                                        float* result) {
    if (!m_luaState || !name || std::strlen(name) < 2) return 0;
    StackGuard guard(m_luaState);

    if (!asCoroutine) {
        if (!mayNestAnotherRun(nullptr, name)) return 0;
        const NestedRun run(m_nestedRuns);
        // The look-up, the arguments and the call itself, in one protected call.
        int count = 0;
        const int status = protectedCall(m_luaState, [&](lua_State* L) {
            lua_getfield(L, LUA_GLOBALSINDEX, name);
            count = pushArguments(L, signature, *arguments.list);
            if (count < 0) return 0;
            lua_call(L, count, result ? 1 : 0);
            if (result) *result = static_cast<float>(lua_tonumber(L, -1));
            return 0;
        });
        if (status != 0) {
            FormatError(m_luaState);
            reportCallError(nullptr, name);
        } else if (count < 0) {
            std::snprintf(m_lastError, sizeof m_lastError, "%s",
                          count == -1 ? "invalid signature" : "too many arguments");
            reportCallError(nullptr, name);
        }
        return 0;
    }

    auto record = makeRecord();
    record->functionName = name;
    record->InitObject(m_luaState);
    if (!record->thread) return 0;  // reported
    record->state = SCRIPT_ENDED;
    CLuaObj* const raw = enterRunning(std::move(record));
    // The arguments go onto the new thread's stack above its function: pushed there, under the thread's own protected
    // call, as that call's results.
    int count = 0;
    const int pushed = protectedCall(
        raw->thread,
        [&](lua_State* T) {
            count = pushArguments(T, signature, *arguments.list);
            return count < 0 ? 0 : count;
        },
        LUA_MULTRET);
    if (pushed != 0 || count < 0) {
        if (pushed != 0) {
            FormatError(raw->thread);
        } else {
            std::snprintf(m_lastError, sizeof m_lastError, "%s",
                          count == -1 ? "invalid signature" : "too many arguments");
        }
        reportCallError(nullptr, name);
        if (!raw->resuming) stopRecord(raw);
        return 0;
    }
    const ScriptHandle handle = raw->handle;
    const int status = resumeAndSettle(raw, count);
    return status == LUA_YIELD && find(handle) ? handle : 0;
}

void CScriptManager::RegisterString(const char* text, const char* label) {
    if (!m_luaState || !text) return;
    StackGuard guard(m_luaState);
    if (luaL_loadbuffer(m_luaState, text, std::strlen(text), nullptr) != 0) {
        FormatError(m_luaState);
        OutputError(nullptr, "Runtime Error luaL_loadbuffer()");
        return;
    }
    if (!mayNestAnotherRun(nullptr, label ? label : text)) return;
    const NestedRun run(m_nestedRuns);
    if (lua_pcall(m_luaState, 0, 0, 0) != 0) {
        FormatError(m_luaState);
        reportCallError(nullptr, label ? label : text);
    }
}

void CScriptManager::RegisterModule(const char* fileName) {
    if (!fileName) return;
    const std::optional<std::string> text = GameCommon::readDataFile(fileName);
    if (!text || text->empty()) return;
    RegisterString(text->c_str(), fileName);
}

// --- Errors --------------------------------------------------------------------------------------------------------

void CScriptManager::FormatError(lua_State* state) {
    // An error may mean that the heap is full: a number is written out here, since Lua's own conversion to text
    // takes memory.
    switch (lua_type(state, -1)) {
    case LUA_TSTRING:
        std::snprintf(m_lastError, sizeof m_lastError, "%s", lua_tostring(state, -1));  // lua: cannot raise (a string)
        break;
    case LUA_TNUMBER: std::snprintf(m_lastError, sizeof m_lastError, LUA_NUMBER_FMT, lua_tonumber(state, -1)); break;
    default: std::snprintf(m_lastError, sizeof m_lastError, "%s", "(error with no message)"); break;
    }
    lua_pop(state, 1);
}

void CScriptManager::OutputError(const char* chunkName, const char* message) const {
    if (chunkName) std::printf("Script syntex error !! [ %s ]\n", chunkName);
    std::printf("%s ----> %s \n", message ? message : "", m_lastError);
    // A function called by name has no chunk: the report names the function.
    if (chunkName && *chunkName)
        platform::log(platform::LogPriority::Error, "Sollerand", "script %s: %s", chunkName, m_lastError);
    else
        platform::log(platform::LogPriority::Error, "Sollerand", "script: %s %s", message ? message : "", m_lastError);
}

bool CScriptManager::mayNestAnotherRun(const char* chunkName, const char* what) {
    if (m_nestedRuns < MaxNestedRuns) return true;
    std::snprintf(m_lastError, sizeof m_lastError, "too many nested script runs (%d)", MaxNestedRuns);
    reportCallError(chunkName, what);
    return false;
}

void CScriptManager::reportCallError(const char* chunkName, const char* what) {
    const std::string report =
        platform::format("Error (Call function)[%d]:-->[%s]", heapKilobytes(m_luaState), cut(what).c_str());
    OutputError(chunkName, report.c_str());
}
