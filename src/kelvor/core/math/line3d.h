/*
 * Stores only the two end points and works out the vector, middle and lengths on each call, so
 * they follow any change to either end.
 */
#pragma once

#include "kelvor/core/math/vector3d.h"

namespace kelvor::core {

/// A segment in space.
template <class T>
struct line3d {
    vector3d<T> start;
    vector3d<T> end;

    constexpr line3d() = default;
    constexpr line3d(const vector3d<T>& from, const vector3d<T>& to) : start(from), end(to) {}

    constexpr bool operator==(const line3d&) const = default;
    constexpr vector3d<T> getVector() const { return end - start; }
    constexpr vector3d<T> getMiddle() const { return (start + end) / 2; }
    // The squared length that triangle3d::getIntersectionWithLineSegment expects from its caller.
    constexpr T getLengthSQ() const { return getVector().getLengthSQ(); }
    T getLength() const { return getVector().getLength(); }
};

using line3df = line3d<float>;

}  // namespace kelvor::core
