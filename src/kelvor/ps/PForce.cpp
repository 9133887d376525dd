/*
 * Works out the friction of a deflector bounce, from full friction on steep hits to a gradual loss
 * over time on grazing ones.
 */
#include "kelvor/ps/PForce.h"

namespace kelvor::ps {

float PDeflector::GetFrictionCoefficient(float friction, float normalSpeed, float tangentialLength, float time) {
    if (friction == 0) return 1;
    if (friction == 1) return 0;
    const float g = 1 - friction;
    if (normalSpeed >= 0.07f * tangentialLength) return g;
    const float decayed = std::exp(time * std::log(g));
    if (normalSpeed < 0.035f * tangentialLength) return decayed;
    // Blends the two: u runs from 0 at ratio 0.035 to 1 at 0.07, so 0.0525 weighs both equally.
    const float u = normalSpeed / tangentialLength / 0.035f - 1;
    return g * u + (1 - u) * decayed;
}

}  // namespace kelvor::ps
