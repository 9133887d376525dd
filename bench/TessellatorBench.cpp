// The tessellator over a line of 1,024 small outlines side by side, as the glyphs of a text stand: at one height,
// and each a little lower than the last; then the same line leaning as italic glyphs do, each outline reaching over
// the box of the next.

#include "qbswf/shape/tesselate.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include "support/CountedRegion.h"

namespace {

namespace ts = qbswf::tesselate;

constexpr int kOutlines = 1024;
constexpr int kSides = 16;

struct Counter final : ts::trapezoid_accepter {
    long trapezoids = 0;
    double area = 0;
    void accept_trapezoid(int, const ts::trapezoid& t) override {
        ++trapezoids;
        area += 0.5 * ((t.rx0 - t.lx0) + (t.rx1 - t.lx1)) * (t.y1 - t.y0);
    }
    void accept_line_strip(int, const qbswf::point*, int) override {}
};

void TessellateLine(benchmark::State& state, float drop, float spacing, float lean) {
    std::vector<qbswf::point> corners;
    for (int n = 0; n < kOutlines; ++n) {
        for (int k = 0; k < kSides; ++k) {
            const double angle = k * 2 * M_PI / kSides;
            const float x = 60 * static_cast<float>(std::cos(angle)), y = 60 * static_cast<float>(std::sin(angle));
            corners.push_back({100 + n * spacing + x - lean * y, 200 + n * drop + y});
        }
    }
    Counter counter;
    // One tessellator walks the shape again each pass, as it may walk any number of shapes one after the other: the
    // steady state keeps its scratch, where a fresh one grows its arrays once.
    ts::tessellator work;
    for (auto _ : support::passes(state)) {
        counter.trapezoids = 0;
        counter.area = 0;
        const support::CountedRegion counted;
        work.begin_shape(&counter, 1);
        for (int n = 0; n < kOutlines; ++n) {
            const qbswf::point* outline = &corners[static_cast<std::size_t>(n * kSides)];
            work.begin_path(-1, 0, -1, outline[0].x, outline[0].y);
            for (int k = 1; k <= kSides; ++k) work.add_line_segment(outline[k % kSides].x, outline[k % kSides].y);
            work.end_path();
        }
        work.end_shape();
        benchmark::DoNotOptimize(counter.area);
    }
    state.counters["trapezoids"] = static_cast<double>(counter.trapezoids);
}
void Tessellate(benchmark::State& state) {
    TessellateLine(state, state.range(0) == 0 ? 0.0f : 0.37f, 150, 0);
}
BENCHMARK(Tessellate)->ArgName("distinct_heights")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// Leaning outlines 125 apart, whose boxes are 134 wide: no gap of width lies between them.
void LeaningChain(benchmark::State& state) {
    TessellateLine(state, state.range(0) == 0 ? 0.0f : 0.37f, 125, 0.5f);
}
BENCHMARK(LeaningChain)->ArgName("steps")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
