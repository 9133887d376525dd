#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/script/CScriptManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "qbswf/timeline/character.h"
#include "support/RunningGame.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>

// The GL calls that do the work on Mesa's software renderer are wrapped at link time (-Wl,--wrap, see
// CMakeLists.txt), so that the time spent in them is told apart from the library's own. Calls not wrapped here only set
// state, which the renderer defers; their time counts as the library's, so its share is if anything too high.

namespace {

using Clock = std::chrono::steady_clock;
Clock::duration g_inGl{};

struct InGl {
    Clock::time_point start = Clock::now();
    ~InGl() { g_inGl += Clock::now() - start; }
};

}  // namespace

extern "C" {
void __real_glDrawElements(GLenum, GLsizei, GLenum, const void*);
void __real_glDrawArrays(GLenum, GLint, GLsizei);
void __real_glClear(GLbitfield);
void __real_glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
void __real_glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
void __real_glBufferData(GLenum, GLsizeiptr, const void*, GLenum);
void __real_glBufferSubData(GLenum, GLintptr, GLsizeiptr, const void*);
void __real_glLinkProgram(GLuint);
void __real_glCompileShader(GLuint);
void __real_glFlush();
void __real_glBindFramebuffer(GLenum, GLuint);
void __real_glGenerateMipmap(GLenum);
void __real_glCompressedTexImage2D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*);
void __real_glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
void __real_glBindTexture(GLenum, GLuint);
void __real_glUseProgram(GLuint);

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    InGl in;
    __real_glDrawElements(mode, count, type, indices);
}
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    InGl in;
    __real_glDrawArrays(mode, first, count);
}
void __wrap_glClear(GLbitfield mask) {
    InGl in;
    __real_glClear(mask);
}
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                         GLenum format, GLenum type, const void* pixels) {
    InGl in;
    __real_glTexImage2D(target, level, internal, width, height, border, format, type, pixels);
}
void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                            GLenum type, const void* pixels) {
    InGl in;
    __real_glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}
void __wrap_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    InGl in;
    __real_glBufferData(target, size, data, usage);
}
void __wrap_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    InGl in;
    __real_glBufferSubData(target, offset, size, data);
}
void __wrap_glLinkProgram(GLuint program) {
    InGl in;
    __real_glLinkProgram(program);
}
void __wrap_glCompileShader(GLuint shader) {
    InGl in;
    __real_glCompileShader(shader);
}
void __wrap_glFlush() {
    InGl in;
    __real_glFlush();
}
void __wrap_glBindFramebuffer(GLenum target, GLuint framebuffer) {
    InGl in;
    __real_glBindFramebuffer(target, framebuffer);
}
void __wrap_glGenerateMipmap(GLenum target) {
    InGl in;
    __real_glGenerateMipmap(target);
}
void __wrap_glCompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei width, GLsizei height,
                                   GLint border, GLsizei size, const void* data) {
    InGl in;
    __real_glCompressedTexImage2D(target, level, internal, width, height, border, size, data);
}
void __wrap_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    InGl in;
    __real_glReadPixels(x, y, width, height, format, type, pixels);
}
void __wrap_glBindTexture(GLenum target, GLuint texture) {
    InGl in;
    __real_glBindTexture(target, texture);
}
void __wrap_glUseProgram(GLuint program) {
    InGl in;
    __real_glUseProgram(program);
}
}

namespace {

using support::RunningGame;

GameFlow& state() {
    return GameFlow::instance();
}

/// From the title into a level of the sample, through the loading screen's button, and two seconds of play there.
bool enterLevel(RunningGame& game, const char* level) {
    if (!game.stepUntilState(GAME_SPLASH)) return false;
    state().leaveSplash();
    if (!game.stepUntilState(GAME_MAIN_MENU)) return false;
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!game.stepUntil([] { return state().loading().step == 10; }, 200) ||
        !game.tapCharacter(MENU_LOADING, "btn_go") || !game.stepUntilState(GAME_FIELD_SCENE, 10))
        return false;
    for (int i = 0; i < 120; ++i) game.frame();
    return true;
}

/// The frame's whole time and the library's share over the benchmark's iterations; `between` plays what comes before
/// each measured frame, unmeasured.
void measureFrames(benchmark::State& benchmarkState, RunningGame& game, const std::function<void()>& between = {}) {
    glFinish();
    Clock::duration whole{};
    Clock::duration inGl{};
    std::int64_t frames = 0;
    for (auto _ : benchmarkState) {
        if (between) {
            benchmarkState.PauseTiming();
            between();
            glFinish();
            benchmarkState.ResumeTiming();
        }
        g_inGl = {};
        const Clock::time_point start = Clock::now();
        game.frame();
        {
            InGl in;
            glFinish();
        }
        whole += Clock::now() - start;
        inGl += g_inGl;
        ++frames;
    }
    const double wholeMs = std::chrono::duration<double, std::milli>(whole).count() / static_cast<double>(frames);
    const double glMs = std::chrono::duration<double, std::milli>(inGl).count() / static_cast<double>(frames);
    benchmarkState.counters["frame_ms"] = wholeMs;
    benchmarkState.counters["gl_ms"] = glMs;
    benchmarkState.counters["own_ms"] = wholeMs - glMs;
    benchmarkState.counters["own_percent"] = (wholeMs - glMs) / wholeMs * 100;
}

/// A frame of the sample's field, as the player stands in it: the frame's whole time on Mesa (with glFinish, so that
/// the renderer's deferred work is in it) and the library's own share, outside the wrapped GL calls.
void FieldFrame(benchmark::State& benchmarkState, const char* level) {
    RunningGame game;
    if (!enterLevel(game, level)) return benchmarkState.SkipWithError("the level does not load");
    measureFrames(benchmarkState, game);
}

/// The stick's middle on the screen, and how far from it the thumb holds it.
struct Stick {
    int x = static_cast<int>(Application::running()->getWidth() * 0.14791666);
    int y = static_cast<int>(Application::running()->getHeight() * 0.775);
    static constexpr float kReach = 60;

    /// Held towards a point of the level, in the view's terms.
    void towards(RunningGame& game, const kelvor::core::vector3df& goal) const {
        const CPlayer* leader = state().getLeader();
        const CCustomCamera* camera = state().cameras().current;
        if (!leader || !camera) return;
        kelvor::core::vector3df way = goal - leader->CMovement::GetPos();
        kelvor::core::vector3df front = camera->GetFrontVec();
        kelvor::core::vector3df right = camera->GetRightVec();
        way.z = front.z = right.z = 0;
        way.normalize();
        front.normalize();
        right.normalize();
        game.move(x + static_cast<int>(way.dotProduct(right) * kReach),
                  y - static_cast<int>(way.dotProduct(front) * kReach));
    }
};

/// The foe that roams the level nearest the leader; null where none does.
const CCharNPC* nearestFoe() {
    const CPlayer* leader = state().getLeader();
    const CPhysicalWorld* world = state().physics();
    if (!leader || !world) return nullptr;
    const CCharNPC* nearest = nullptr;
    float nearestSQ = 0;
    for (const auto& body : world->GetBodies()) {
        const auto* foe = dynamic_cast<const CCharNPC*>(body.get());
        if (!foe || !foe->m_battleInfo || foe->IsBattle()) continue;
        const float d = (foe->CMovement::GetPos() - leader->CMovement::GetPos()).getLengthSQ();
        if (!nearest || d < nearestSQ) nearest = foe, nearestSQ = d;
    }
    return nearest;
}

/// A frame of the plain as the leader walks among its roaming foes, which disregard him as while the cave's first words
/// are read: he walks round and round the nearest, a little inside the reach of what is drawn of them, so that his
/// steps and the foe's chase are cut short where they meet on most frames.
void FieldAmongFoes(benchmark::State& benchmarkState) {
    RunningGame game;
    if (!enterLevel(game, "plain1")) return benchmarkState.SkipWithError("the plain does not load");
    CTutorialManager::GetInstance()->SetAllDone();
    CScriptManager::GetInstance()->CallString("VQ.SetPlayerDisregard(1)", "bench", false);
    MenuMgr& menus = *Application::running()->getMenuMgr();
    if (!game.stepUntil([&] { return menus.Get_Joystic()->isShown(); }, 120))
        return benchmarkState.SkipWithError("no stick");
    const Stick stick;
    // Round the foe, a turn in two seconds, this far from its middle: less than what is drawn of the two reaches.
    constexpr float kCircle = 30, kTurnFrames = 120;
    const auto goal = [&](int frame) {
        const CCharNPC* foe = nearestFoe();
        const float angle = static_cast<float>(frame) / kTurnFrames * 6.2831853f;
        return foe ? foe->CMovement::GetPos() + kelvor::core::vector3df(std::cos(angle), std::sin(angle), 0) * kCircle
                   : state().getLeader()->CMovement::GetPos();
    };
    if (!nearestFoe()) return benchmarkState.SkipWithError("no foe roams the plain");
    game.press(stick.x, stick.y);
    game.frame();
    // Up to the nearest foe first, unmeasured.
    int frame = 0;
    for (; frame < 600 && state().getState() == GAME_FIELD_SCENE; ++frame) {
        stick.towards(game, goal(frame));
        game.frame();
        const CCharNPC* foe = nearestFoe();
        if (foe && (foe->CMovement::GetPos() - state().getLeader()->CMovement::GetPos()).getLength() < 100) break;
    }
    // The frames that begin with the leader and the foe side by side, what is drawn of them (half their bodies'
    // radii each) all but touching.
    constexpr float kTouching = 10;
    int besideFoe = 0;
    measureFrames(benchmarkState, game, [&] {
        const CCharNPC* foe = nearestFoe();
        const CPlayer* leader = state().getLeader();
        if (foe && (foe->CMovement::GetPos() - leader->CMovement::GetPos()).getLength() <
                       (foe->m_radii.x + leader->m_radii.x) / 2 + kTouching)
            ++besideFoe;
        stick.towards(game, goal(++frame));
    });
    benchmarkState.counters["beside_foe"] = besideFoe;
    game.release(stick.x, stick.y);
    if (state().getState() != GAME_FIELD_SCENE) benchmarkState.SkipWithError("the field was left while measured");
}

CCharacterLogic* fighter(int slot) {
    return CCharacterManager::GetInstance()->GetCharacterLogic(slot);
}

/// Holds the stick towards a monster of the level, wherever it roams, until its battle is loaded and under way.
bool walkIntoBattle(RunningGame& game, const char* monster) {
    MenuMgr& menus = *Application::running()->getMenuMgr();
    if (!game.stepUntil([&] { return menus.Get_Joystic()->isShown(); }, 120)) return false;
    const Stick stick;
    game.press(stick.x, stick.y);
    game.frame();
    for (int frame = 0; frame < 1800 && state().getState() == GAME_FIELD_SCENE; ++frame) {
        const auto* body = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(monster));
        if (!body || !state().getLeader() || !state().cameras().current) break;
        stick.towards(game, body->m_position);
        game.frame();
    }
    game.release(stick.x, stick.y);
    game.frame();
    return game.stepUntilState(GAME_BATTLE, 300) &&
           game.stepUntil([] { return state().battle() && state().battle()->GetGameState() == GS_PLAY; }, 900);
}

/// Taps a button of the battle screen that shows.
bool tapShown(RunningGame& game, const char* path) {
    IMenuBase* hud = Application::running()->getMenuMgr()->getScreen(MENU_BATTLE);
    qbswf::character* button = hud ? hud->Find(path) : nullptr;
    return button && button->get_visible() && game.tapCharacter(MENU_BATTLE, path);
}

/// A frame of the sample's battle as the player fights it: a goblin of the plain walked into, and an attack ordered
/// by touches whenever the hero is free. Both sides are given the HP to last the benchmark. The frames of the taps
/// themselves are not measured.
void BattleFrame(benchmark::State& benchmarkState) {
    RunningGame game;
    CCharacterManager::GetInstance()->LoadTables();
    if (!enterLevel(game, "plain1")) return benchmarkState.SkipWithError("the plain does not load");
    CTutorialManager::GetInstance()->SetAllDone();
    if (!walkIntoBattle(game, "goblin_b")) return benchmarkState.SkipWithError("no battle");
    for (int slot = 0; slot < 2; ++slot)
        if (CCharacterLogic* side = fighter(slot))
            side->MutableInfo().m_Stat.hp = side->MutableInfo().m_Stat.maxHP = 1e7f;
    for (int i = 0; i < 60; ++i) game.frame();
    int orders = 0;
    measureFrames(benchmarkState, game, [&] {
        const CCharacterLogic* hero = fighter(CCharacterManager::GetInstance()->ControlIndex());
        const bool free = state().battle() && state().battle()->GetGameState() == GS_PLAY && hero && hero->IsLiving() &&
                          hero->WaitActionList().empty() && hero->CurActionList().empty() &&
                          hero->IsEmptyActionWaitListInUI();
        if (free && tapShown(game, "cmd0")) {
            game.frame();
            game.frame();
            for (const char* target : {"target2", "target1", "target0"})
                if (tapShown(game, target)) break;
            ++orders;
        }
    });
    benchmarkState.counters["orders"] = orders;
    if (state().getState() != GAME_BATTLE) benchmarkState.SkipWithError("the battle ended while measured");
    CCharacterManager::GetInstance()->LoadTables();
}

BENCHMARK_CAPTURE(FieldFrame, town, "city1")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FieldFrame, plain, "plain1")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FieldFrame, cave, "cave1")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(FieldAmongFoes)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BattleFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
