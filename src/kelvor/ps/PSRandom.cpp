/*
 * Makes normal draws out of uniform ones by rejection, so a call uses up a varying, even number of
 * draws.
 */
#include "kelvor/ps/PSRandom.h"

#include <cmath>

namespace kelvor::ps {

namespace {

struct PolarPair {
    float u, v, f;
};

PolarPair polar(PSRandom& random) {
    float u, v, q;
    do {
        u = 2 * random.Rand() - 1;
        v = 2 * random.Rand() - 1;
        q = u * u + v * v;
    } while (q > 1 || q == 0);
    // q lies in (0, 1] here, so the logarithm is finite and the root's argument is not negative.
    return {u, v, std::sqrt(-2 * std::log(q) / q)};
}

}  // namespace

float PSRandom::NRandf(float s) {
    const PolarPair p = polar(*this);
    return p.u * p.f * s;
}

core::vector3df PSRandom::NRandVec(float s) {
    const PolarPair p = polar(*this);
    const float x = p.u * p.f * s;
    const float y = p.v * p.f * s;
    return {x, y, NRandf(s)};
}

}  // namespace kelvor::ps
