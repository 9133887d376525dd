/*
 * Draws 32-bit numbers from eight words of state and a carry; seeding fills the words, and each
 * draw replaces one of them in turn. The free functions use one static generator, made at first
 * use.
 */
#include "qbswf/base/qb_random.h"

namespace qbswf::qb_random {
namespace {

constexpr std::uint32_t SEED_FOR_ZERO = 12345;
constexpr std::uint32_t FIRST_CARRY = 362436;
constexpr std::uint64_t MULTIPLIER = 716514398;
constexpr std::uint32_t COMPLEMENT = 0xFFFFFFFE;

generator& shared_generator() {
    static generator instance;
    return instance;
}

}  // namespace

void generator::seed_random(std::uint32_t seed) {
    // The shifts below turn 0 into 0 again, which would leave all words zero.
    if (seed == 0) seed = SEED_FOR_ZERO;
    for (std::uint32_t& word : Q) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        word = seed;
    }
    c = FIRST_CARRY;
    i = LAG - 1;
}

std::uint32_t generator::next_random() {
    i = (i + 1) % LAG;
    const std::uint64_t product = MULTIPLIER * Q[i] + c;
    c = static_cast<std::uint32_t>(product >> 32);
    std::uint32_t sum = static_cast<std::uint32_t>(product) + c;
    // The addition wrapped past 32 bits, so the lost one goes back into both the sum and the
    // carry.
    if (sum < c) {
        ++sum;
        ++c;
    }
    return Q[i] = COMPLEMENT - sum;
}

float generator::get_unit_float() {
    constexpr float LARGEST_24_BITS = 16777215.0f;
    // A float holds 24 bits exactly, so the largest value divides to exactly 1.
    return static_cast<float>(next_random() >> 8) / LARGEST_24_BITS;
}

void seed_random(std::uint32_t seed) {
    shared_generator().seed_random(seed);
}
std::uint32_t next_random() {
    return shared_generator().next_random();
}
float get_unit_float() {
    return shared_generator().get_unit_float();
}

}  // namespace qbswf::qb_random
