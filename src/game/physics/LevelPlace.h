#pragma once

#include "kelvor/core/math/vector3d.h"

#include <algorithm>
#include <cmath>
#include <optional>

/// How far from a level's origin, along each axis, anything may be put. No level of the game reaches a hundredth of
/// it, and within it the squares and sums that the collision and the steering work out stay well inside a float.
inline constexpr float kFarthestPlace = 1000000;

/// A place in a level as a script hands it: none when it is no number (NaN or an infinity on any axis), for it has
/// no nearest place; otherwise the place, each axis held within `kFarthestPlace`.
inline std::optional<kelvor::core::vector3df> levelPlace(const kelvor::core::vector3df& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
    const auto held = [](float v) { return std::clamp(v, -kFarthestPlace, kFarthestPlace); };
    return kelvor::core::vector3df(held(p.x), held(p.y), held(p.z));
}
