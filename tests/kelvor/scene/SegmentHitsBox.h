#pragma once

#include "kelvor/core/math/vector3d.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace support {

/// Whether the segment meets the box of that half size around the origin, by slabs: the brute force that shadow
/// pictures are checked against.
inline bool segmentHitsBox(const kelvor::core::vector3df& from, const kelvor::core::vector3df& to, float half) {
    double low = 0, high = 1;
    const float start[] = {from.x, from.y, from.z}, end[] = {to.x, to.y, to.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double d = end[axis] - start[axis];
        if (std::abs(d) < 1e-12) {
            if (std::abs(start[axis]) > half) return false;
            continue;
        }
        double t0 = (-half - start[axis]) / d, t1 = (half - start[axis]) / d;
        if (t0 > t1) std::swap(t0, t1);
        low = std::max(low, t0);
        high = std::min(high, t1);
    }
    return low <= high;
}

}  // namespace support
