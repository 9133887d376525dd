#pragma once

#include <cstdint>

namespace qbswf::qb_random {

/// A complementary multiply-with-carry generator with lag 8.
class generator {
public:
    static constexpr std::uint32_t DEFAULT_SEED = 987654321;

    generator() { seed_random(DEFAULT_SEED); }
    void seed_random(std::uint32_t seed);
    std::uint32_t next_random();
    /// From 0 to 1, both included.
    float get_unit_float();

private:
    static constexpr int LAG = 8;

    std::uint32_t Q[LAG];
    std::uint32_t c;
    int i;
};

// The same on the one generator that all players share.
void seed_random(std::uint32_t seed);
std::uint32_t next_random();
float get_unit_float();

}  // namespace qbswf::qb_random
