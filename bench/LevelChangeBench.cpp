#include "game/app/Application.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "support/AllocationCounter.h"
#include "support/RunningGame.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using support::RunningGame;

GameFlow& state() {
    return GameFlow::instance();
}

constexpr std::array<const char*, 3> kTour = {"plain1", "cave1", "city1"};

/// One level change as a portal makes it: the loading sequence to its end, the loading screen's button, and a second
/// of play in the new level.
bool changeLevel(RunningGame& game, const char* level) {
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!game.stepUntil([] { return state().loading().step == 10; }, 60)) return false;
    if (!game.tapCharacter(MENU_LOADING, "btn_go") || !game.stepUntilState(GAME_FIELD_SCENE, 10)) return false;
    for (int i = 0; i < 60; ++i) game.frame();
    return !Application::running()->getMenuMgr()->isEnabled(MENU_LOADING);
}

/// The heap after 5 level changes and after as many as the argument (50) of the sample's three levels in turn: the
/// goal is that the second is within 1% of the first, so that nothing of a level outlives it.
void LevelChanges(benchmark::State& benchmarkState) {
    for (auto _ : benchmarkState) {
        RunningGame game;
        if (!game.stepUntilState(GAME_SPLASH)) return benchmarkState.SkipWithError("no start");
        state().leaveSplash();
        if (!game.stepUntilState(GAME_MAIN_MENU)) return benchmarkState.SkipWithError("no title");
        std::size_t afterFive = 0;
        const int changes = static_cast<int>(benchmarkState.range(0));
        for (int change = 1; change <= changes; ++change) {
            if (!changeLevel(game, kTour[static_cast<std::size_t>(change) % kTour.size()]))
                return benchmarkState.SkipWithError("a level did not load");
            if (change == 5) afterFive = support::heapBytesInUse();
        }
        const std::size_t afterFifty = support::heapBytesInUse();
        benchmarkState.counters["heap_after_5_kb"] = static_cast<double>(afterFive) / 1024;
        benchmarkState.counters["heap_after_50_kb"] = static_cast<double>(afterFifty) / 1024;
        benchmarkState.counters["growth_percent"] =
            (static_cast<double>(afterFifty) - static_cast<double>(afterFive)) / static_cast<double>(afterFive) * 100;
    }
}
BENCHMARK(LevelChanges)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
