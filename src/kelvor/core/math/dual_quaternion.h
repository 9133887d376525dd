#pragma once

#include "kelvor/core/math/quaternion.h"

namespace kelvor::core {

/// A rotation followed by a translation, in the form that skinning can blend without losing volume.
struct dual_quaternion {
    quaternion real;
    quaternion dual{0, 0, 0, 0};

    constexpr dual_quaternion& fromQuatAndTrans(const quaternion& rotation, const vector3df& translation) {
        real = rotation;
        dual = rotation * quaternion(translation.x, translation.y, translation.z, 0) * 0.5f;
        return *this;
    }
};

}  // namespace kelvor::core
