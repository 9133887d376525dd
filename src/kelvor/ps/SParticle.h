#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/vector3d.h"

namespace kelvor::ps {

using core::vector3df;

/// A particle of the classic systems. New ones are opaque white and still; the models set the rest before use.
struct SParticle {
    vector3df position{0, 0, 0};
    vector3df velocity{0, 0, 0};
    video::SColor color{255, 255, 255, 255};
    float animationOffset = 0;
    float animationLength = 0;
    float age;
    float lifetime;
    float size;
    float targetSize;
    float spinPeriod;
    float spinAngle;
    vector3df spinAxis{0, 0, 0};
    float cameraDistance;  ///< Squared, for sorting back to front.

    bool isAlive() const { return age >= 0 && age < lifetime; }
};

/// A particle of the KNPS systems.
struct KNPSParticle {
    vector3df position{0, 0, 0};
    vector3df velocity{0, 0, 0};
    vector3df direction{0, 0, 0};
    video::SColor color{255, 255, 255, 255};
    float textureRectangle[4] = {0, 0, 1, 1};  ///< Left u, top v, right u, bottom v.
    float animationOffset = 0;
    float animationLength = 0;
    float age;
    float lifetime;
    float size;
    float baseSize;
    float spinSpeed;  ///< Degrees a second.
    float spinAngle;  ///< Radians.
    vector3df spinAxis{0, 0, 0};
    float spinAlignmentOffset;
    float spinTime;  ///< Degrees a second, before the spin scale.
    vector3df spinPivot{0, 0, 0};
    float motionRandom;
    float cameraDistance;

    bool isAlive() const { return age >= 0 && age < lifetime; }
};

}  // namespace kelvor::ps
