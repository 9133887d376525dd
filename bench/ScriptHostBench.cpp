// The script host's step over many parked scripts, and game events that nobody waits for.

#include "game/app/Application.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/Lua.h"
#include "game/flow/GameFlow.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kParkedScripts = 1000;

/// A host with the wait rows alone and a thousand scripts parked on long waits and on menu events.
CScriptManager& parkedHost() {
    static CScriptManager& host = []() -> CScriptManager& {
        GameCommon::setPackedMode(false);
        // The game's application and its services, as a running game holds them.
        static Application application;
        static ApplicationServices services;
        GameFlow::install();
        application.answerOwnPorts();
        static std::vector<luaL_Reg> rows(LuaGlue::WaitRows().begin(), LuaGlue::WaitRows().end());
        rows.push_back({nullptr, nullptr});
        CScriptManager& made = *CScriptManager::GetInstance();
        made.Create("./data/script", rows.data());
        for (int i = 0; i < kParkedScripts / 2; ++i) made.CallString("VQ.WaitTime(4000000000)", "bench", true);
        for (int i = 0; i < kParkedScripts / 2; ++i) made.CallString("VQ.WaitUIEvent(7)", "bench", true);
        return made;
    }();
    return host;
}

void UpdateOverParkedScripts(benchmark::State& state) {
    CScriptManager& host = parkedHost();
    host.Update(1);
    support::AllocationCounter allocations;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        host.Update(1);
    }
    state.counters["allocations"] = static_cast<double>(allocations.count());
    state.counters["scripts"] = static_cast<double>(host.scripts().size());
}
BENCHMARK(UpdateOverParkedScripts);

void RaiseUnwatchedEvents(benchmark::State& state) {
    parkedHost();
    CObjectEventListener& listener = *CObjectEventListener::GetInstance();
    const CSEThrow footstep{SE_ANI_EVENT, 42, "footstep", 0};
    support::AllocationCounter allocations;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        listener.OnEvent(footstep);
        listener.OnTalkEnd();
        listener.Update();
    }
    state.counters["allocations"] = static_cast<double>(allocations.count());
}
BENCHMARK(RaiseUnwatchedEvents);

}  // namespace
