#include "ScriptFixture.h"

#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/Ports.h"
#include "game/flow/GameWorldServices.h"
#include "game/quest/QuestSystem.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "support/AllocationCounter.h"

#include "platform/Log.h"

#include <gmock/gmock.h>

#include <climits>
#include <functional>
#include <string_view>

namespace scripttest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ScriptHost : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        createHost({LuaGlue::WaitRows(), LuaGlue::FlowRows()});
    }

    /// A script that waits for a second from now sleeps through the next 20 ms, and traces "waited in full" at the
    /// step after the rest of it.
    void expectASecondWaitedInFull() {
        frame(10);
        frame(10);
        EXPECT_THAT(takeTrace(), IsEmpty());
        frame(980);
        frame();
        EXPECT_THAT(takeTrace(), ElementsAre("waited in full"));
    }
};

TEST_F(ScriptHost, RunsAStoryFrameByFrameThroughWaitsSubRoutinesAndASkip) {
    const char* story = R"lua(
        VQ.Trace("start")
        VQ.WaitTime(100)
        VQ.Trace("after wait")
        VQ.DoSubRoutineString("VQ.Trace('child start') VQ.WaitUIEvent(7) VQ.Trace('child woke')")
        VQ.Trace("parent goes on")
        VQ.WaitTalkEnd()
        VQ.Trace("talk ended")
        VQ.WaitTime(100000)
        VQ.Trace("skipped")
        VQ.WaitTime(5)
        VQ.Trace("no wait while skipping")
        VQ.WaitBattle()
        VQ.Trace("battle over")
    )lua";
    // Under the hold flag the script is queued, and its handle given.
    host().holdScripts = true;
    const ScriptHandle handle = start(story);
    EXPECT_NE(handle, 0u);
    frame();
    EXPECT_THAT(takeTrace(), IsEmpty());
    host().holdScripts = false;

    frame(50);
    EXPECT_THAT(takeTrace(), ElementsAre("start"));
    frame(50);  // 50 of 100 ms
    frame(50);  // the time has passed: runnable, resumed at the next step
    EXPECT_THAT(takeTrace(), IsEmpty());
    frame(50);
    // The child runs to its first wait before the parent goes on, in the same step.
    EXPECT_THAT(takeTrace(), ElementsAre("after wait", "child start", "parent goes on"));
    EXPECT_EQ(host().scripts().size(), 2u);

    listener().OnUIEvent(7);
    frame();  // the event makes the child runnable at the end of the step
    EXPECT_THAT(takeTrace(), IsEmpty());
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("child woke"));
    frame();
    EXPECT_EQ(host().scripts().size(), 1u);

    listener().OnTalkEnd();
    frame();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("talk ended"));

    host().StartCutSceneSkip();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("skipped", "no wait while skipping"));
    // A skip does not reach into a battle.
    frame();
    frame();
    EXPECT_THAT(takeTrace(), IsEmpty());
    host().EndCutSceneSkip();

    listener().OnBattleEnd();
    frame();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("battle over"));
    EXPECT_THAT(host().scripts(), IsEmpty());
}

TEST_F(ScriptHost, ASubRoutineThatStartsItsOwnRunsItFirstAndOutlivesItsParent) {
    start(R"lua(
        VQ.DoSubRoutineString([[
            VQ.Trace("child")
            VQ.DoSubRoutineString("VQ.Trace('grandchild') VQ.WaitTime(10) VQ.Trace('grandchild again')")
            VQ.Trace("child goes on")
            VQ.WaitTime(10)
            VQ.Trace("child again")
        ]])
        VQ.Trace("parent ends")
    )lua");
    EXPECT_THAT(takeTrace(), ElementsAre("child", "grandchild", "child goes on", "parent ends"));
    EXPECT_EQ(host().scripts().size(), 3u);  // the ended parent leaves at the next step
    frame(10);
    frame(10);
    EXPECT_THAT(takeTrace(), ElementsAre("child again", "grandchild again"));  // in the order they were made
    frame();
    EXPECT_THAT(host().scripts(), IsEmpty());
}

TEST_F(ScriptHost, ScriptsMayStopThemselvesAndOthersWhileUpdateWalksThem) {
    // The first resumes, stops the one after it (runnable in the same pass) and itself, and spawns a third.
    const ScriptHandle victim = start("VQ.WaitTime(0) VQ.Trace('victim ran')");
    host().holdScripts = true;
    const ScriptHandle killer = start(R"lua(
        VQ.Trace("killer")
        VQ.Stop(victim)
        VQ.Spawn("VQ.Trace('spawned') VQ.WaitTime(0) VQ.Trace('spawned again')")
        VQ.Stop(VQ.Self())
        VQ.Trace("a stopped script runs to its next wait")
        VQ.WaitTime(0)
        VQ.Trace("never")
    )lua");
    host().holdScripts = false;
    lua_pushinteger(L(), victim);
    lua_setglobal(L(), "victim");
    ASSERT_LT(victim, killer);

    frame();  // the victim's timer runs out; the killer runs
    EXPECT_THAT(takeTrace(), ElementsAre("killer", "spawned", "a stopped script runs to its next wait"));
    EXPECT_EQ(host().find(victim), nullptr);
    EXPECT_EQ(host().find(killer), nullptr);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_THAT(takeTrace(), ElementsAre("spawned again"));
    EXPECT_THAT(host().scripts(), IsEmpty());
    host().StopScript(killer);  // stale handles are ignored
}

TEST_F(ScriptHost, ANestedResumeGivesTheCurrentScriptBack) {
    start(R"lua(
        local before = VQ.Current()
        VQ.Spawn("VQ.WaitTime(1)")
        VQ.Trace(tostring(VQ.Current() == before and before == VQ.Self()))
        VQ.WaitTime(1)
        VQ.Trace("parked as itself")
    )lua");
    EXPECT_THAT(takeTrace(), ElementsAre("true"));
    frame(1);
    frame(1);
    EXPECT_THAT(takeTrace(), ElementsAre("parked as itself"));
    EXPECT_EQ(host().currentScript(), nullptr);
}

TEST_F(ScriptHost, TheSkipLeavesEndedScriptsEndedAndDropsWhatTheWokenWaitedFor) {
    ::testing::internal::CaptureStdout();
    start("VQ.Trace('ends at once')");  // ended, still listed until the next step
    start(R"lua(
        VQ.WaitUIEvent(5)
        VQ.Trace("woken by the skip")
        VQ.WaitTime(1000)
        VQ.Trace("waited in full")
    )lua");
    host().StartCutSceneSkip();
    host().EndCutSceneSkip();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("ends at once", "woken by the skip"));
    listener().OnUIEvent(5);  // what the woken script waited for before the skip
    expectASecondWaitedInFull();
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::Not(HasSubstr("Error")));
}

TEST_F(ScriptHost, AWaitInsideANestedDirectCallRaisesAnErrorThere) {
    run("function Helper() VQ.WaitTime(10) VQ.Trace('helper went on') end");
    ::testing::internal::CaptureStdout();
    start(R"lua(
        VQ.Direct("Helper")
        VQ.Trace("script goes on")
        VQ.WaitTime(10)
        VQ.Trace("script woke")
    )lua");
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(output, HasSubstr("Error (Call function)"));
    EXPECT_THAT(host().lastError(), HasSubstr("own coroutine"));
    frame(10);
    frame(10);
    EXPECT_THAT(takeTrace(), ElementsAre("script goes on", "script woke"));
}

TEST_F(ScriptHost, AWaitThatCannotYieldIsAScriptErrorAndLeavesNothingWaiting) {
    ::testing::internal::CaptureStdout();
    start(R"lua(
        local ok, message = pcall(VQ.WaitUIEvent, 5)
        VQ.Trace(tostring(ok) .. " " .. message)
        VQ.Trace(tostring(pcall(VQ.DoSubRoutineString, "VQ.Trace('child ran')")))
        VQ.Trace(tostring(pcall(VQ.WaitTalkEnd)))
        VQ.WaitTime(1000)
        VQ.Trace("waited in full")
    )lua");
    // Through a metamethod the yield itself is refused: the script fails there.
    start(R"lua(
        local guarded = setmetatable({}, {__index = function() VQ.WaitTalkEnd() end})
        local value = guarded.anything
        VQ.Trace("went past the metamethod")
    )lua");
    EXPECT_THAT(host().lastError(), HasSubstr("yield across"));
    EXPECT_THAT(takeTrace(), ElementsAre("false WaitUIEvent: a wait cannot be called through pcall or a callback",
                                         "false", "false"));
    // What the refused waits would have waited for wakes nobody, and no child resumes its parent.
    listener().OnUIEvent(5);
    listener().OnTalkEnd();
    expectASecondWaitedInFull();
    frame();
    EXPECT_THAT(host().scripts(), IsEmpty());
    ::testing::internal::GetCapturedStdout();
}

TEST_F(ScriptHost, AWaitWithNoScriptPrintsTheCriticalMessageAndGoesOn) {
    ::testing::internal::CaptureStdout();
    run("VQ.WaitTalkEnd() VQ.Trace('went on')");
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                HasSubstr("!! Critical Script Error : Can't find child state in script manager [WaitTalkEnd]"));
    EXPECT_THAT(takeTrace(), ElementsAre("went on"));
}

TEST_F(ScriptHost, AFailingScriptIsReportedAndDroppedWhileOthersGoOn) {
    start("VQ.WaitTime(0) VQ.Trace('other')");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(start("VQ.WaitTime('soon')"), 0u);
    EXPECT_EQ(start("this is not lua"), 0u);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(output, HasSubstr("Script syntex error !! [ test ]"));
    EXPECT_THAT(output, HasSubstr("Error (Call function)["));
    frame();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("other"));
    EXPECT_THAT(host().scripts(), IsEmpty());
}

TEST_F(ScriptHost, AFunctionCalledByNameThatFailsIsNamedInTheLog) {
    run("function Fails() error('no such luck') end");
    std::vector<std::string> errors;
    const platform::LogSink previous =
        platform::setLogSink([&](platform::LogPriority priority, std::string_view, std::string_view text) {
            if (priority >= platform::LogPriority::Error) errors.emplace_back(text);
        });
    ::testing::internal::CaptureStdout();
    host().CallFunction("Fails", false, 0);
    ::testing::internal::GetCapturedStdout();
    platform::setLogSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("[Fails]"));
    EXPECT_THAT(errors[0], HasSubstr("no such luck"));
}

TEST_F(ScriptHost, CallsGlobalsByNameWithASignature) {
    run(R"lua(
        function Sum(a, b, text) return a + b + #text end
        function Fails() error("no") end
        function Text() return "word" end
        function Waits(n) VQ.Trace("got " .. n) VQ.WaitTime(n) VQ.Trace("done") end
    )lua");
    const int top = lua_gettop(L());
    EXPECT_FLOAT_EQ(host().CallFunction_Return_va("Sum", false, "ids>ignored", 2, 0.5, "abc"), 5.5f);
    ::testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(host().CallFunction_Return_va("Fails", false, ""), 0.0f);
    EXPECT_FLOAT_EQ(host().CallFunction_Return_va("Text", false, ""), 0.0f);
    EXPECT_FLOAT_EQ(host().CallFunction_Return_va("Sum", false, "iq", 1, 2), 0.0f);  // no such letter
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("Error (Call function)"));
    EXPECT_EQ(lua_gettop(L()), top);

    EXPECT_EQ(host().CallFunction("x", true), 0u);  // names of one character are nothing
    host().holdScripts = true;                      // calls by name start at once all the same
    const ScriptHandle handle = host().CallFunction_va("Waits", true, "i", 20);
    EXPECT_NE(handle, 0u);
    EXPECT_THAT(takeTrace(), ElementsAre("got 20"));
    host().holdScripts = false;
    frame(20);
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("done"));
    EXPECT_EQ(lua_gettop(L()), top);
}

TEST_F(ScriptHost, TheCharactersHooksRunAsScriptsOfTheirOwnThatMayWait) {
    InstallGameWorldServices();
    run(R"lua(
        function Skill_Level_Inspection(name, level, announce)
            VQ.Trace(name .. " " .. level .. " " .. announce) VQ.WaitTime(10) VQ.Trace("level done")
        end
        function NpcStepSound(level, event) VQ.Trace(event) VQ.WaitTime(0) VQ.Trace("step done") end
    )lua");
    // A hero given his level, and a villager's cloak rustling in its animation.
    const boost::intrusive_ptr<CPlayer> hero = kelvor::makeRef<CPlayer>();
    hero->SetName("dudod");
    hero->InitStatus(3);
    const boost::intrusive_ptr<CCharNPC> villager = kelvor::makeRef<CCharNPC>();
    villager->EventsCallback(kelvor::collada::STriggeredEvent{0, "sn_cloak_l"});
    EXPECT_THAT(takeTrace(), ElementsAre("dudod 3 0", "sn_cloak_l"));
    frame(10);
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("level done", "step done"));

    // A switch's quest trigger holds the scripts for its span, and leaves a hold that was there before.
    host().holdScripts = true;
    ports::get<IQuestTrigger>().Raise(RaiseTrigger::Named(QT_OBJECT_USED, "lever"));
    EXPECT_TRUE(host().holdScripts);
    host().holdScripts = false;
    ports::get<IQuestTrigger>().Raise(RaiseTrigger::Named(QT_OBJECT_USED, "lever"));
    EXPECT_FALSE(host().holdScripts);
    ForgetGameWorldServices();
}

TEST_F(ScriptHost, RunsFilesFromTheDataFolder) {
    data.write("story.lua", "VQ.Trace('from a file') VQ.WaitTime(0) VQ.Trace('file again')");
    data.write("direct.lua", "VQ.Trace('direct')");
    host().holdScripts = true;
    const ScriptHandle handle = host().CallFile("data/script/story.lua", true);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(host().CallFile("data/script/direct.lua", false), 0u);
    host().holdScripts = false;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(host().CallFile("data/script/missing.lua", true), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error : File open faile : data/script/missing.lua \n");
    frame();
    frame();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("direct", "from a file", "file again"));
    EXPECT_EQ(host().find(handle), nullptr);
}

TEST_F(ScriptHost, ReFreshStateForgetsEveryScriptAndItsHandles) {
    const ScriptHandle handle = start("VQ.WaitTalkEnd()");
    host().ReFreshState();
    listener().CleanUp();
    EXPECT_THAT(host().scripts(), IsEmpty());
    host().StopScript(handle);
    listener().OnTalkEnd();
    frame();
    EXPECT_FALSE(listener().IsWatched(SE_TALK_END, 0));
}

TEST_F(ScriptHost, AStepOverAThousandParkedScriptsAndUnwatchedEventsAllocateNothing) {
    for (int i = 0; i < 500; ++i) start("VQ.WaitTime(1000000)");
    for (int i = 0; i < 500; ++i) start("VQ.WaitUIEvent(99)");
    frame();
    ASSERT_EQ(host().scripts().size(), 1000u);
    support::AllocationCounter allocations;
    host().Update(16);
    listener().OnEvent({SE_ANI_EVENT, 42, "footstep", 0});
    listener().OnEvent({SE_MOVE_FINISH, 42, {}, 0});
    listener().OnTalkEnd();
    listener().OnUIEvent(98);  // of a watched kind, but nobody's id: dropped by the next step
    host().Update(16);
    EXPECT_EQ(allocations.count(), 0u);
}

/// While it lives, every request of a Lua state for more memory fails, as on a device whose memory has run out.
class RefusedGrowth {
public:
    explicit RefusedGrowth(lua_State* state) : m_state(state) {
        m_real = lua_getallocf(state, &m_data);
        lua_setallocf(
            state,
            [](void* data, void* block, size_t before, size_t after) -> void* {
                const auto& own = *static_cast<const RefusedGrowth*>(data);
                return after > before ? nullptr : own.m_real(own.m_data, block, before, after);
            },
            this);
    }
    ~RefusedGrowth() { lua_setallocf(m_state, m_real, m_data); }
    RefusedGrowth(const RefusedGrowth&) = delete;
    RefusedGrowth& operator=(const RefusedGrowth&) = delete;

private:
    lua_State* m_state;
    lua_Alloc m_real = nullptr;
    void* m_data = nullptr;
};

TEST_F(ScriptHost, ARecordThatGoesWhileTheLuaHeapRefusesToGrowLeavesTheGameRunning) {
    start("VQ.WaitTime(0)");
    frame();
    ASSERT_EQ(host().scripts().size(), 1u);
    {
        RefusedGrowth refused(L());
        // The record goes as its script ends; letting go of its thread may need memory, and is refused.
        host().ReFreshState();
    }
    EXPECT_THAT(host().scripts(), IsEmpty());
    start("VQ.Trace('after')");
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("after"));
}

/// Each way in which the game calls into the scripts by the name of a global function; `text` is the argument of
/// those that pass a string.
struct CallByName {
    const char* how;
    std::function<ScriptHandle(CScriptManager&)> call;
};

std::vector<CallByName> callsByName(const char* name, const char* text) {
    return {
        {"CallFunction, direct", [=](CScriptManager& host) { return host.CallFunction(name, false); }},
        {"CallFunction, coroutine", [=](CScriptManager& host) { return host.CallFunction(name, true); }},
        {"CallFunction_va, direct",
         [=](CScriptManager& host) { return host.CallFunction_va(name, false, "isd>", 1, text, 0.5); }},
        {"CallFunction_va, coroutine",
         [=](CScriptManager& host) { return host.CallFunction_va(name, true, "is", 1, text); }},
        {"call_va",
         [=](CScriptManager& host) {
             host.call_va(name, "s", text);
             return ScriptHandle{0};
         }},
        {"CallFunction_Return_va",
         [=](CScriptManager& host) { return ScriptHandle(host.CallFunction_Return_va(name, false, "s", text)); }},
        // The battle's and the race's calls, through the application's interface.
        {"IScriptCalls::CallFunction_va, coroutine",
         [=](CScriptManager& host) { return static_cast<IScriptCalls&>(host).CallFunction_va(name, true, "s", text); }},
        {"IScriptCalls::CallFunction_Return_va",
         [=](CScriptManager& host) {
             return ScriptHandle(static_cast<IScriptCalls&>(host).CallFunction_Return_va(name, false, "s", text));
         }},
    };
}

TEST_F(ScriptHost, AGlobalLookUpThatAScriptMakesFailIsReportedAndTheGameGoesOn) {
    // A script may give the globals a look-up of its own; the host's look-up of a function by name runs it.
    run("setmetatable(_G, {__index = function(_, name) error('no global named ' .. name, 0) end})");
    for (const CallByName& call : callsByName("NoSuchFunction", "an argument")) {
        EXPECT_EQ(call.call(host()), 0u) << call.how;
        EXPECT_STREQ(host().lastError(), "no global named NoSuchFunction") << call.how;
        run("VQ.Trace('still running')");
        EXPECT_THAT(takeTrace(), ElementsAre("still running")) << call.how;
    }
    EXPECT_THAT(host().scripts(), IsEmpty());
}

TEST_F(ScriptHost, CallsThatNeedMoreOfAHeapThatRefusesToGrowFailAsReportedAndTheGameGoesOn) {
    run("function Named() VQ.Trace('called') end");
    // A string that the heap does not hold yet: passing it needs memory, as does a coroutine's thread.
    const std::string text(4096, 'x');
    std::vector<CallByName> calls;
    for (CallByName& call : callsByName("Named", text.c_str())) {
        if (std::string_view(call.how) != "CallFunction, direct") calls.push_back(std::move(call));
    }
    calls.push_back({"CallString, coroutine",
                     [](CScriptManager& host) { return host.CallString("VQ.Trace('called')", "test", true); }});
    for (const CallByName& call : calls) {
        lua_gc(L(), LUA_GCCOLLECT, 0);  // so that no room is left over from the case before
        {
            RefusedGrowth refused(L());
            EXPECT_EQ(call.call(host()), 0u) << call.how;
        }
        EXPECT_STREQ(host().lastError(), "not enough memory") << call.how;
        EXPECT_THAT(takeTrace(), IsEmpty()) << call.how;
        EXPECT_THAT(host().scripts(), IsEmpty()) << call.how;
        // Once the heap grows again, the same call goes through.
        call.call(host());
        EXPECT_THAT(takeTrace(), ElementsAre("called")) << call.how;
        frame();
    }
}

TEST_F(ScriptHost, AScriptsErrorThatIsANumberIsReportedWhenTheHeapIsFull) {
    // Reporting the error turns the number into text, which needs memory that a full heap refuses.
    start("VQ.WaitTime(0) error(42, 0)");
    frame();
    {
        RefusedGrowth refused(L());
        host().Update(16);
    }
    EXPECT_STREQ(host().lastError(), "42");
    frame();
    EXPECT_THAT(host().scripts(), IsEmpty());
    run("VQ.Trace('after')");
    EXPECT_THAT(takeTrace(), ElementsAre("after"));
}

TEST_F(ScriptHost, ARecordWhoseThreadAnotherScriptRanToAFailureEndsAsReportedWhenTheHeapIsFull) {
    // A script may resume another's thread itself; that one fails there, and its record is still parked.
    start("stolen = coroutine.running() VQ.WaitTime(0) error('failed where the host did not run it', 0)");
    run("VQ.Trace(tostring(coroutine.resume(stolen)))");
    EXPECT_THAT(takeTrace(), ElementsAre("false"));
    frame();  // the wait is over: the record is resumed at the next step
    {
        // Lua's own refusal to resume such a thread is a message that needs memory.
        RefusedGrowth refused(L());
        host().Update(16);
    }
    EXPECT_STREQ(host().lastError(), "cannot resume non-suspended coroutine");
    frame();
    EXPECT_THAT(host().scripts(), IsEmpty());
    run("VQ.Trace('after')");
    EXPECT_THAT(takeTrace(), ElementsAre("after"));
}

TEST_F(ScriptHost, AFinalizerThatFailsAsALevelIsLoadedIsReportedAndTheGameGoesOn) {
    // The level loading's collection runs what a script left to be done when a value goes.
    run("local proxy = newproxy(true) getmetatable(proxy).__gc = function() error('a finalizer fails', 0) end");
    host().ReFreshState();
    EXPECT_STREQ(host().lastError(), "a finalizer fails");
    run("VQ.Trace('after')");
    EXPECT_THAT(takeTrace(), ElementsAre("after"));
}

int Ping(lua_State* L) {
    lua_pushstring(L, "pong");
    return 1;
}

TEST_F(ScriptHost, RegistersTheBattleTableOnceWhateverTheBattles) {
    static const luaL_Reg battle[] = {{"Ping", Ping}, {nullptr, nullptr}};
    CScriptManager::SetBattleLibrary(battle);
    host().BattleInit();
    run("VQ.Trace(BL.Ping()) BL.Ping = function() return 'scripted' end");
    host().BattleInit();  // a second battle keeps what the scripts made of the table
    run("VQ.Trace(BL.Ping())");
    CScriptManager::SetBattleLibrary(nullptr);
    EXPECT_THAT(takeTrace(), ElementsAre("pong", "scripted"));
}

TEST_F(ScriptHost, ABattleTableThatAFullHeapRefusesIsRegisteredByTheNextBattle) {
    static const luaL_Reg battle[] = {{"Ping", Ping}, {nullptr, nullptr}};
    CScriptManager::SetBattleLibrary(battle);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    {
        RefusedGrowth refused(L());
        host().BattleInit();
    }
    EXPECT_STREQ(host().lastError(), "not enough memory");
    host().BattleInit();
    run("VQ.Trace(BL.Ping())");
    CScriptManager::SetBattleLibrary(nullptr);
    EXPECT_THAT(takeTrace(), ElementsAre("pong"));
}

TEST_F(ScriptHost, RestKeepsTheSignOfTheDividendAndSurvivesEveryDivisor) {
    const std::pair<const char*, const char*> cases[] = {
        {"7, -2", "1"}, {"-7, 2", "-1"}, {"7.9, 2.9", "1"}, {"5, 0", "0"}, {"-2147483648, -1", "0"},
    };
    for (const auto& [arguments, expected] : cases) {
        run((std::string("VQ.Trace(tostring(VQ.rest(") + arguments + ")))").c_str());
        EXPECT_THAT(takeTrace(), ElementsAre(expected)) << arguments;
    }
}

TEST_F(ScriptHost, VectorRowsComputeInSinglePrecision) {
    run("local x, y, z = VQ.VecNormalize(3, 0, 4, 10) VQ.Trace(x .. ' ' .. y .. ' ' .. z)");
    run("VQ.Trace(tostring(VQ.VecDot(1, 2, 3, 4, 5, 6)))");
    run("local x = VQ.VecNormalize(0, 0, 0, 1) VQ.Trace(tostring(x ~= x))");
    EXPECT_THAT(takeTrace(), ElementsAre("6 0 8", "32", "true"));
}

TEST_F(ScriptHost, PrintLogWritesTheTextAsItIs) {
    const std::string longLine(300, 'a');  // past any buffer a formatter might use
    ::testing::internal::CaptureStdout();
    run("VQ.PrintLog('100%s done %d')");
    run(("VQ.PrintLog('" + longLine + "')").c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "100%s done %d" + longLine);
}

TEST_F(ScriptHost, TheStateStaysOpenUnderAScriptThatAsksForItsEndWhetherResumedOrCalledDirectly) {
    run("function Ending() VQ.CleanUp() VQ.Trace('went on') end");
    for (const char* story : {"VQ.CleanUp() VQ.Trace('went on')", "VQ.Direct('Ending')"}) {
        run(story);
        EXPECT_THAT(takeTrace(), ElementsAre("went on")) << story;
        ASSERT_NE(L(), nullptr) << story;
    }
    start("VQ.CleanUp() VQ.Trace('went on')");
    EXPECT_THAT(takeTrace(), ElementsAre("went on"));
}

/// How deep a story went that the game ran again from inside itself, through a row that runs a script, each time.
struct Reentry {
    const char* name;
    const char* deeper;  ///< Defines Deeper(), which counts in `depth`.
};

class ScriptReentry : public ScriptHost, public testing::WithParamInterface<Reentry> {};

TEST_P(ScriptReentry, StopsAtTheBoundOfNestedRunsWithALine) {
    run(GetParam().deeper);
    ::testing::internal::CaptureStdout();
    start("depth = 0 Deeper()");
    const std::string output = ::testing::internal::GetCapturedStdout();
    lua_getglobal(L(), "depth");
    const auto depth = static_cast<int>(lua_tointeger(L(), -1));
    lua_pop(L(), 1);
    // The story's own run is the first, and each Deeper() runs inside one more.
    EXPECT_EQ(depth, CScriptManager::MaxNestedRuns) << output;
    EXPECT_THAT(output, HasSubstr("too many nested script runs"));
    EXPECT_EQ(host().currentScript(), nullptr);
    // The host goes on running scripts.
    start("VQ.Trace('after')");
    EXPECT_THAT(takeTrace(), ElementsAre("after"));
}

const Reentry kReentries[] = {
    {"AsCoroutines", "function Deeper() depth = depth + 1 VQ.Spawn('Deeper()') end"},
    {"Directly", "function Deeper() depth = depth + 1 VQ.Direct('Deeper') end"},
    {"EachWayInTurn",
     "function Deeper() depth = depth + 1 if depth % 2 == 0 then VQ.Spawn('Deeper()') else VQ.Direct('Deeper') end "
     "end"},
};

INSTANTIATE_TEST_SUITE_P(EachWay, ScriptReentry, testing::ValuesIn(kReentries),
                         [](const testing::TestParamInfo<Reentry>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scripttest
