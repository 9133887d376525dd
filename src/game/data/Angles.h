#pragma once

#include "kelvor/core/math/Math.h"

/// π and the factors between degrees and radians, in single precision, as the game turns things.
namespace angles {

inline constexpr float Pi = kelvor::core::PI;
inline constexpr float FullTurn = 2 * Pi;
inline constexpr float DegreesToRadians = Pi / 180;
inline constexpr float RadiansToDegrees = 180 / Pi;
static_assert(DegreesToRadians == 0.017453292f && RadiansToDegrees == 57.295776f && FullTurn == 6.2831855f);

/// π cut to six places, the value with which the level markers' facings and the angle of a flat vector are turned.
inline constexpr float PiToSixPlaces = 3.141592f;

}  // namespace angles
