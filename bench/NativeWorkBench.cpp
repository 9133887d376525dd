// Frames of scripts that hand long work to native methods, and the collections whose every add, read and removal
// should cost the same however long they are: a broadcaster's listeners and the clips of a display list.

#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/script/action_buffer.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"
#include "tools/actionscript/Compiler.h"
#include "tools/swf/Tags.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 32;

/// A movie of `frames` empty frames, loaded in a player of its own and on its first frame.
class Movie {
public:
    explicit Movie(int frames = 1) {
        swf::Tags tags;
        for (int frame = 0; frame < frames; ++frame) tags.push_back(swf::showFrame());
        m_bytes = swf::write({.tags = tags, .frameRate = 32});
        qbswf::qb_file file(qbswf::qb_file::memory_buffer, static_cast<int>(m_bytes.size()), m_bytes.data());
        qbswf::ensure_loaders_registered();
        qbswf::standard_method_map_init();
        qbswf::register_log_callback([](bool, const char*) {});
        player = new qbswf::player(&m_context);
        const qbswf::smart_ptr movie =
            new qbswf::movie_def_impl(player.get_ptr(), qbswf::DO_LOAD_BITMAPS, qbswf::DO_NOT_LOAD_FONT_SHAPES);
        if (!movie->read(&file)) return;
        root = movie->create_instance();
        player->set_root(root.get_ptr());
        root->advance(1, true);
    }
    bool loaded() const { return root != nullptr; }
    qbswf::sprite_instance& clip() { return *qbswf::cast_to<qbswf::sprite_instance>(root->get_root_movie()); }

    /// Runs the source as the host would, with the host's budget.
    bool run(const std::string& source) {
        const auto compiled = actionscript::compile(source, "benchmark");
        if (!compiled.error.empty()) return false;
        qbswf::action_buffer(compiled.code).execute(clip().get_environment());
        return true;
    }
    /// The slowest of `frames` frames, each advanced and drawn, in milliseconds.
    double slowestFrame(int frames) {
        double slowest = 0;
        for (int frame = 0; frame < frames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            root->advance(kFrameSeconds * 1.0001f);
            root->display();
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return slowest;
    }

    qbswf::smart_ptr<qbswf::player> player;
    qbswf::smart_ptr<qbswf::root> root;

private:
    qbswf::player_context m_context;
    swf::Bytes m_bytes;
};

/// What the host sets up, then what a frame's handler tries once.
struct Work {
    const char* setup;
    const char* frame;
};

/// The handler's first frames, each within its budget however much the work would take: the slowest is the figure.
void frameOfNativeWork(benchmark::State& state, Work work) {
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Movie movie;
        if (!movie.loaded() ||
            !movie.run(std::string(work.setup) + " onEnterFrame = function() { if (!tried) { tried = 1; " + work.frame +
                       " } };")) {
            return state.SkipWithError("the movie did not load");
        }
        state.ResumeTiming();
        slowest = std::max(slowest, movie.slowestFrame(3));
    }
    state.counters["slowest_frame_ms"] = slowest;
}

constexpr const char* kMillionElements = "a = []; a[1048575] = 0;";
constexpr const char* kLongText = "s = 'x'; for (i = 0; i < 17; i++) s += s;";

BENCHMARK_CAPTURE(frameOfNativeWork, slices, {kMillionElements, "for (j = 0; j < 100; j++) b = a.slice(0);"});
BENCHMARK_CAPTURE(frameOfNativeWork, unshifts, {kMillionElements, "for (j = 0; j < 2000; j++) a.unshift(j);"});
BENCHMARK_CAPTURE(frameOfNativeWork, shifts, {kMillionElements, "for (j = 0; j < 2000; j++) a.shift();"});
BENCHMARK_CAPTURE(frameOfNativeWork, splices, {kMillionElements, "for (j = 0; j < 2000; j++) a.splice(1, 0, j);"});
BENCHMARK_CAPTURE(frameOfNativeWork, newArrays, {"", "for (j = 0; j < 200; j++) a = new Array(1000000);"});
BENCHMARK_CAPTURE(frameOfNativeWork, reversals, {kMillionElements, "for (j = 0; j < 100; j++) a.reverse();"});
BENCHMARK_CAPTURE(frameOfNativeWork, joins, {kMillionElements, "for (j = 0; j < 20; j++) s = a.join('');"});
BENCHMARK_CAPTURE(frameOfNativeWork, textsOfAnArray, {kMillionElements, "for (j = 0; j < 20; j++) s = String(a);"});
BENCHMARK_CAPTURE(frameOfNativeWork, concatDoubling, {"a = [1];", "for (j = 0; j < 20; j++) a = a.concat(a);"});
BENCHMARK_CAPTURE(frameOfNativeWork, sort, {kMillionElements, "a.sort(Array.NUMERIC);"});
BENCHMARK_CAPTURE(frameOfNativeWork, broadcastThatFeedsItself,
                  {"b = {}; AsBroadcaster.initialize(b); keep = []; for (i = 0; i < 200; i++) { o = {}; "
                   "o.m = function() { b.removeListener(this); b.broadcastMessage('m'); b.addListener(this); }; "
                   "keep.push(o); b.addListener(o); }",
                   "b.broadcastMessage('m');"});
BENCHMARK_CAPTURE(frameOfNativeWork, charCodeAt, {kLongText, "for (j = 0; j < 1000; j++) c = s.charCodeAt(j * 131);"});
BENCHMARK_CAPTURE(frameOfNativeWork, substrNearTheEnd,
                  {kLongText, "for (j = 0; j < 1000; j++) t = s.substr(131000 - j, 5);"});
BENCHMARK_CAPTURE(frameOfNativeWork, splitIntoCharacters,
                  {"s = 'x'; for (i = 0; i < 21; i++) s += s;", "p = s.split('');"});
BENCHMARK_CAPTURE(frameOfNativeWork, splitsAtCommas,
                  {"s = 'x,'; for (i = 0; i < 19; i++) s += s;", "for (j = 0; j < 10; j++) p = s.split(',');"});

constexpr const char* kMegabyteOfA =
    "s = 'a'; for (i = 0; i < 20; i++) s += s; p = 'a'; for (i = 0; i < 13; i++) p += p;"
    "p += 'b';";
constexpr const char* kNonAsciiText = "s = '\xC3\xA9'; for (i = 0; i < 21; i++) s += s; s += 'end';";
BENCHMARK_CAPTURE(
    frameOfNativeWork, textFieldSettings,
    {"t = createTextField('t', 1, 0, 0, 400, 300); s = 'word '; for (i = 0; i < 17; i++) s += s; t.text = s;",
     "for (j = 0; j < 200; j++) { t.border = j % 2; t.wordWrap = j % 2; t.multiline = j % 2;"
     " t.textColor = j; t.setTextFormat(t.getTextFormat()); } w = t.textWidth;"});
BENCHMARK_CAPTURE(frameOfNativeWork, searchesThatNearlyMatch,
                  {kMegabyteOfA, "k = s.indexOf(p); k = s.lastIndexOf(p); q = s.split(p);"});
BENCHMARK_CAPTURE(frameOfNativeWork, scatteredReadsOfANonAsciiText,
                  {kNonAsciiText,
                   "for (j = 0; j < 1000; j++) { c = s.charCodeAt((j * 7919) % 2000000);"
                   " t = s.substr((j * 104729) % 2000000, 4); } k = s.indexOf('end');"});
BENCHMARK_CAPTURE(frameOfNativeWork, tracesOfALongText,
                  {"s = 'x'; for (i = 0; i < 20; i++) s += s;", "for (j = 0; j < 100; j++) trace(s);"});

/// 1,000 reads of a character of a text of 131,072, from the host, whose budget lets them all run.
void charCodeAtFromTheHost(benchmark::State& state) {
    Movie movie;
    if (!movie.loaded() || !movie.run(kLongText)) return state.SkipWithError("the movie did not load");
    for (auto _ : state) movie.run("for (j = 0; j < 1000; j++) c = s.charCodeAt(j * 131);");
}
BENCHMARK(charCodeAtFromTheHost)->Unit(benchmark::kMillisecond);

/// A loop over a broadcaster's listeners by their indices, from the host; the counter is the time of one listener.
void listenersLoop(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Movie movie;
    if (!movie.loaded() || !movie.run("b = {}; AsBroadcaster.initialize(b); keep = []; for (i = 0; i < " +
                                      std::to_string(count) + "; i++) { keep.push({}); b.addListener(keep[i]); }"))
        return state.SkipWithError("the movie did not load");
    const auto compiled = actionscript::compile(
        "n = 0; for (i = 0; i < b._listeners.length; i++) if (b._listeners[i]) n++;", "benchmark");
    const qbswf::action_buffer loop(compiled.code);
    for (auto _ : state) loop.execute(movie.clip().get_environment());
    state.counters["per_listener"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(listenersLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Listeners added, then taken off from the first on, from the host; the counter is the time of one of each.
void listenersAddedAndRemoved(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Movie movie;
    if (!movie.loaded() || !movie.run("b = {}; AsBroadcaster.initialize(b); keep = []; for (i = 0; i < " +
                                      std::to_string(count) + "; i++) keep.push({});"))
        return state.SkipWithError("the movie did not load");
    const auto compiled = actionscript::compile(
        "for (i = 0; i < keep.length; i++) b.addListener(keep[i]);"
        "for (i = 0; i < keep.length; i++) b.removeListener(keep[i]);",
        "benchmark");
    const qbswf::action_buffer work(compiled.code);
    for (auto _ : state) work.execute(movie.clip().get_environment());
    state.counters["per_listener"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(listenersAddedAndRemoved)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Clips made by the host at the next depths, then taken away by the timeline when it loops; the counters are the
/// times of one clip made and of one taken away.
void clipsFromTheHost(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    double making = 0;
    double removing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Movie movie(2);
        if (!movie.loaded()) return state.SkipWithError("the movie did not load");
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("c" + std::to_string(i));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const qbswf::as_value arguments[] = {qbswf::as_value(names[i].c_str()), qbswf::as_value(i)};
            movie.clip().call_method("createEmptyMovieClip", arguments, 2);
        }
        const auto made = std::chrono::steady_clock::now();
        movie.root->advance(kFrameSeconds * 1.0001f);
        movie.root->advance(kFrameSeconds * 1.0001f);
        const auto removed = std::chrono::steady_clock::now();
        making += std::chrono::duration<double>(made - start).count();
        removing += std::chrono::duration<double>(removed - made).count();
        if (movie.clip().get_display_list().size() != 0) return state.SkipWithError("the clips stayed");
    }
    const double clips = static_cast<double>(count) * state.iterations();
    state.counters["made_us"] = making / clips * 1e6;
    state.counters["removed_us"] = removing / clips * 1e6;
}
BENCHMARK(clipsFromTheHost)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
