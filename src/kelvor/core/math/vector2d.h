#pragma once

#include "kelvor/core/math/Math.h"

#include <cstddef>
#include <cstdint>

namespace kelvor::core {

/// A two-component vector. Products and quotients of two vectors work per component; == is exact.
template <class T>
struct vector2d {
    T x{};
    T y{};

    constexpr vector2d() = default;
    constexpr vector2d(T nx, T ny) : x(nx), y(ny) {}

    constexpr vector2d& set(T nx, T ny) { return *this = {nx, ny}; }
    constexpr T& operator[](std::size_t axis) { return axis == 0 ? x : y; }
    constexpr const T& operator[](std::size_t axis) const { return axis == 0 ? x : y; }

    constexpr vector2d operator-() const { return {-x, -y}; }
    constexpr vector2d operator+(const vector2d& v) const { return {x + v.x, y + v.y}; }
    constexpr vector2d operator-(const vector2d& v) const { return {x - v.x, y - v.y}; }
    constexpr vector2d operator*(const vector2d& v) const { return {x * v.x, y * v.y}; }
    constexpr vector2d operator/(const vector2d& v) const { return {x / v.x, y / v.y}; }
    constexpr vector2d operator*(T s) const { return {x * s, y * s}; }
    constexpr vector2d operator/(T s) const { return {x / s, y / s}; }
    friend constexpr vector2d operator*(T s, const vector2d& v) { return v * s; }
    constexpr vector2d& operator+=(const vector2d& v) { return *this = *this + v; }
    constexpr vector2d& operator-=(const vector2d& v) { return *this = *this - v; }
    constexpr vector2d& operator*=(const vector2d& v) { return *this = *this * v; }
    constexpr vector2d& operator/=(const vector2d& v) { return *this = *this / v; }
    constexpr vector2d& operator*=(T s) { return *this = *this * s; }
    constexpr vector2d& operator/=(T s) { return *this = *this / s; }
    constexpr bool operator==(const vector2d&) const = default;

    constexpr bool equals(const vector2d& v, float tolerance = ROUNDING_ERROR) const {
        return core::equals(x, v.x, tolerance) && core::equals(y, v.y, tolerance);
    }

    constexpr T dotProduct(const vector2d& v) const { return x * v.x + y * v.y; }
    constexpr T getLengthSQ() const { return dotProduct(*this); }
    T getLength() const { return static_cast<T>(std::sqrt(getLengthSQ())); }
    constexpr T getDistanceFromSQ(const vector2d& v) const { return (*this - v).getLengthSQ(); }
    T getDistanceFrom(const vector2d& v) const { return (*this - v).getLength(); }

    /// The zero vector stays as it is.
    vector2d& normalize() {
        const T lengthSQ = getLengthSQ();
        return lengthSQ == 0 ? *this : *this *= static_cast<T>(1 / std::sqrt(lengthSQ));
    }

    /// The angle in degrees, measured clockwise from +x in a y-down picture: (0, -1) is 90, (0, 1) is 270.
    double getAngle() const {
        if (y == 0) return x < 0 ? 180 : 0;
        if (x == 0) return y < 0 ? 90 : 270;
        const double t = double{y} / std::sqrt(double{x} * x + double{y} * y);
        const double a = std::atan(std::sqrt(1 - t * t) / t) * RADTODEG64;
        if (x > 0) return y > 0 ? a + 270 : a + 90;
        return y > 0 ? 270 - a : 90 - a;
    }

    /// Turns from +x towards +y.
    void rotateBy(double degrees, const vector2d& centre = {}) {
        detail::rotateInPlane(x, y, centre.x, centre.y, degrees);
    }
};

using vector2df = vector2d<float>;
using vector2di = vector2d<std::int32_t>;

}  // namespace kelvor::core
