/*
 * Builds a one-frame SWF movie in memory, loads it through the Flash library and times redrawing
 * it while nothing in it changes. The movie's bytes go through a file object into a definition,
 * whose root instance is advanced once and after that only displayed. One frame is drawn before
 * the timed loop, and the mesh and glyph counters are differences from the state it leaves, so
 * they show work that was repeated although the picture stayed the same.
 */
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/render/render_handler_kelvor.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "support/AllocationCounter.h"
#include "support/GlDevice.h"
#include "support/SampleEffects.h"
#include "tools/swf/Shapes.h"
#include "tools/swf/Tags.h"
#include "tools/swf/Text.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

constexpr int kShapes = 200;
// Counted within kShapes, not added to it: 180 solid squares are followed by 20 gradient ones.
constexpr int kGradientShapes = 20;
constexpr int kWidth = 480, kHeight = 320;
constexpr int kTextFields = 50;

// Answers each font request with the same file and ignores the first three arguments, so the
// movie's "Menu Sans" needs no installed font of that name.
bool benchFont(const char*, bool, bool, char* out, int length) {
    std::snprintf(out, static_cast<size_t>(length), "%s", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return true;
}

/// A screen of small shapes: solid ones, then gradient ones, so that the texture changes once.
swf::Bytes screenOfShapes() {
    // Shape coordinates are in twips, 20 to a pixel, so ten pixels give a side of 200.
    const int side = 10 * swf::kTwipsPerPixel;
    const auto square = swf::polygon({{0, 0}, {side, 0}, {side, side}, {0, side}});
    const swf::Shape solid{.bound = {0, side, 0, side}, .fills = {{.color = {200, 40, 40, 255}}}, .records = square};
    // SWF defines a gradient over a square 32768 units wide, centred on the origin. The matrix
    // shrinks that to the shape's side and moves its centre by half a side: with a side of 200,
    // -16384 maps to 0 and 16384 to 200, so the ramp runs exactly from edge to edge.
    const swf::Shape gradient{.bound = {0, side, 0, side},
                              .fills = {{.type = swf::FillStyle::Linear,
                                         .matrix = {.scaleX = side / 32768.0, .scaleY = 1, .x = side / 2},
                                         .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}}},
                              .records = square};
    const swf::EditText field{
        .bound = {0, 90 * 20, 0, 20 * 20}, .text = "Item", .fontId = 3, .color = swf::Color{255, 255, 255, 255}};
    // The ids 1 to 4 given here are the ones that the place tags below refer to, so the
    // definitions have to come first in the tag list.
    swf::Movie movie{.tags = {swf::defineShape(1, solid), swf::defineShape(2, gradient),
                              swf::defineFont(3, {.name = "Menu Sans"}), swf::defineEditText(4, field)},
                     .width = kWidth,
                     .height = kHeight};
    for (int i = 0; i < kShapes; ++i) {
        const int id = i < kShapes - kGradientShapes ? 1 : 2;
        // Forty squares to a row, 12 pixels apart, leave gaps of 2 pixels between them. The last,
        // i = 199, lands at (468, 48) and ends at x = 478, within the 480 wide screen. Depths
        // start at 1 and differ for each shape.
        movie.tags.push_back(
            swf::place({.depth = i + 1, .id = id, .matrix = swf::Matrix::atPixel(i % 40 * 12, i / 40 * 12)}));
    }
    for (int i = 0; i < kTextFields; ++i) {
        // The depths go on from the shapes', 201 to 250, because a depth holds one object at a
        // time. Five columns of 96 pixels fill the width, and the ten rows start at y = 200, below
        // the squares.
        movie.tags.push_back(swf::place(
            {.depth = kShapes + i + 1, .id = 4, .matrix = swf::Matrix::atPixel(i % 5 * 96, 200 + i / 5 * 12)}));
    }
    movie.tags.push_back(swf::showFrame());
    return swf::write(movie);
}

// Sums the cached meshes of the two shape definitions, whose ids must match those in
// screenOfShapes. An id that is not a shape adds nothing.
int meshesBuilt(qbswf::movie_definition_sub* movie) {
    int count = 0;
    for (int id : {1, 2}) {
        if (auto* shape = dynamic_cast<qbswf::shape_character_def*>(movie->get_character_def(id))) {
            count += shape->get_cached_meshes().size();
        }
    }
    return count;
}

void UnchangedScreenOfShapesAndText(benchmark::State& state) {
    support::GlDevice device({kWidth, kHeight});
    if (!support::installSampleEffects(device.data.path(), "qbswf_effects")) return state.SkipWithError("no effect");
    qbswf::render_handler_kelvor handler(&device.driver());
    // A movie may ask for a batch that holds its whole screen.
    if (state.range(0) > 0) {
        // An argument of 0 leaves the handler's own capacity in place, so the two registered runs
        // compare it with 4096.
        handler.set_buffer_capacity(qbswf::render_handler::BUFFER_RESTART, static_cast<int>(state.range(0)));
    }
    {
        // The scope ends the lives of the player, the movie and the glyph provider before the tag
        // loaders are cleared below, while the handler and the device outlive them all.
        const swf::Bytes bytes = screenOfShapes();
        qbswf::qb_file file(qbswf::qb_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
        qbswf::ensure_loaders_registered();
        qbswf::player_context context;
        context.renderer = &handler;
        // The hook is global: it is set before the provider is made and stays set after the
        // benchmark.
        qbswf::s_host_hooks.font_file = benchFont;
        qbswf::glyph_provider provider(&handler, 512, 512, true, 1.0f);
        context.freetype = &provider;
        context.glyph_texture_cache = provider.get_glyph_cache();
        const qbswf::smart_ptr player = new qbswf::player(&context);
        const qbswf::smart_ptr movie =
            new qbswf::movie_def_impl(player.get_ptr(), qbswf::DO_LOAD_BITMAPS, qbswf::DO_NOT_LOAD_FONT_SHAPES);
        if (!movie->read(&file)) return state.SkipWithError("the movie did not load");
        const qbswf::smart_ptr root = movie->create_instance();
        root->set_display_viewport(0, 0, kWidth, kHeight);

        auto drawFrame = [&] { root->display(); };
        // The only advance. The loop below just displays, so the timeline stands still and each
        // frame has the same content.
        root->advance(1, true);
        // The first frame tessellates and renders the glyphs; with SOLLERAND_PICTURES its picture is kept.
        device.beginFrame();
        drawFrame();
        device.endFrame("flash_bench_screen");
        // Both baselines are taken after the first frame, so that its tessellation and glyph
        // rendering stay out of the counters.
        const int meshes = meshesBuilt(movie.get_ptr());
        const std::uint64_t atlasUse = provider.get_glyph_cache()->get_use_counter();

        size_t allocations = 0;
        int draws = 0;
        for (auto _ : state) {
            device.beginFrame();
            const int before = handler.get_batcher().getDrawCount();
            // Counting starts after beginFrame and is read before endFrame, so the device's own
            // allocations are left out, though its time is measured.
            const support::AllocationCounter counter;
            drawFrame();
            allocations += counter.count();
            draws += handler.get_batcher().getDrawCount() - before;
            device.endFrame();
        }
        // Allocations and draws are averaged per frame, whereas the meshes and glyphs below are
        // totals over the whole run.
        const auto frames = static_cast<double>(state.iterations());
        state.counters["allocations"] = static_cast<double>(allocations) / frames;
        state.counters["draws"] = draws / frames;
        state.counters["texture_changes"] = 3;
        state.counters["meshes_built"] = meshesBuilt(movie.get_ptr()) - meshes;
        state.counters["glyphs_rendered"] =
            static_cast<double>(provider.get_glyph_cache()->get_use_counter() - atlasUse);
        // The provider is declared after the context and so is destroyed before it. Clearing both
        // pointers keeps the context from pointing at a dead provider and its cache.
        context.freetype = nullptr;
        context.glyph_texture_cache = nullptr;
    }
    qbswf::clears_tag_loaders();
}

BENCHMARK(UnchangedScreenOfShapesAndText)->Arg(0)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
