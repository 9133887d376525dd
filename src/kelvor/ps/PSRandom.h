#pragma once

#include "kelvor/core/math/vector3d.h"

#include <cstdint>

namespace kelvor::ps {

/// The random generator of a particle system: the minimal standard generator (multiplier 48271, modulus 2^31 - 1).
/// Every draw of a system comes from its one generator, so the order of draws is part of what a system does.
class PSRandom {
public:
    static constexpr std::int32_t Modulus = 2147483647;
    static constexpr std::int32_t DefaultSeed = 123456789;

    explicit PSRandom(std::int32_t seed = DefaultSeed) : m_state(seed) {}

    void setState(std::int32_t state) { m_state = state; }
    std::int32_t getState() const { return m_state; }

    /// Uniform in (0, 1).
    float Rand() {
        // Schrage's method keeps the product inside 32 bits.
        constexpr std::int32_t Multiplier = 48271, Quotient = 44488, Remainder = 3399;
        m_state = Multiplier * (m_state % Quotient) - Remainder * (m_state / Quotient);
        if (m_state < 0) m_state += Modulus;
        return static_cast<float>(static_cast<double>(m_state) / Modulus);
    }
    /// Three draws, as x, y, z.
    core::vector3df RandVec() {
        const float x = Rand();
        const float y = Rand();
        const float z = Rand();
        return {x, y, z};
    }
    /// Normal with deviation s, by the polar method.
    float NRandf(float s);
    /// x and y from one polar pair, z from another.
    core::vector3df NRandVec(float s);

private:
    std::int32_t m_state;
};

/// The centre of the unit cube that RandVec draws from; RandVec() - vHalf is a draw about the origin.
inline const core::vector3df vHalf(0.5f, 0.5f, 0.5f);

/// range × (r − 0.5): a draw about 0 of the width `range`, taken only when there is a range.
inline float offsetIfRange(float range, PSRandom& random) {
    return range != 0 ? range * (random.Rand() - 0.5f) : 0.0f;
}

}  // namespace kelvor::ps
