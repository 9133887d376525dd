#include "kelvor/os/Randomizer.h"

namespace kelvor::os {
namespace {

constexpr std::int32_t InitialSeed = 0x0F0F0F0F;
constexpr std::int32_t Multiplier = 40692;

}  // namespace

std::int32_t Randomizer::Seed = InitialSeed;

std::int32_t Randomizer::rand() {
    // Seed * Multiplier % Modulus by Schrage's method, which stays within 32 bits.
    constexpr std::int32_t quotient = Modulus / Multiplier;
    constexpr std::int32_t remainder = Modulus % Multiplier;
    Seed = Multiplier * (Seed % quotient) - remainder * (Seed / quotient);
    if (Seed < 0) Seed += Modulus;
    return Seed;
}

void Randomizer::reset() {
    Seed = InitialSeed;
}

}  // namespace kelvor::os
