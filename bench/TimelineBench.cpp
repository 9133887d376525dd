/*
 * Times how long a movie takes to advance by one frame, with timeline motion alone and with
 * scripts run by its clips. The movies are assembled as SWF bytes in memory, read back through the
 * player's own loader and advanced once before timing, so that building and first-frame work stay
 * out of the figures. The timed loops then step the same root again and again, so state carries
 * over from pass to pass. A movie that fails to load marks its benchmark as failed before the loop
 * is reached.
 */
#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"
#include "tools/actionscript/Compiler.h"
#include "tools/swf/Tags.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kClips = 200;
// Has to match the `frameRate` of 32 written into the movies, or a pass would no longer stand for
// one frame.
constexpr float kFrameSeconds = 1.0f / 32;

/// Clips of this many frames, each of which moves a child.
swf::Bytes movieOfClips(int frames) {
    // The first frame places the child and the later ones shift it: with `frames` = 10 it goes to
    // x = 1 up to 9. With 1 the loop adds nothing, and the clip is a single frame in which nothing
    // moves.
    swf::Tags clip = {swf::place({.id = 1}), swf::showFrame()};
    for (int frame = 1; frame < frames; ++frame) {
        clip.push_back(swf::modify({.matrix = swf::Matrix::atPixel(frame, 0)}));
        clip.push_back(swf::showFrame());
    }
    // Sprite 1 is the empty child and sprite 2 the clip that places it, so 1 is defined first, and
    // both come before the placements on the main timeline.
    swf::Movie movie = {.tags = {swf::defineSprite(1, {swf::showFrame()}), swf::defineSprite(2, clip)},
                        .frameRate = 32};
    // Every clip gets a depth of its own, since a depth in a display list holds one character at a
    // time.
    for (int depth = 1; depth <= kClips; ++depth) movie.tags.push_back(swf::place({.depth = depth, .id = 2}));
    movie.tags.push_back(swf::showFrame());
    return swf::write(movie);
}

void advanceClips(benchmark::State& state, int frames) {
    const swf::Bytes bytes = movieOfClips(frames);
    qbswf::qb_file file(qbswf::qb_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
    qbswf::ensure_loaders_registered();
    qbswf::player_context context;
    const qbswf::smart_ptr player = new qbswf::player(&context);
    const qbswf::smart_ptr movie =
        new qbswf::movie_def_impl(player.get_ptr(), qbswf::DO_LOAD_BITMAPS, qbswf::DO_NOT_LOAD_FONT_SHAPES);
    if (!movie->read(&file)) return state.SkipWithError("the movie did not load");
    const qbswf::smart_ptr root = movie->create_instance();
    // One untimed step of a whole second, 32 frame times, brings the movie past its start before
    // the measurement.
    root->advance(1, true);

    size_t allocations = 0;
    for (auto _ : support::passes(state)) {
        // A new counter each pass, read while the pass is still running, limits the count to the
        // work around `advance`. The reported figure is the sum over the passes, not an average.
        const support::AllocationCounter counter;
        const support::CountedRegion counted;
        root->advance(kFrameSeconds);
        allocations += counter.count();
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}

/// A movie whose frame script runs `setup`, played once; null with the error set when it does not load.
qbswf::smart_ptr<qbswf::root> playScript(benchmark::State& state, qbswf::player& player, const char* setup) {
    const auto compiled = actionscript::compile(setup, "benchmark");
    // Checked before the code is packed into a movie, so that a mistake in the script shows the
    // compiler's own message.
    if (!compiled.error.empty()) {
        state.SkipWithError(compiled.error.c_str());
        return nullptr;
    }
    const swf::Bytes bytes = swf::write({.tags = {swf::doAction(compiled.code), swf::showFrame()}, .frameRate = 32});
    qbswf::qb_file file(qbswf::qb_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
    const qbswf::smart_ptr movie =
        new qbswf::movie_def_impl(&player, qbswf::DO_LOAD_BITMAPS, qbswf::DO_NOT_LOAD_FONT_SHAPES);
    if (!movie->read(&file)) {
        state.SkipWithError("the movie did not load");
        return nullptr;
    }
    const qbswf::smart_ptr root = movie->create_instance();
    // The player gets its root before the advance that plays the frame script, so the script
    // already runs in a player with a root.
    player.set_root(root.get_ptr());
    root->advance(1, true);
    return root;
}

/// A frame of `state.range(0)` clips whose `onEnterFrame` is the one line `_root.count++`: the frame counts the clips.
void clipHandlers(benchmark::State& state) {
    qbswf::ensure_loaders_registered();
    qbswf::standard_method_map_init();
    qbswf::register_log_callback(nullptr);
    qbswf::player_context context;
    const qbswf::smart_ptr player = new qbswf::player(&context);
    // For 256 clips this makes `c0` to `c255` at depths 0 to 255, all adding to the one `count` on
    // the main timeline.
    const std::string setup = "count = 0; for (i = 0; i < " + std::to_string(state.range(0)) +
                              "; i++) createEmptyMovieClip('c' + i, i).onEnterFrame = function() { _root.count++; };";
    const qbswf::smart_ptr root = playScript(state, *player, setup.c_str());
    // `playScript` has already set the error on `state`.
    if (!root) return;
    const auto countSoFar = [&] {
        qbswf::as_value count;
        root->get_root_movie()->get_member("count", &count);
        return count.to_number();
    };
    // Read after the setup has played, because handlers may have counted during that first
    // advance; the check below uses only the difference.
    const double before = countSoFar();
    std::int64_t frames = 0;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        root->advance(kFrameSeconds * 1.0001f);
        ++frames;
    }
    // Three passes over 256 clips must add exactly 768. A skipped frame or a handler that did not
    // run would make the timing look better than it is, so a mismatch fails the benchmark.
    if (countSoFar() - before != static_cast<double>(frames * state.range(0)))
        state.SkipWithError("the handlers did not count every clip in every frame");
    state.counters["clips"] = static_cast<double>(state.range(0));
    // The rate flag multiplies by the iterations and divides by the time, and the inversion turns
    // that into time per clip: a frame of 512 microseconds over 256 clips gives 2 microseconds.
    state.counters["per_clip"] = {static_cast<double>(state.range(0)),
                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert};
}

/// A frame of a movie whose 20 clips each loop for ever in `onEnterFrame`: the frame's script budget ends it.
void frameOfEndlessClips(benchmark::State& state) {
    const auto compiled = actionscript::compile(
        "for (i = 0; i < 20; i++) createEmptyMovieClip('c' + i, i).onEnterFrame = function() { while (true) n++; };",
        "benchmark");
    if (!compiled.error.empty()) return state.SkipWithError(compiled.error.c_str());
    const swf::Bytes bytes = swf::write({.tags = {swf::doAction(compiled.code), swf::showFrame()}, .frameRate = 32});
    qbswf::qb_file file(qbswf::qb_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
    qbswf::ensure_loaders_registered();
    qbswf::standard_method_map_init();
    qbswf::register_log_callback(nullptr);
    qbswf::player_context context;
    const qbswf::smart_ptr player = new qbswf::player(&context);
    const qbswf::smart_ptr movie =
        new qbswf::movie_def_impl(player.get_ptr(), qbswf::DO_LOAD_BITMAPS, qbswf::DO_NOT_LOAD_FONT_SHAPES);
    if (!movie->read(&file)) return state.SkipWithError("the movie did not load");
    const qbswf::smart_ptr root = movie->create_instance();
    // As in `playScript`, the root is set before the advance that runs the script and installs the
    // handlers.
    player->set_root(root.get_ptr());
    root->advance(1, true);

    std::int64_t actions = 0;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        // A hair more than a frame's time, so that rounding never skips one.
        root->advance(kFrameSeconds * 1.0001f);
        // Taken after each advance, as the endless loops have no result to check; the total shows
        // how many actions ran before the budget stopped them.
        actions += player->get_script_budget().spent().actions;
    }
    // `kAvgIterations` divides the sum by the passes: 5,000,000 actions over 10 passes are shown
    // as 500,000.
    state.counters["actions"] = benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kAvgIterations);
}

// The argument is the number of frames in each clip, so the gap between the two is the cost of
// moving the children.
BENCHMARK_CAPTURE(advanceClips, Idle, 1);
BENCHMARK_CAPTURE(advanceClips, Moving, 10);
BENCHMARK(frameOfEndlessClips)->Unit(benchmark::kMillisecond);
// With the cost of a frame proportional to its clips, `per_clip` would stay level across the three
// sizes; a rise shows work that grows faster.
BENCHMARK(clipHandlers)->Arg(256)->Arg(1024)->Arg(6400)->Unit(benchmark::kMicrosecond);

}  // namespace
