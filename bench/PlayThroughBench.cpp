#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/quest/QuestSystem.h"
#include "support/AllocationCounter.h"
#include "support/Hands.h"
#include "support/RunningGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

// The sample played by touches from the title, five times over in one run of the game, each time quit to the title
// from the in-game menu: the heap after each tour, and the most that it held on the way.

namespace {

using support::RunningGame;

GameFlow& state() {
    return GameFlow::instance();
}

/// The tour, played by the tests' hands; the heap is sampled every 30 frames for its peak.
class Tour {
public:
    explicit Tour(RunningGame& game) : game(game), hands(game) {
        game.afterFrame = [this] {
            if (++m_frames % kSampleEvery == 0) peak = std::max(peak, support::heapBytesInUse());
        };
    }
    ~Tour() { game.afterFrame = nullptr; }
    Tour(const Tour&) = delete;
    Tour& operator=(const Tour&) = delete;

    /// A monster walked into and beaten by attacks, through its result back into the field.
    bool fight(const char* monster) {
        if (!hands.walkIntoMonster(monster) || !game.stepUntil(
                                                   [&] {
                                                       hands.readTutorial();
                                                       return state().getState() == GAME_BATTLE &&
                                                              state().battle()->GetGameState() == GS_PLAY;
                                                   },
                                                   900))
            return false;
        if (!hands.attackUntil([] { return state().battle()->GetGameState() == GS_RESULT; })) return false;
        if (state().battle()->GetBattleResult() != 0) return false;
        for (int i = 0; i < 30; ++i) game.frame();
        return hands.tap(MENU_BATTLE_RESULT, "done") &&
               game.stepUntil([] { return state().getState() == GAME_FIELD_SCENE; }, 600);
    }

    /// One tour from the title: a new game, the opening, the elder's errand, the plain, a battle, and the in-game
    /// menu's way back to the title. An empty text when it went through, else where it stopped.
    std::string play() {
        if (!hands.tap(MENU_MAIN_MENU, "btn_new")) return "new game";
        // Once a game has been played, the title asks first whether to start anew.
        hands.tap(MENU_GET_ITEM, "yesNo.btn_yes", 10);
        if (!hands.enterLevel("city1")) return "town";
        if (!hands.settle()) return "opening";
        if (!hands.pressHand(kTalk) || !hands.talkThrough([] {
                return CQuestProc::GetInstance()->IsDone(kEldersErrand) && !state().dialog().shown;
            }))
            return "elder";
        if (!hands.walkTo({2000, 0, 0}, 80) || !hands.walkInto("to_plain1")) return "road";
        if (!hands.enterLevel("plain1") || !hands.settle()) return "plain";
        if (!fight("goblin_b")) return "battle";
        if (!hands.settle()) return "after the battle";
        if (!hands.tap(MENU_GET_ITEM, "btn_pause")) return "pause";
        for (int i = 0; i < 10; ++i) game.frame();
        if (!hands.tap(MENU_IN_GAME_MENU, "btn_quit") || !hands.tap(MENU_GET_ITEM, "yesNo.btn_yes")) return "quit";
        if (!game.stepUntil([] { return state().getState() == GAME_MAIN_MENU; }, 600)) return "title";
        for (int i = 0; i < 60; ++i) game.frame();
        return {};
    }

    RunningGame& game;
    support::Hands hands;
    std::size_t peak = 0;

private:
    static constexpr int kSampleEvery = 30;  ///< frames between two looks at the heap
    static constexpr int kTalk = 2;          ///< the hand button's offer to talk
    static constexpr int kEldersErrand = 110;
    int m_frames = 0;
};

void PlayThrough(benchmark::State& benchmarkState) {
    for (auto _ : benchmarkState) {
        RunningGame game;
        CCharacterManager::GetInstance()->LoadTables();
        Tour tour(game);
        if (!game.stepUntilState(GAME_SPLASH)) return benchmarkState.SkipWithError("no start");
        game.tap(400, 240);
        if (!game.stepUntilState(GAME_MAIN_MENU)) return benchmarkState.SkipWithError("no title");
        const int tours = static_cast<int>(benchmarkState.range(0));
        double first = 0;
        for (int round = 1; round <= tours; ++round) {
            const std::string stopped = tour.play();
            if (!stopped.empty())
                return benchmarkState.SkipWithError(("tour " + std::to_string(round) + ": " + stopped).c_str());
            const double kb = static_cast<double>(support::heapBytesInUse()) / 1024;
            if (round == 1) first = kb;
            benchmarkState.counters["heap_after_" + std::to_string(round) + "_kb"] = kb;
            if (round == tours) benchmarkState.counters["growth_percent"] = (kb - first) / first * 100;
        }
        benchmarkState.counters["peak_kb"] = static_cast<double>(tour.peak) / 1024;
        CCharacterManager::GetInstance()->LoadTables();
    }
}
BENCHMARK(PlayThrough)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
