/*
 * Times how long 32 voices at different sample rates take to mix into one chunk, and counts the
 * heap allocations made while the passes run.
 */
#include <benchmark/benchmark.h>

#include <numeric>

#include "support/AllocationCounter.h"
#include "support/CountedRegion.h"
#include "support/ManualSoundOutput.h"

namespace {

/// "load" is the CPU time as a share of the time that the mixed audio plays for.
void Mix32ResampledVoices(benchmark::State& state) {
    constexpr int kChunkFrames = 1024;
    const int channels = static_cast<int>(state.range(0));
    // The ramp ends at 22049, which int16_t holds; more than 32768 samples would not fit.
    std::vector<int16_t> sound(22050);
    std::iota(sound.begin(), sound.end(), 0);

    support::ManualSoundOutput output;
    std::vector<kiru::DriverSourceInterface*> voices;
    // Rates run from 22050 to 25150, so no two voices share one.
    for (int i = 0; i < 32; ++i)
        voices.push_back(output.CreateDriverSource({channels, 22050 + 100 * i, 16, 0}, nullptr, 0));

    std::vector<int16_t> chunk(2 * kChunkFrames);
    const auto mixChunk = [&] {
        for (kiru::DriverSourceInterface* voice : voices) {
            voice->UploadData(sound.data(), static_cast<int>(sound.size() * sizeof(int16_t)));
            voice->Play();
        }
        output.FillBuffer(chunk.data(), kChunkFrames);
    };
    // Mixed once before the counter exists, so what only a first mix allocates stays out of the
    // figure.
    mixChunk();

    const support::AllocationCounter allocations;
    for (auto _ : support::passes(state)) {
        const support::CountedRegion counted;
        mixChunk();
    }
    // Read before the counters below are filled, since adding to that map allocates too.
    const size_t allocated = allocations.count();

    const double secondsPlayed = static_cast<double>(state.iterations()) * kChunkFrames / output.kSampleRate;
    state.counters["load"] =
        benchmark::Counter(secondsPlayed, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = static_cast<double>(allocated);
}
BENCHMARK(Mix32ResampledVoices)->ArgName("channels")->Arg(1)->Arg(2);

}  // namespace
