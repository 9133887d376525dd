#pragma once

#include <cstdint>

namespace kelvor::os {

/// The engine's pseudo-random numbers: the same sequence on every run and platform.
class Randomizer {
public:
    static constexpr std::int32_t Modulus = 2147483399;

    static std::int32_t Seed;

    /// At least 1 and below Modulus.
    static std::int32_t rand();
    /// Starts the sequence again.
    static void reset();
};

}  // namespace kelvor::os
