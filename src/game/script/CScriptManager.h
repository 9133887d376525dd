#pragma once

#include "game/data/IScriptCalls.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct lua_State;
struct luaL_Reg;

/// What a script record is doing. The values are those the game flow and the libraries compare with.
enum SCRIPT_STATE : int32_t {
    SCRIPT_RUNNABLE = 0,           ///< Resumed at its next visit by Update.
    SCRIPT_RUNNING = 1,            ///< For the span of a resume.
    SCRIPT_WAIT_TIME = 2,          ///< Update counts the frame time into `elapsed`.
    SCRIPT_WAIT_EVENT = 3,         ///< Until an event, the cut-scene skip or StopScript.
    SCRIPT_START_SUBROUTINES = 4,  ///< Has just asked for a sub-routine.
    SCRIPT_SUBROUTINE_NEW = 5,     ///< A sub-routine whose thread is not made yet.
    SCRIPT_ENDED = 6,  ///< Never resumed again; removed at the next Update. Also the state before a first resume.
};

/// What a parked script waits for; only the cut-scene skip reads it.
enum SCRIPT_WAIT_KIND : int32_t {
    WAIT_NONE = 0,
    WAIT_TIME = 1,
    WAIT_MOVE = 2,
    WAIT_BATTLE = 3,
    WAIT_UI_EVENT = 4,
    WAIT_ANI_EVENT = 5,
    WAIT_TALK_END = 6,
    WAIT_SUBROUTINE = 7,
};

/// A script's handle: a serial number given in creation order, never reused while the host lives. 0 is no script.
using ScriptHandle = std::uint32_t;

/// One script coroutine. The host owns it; its Lua thread is kept referenced from the Lua registry for as long as the
/// record exists, so the collector never frees a thread that a record points to.
class CLuaObj {
public:
    CLuaObj() = default;
    ~CLuaObj();
    CLuaObj(const CLuaObj&) = delete;
    CLuaObj& operator=(const CLuaObj&) = delete;

    /// Makes the record's thread from the main state and puts the code to run on it: the global `functionName` when
    /// that name is longer than one character, else `sourceText`. The load status of the text; a record whose text did
    /// not load fails at its first resume. When the thread cannot be made or the function cannot be looked up (the Lua
    /// heap is full, a script's look-up of the globals fails), the failure is reported, its status returned and
    /// `thread` stays null: such a record never runs, and its callers drop it.
    int InitObject(lua_State* mainState);
    /// Resumes the thread; the Lua status: 0 ended, 1 yielded, 2 and above failed (reported).
    int ResumeScript(int argumentCount);

    lua_State* thread = nullptr;
    SCRIPT_STATE state = SCRIPT_RUNNABLE;
    std::uint32_t waitTime = 0;  ///< Milliseconds, in SCRIPT_WAIT_TIME.
    std::int32_t elapsed = 0;    ///< Milliseconds counted so far in SCRIPT_WAIT_TIME.
    SCRIPT_WAIT_KIND waitKind = WAIT_NONE;
    std::string functionName;  ///< Empty for a script made from text.
    std::string sourceText;    ///< Of a text script or sub-routine.
    std::string chunkName;     ///< The file or label of a text script, for error reports.

    ScriptHandle handle = 0;
    /// Set by StopScript while the record cannot be deleted at once (it is being resumed, or Update walks the records);
    /// such a record is never resumed again and leaves at the next Update.
    bool stopped = false;
    /// Inside ResumeScript: the record may not be deleted.
    bool resuming = false;

private:
    friend class CScriptManager;
    lua_State* m_mainState = nullptr;
    int m_threadReference = -2;  ///< LUA_NOREF
};

/// The Lua host of the game. It owns the one Lua state, runs the start-up scripts, and lets every subsystem run script
/// code in two ways: a direct call that runs to completion on the main state, and a coroutine (a CLuaObj) resumed once
/// per game update until it ends. A failing script is reported on standard output and dropped; the game goes on.
/// Reached through GetInstance(); game thread only. Every entry point leaves the main state's stack as it found it.
class CScriptManager final : public IScriptCalls {
public:
    static CScriptManager* GetInstance();

    /// The first start-up script; it names the level where a new game begins ("SetStartMap").
    static constexpr const char* kFirstStartupScript = "data/script/scriptinit.lua";
    /// The most runs of scripts inside one another: a script that calls into the game may have it run a script, which
    /// may call into the game again. Each run holds the C stack below it, and a new coroutine starts Lua's own count
    /// of nested calls afresh, so the host counts them; a run past this is refused as a script error, with a line.
    static constexpr int MaxNestedRuns = 32;

    /// The library tables that Create and BattleInit register, ended by a row of two nulls. The general library "VQ"
    /// is the host's own; the tutorial ("TT") and battle ("BL") tables are handed in by their owners before Create and
    /// BattleInit run.
    static void SetTutorialLibrary(const luaL_Reg* rows) { s_tutorialLibrary = rows; }
    static void SetBattleLibrary(const luaL_Reg* rows) { s_battleLibrary = rows; }

    /// Builds the Lua state, registers the general library "VQ" and the tutorials' "TT", and runs the start-up scripts
    /// from the data folder; a file that fails is reported and the next one still runs.
    void Create(std::string_view scriptFolder);
    /// The same with another general table, for programs that carry only part of the game.
    void Create(std::string_view scriptFolder, const luaL_Reg* generalLibrary);
    /// Registers the battle library "BL"; a second call does nothing.
    void BattleInit();
    /// Registers `rows` as the battle library, as SetBattleLibrary and BattleInit do.
    void BattleInit(const luaL_Reg* rows) override {
        SetBattleLibrary(rows);
        BattleInit();
    }
    /// Deletes every script record and closes the Lua state. The destructor runs it.
    void CleanUp();
    /// Deletes every script record and collects garbage. The level loading calls it, then
    /// CObjectEventListener::CleanUp, before the new level's scripts start.
    void ReFreshState();

    /// Runs a script file directly, or as a new coroutine. The handle of a coroutine that is still alive, else 0; a
    /// missing or empty file prints "Error : File open faile : %s \n".
    ScriptHandle CallFile(const char* fileName, bool asCoroutine) override;
    /// Runs source text (or, when `text` is null, `buffer`, which the new record adopts) directly or as a new
    /// coroutine. Under the hold flag a coroutine is only queued as runnable, and its handle returned.
    ScriptHandle CallString(const char* text, const char* chunkName, bool asCoroutine, std::string* buffer = nullptr);
    /// Asks the host to start `text` as a sub-routine of `parent`; the caller then yields. The new record.
    CLuaObj* CallSubRoutineString(CLuaObj* parent, const char* text);
    /// Calls a global function with no arguments. Does nothing for a name shorter than 2 characters.
    ScriptHandle CallFunction(const char* name, bool asCoroutine, int argumentCount = 0) override;
    /// Calls a global function with arguments described by `signature`: 'i' an int, 'd' a double, 's' a C string,
    /// 'b' a bool passed as int, read until '>'. A coroutine starts at once, whatever the hold flag says.
    ScriptHandle CallFunction_va(const char* name, bool asCoroutine, const char* signature, ...);
    /// A direct call with arguments and no result.
    void call_va(const char* name, const char* signature, ...);
    /// A direct call with arguments; its first result as a number, 0 when the call fails or the result is none.
    float CallFunction_Return_va(const char* name, bool unused, const char* signature, ...);

    /// One scheduler step, once per game update with the frame time. Nothing happens under the hold flag.
    void Update(std::uint32_t frameTime);
    /// Bookkeeping after the first resume of a new coroutine.
    void PostResume(CLuaObj* record, int status);
    /// Ends a script at once; an unknown or stale handle is ignored. A script may stop itself or another while it runs.
    void StopScript(ScriptHandle handle);
    /// The game flow's cut-scene skip has run its countdown: every parked script wakes, except those that wait for a
    /// battle, and the waits return at once until EndCutSceneSkip. The woken scripts' listeners are dropped, so that an
    /// event they waited for cannot cut a later wait short; ended records stay ended.
    void StartCutSceneSkip();
    /// The game has left the cinematic state.
    void EndCutSceneSkip() { m_skippingCutScene = false; }
    bool IsSkippingCutScene() const { return m_skippingCutScene; }

    /// The record of a thread (running, or a sub-routine started in this step), or null.
    CLuaObj* getChild(lua_State* thread) const;
    /// `record` itself while it is registered, else null.
    CLuaObj* getChild(const CLuaObj* record) const;
    /// The script of a handle, or null once it has ended or been stopped.
    CLuaObj* find(ScriptHandle handle) const;
    /// Every running record, in creation order.
    const std::map<ScriptHandle, std::unique_ptr<CLuaObj>>& scripts() const { return m_runningScripts; }

    /// Runs text directly on the main state.
    void RegisterString(const char* text, const char* label);
    /// Reads a text file and runs it through RegisterString; a missing or empty file is ignored.
    void RegisterModule(const char* fileName);
    /// Has no effect: Create and BattleInit register the libraries.
    void RegisterLuaLib(const char*) {}

    /// Moves the error value on top of `state`'s stack into lastError.
    void FormatError(lua_State* state);
    /// Prints an error report with lastError to standard output.
    void OutputError(const char* chunkName, const char* message) const;

    lua_State* luaState() const { return m_luaState; }
    const std::string& scriptFolder() const { return m_scriptFolder; }
    const char* lastError() const { return m_lastError; }
    CLuaObj* currentScript() const { return m_currentScript; }

    /// While set, Update does nothing and a text or file coroutine is queued as runnable instead of being resumed. The
    /// game flow sets it while it builds a level; a switch sets it while it raises its quest trigger.
    bool holdScripts = false;

    ~CScriptManager();

private:
    friend class CLuaObj;

    CScriptManager();
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    struct Arguments;

    ScriptHandle callWith(const char* name, bool asCoroutine, const char* signature, va_list list) override;
    float callReturningWith(const char* name, const char* signature, va_list list) override;

    std::unique_ptr<CLuaObj> makeRecord();
    CLuaObj* enterRunning(std::unique_ptr<CLuaObj> record);
    /// Resumes a record and settles it: sub-routines it asked for are started, a first resume that did not yield ends
    /// it. The resume status.
    int resumeAndSettle(CLuaObj* record, int argumentCount);
    void drainPendingStarts(std::size_t base);
    void stopRecord(CLuaObj* record);
    void deleteRecord(CLuaObj* record);
    void deleteAllRecords();
    /// Whether a script is on the C stack, resumed or called directly.
    bool busy() const { return m_walking > 0 || m_resumeDepth > 0 || m_nestedRuns > 0; }
    /// Whether one more run fits inside those in progress; when it does not, the refusal is reported for `what`.
    bool mayNestAnotherRun(const char* chunkName, const char* what);
    void reportCallError(const char* chunkName, const char* what);
    ScriptHandle callGlobal(const char* name, bool asCoroutine, const char* signature, Arguments& arguments,
                            float* result);
    void runStartupScripts();
    bool isRunning(const CLuaObj* record) const;

    lua_State* m_luaState = nullptr;
    std::string m_scriptFolder;
    CLuaObj* m_currentScript = nullptr;
    std::map<ScriptHandle, std::unique_ptr<CLuaObj>> m_runningScripts;
    /// Sub-routines before their first resume has yielded; they join m_runningScripts when it has.
    std::map<ScriptHandle, std::unique_ptr<CLuaObj>> m_startedSubRoutines;
    std::unordered_map<const lua_State*, CLuaObj*> m_byThread;  ///< Every live record with a thread.
    std::unordered_set<const CLuaObj*> m_running;               ///< The records of m_runningScripts.
    std::vector<CLuaObj*> m_pendingStarts;                      ///< Used as a stack.
    std::vector<CLuaObj*> m_finished;  ///< Kept between steps so that a step allocates nothing.
    ScriptHandle m_nextHandle = 1;
    int m_walking = 0;      ///< Inside Update's pass; records are only marked for deletion meanwhile.
    int m_resumeDepth = 0;  ///< Nested resumes in progress.
    int m_nestedRuns = 0;   ///< Runs of script code in progress, resumes and direct calls alike.
    bool m_battleLibraryRegistered = false;
    bool m_skippingCutScene = false;
    char m_lastError[256] = {};

    static inline const luaL_Reg* s_tutorialLibrary = nullptr;
    static inline const luaL_Reg* s_battleLibrary = nullptr;
};
