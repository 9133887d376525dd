/*
 * Keeps two end points and derives the vector from start to end on demand; the order matters, so a
 * segment and its reverse compare unequal.
 */
#pragma once

#include "kelvor/core/math/vector2d.h"

namespace kelvor::core {

/// A segment in the plane.
template <class T>
struct line2d {
    vector2d<T> start;
    vector2d<T> end;

    constexpr line2d() = default;
    constexpr line2d(const vector2d<T>& from, const vector2d<T>& to) : start(from), end(to) {}

    constexpr bool operator==(const line2d&) const = default;
    constexpr vector2d<T> getVector() const { return end - start; }
};

using line2df = line2d<float>;
using line2di = line2d<std::int32_t>;

}  // namespace kelvor::core
