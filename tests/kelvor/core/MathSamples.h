/*
 * Supplies the maths tests with repeatable random inputs, a comparison with tolerance, and
 * reference rotations worked out without the engine's matrices or quaternions, which can therefore
 * be checked against them.
 */
#pragma once

#include "kelvor/core/math/CMatrix4.h"

#include <gtest/gtest.h>
#include <random>

namespace kelvor::core::test {

inline constexpr int SampleCount = 300;

/// Repeatable random inputs.
class Samples {
public:
    float number(float limit) { return std::uniform_real_distribution<float>(-limit, limit)(m_random); }
    // Braces evaluate from left to right, so x, y and z are drawn in a fixed order, which
    // arguments in parentheses would not guarantee.
    vector3df point(float limit = 5) { return {number(limit), number(limit), number(limit)}; }
    vector3df direction() { return point().normalize(); }

    matrix4 matrix() {
        matrix4 m;
        for (std::size_t i = 0; i < 16; ++i) m[i] = number(2);
        return m;
    }
    matrix4 affineMatrix() {
        matrix4 m;
        for (std::size_t column = 0; column < 4; ++column) m.setColumn(column, point(2));
        return m;
    }

private:
    // With the fixed seed each new Samples starts the same sequence, so two of them yield equal
    // values.
    std::mt19937 m_random{7};
};

inline testing::AssertionResult near(const vector3df& a, const vector3df& b, float tolerance = 1e-4f) {
    if (a.equals(b, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a.x << ' ' << a.y << ' ' << a.z << " is not " << b.x << ' ' << b.y << ' '
                                       << b.z;
}

/// Rodrigues' formula in double precision: counter-clockwise about a unit axis.
inline vector3df turned(const vector3df& point, const vector3df& axis, double radians) {
    const vector3d<double> v(point.x, point.y, point.z), k(axis.x, axis.y, axis.z);
    // For a quarter turn of (1, 0, 0) about z, the first and last terms vanish and the cross
    // product gives (0, 1, 0).
    const auto r =
        v * std::cos(radians) + k.crossProduct(v) * std::sin(radians) + k * (k.dotProduct(v) * (1 - std::cos(radians)));
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)};
}

/// About x, then y, then z.
inline vector3df turnedByEuler(const vector3df& point, const vector3df& radians) {
    return turned(turned(turned(point, {1, 0, 0}, radians.x), {0, 1, 0}, radians.y), {0, 0, 1}, radians.z);
}

}  // namespace kelvor::core::test
