/*
 * Times changing a single material parameter, for several value types, and sorting a frame's draws
 * by material. The setter benchmarks share one loop that writes two values in turn and also
 * reports allocations.
 */
#include "kelvor/video/material/MaterialFixture.h"
#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace kelvor::video::test {
namespace {

// The values serve as parameter ids and follow the order of the list in makeRenderer, where
// Picture is "Sampler0". The two must be changed together.
enum Parameter : std::uint16_t { Tint, Picture, Warp };

RendererPtr makeRenderer(MaterialBench& bench) {
    return bench.renderer(
        bench.shader({{"Tint", Value::Float4}, {"Sampler0", Value::Sampler2D}, {"Warp", Value::Float4x4}}));
}

/// Alternates between two values, so that every call changes the material.
template <class T>
void setInTurn(benchmark::State& state, MaterialBench& bench, Parameter id, const T& even, const T& odd) {
    const MaterialPtr material = CMaterial::allocate(makeRenderer(bench));
    // Starts from the odd value, so that the first timed call, which writes the even one, is
    // already a change.
    material->setParameterCvt(id, 0, odd);
    bool isOdd = false;
    const support::AllocationCounter allocations;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        benchmark::DoNotOptimize(material->setParameterCvt(id, 0, isOdd ? odd : even));
        isOdd = !isOdd;
    }
    // Read before state.counters is touched, since inserting into that map allocates. It is a
    // total for the loop, not a figure per call.
    const std::size_t count = allocations.count();
    state.counters["allocations"] = static_cast<double>(count);
}

void SetVector(benchmark::State& state) {
    MaterialBench bench;
    setInTurn(state, bench, Tint, core::vector4d<float>(1, 2, 3, 4), core::vector4d<float>(4, 3, 2, 1));
}
BENCHMARK(SetVector);

void SetConvertedColor(benchmark::State& state) {
    MaterialBench bench;
    // The parameter is declared as Float4, so a colour has to be converted on each call, unlike
    // the vector in SetVector.
    setInTurn(state, bench, Tint, SColor(1, 2, 3, 4), SColor(4, 3, 2, 1));
}
BENCHMARK(SetConvertedColor);

void SetTexture(benchmark::State& state) {
    MaterialBench bench;
    setInTurn(state, bench, Picture, bench.texture(), bench.texture());
}
BENCHMARK(SetTexture);

void SetMatrix(benchmark::State& state) {
    MaterialBench bench;
    setInTurn(state, bench, Warp, translation(1), translation(2));
}
BENCHMARK(SetMatrix);

/// A frame's worth of draws over a level's worth of materials.
void SortDraws(benchmark::State& state) {
    MaterialBench bench;
    const RendererPtr renderers[] = {makeRenderer(bench), makeRenderer(bench)};
    std::vector<MaterialPtr> materials;
    for (int i = 0; i < 100; ++i) {
        // Materials alternate between the two renderers, fifty on each.
        materials.push_back(CMaterial::allocate(renderers[i % 2]));
        materials.back()->setParameter(Picture, 0, bench.texture());
    }
    std::minstd_rand random;
    std::vector<const CMaterial*> draws(1000), sorted;
    // A thousand draws from a hundred materials repeat each about ten times, and the default seed
    // gives the same sequence on each run.
    for (const CMaterial*& draw : draws) draw = materials[random() % materials.size()].get();
    for (auto _ : state) {
        // Sorting leaves the list ordered, so each pass starts again from the shuffled draws. The
        // copy is timed too, but reuses the vector's storage after the first pass.
        sorted = draws;
        // Compares the materials themselves, as comparing the pointers would order them by
        // address.
        std::sort(sorted.begin(), sorted.end(), [](const CMaterial* a, const CMaterial* b) { return *a < *b; });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(SortDraws);

}  // namespace
}  // namespace kelvor::video::test
