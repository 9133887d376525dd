#pragma once

// The part of a benchmark whose instructions `scripts/instruction-counts.sh` counts. Under callgrind started with
// `--collect-atstart=no`, only what runs while a region is open is collected; elsewhere a region costs a handful of
// instructions that do nothing.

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

}  // namespace support
