// Frames of scripts that hand long work to native methods, and the collections whose every add, read and removal
// should cost the same however long they are: a broadcaster's listeners and the clips of a display list.

#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/script/action_buffer.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/standard_members.h"
#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"
#include "support/CountedRegion.h"
#include "tools/actionscript/Compiler.h"
#include "tools/swf/Shapes.h"
#include "tools/swf/Tags.h"

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kFrameSeconds = 1.0f / 32;

/// A movie of `frames` empty frames (or of the tags given), loaded in a player of its own and on its first frame, and
/// drawn.
class Movie {
public:
    explicit Movie(int frames = 1) : Movie(emptyFrames(frames)) {}
    explicit Movie(const swf::Tags& tags) {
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
            m_renderer.calls.clear();
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return slowest;
    }

    qbswf::smart_ptr<qbswf::player> player;
    qbswf::smart_ptr<qbswf::root> root;

private:
    /// Frames are drawn, through every tessellation and layout that drawing asks for, to a renderer that keeps nothing.
    support::RecordingRenderer m_renderer;
    static swf::Tags emptyFrames(int frames) {
        swf::Tags tags;
        for (int frame = 0; frame < frames; ++frame) tags.push_back(swf::showFrame());
        return tags;
    }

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
// A field of width 0 breaks its line after every glyph: one record a glyph.
BENCHMARK_CAPTURE(frameOfNativeWork, textFieldOfWidthZero,
                  {"t = createTextField('t', 1, 0, 0, 0, 0); s = 'word '; for (i = 0; i < 17; i++) s += s;",
                   "t.text = s; w = t.textWidth;"});
BENCHMARK_CAPTURE(frameOfNativeWork, searchesThatNearlyMatch,
                  {kMegabyteOfA, "k = s.indexOf(p); k = s.lastIndexOf(p); q = s.split(p);"});
BENCHMARK_CAPTURE(frameOfNativeWork, scatteredReadsOfANonAsciiText,
                  {kNonAsciiText,
                   "for (j = 0; j < 1000; j++) { c = s.charCodeAt((j * 7919) % 2000000);"
                   " t = s.substr((j * 104729) % 2000000, 4); } k = s.indexOf('end');"});
BENCHMARK_CAPTURE(frameOfNativeWork, tracesOfALongText,
                  {"s = 'x'; for (i = 0; i < 20; i++) s += s;", "for (j = 0; j < 100; j++) trace(s);"});

constexpr const char* kFillOf10000Edges =
    "r = createEmptyMovieClip('r', 1); r.beginFill(0xff0000); for (i = 0; i < 10000; i++)"
    " r.lineTo(200 + 150 * Math.cos(i * 6.283 / 10000), 150 + 120 * Math.sin(i * 6.283 / 10000)); r.endFill();";
BENCHMARK_CAPTURE(frameOfNativeWork, hitTestsOfAShapeOf10000Edges,
                  {kFillOf10000Edges, "for (j = 0; j < 20000; j++) h = r.hitTest(j % 400, (j * 7) % 300, true);"});

// Fills that the host draws, at the frame's allowance of drawing and beyond what a frame's script can, drawn in the
// frame after: 200,000 edges round an ellipse, and 20,000 that all cross.
BENCHMARK_CAPTURE(frameOfNativeWork, fillOf200000Edges,
                  {"r = createEmptyMovieClip('r', 1); r.beginFill(0xff0000); for (i = 0; i < 200000; i++)"
                   " r.lineTo(200 + 150 * Math.cos(i * 6.283 / 200000), 150 + 120 * Math.sin(i * 6.283 / 200000));"
                   " r.endFill();",
                   "x = r.getDepth();"});
BENCHMARK_CAPTURE(
    frameOfNativeWork, crossingFillOf20000Edges,
    {"r = createEmptyMovieClip('r', 1); r.beginFill(0x33aa33); r.moveTo(260, 120); for (i = 1; i <= 20000;"
     " i++) r.lineTo(160 + 100 * Math.cos(i * 2.4), 120 + 100 * Math.sin(i * 2.4)); r.endFill();",
     "x = r.getDepth();"});

/// The same 20,000 hit tests from the host.
void hitTestsFromTheHost(benchmark::State& state) {
    Movie movie;
    if (!movie.loaded() || !movie.run(kFillOf10000Edges)) return state.SkipWithError("the movie did not load");
    movie.slowestFrame(1);
    for (auto _ : state) movie.run("for (j = 0; j < 20000; j++) h = r.hitTest(j % 400, (j * 7) % 300, true);");
}
BENCHMARK(hitTestsFromTheHost)->Unit(benchmark::kMillisecond);

/// A morph of a convex polygon of 20,000 edges into a larger one, placed at `placements` fixed ratios: the slowest of
/// the frames after the first, which tessellates each ratio once.
void morphAtFixedRatios(benchmark::State& state) {
    const int placements = static_cast<int>(state.range(0));
    constexpr int kEdges = 20000;
    std::vector<std::pair<int, int>> small, large;
    for (int i = 0; i < kEdges; ++i) {
        const double angle = i * 6.283185307 / kEdges;
        small.emplace_back(4000 + static_cast<int>(3000 * std::cos(angle)),
                           3000 + static_cast<int>(2000 * std::sin(angle)));
        large.emplace_back(4000 + static_cast<int>(3800 * std::cos(angle)),
                           3000 + static_cast<int>(2800 * std::sin(angle)));
    }
    swf::Tags tags{swf::defineMorphShape(1, {.startBound = {0, 8000, 0, 6000},
                                             .endBound = {0, 8000, 0, 6000},
                                             .fills = {{{255, 0, 0, 255}, {0, 0, 255, 255}}},
                                             .startRecords = swf::polygon(small),
                                             .endRecords = swf::polygon(large)})};
    for (int p = 0; p < placements; ++p)
        tags.push_back(swf::place({.depth = p + 1, .id = 1, .ratio = 65535 * (p + 1) / (placements + 1)}));
    tags.push_back(swf::showFrame());
    double slowest = 0;
    for (auto _ : state) {
        Movie movie(tags);
        if (!movie.loaded()) return state.SkipWithError("the movie did not load");
        movie.slowestFrame(1);
        slowest = std::max(slowest, movie.slowestFrame(5));
    }
    state.counters["slowest_frame_ms"] = slowest;
}
BENCHMARK(morphAtFixedRatios)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A fill of `edges` edges that cross each other everywhere (a star of 625 points by 7 turns), drawn once, then
/// left as it is: the slowest of the frames after the first, which have nothing to do but draw what was built.
void unchangedCrossingFill(benchmark::State& state) {
    const std::string edges = std::to_string(state.range(0));
    double slowest = 0;
    for (auto _ : state) {
        Movie movie;
        if (!movie.loaded() ||
            !movie.run("stop(); r = createEmptyMovieClip('r', 1); r.beginFill(0xff0000); for (i = 0; i < " + edges +
                       "; i++) r.lineTo(200 + 150 * Math.cos(i * 7 * 6.283 / " + edges +
                       "), 150 + 120 * Math.sin(i * 7 * 6.283 / " + edges + ")); r.endFill();")) {
            return state.SkipWithError("the movie did not load");
        }
        movie.slowestFrame(1);
        slowest = std::max(slowest, movie.slowestFrame(5));
    }
    state.counters["slowest_frame_ms"] = slowest;
}
BENCHMARK(unchangedCrossingFill)->Arg(625)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// 1,000 reads of a character of a text of 131,072, from the host, whose budget lets them all run.
void charCodeAtFromTheHost(benchmark::State& state) {
    Movie movie;
    if (!movie.loaded() || !movie.run(kLongText)) return state.SkipWithError("the movie did not load");
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        movie.run("for (j = 0; j < 1000; j++) c = s.charCodeAt(j * 131);");
    }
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
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        loop.execute(movie.clip().get_environment());
    }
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
    for (auto _ : support::passes(state)) {
        state.PauseTiming();
        Movie movie(2);
        if (!movie.loaded()) return state.SkipWithError("the movie did not load");
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("c" + std::to_string(i));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            const support::CountedRegion counted;
            for (int i = 0; i < count; ++i) {
                const qbswf::as_value arguments[] = {qbswf::as_value(names[i].c_str()), qbswf::as_value(i)};
                movie.clip().call_method("createEmptyMovieClip", arguments, 2);
            }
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

namespace sweep {

/// The instructions that this thread runs in user space, from the processor's own counter: a count of work that the
/// load of the machine does not change. Where the counter cannot be opened (a virtual machine, callgrind), none.
class instruction_counter {
public:
    instruction_counter() {
        perf_event_attr attributes{};
        attributes.type = PERF_TYPE_HARDWARE;
        attributes.size = sizeof attributes;
        attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
        attributes.exclude_kernel = 1;
        attributes.exclude_hv = 1;
        m_fd = static_cast<int>(syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0));
    }
    ~instruction_counter() {
        if (m_fd >= 0) close(m_fd);
    }
    instruction_counter(const instruction_counter&) = delete;
    instruction_counter& operator=(const instruction_counter&) = delete;

    bool available() const { return m_fd >= 0; }
    /// Instructions so far; 0 without the counter.
    std::uint64_t read() const {
        std::uint64_t count = 0;
        if (m_fd < 0 || ::read(m_fd, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return 0;
        return count;
    }

private:
    int m_fd = -1;
};

/// How each kind of receiver of the built-in method tables is made, `n` elements, children, edges or characters
/// large. The clip's fill is convex: a fill whose edges cross has as many crossings as the square of its edges,
/// which its drawing must pay for whatever the method called. The table that a kind's methods live in is the player's
/// own; a kind without a row here fails the sweep.
struct receiver {
    qbswf::builtin_object kind;
    const char* name;
    const char* make;
};

constexpr receiver kReceivers[] = {
    {qbswf::METHODS_OBJECT, "object", "r = {}; for (i = 0; i < n; i++) r['m' + i] = i;"},
    {qbswf::METHODS_MOVIECLIP, "clip",
     "r = createEmptyMovieClip('r', 1); for (i = 0; i < n; i++) r.createEmptyMovieClip('c' + i, i);"
     "r.beginFill(0xff8000); for (i = 0; i < n; i++) r.lineTo(200 + 150 * Math.cos(i * 6.283 / n),"
     " 150 + 120 * Math.sin(i * 6.283 / n)); r.endFill();"},
    {qbswf::METHODS_NUMBER, "number", "r = n;"},
    {qbswf::METHODS_BOOLEAN, "boolean", "r = true;"},
    {qbswf::METHODS_STRING, "string", "r = T;"},
    {qbswf::METHODS_FUNCTION, "function", "r = function(a, b) { return a; };"},
    {qbswf::METHODS_TEXTFIELD, "text field", "r = createTextField('r', 1, 0, 0, 400, 300); r.text = T + T + T + T;"},
    {qbswf::METHODS_ARRAY, "array", "r = []; for (i = 0; i < n; i++) r[i] = (i * 7919) % n;"},
};

constexpr bool receiversInTableOrder() {
    for (std::size_t i = 0; i < std::size(kReceivers); ++i) {
        if (kReceivers[i].kind != static_cast<qbswf::builtin_object>(i)) return false;
    }
    return std::size(kReceivers) == qbswf::METHOD_TABLE_COUNT;
}
static_assert(receiversInTableOrder(), "one receiver for each method table, in the tables' order");

/// What every entry is given: a count `n`, a text `T` of n characters, some outside ASCII, an array `A` of n.
std::string arguments(int n) {
    return "n = " + std::to_string(n) +
           "; T = 'ab,\xC3\xA9 '; while (T.length < n) T += T; T = T.substr(0, n);"
           " A = []; for (i = 0; i < n; i++) A[i] = n - i;";
}

/// One native entry point, called with growing arguments.
struct entry {
    std::string name;
    std::string make;
    std::string call;
};

/// Calls of `target` with the arguments in the three shapes that reach most of what natives read.
std::string calls_of(const std::string& target) {
    return target + "(T, n); " + target + "(n, n); " + target + "(A, T);";
}

std::string quoted(const qbswf::qb_string& name) {
    std::string text = "'";
    for (const char c : name.view()) {
        if (c == '\'' || c == '\\') text += '\\';
        text += c;
    }
    return text + "'";
}

/// Every method and getter of every built-in table, every function of `_global` and of the objects it holds, and
/// every standard member set on a clip, a text field and an object: the player's own tables, read at run time.
std::vector<entry> entries() {
    qbswf::standard_method_map_init();
    std::vector<entry> all;
    for (const receiver& r : kReceivers) {
        // The receiver alone, made and drawn, so that what its methods add shows against it.
        all.push_back({std::string(r.name) + " alone", r.make, "x = 0;"});
        for (const auto& item : *qbswf::new_standard_method_map(r.kind)) {
            const std::string name = quoted(*item.first);
            all.push_back({std::string(r.name) + "." + std::string(item.first->view()), r.make,
                           "x = r[" + name + "]; " + calls_of("r[" + name + "]")});
        }
    }
    Movie movie;
    std::vector<std::pair<std::string, qbswf::as_object*>> objects{{"_global", movie.player->get_global()}};
    for (std::size_t at = 0; at < objects.size() && at < 64; ++at) {
        const auto [path, object] = objects[at];
        for (const auto& item : object->get_members()) {
            const std::string target = path + "[" + quoted(*item.first) + "]";
            const qbswf::as_value& value = item.second;
            if (value.is_function()) {
                all.push_back({target, "", calls_of(target)});
            } else if (qbswf::as_object* inner = value.to_object(); inner && objects.size() < 64) {
                objects.emplace_back(target, inner);
            }
        }
    }
    const std::pair<const char*, const char*> holders[] = {{"clip", kReceivers[qbswf::METHODS_MOVIECLIP].make},
                                                           {"text field", kReceivers[qbswf::METHODS_TEXTFIELD].make},
                                                           {"object", kReceivers[qbswf::METHODS_OBJECT].make}};
    for (const auto& [holder, make] : holders) {
        for (int member = 0; member < qbswf::STANDARD_MEMBER_COUNT; ++member) {
            const char* spelled = qbswf::standard_member_name(static_cast<qbswf::as_standard_member>(member));
            const std::string name = quoted(qbswf::qb_string(spelled));
            all.push_back({std::string(holder) + "." + spelled + " =", make,
                           "r[" + name + "] = T; r[" + name + "] = n; r[" + name + "] = A;"});
        }
    }
    return all;
}

/// Milliseconds of the slowest of a frame that calls the entry and the two that draw what it made, and of a run of
/// the calls from the host.
struct cost {
    double frame = 0;
    double host = 0;
    /// The instructions of the frames and of the host's run together, when the counter is there.
    double instructions = 0;
    double worst() const { return std::max(frame, host); }
};

cost measure(const entry& e, int n, const instruction_counter& counter) {
    cost measured;
    std::uint64_t counted = 0;
    {
        Movie movie;
        if (!movie.loaded() || !movie.run(arguments(n) + e.make +
                                          " onEnterFrame = function() { if (!tried) {"
                                          " tried = 1; " +
                                          e.call + " } };")) {
            return {-1, -1, -1};
        }
        const std::uint64_t before = counter.read();
        measured.frame = movie.slowestFrame(3);
        counted += counter.read() - before;
    }
    Movie movie;
    if (!movie.loaded() || !movie.run(arguments(n) + e.make)) return {-1, -1, -1};
    const std::uint64_t before = counter.read();
    const auto start = std::chrono::steady_clock::now();
    movie.run(e.call);
    movie.slowestFrame(1);
    measured.host = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    measured.instructions = static_cast<double>(counted + counter.read() - before);
    return measured;
}

constexpr int kSizes[] = {1, 4, 16};
constexpr double kFrameLimitMs = 100;
/// Below this, a time is noise; growth is judged from it up. Counted instructions have a floor of their own.
constexpr double kNoiseMs = 0.5;
constexpr double kNoiseInstructions = 1e6;
/// A cost may grow this much faster than its size times its logarithm before the sweep calls it out of proportion:
/// the caches hold less of a larger receiver.
constexpr double kGrowthSlack = 2;
/// The full sweep's sizes, at which the frame limit holds; the short form's are smaller and only judged for growth.
constexpr int kFullUnit = 1024;

}  // namespace sweep

/// Every native entry point of the player at 1, 4 and 16 times `unit`, in a frame and from the host. Fails where a
/// frame of the full form passes 100 ms, or where an entry's cost at 16 times grows faster than the size.
void nativeSweep(benchmark::State& state) {
    const int unit = static_cast<int>(state.range(0));
    const std::vector<sweep::entry> all = sweep::entries();
    const sweep::instruction_counter counter;
    std::string failures;
    std::vector<std::vector<std::pair<double, std::string>>> slowest(std::size(sweep::kSizes));
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        for (const sweep::entry& e : all) {
            sweep::cost costs[std::size(sweep::kSizes)];
            for (std::size_t s = 0; s < std::size(sweep::kSizes); ++s) {
                costs[s] = sweep::measure(e, unit * sweep::kSizes[s], counter);
                if (costs[s].frame < 0) failures += "did not run: " + e.name + "\n";
                slowest[s].emplace_back(costs[s].worst(), e.name);
                if (unit >= sweep::kFullUnit && costs[s].worst() > sweep::kFrameLimitMs) {
                    failures += e.name + " at " + std::to_string(sweep::kSizes[s]) +
                                "x: " + std::to_string(costs[s].worst()) + " ms\n";
                }
            }
            // What sorts and searches by halves may take: n log n, from the smallest size to the largest. Counted
            // instructions judge it where the processor counts them; times otherwise.
            const double n0 = unit * sweep::kSizes[0], n2 = unit * sweep::kSizes[2];
            const double ratio = n2 * std::log2(n2) / (n0 * std::log2(n0)) * sweep::kGrowthSlack;
            const bool counted = counter.available();
            const double small = counted ? std::max(costs[0].instructions, sweep::kNoiseInstructions)
                                         : std::max(costs[0].worst(), sweep::kNoiseMs);
            const double large = counted ? costs[2].instructions : costs[2].worst();
            if (large > small * ratio) {
                failures += e.name + " grows out of proportion: " +
                            std::to_string(counted ? costs[0].instructions : costs[0].worst()) +
                            (counted ? " instructions" : " ms") + " at 1x, " + std::to_string(large) + " at 16x\n";
            }
        }
    }
    for (std::size_t s = 0; s < slowest.size(); ++s) {
        std::sort(slowest[s].rbegin(), slowest[s].rend());
        std::fprintf(stderr, "slowest at %dx of %d:", sweep::kSizes[s], unit);
        for (std::size_t i = 0; i < 5 && i < slowest[s].size(); ++i) {
            std::fprintf(stderr, " %s %.1f ms;", slowest[s][i].second.c_str(), slowest[s][i].first);
        }
        std::fprintf(stderr, "\n");
        state.counters["slowest_ms_" + std::to_string(sweep::kSizes[s]) + "x"] =
            slowest[s].empty() ? 0 : slowest[s].front().first;
    }
    state.counters["entries"] = static_cast<double>(all.size());
    if (!failures.empty()) {
        std::fprintf(stderr, "%s", failures.c_str());
        state.SkipWithError("native entries out of bounds or of proportion");
    }
}
BENCHMARK(nativeSweep)->Arg(16)->Arg(sweep::kFullUnit)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The sweep's clip at its largest, alone: 16,384 children and a convex fill of 16,384 edges.
BENCHMARK_CAPTURE(
    frameOfNativeWork, sweepsLargestClip,
    {"n = 16384; r = createEmptyMovieClip('r', 1); for (i = 0; i < n; i++) r.createEmptyMovieClip('c' + i, i);",
     "x = r.getDepth();"});
BENCHMARK_CAPTURE(
    frameOfNativeWork, sweepsSmallestClip,
    {"n = 1024; r = createEmptyMovieClip('r', 1); for (i = 0; i < n; i++) r.createEmptyMovieClip('c' + i, i);",
     "x = r.getDepth();"});
BENCHMARK_CAPTURE(frameOfNativeWork, sweepsSmallestFill,
                  {"n = 1024; r = createEmptyMovieClip('r', 1); r.beginFill(0xff8000); for (i = 0; i < n; i++)"
                   " r.lineTo(200 + 150 * Math.cos(i * 6.283 / n), 150 + 120 * Math.sin(i * 6.283 / n)); r.endFill();",
                   "x = r.getDepth();"});
BENCHMARK_CAPTURE(frameOfNativeWork, sweepsLargestFill,
                  {"n = 16384; r = createEmptyMovieClip('r', 1); r.beginFill(0xff8000); for (i = 0; i < n; i++)"
                   " r.lineTo(200 + 150 * Math.cos(i * 6.283 / n), 150 + 120 * Math.sin(i * 6.283 / n)); r.endFill();",
                   "x = r.getDepth();"});
