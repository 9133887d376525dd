#include "game/flow/GameState.h"
#include "game/menus/MenuMgr.h"
#include "support/RunningGame.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>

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

GameState& state() {
    return *GameState::GetInstance();
}

/// A frame of the sample's field, as the player stands in it: the frame's whole time on Mesa (with glFinish, so that
/// the renderer's deferred work is in it) and the library's own share, outside the wrapped GL calls.
void FieldFrame(benchmark::State& benchmarkState, const char* level) {
    RunningGame game;
    if (!game.stepUntilState(GAME_SPLASH)) return benchmarkState.SkipWithError("no start");
    state().leaveSplash();
    if (!game.stepUntilState(GAME_MAIN_MENU)) return benchmarkState.SkipWithError("no title");
    state().level.name = level;
    state().Set_Child_State(GAME_LEVEL_LOADING);
    game.frame();
    if (!game.stepUntil([] { return state().loading.step == 10; }, 200) || !game.tapCharacter(MENU_LOADING, "btn_go") ||
        !game.stepUntilState(GAME_FIELD_SCENE, 10))
        return benchmarkState.SkipWithError("the level does not load");
    for (int i = 0; i < 120; ++i) game.frame();
    glFinish();

    Clock::duration whole{};
    Clock::duration inGl{};
    std::int64_t frames = 0;
    for (auto _ : benchmarkState) {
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
BENCHMARK_CAPTURE(FieldFrame, town, "city1")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FieldFrame, plain, "plain1")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FieldFrame, cave, "cave1")->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
