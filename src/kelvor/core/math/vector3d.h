#pragma once

#include "kelvor/core/math/Math.h"

#include <cstddef>
#include <cstdint>

namespace kelvor::core {

/// A three-component vector. Products and quotients of two vectors work per component; == is exact.
template <class T>
struct vector3d {
    T x{};
    T y{};
    T z{};

    constexpr vector3d() = default;
    constexpr vector3d(T nx, T ny, T nz) : x(nx), y(ny), z(nz) {}
    constexpr explicit vector3d(T all) : x(all), y(all), z(all) {}

    constexpr vector3d& set(T nx, T ny, T nz) { return *this = {nx, ny, nz}; }
    constexpr T& operator[](std::size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr const T& operator[](std::size_t axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr vector3d operator-() const { return {-x, -y, -z}; }
    constexpr vector3d operator+(const vector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr vector3d operator-(const vector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr vector3d operator*(const vector3d& v) const { return {x * v.x, y * v.y, z * v.z}; }
    constexpr vector3d operator/(const vector3d& v) const { return {x / v.x, y / v.y, z / v.z}; }
    constexpr vector3d operator*(T s) const { return {x * s, y * s, z * s}; }
    constexpr vector3d operator/(T s) const { return {x / s, y / s, z / s}; }
    friend constexpr vector3d operator*(T s, const vector3d& v) { return v * s; }
    constexpr vector3d& operator+=(const vector3d& v) { return *this = *this + v; }
    constexpr vector3d& operator-=(const vector3d& v) { return *this = *this - v; }
    constexpr vector3d& operator*=(const vector3d& v) { return *this = *this * v; }
    constexpr vector3d& operator/=(const vector3d& v) { return *this = *this / v; }
    constexpr vector3d& operator*=(T s) { return *this = *this * s; }
    constexpr vector3d& operator/=(T s) { return *this = *this / s; }
    constexpr bool operator==(const vector3d&) const = default;

    constexpr bool equals(const vector3d& v, float tolerance = ROUNDING_ERROR) const {
        return core::equals(x, v.x, tolerance) && core::equals(y, v.y, tolerance) && core::equals(z, v.z, tolerance);
    }

    constexpr T dotProduct(const vector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr vector3d crossProduct(const vector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }

    constexpr T getLengthSQ() const { return dotProduct(*this); }
    T getLength() const { return static_cast<T>(std::sqrt(getLengthSQ())); }
    constexpr T getDistanceFromSQ(const vector3d& v) const { return (*this - v).getLengthSQ(); }
    T getDistanceFrom(const vector3d& v) const { return (*this - v).getLength(); }

    /// The zero vector stays as it is.
    vector3d& normalize() {
        const T lengthSQ = getLengthSQ();
        return lengthSQ == 0 ? *this : *this *= static_cast<T>(1 / std::sqrt(lengthSQ));
    }
    [[nodiscard]] vector3d getNormalized() const { return vector3d(*this).normalize(); }
    vector3d& setLength(T length) { return normalize() *= length; }

    /// Each turns in the named plane, from its first axis towards its second.
    void rotateXYBy(double degrees, const vector3d& centre = {}) {
        detail::rotateInPlane(x, y, centre.x, centre.y, degrees);
    }
    void rotateXZBy(double degrees, const vector3d& centre = {}) {
        detail::rotateInPlane(x, z, centre.x, centre.z, degrees);
    }
    void rotateYZBy(double degrees, const vector3d& centre = {}) {
        detail::rotateInPlane(y, z, centre.y, centre.z, degrees);
    }

    /// The Euler angles (pitch, yaw, 0), in degrees within [0, 360), that turn +z into this direction with y up.
    vector3d getHorizontalAngle() const {
        const double yaw = std::atan2(double{x}, double{z}) * RADTODEG64;
        const double pitch = std::atan2(std::hypot(double{x}, double{z}), double{y}) * RADTODEG64 - 90.0;
        return {wrapDegrees(pitch), wrapDegrees(yaw), 0};
    }
};

using vector3df = vector3d<float>;
using vector3di = vector3d<std::int32_t>;

}  // namespace kelvor::core
