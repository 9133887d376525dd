#pragma once

// The part of a benchmark whose instructions `scripts/instruction-counts.sh` counts. Under callgrind started with
// `--collect-atstart=no`, only what runs while a region is open is collected; elsewhere a region costs a handful of
// instructions that do nothing.

#include <benchmark/benchmark.h>

#include <cstdlib>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SOLLERAND_TOGGLE_COLLECTION() CALLGRIND_TOGGLE_COLLECT
#else
#define SOLLERAND_TOGGLE_COLLECTION() ((void)0)
#endif

namespace support {

/// Collection is on from construction to destruction. Regions do not nest.
class CountedRegion {
public:
    CountedRegion() { SOLLERAND_TOGGLE_COLLECTION(); }
    ~CountedRegion() { SOLLERAND_TOGGLE_COLLECTION(); }
    CountedRegion(const CountedRegion&) = delete;
    CountedRegion& operator=(const CountedRegion&) = delete;
};

/// How many times each iteration of a counted benchmark runs its body: `SOLLERAND_COUNTED_PASSES`, 1 when unset. The
/// counts run a row with N passes and with N - 1, whose difference is one pass in the steady state, after the first.
inline long countedPasses() {
    static const long passes = [] {
        const char* text = std::getenv("SOLLERAND_COUNTED_PASSES");
        const long given = text ? std::strtol(text, nullptr, 10) : 1;
        return given >= 1 && given <= 1'000 ? given : 1;
    }();
    return passes;
}

/// The iterations of a counted benchmark, each run `countedPasses()` times in a row: `for (auto _ :
/// support::passes(state))` in place of `for (auto _ : state)`. A benchmark whose counted region lies outside this loop
/// counts the same for N passes as for N - 1, which the counts refuse.
class passes {
public:
    explicit passes(benchmark::State& state) : m_state(state) {}

    class iterator {
    public:
        iterator(benchmark::State::StateIterator at, long passes) : m_at(at), m_passes(passes) {}
        auto operator*() const { return *m_at; }
        iterator& operator++() {
            if (++m_pass < m_passes) return *this;
            m_pass = 0;
            ++m_at;
            return *this;
        }
        bool operator!=(const iterator& end) const { return m_at != end.m_at; }

    private:
        benchmark::State::StateIterator m_at;
        long m_passes;
        long m_pass = 0;
    };

    // `State::end` starts the timing, after `begin`, as a loop over the state calls them.
    iterator begin() { return {m_state.begin(), countedPasses()}; }
    iterator end() { return {m_state.end(), countedPasses()}; }

private:
    benchmark::State& m_state;
};

}  // namespace support
