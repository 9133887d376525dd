#pragma once

#include "kelvor/core/math/vector3d.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace flow {

/// The minimap's heading of a facing direction, in whole degrees 0 to 359, clockwise from +y. The turn to degrees is by
/// 3.14, not π, then cut to a whole degree: the minimap's arrow points by the degree that this gives, which can be one
/// off the degree that π would give.
inline int miniMapAngle(kelvor::core::vector3df facing) {
    constexpr float kHalfTurn = 180;
    constexpr float kPi = 3.14f;
    constexpr int kFullTurn = 360;
    facing.z = 0;
    facing.normalize();
    float angle = std::acos(std::clamp(facing.y, -1.0f, 1.0f));
    if (facing.x < 0) angle = -angle;
    int degrees = platform::toInt(angle / kPi * kHalfTurn);
    if (degrees < 0) degrees += kFullTurn;
    return degrees;
}

}  // namespace flow
