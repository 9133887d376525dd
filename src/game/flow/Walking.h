#pragma once

#include "kelvor/core/math/vector3d.h"

/// How the leader walks on the ground, by the keys or by the stick.
namespace flow::walking {

/// Ground whose normal stands more upright than this is flat: the leader walks, and the mount runs, at full pace.
inline bool onFlatGround(const kelvor::core::vector3df& groundNormal) {
    constexpr float kFlatGround = 0.7f;
    return groundNormal.z > kFlatGround;
}

/// How far one frame's walk moves the leader on ground with this normal.
inline float step(const kelvor::core::vector3df& groundNormal) {
    constexpr float kFlatStep = 2;
    constexpr float kSlopeStep = 1.5f;
    return onFlatGround(groundNormal) ? kFlatStep : kSlopeStep;
}

/// A camera's direction laid on the ground, of length 1.
inline kelvor::core::vector3df flattened(kelvor::core::vector3df direction) {
    direction.z = 0;
    return direction.normalize();
}

}  // namespace flow::walking

namespace flow {

/// Moves the leader by the direction keys in the field, and steers the mount by the tilt in a race; once a frame of
/// the level, unless the game is paused.
void moveLeaderByKeys();

}  // namespace flow
