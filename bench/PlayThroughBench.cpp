#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterLogic.h"
#include "game/battle/CCharacterManager.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPlayer.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameState.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/UI_Joystick.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CBaseObjectIndex.h"
#include "qbswf/timeline/character.h"
#include "support/AllocationCounter.h"
#include "support/RunningGame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>

// The sample played by touches from the title, five times over in one run of the game, each time quit to the title
// from the in-game menu: the heap after each tour, and the most that it held on the way.

namespace {

using kelvor::core::vector3df;
using support::RunningGame;

GameState& state() {
    return *GameState::GetInstance();
}
MenuMgr& menus() {
    return *Application::m_Instance.getMenuMgr();
}

class Tour {
public:
    explicit Tour(RunningGame& game) : game(game) {}

    void frame() {
        game.frame();
        if (++m_frames % 30 == 0) peak = std::max(peak, support::heapBytesInUse());
    }
    bool until(const std::function<bool()>& condition, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }
    bool tap(int screen, const char* path, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            if (menus().isEnabled(screen) && game.tapCharacter(screen, path)) return true;
            frame();
        }
        return false;
    }
    bool enterLevel(const std::string& name) {
        return until([&] { return state().level.name == name && state().loading.step == 10; }, 900) &&
               tap(MENU_LOADING, "btn_go") &&
               until([] { return state().level.ready && state().getState() >= GAME_FIELD_SCENE; }, 120);
    }
    /// Pages through the conversations until the field is back and quiet.
    bool settle(int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (state().getState() == GAME_FIELD_SCENE && !state().dialog.shown && i > 30) return true;
            if (state().dialog.shown && game.tapCharacter(MENU_DIALOG, "box.btn_page")) continue;
            frame();
        }
        return false;
    }
    /// Holds the stick towards a point, which may move, until `arrived`; false when the field gives way first.
    bool steer(const std::function<vector3df()>& goal, const std::function<bool()>& arrived, int limit = 3000) {
        if (!until([] { return menus().Get_Joystic()->isShown(); }, 120)) return false;
        const int cx = static_cast<int>(Application::m_Instance.getWidth() * 0.14791666);
        const int cy = static_cast<int>(Application::m_Instance.getHeight() * 0.775);
        constexpr float kReach = 60;
        game.press(cx, cy);
        frame();
        bool done = false;
        for (int i = 0; i < limit && !done; ++i) {
            done = arrived();
            const CPlayer* leader = state().getLeader();
            const CCustomCamera* camera = state().cameras.current;
            if (done || !leader || !camera || state().getState() != GAME_FIELD_SCENE) break;
            vector3df towards = goal() - leader->CMovement::GetPos();
            vector3df front = camera->GetFrontVec();
            vector3df right = camera->GetRightVec();
            towards.z = front.z = right.z = 0;
            towards.normalize();
            front.normalize();
            right.normalize();
            game.move(cx + static_cast<int>(towards.dotProduct(right) * kReach),
                      cy - static_cast<int>(towards.dotProduct(front) * kReach));
            frame();
        }
        game.release(cx, cy);
        frame();
        return done || arrived();
    }
    static vector3df positionOf(const char* name) {
        auto* body = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
        return body ? body->m_position : vector3df{};
    }
    bool walkTo(const vector3df& point, float near) {
        return steer([&] { return point; },
                     [&] {
                         vector3df d = point - state().getLeader()->CMovement::GetPos();
                         d.z = 0;
                         return d.getLength() < near;
                     });
    }
    bool walkInto(const char* portal) {
        const vector3df at = positionOf(portal);
        return steer(
            [&] { return at; },
            [] { return state().getState() == GAME_LEVEL_LEAVING || state().getState() == GAME_LEVEL_LOADING; });
    }
    /// The hand button, once it offers `wanted` (2 talk).
    bool pressHand(int wanted) {
        return until(
                   [&] {
                       const IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
                       return hud && hud->getState() == wanted;
                   },
                   120) &&
               tap(MENU_GET_ITEM, "btn_action");
    }
    bool tapShown(const char* path) {
        IMenuBase* hud = menus().getScreen(MENU_BATTLE);
        qbswf::character* button = hud ? hud->Find(path) : nullptr;
        return button && button->get_visible() && game.tapCharacter(MENU_BATTLE, path);
    }
    /// Reads on through a tutorial's popup while one shows.
    bool readTutorial() { return menus().isEnabled(MENU_TUTORIAL) && game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok"); }
    /// A monster walked into and beaten by attacks, through its result back into the field.
    bool fight(const char* monster) {
        if (!steer([&] { return positionOf(monster); },
                   [] { return state().getState() == GAME_BATTLE_LOADING || state().getState() == GAME_BATTLE; },
                   1800) ||
            !until(
                [&] {
                    readTutorial();
                    return state().getState() == GAME_BATTLE && state().battle->phase == GS_PLAY;
                },
                900))
            return false;
        for (int i = 0; i < 60 * 60 * 4 && state().battle->phase != GS_RESULT; ++i) {
            if (readTutorial()) continue;
            const CCharacterManager& fighters = *CCharacterManager::GetInstance();
            const CCharacterLogic* hero = fighters.GetCharacterLogic(fighters.m_nControlIndex);
            const bool free = state().battle->phase == GS_PLAY && hero && hero->IsLiving() &&
                              hero->m_WaitActionList.empty() && hero->m_CurActionList.empty() &&
                              hero->IsEmptyActionWaitListInUI();
            if (free && tapShown("cmd0")) {
                frame();
                frame();
                for (const char* target : {"target2", "target1", "target0"})
                    if (tapShown(target)) break;
                continue;
            }
            frame();
        }
        if (state().battle->phase != GS_RESULT || state().battle->battleResult != 0) return false;
        for (int i = 0; i < 30; ++i) frame();
        return tap(MENU_BATTLE_RESULT, "done") && until([] { return state().getState() == GAME_FIELD_SCENE; }, 600);
    }

    /// One tour from the title: a new game, the opening, the elder's errand, the plain, a battle, and the in-game
    /// menu's way back to the title. An empty text when it went through, else where it stopped.
    std::string play() {
        if (!tap(MENU_MAIN_MENU, "btn_new")) return "new game";
        // Once a game has been played, the title asks first whether to start anew.
        tap(MENU_GET_ITEM, "yesNo.btn_yes", 10);
        if (!enterLevel("city1")) return "town";
        if (!settle()) return "opening";
        if (!pressHand(2) || !until(
                                 [&] {
                                     if (state().dialog.shown) game.tapCharacter(MENU_DIALOG, "box.btn_page");
                                     return CQuestProc::GetInstance()->IsDone(110) && !state().dialog.shown;
                                 },
                                 1200))
            return "elder";
        if (!walkTo({2000, 0, 0}, 80) || !walkInto("to_plain1")) return "road";
        if (!enterLevel("plain1") || !settle()) return "plain";
        if (!fight("goblin_b")) return "battle";
        if (!settle()) return "after the battle";
        if (!tap(MENU_GET_ITEM, "btn_pause")) return "pause";
        for (int i = 0; i < 10; ++i) frame();
        if (!tap(MENU_IN_GAME_MENU, "btn_quit") || !tap(MENU_GET_ITEM, "yesNo.btn_yes")) return "quit";
        if (!until([] { return state().getState() == GAME_MAIN_MENU; }, 600)) return "title";
        for (int i = 0; i < 60; ++i) frame();
        return {};
    }

    RunningGame& game;
    std::size_t peak = 0;

private:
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
