// Drawings, texts and timelines made to hurt: each runs in a movie of its own, which then plays and draws a few frames
// on a real screen. Whatever they do, the process goes on and no frame weighs more than the frame's budget.

#include "RenderFixture.h"
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/qb_string.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/text/glyph_provider.h"
#include "tools/swf/Shapes.h"

#include <gtest/gtest.h>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>

namespace {

using qbswf::script_budget;

constexpr int kStageWidth = 320, kStageHeight = 240;
constexpr int kFrames = 6;
/// One action beyond the budget may copy a text of the greatest size a few times over, and nothing more.
constexpr std::int64_t kBytesOfOneAction = 4LL * qbswf::qb_string::MAX_SIZE;

/// A line of small sixteen-sided outlines side by side, each a little lower than the one before, as the glyphs of a
/// line of text stand; `drop` is in twips. Leaning ones stand as italic glyphs do, each reaching over the box of the
/// next, and every other pair touches at a corner.
swf::Tag lineOfOutlines(int id, int count, double drop, bool leaning = false) {
    swf::Shape shape;
    shape.fills = {{.color = {40, 40, 200}}};
    const int radius = 60, spacing = leaning ? 125 : 150;
    const double lean = leaning ? 0.5 : 0;
    std::pair<int, int> last_right_corner;
    for (int n = 0; n < count; ++n) {
        std::vector<std::pair<int, int>> points;
        for (int k = 0; k < 16; ++k) {
            const double angle = k * 2 * M_PI / 16;
            const double x = radius * std::cos(angle) - lean * radius * std::sin(angle);
            points.emplace_back(n * spacing + 100 + static_cast<int>(std::lround(x)),
                                200 + static_cast<int>(std::lround(n * drop + radius * std::sin(angle))));
        }
        if (leaning && n % 2 == 1) points[8] = last_right_corner;
        last_right_corner = points[0];
        for (const swf::ShapeRecord& record : swf::polygon(points)) shape.records.push_back(record);
    }
    shape.bound = {0, count * spacing + 200, 0, static_cast<int>(count * drop) + 400};
    return swf::defineShape(id, shape);
}

/// The DoAction tag of a script.
using Script = std::function<swf::Tag(std::string_view source)>;

/// A timeline of `frames` frames whose first frame runs `source`.
swf::Movie longTimeline(const Script& script, int frames, const std::string& source) {
    swf::Movie movie{.width = kStageWidth, .height = kStageHeight};
    if (!source.empty()) movie.tags.push_back(script(source));
    for (int f = 0; f < frames; ++f) movie.tags.push_back(swf::showFrame());
    return movie;
}

swf::Movie scriptMovie(const Script& script, const std::string& source) {
    return {.tags = {script(source), swf::showFrame()}, .width = kStageWidth, .height = kStageHeight};
}

struct Hostile {
    const char* name;
    std::function<swf::Movie(const Script& script)> movie;
    /// Each line that must be logged, once, over all the frames; nothing else may be.
    std::vector<std::string> errors = {};
    /// An expression and its text after the frames, which shows what the movie got done.
    const char* check = "1";
    const char* expected = "1";
};

/// A frame script that jumps to the far end and back `pairs` times; each jump back queues it to run again.
std::string jumps(int pairs) {
    return "if (runs == undefined) runs = 0; runs++; for (var k = 0; k < " + std::to_string(pairs) +
           "; k++) { gotoAndPlay(65535); gotoAndStop(1); }";
}

const std::string kSpent = "error: a script spent its budget of " + std::to_string(script_budget::FRAME_WEIGHT) +
                           " actions; the rest of its run is abandoned\n";
const std::string kTooManyCrossings =
    "error: a shape's edges cross more often than can be drawn; the rest of it is left out\n";

const Hostile kCases[] = {
    {"100 curves through a control point at 1e6",
     [](const Script& script) {
         return scriptMovie(
             script,
             "beginFill(0x3366cc); moveTo(40, 40); for (i = 0; i < 100; i++) curveTo(1e6, 40 + i, 40, 41 + i);"
             "lineTo(40, 40); endFill();");
     }},
    {"100,000 curves through a control point at 1e30",
     [](const Script& script) {
         return scriptMovie(
             script,
             "beginFill(0xcc3333); moveTo(60, 60); for (i = 0; i < 100000; i++) curveTo(1e30, 1e30, 60 + i % 200, "
             "61 + i % 100); endFill(); done = 1;");
     },
     {kSpent, kTooManyCrossings},
     "done",
     "undefined"},
    {"a fill of 10,000 edges that cross",
     [](const Script& script) {
         return scriptMovie(
             script,
             "beginFill(0x33aa33); moveTo(260, 120); for (i = 1; i <= 10000; i++) lineTo(160 + 100 * Math.cos(i * "
             "2.4), 120 + 100 * Math.sin(i * 2.4)); endFill(); done = 1;");
     },
     {kSpent, kTooManyCrossings},
     "done",
     "undefined"},
    {"1,024 outlines at distinct heights",
     [](const Script&) {
         swf::Movie movie{.width = kStageWidth, .height = kStageHeight};
         movie.tags = {lineOfOutlines(1, 1024, 0.37),
                       swf::place({.depth = 1, .id = 1, .matrix = swf::Matrix::atPixel(0, 100)}), swf::showFrame()};
         return movie;
     }},
    {"1,024 leaning outlines at distinct heights that reach over their neighbours",
     [](const Script&) {
         swf::Movie movie{.width = kStageWidth, .height = kStageHeight};
         movie.tags = {lineOfOutlines(1, 1024, 0.37, true),
                       swf::place({.depth = 1, .id = 1, .matrix = swf::Matrix::atPixel(0, 100)}), swf::showFrame()};
         return movie;
     }},
    {"786 KB of text in a field",
     [](const Script& script) {
         return scriptMovie(
             script,
             "createTextField('t', 1, 10, 10, 300, 220); s = 'The ferry leaves at dawn. '; while (s.length < 786432) "
             "s += s; t.text = s; stop();");
     },
     {},
     "t.text.length",
     "851968"},
    {"3 MB of text in a field",
     [](const Script& script) {
         return scriptMovie(
             script,
             "createTextField('t', 1, 10, 10, 300, 220); s = 'The ferry leaves at dawn. '; while (s.length < 3145728) "
             "s += s; t.text = s; stop();");
     },
     {},
     "t.text.length",
     "3407872"},
    {"a plain timeline of 65,535 frames", [](const Script& script) { return longTimeline(script, 65535, ""); }},
    {"4 jumps there and back across 65,535 frames",
     [](const Script& script) { return longTimeline(script, 65535, jumps(4)); },
     {kSpent},
     "runs > 0",
     "true"},
    {"200 jumps there and back across 65,535 frames",
     [](const Script& script) { return longTimeline(script, 65535, jumps(200)); },
     {kSpent},
     "runs > 0",
     "true"},
};

class HostileDrawing : public support::RenderFixture, public testing::WithParamInterface<int> {
protected:
    HostileDrawing() : RenderFixture(kStageWidth, kStageHeight) {}

    void SetUp() override {
        putMenuFont();
        useGlyphs();
        // The renderer's first frame builds its programs; the movie's frames come after.
        frame([this] {
            handler->fill_style_color(0, {0, 0, 0, 255});
            fillRect(0, 0, 1, 1);
        });
    }
    void TearDown() override {
        root = nullptr;
        player = nullptr;
        context.freetype = nullptr;
        context.glyph_texture_cache = nullptr;
        qbswf::s_host_hooks.font_file = nullptr;
    }

    /// Fails the test when a frame, its scripts and its drawing together, weighed more than its budget allows.
    void expectWithinTheBudget(int frame) {
        const script_budget::spending spent = player->get_script_budget().spent();
        EXPECT_LE(spent.actions, script_budget::FRAME_WEIGHT) << "frame " << frame;
        EXPECT_LE(spent.bytes,
                  std::int64_t{script_budget::FRAME_WEIGHT} * script_budget::BYTES_PER_ACTION + kBytesOfOneAction)
            << "frame " << frame;
    }
};

TEST_P(HostileDrawing, PlaysAndDrawsWithinTheFrameBudget) {
    const Hostile& hostile = kCases[GetParam()];
    const swf::Movie movie = hostile.movie([](std::string_view source) { return script(source); });
    const auto loading = std::chrono::steady_clock::now();
    load(movie);
    const double loaded = std::chrono::duration<double>(std::chrono::steady_clock::now() - loading).count() * 1000;
    std::vector<double> took;
    for (int frame = 0; frame < kFrames && root; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        runFrames();
        device.beginFrame({255, 255, 255});
        root->display();
        device.endFrame("hostile_drawing_" + std::to_string(GetParam()) + "_" + std::to_string(frame));
        took.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000);
        expectWithinTheBudget(frame);
    }
    // Informative only: the budget, not the clock, is what the test holds the movie to.
    std::printf("%-48s loaded in %.1f ms, frames", hostile.name, loaded);
    for (double ms : took) std::printf(" %.1f", ms);
    std::printf(" ms\n");
    ASSERT_TRUE(root);
    std::string expected;
    for (const std::string& line : hostile.errors) expected += line;
    EXPECT_EQ(takeLog(), expected);
    EXPECT_EQ(evaluate(hostile.check), hostile.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDrawing, testing::Range(0, static_cast<int>(std::size(kCases))),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name;
                             for (const char c : std::string(kCases[info.param].name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

}  // namespace
