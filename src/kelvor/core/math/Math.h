#pragma once

#include <cmath>
#include <numbers>

namespace kelvor::core {

inline constexpr float PI = std::numbers::pi_v<float>;
inline constexpr double PI64 = std::numbers::pi;
inline constexpr float DEGTORAD = static_cast<float>(PI64 / 180.0);
inline constexpr float RADTODEG = static_cast<float>(180.0 / PI64);
inline constexpr double DEGTORAD64 = PI64 / 180.0;
inline constexpr double RADTODEG64 = 180.0 / PI64;

/// Differences up to this size count as rounding noise.
inline constexpr float ROUNDING_ERROR = 1e-6f;

constexpr bool equals(float a, float b, float tolerance = ROUNDING_ERROR) {
    return a + tolerance >= b && a - tolerance <= b;
}

constexpr bool iszero(float value, float tolerance = ROUNDING_ERROR) {
    return equals(value, 0.0f, tolerance);
}

/// Brings an angle that is at most one turn out of range into [0, 360).
constexpr float wrapDegrees(double degrees) {
    const auto wrapped = static_cast<float>(degrees < 0.0 ? degrees + 360.0 : degrees);
    return wrapped >= 360.0f ? wrapped - 360.0f : wrapped;
}

namespace detail {

/// Turns the point (a, b) about (centreA, centreB), from the first axis towards the second.
template <class T>
void rotateInPlane(T& a, T& b, T centreA, T centreB, double degrees) {
    const double cosine = std::cos(degrees * DEGTORAD64);
    const double sine = std::sin(degrees * DEGTORAD64);
    const double offsetA = a - centreA;
    const double offsetB = b - centreB;
    a = static_cast<T>(centreA + cosine * offsetA - sine * offsetB);
    b = static_cast<T>(centreB + sine * offsetA + cosine * offsetB);
}

}  // namespace detail
}  // namespace kelvor::core
