#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvor::core {

/// A four-component vector, mostly the value of a shader parameter. == is exact.
template <class T>
struct vector4d {
    T x{};
    T y{};
    T z{};
    T w{};

    constexpr vector4d() = default;
    constexpr vector4d(T nx, T ny, T nz, T nw) : x(nx), y(ny), z(nz), w(nw) {}

    constexpr T& operator[](std::size_t i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr const T& operator[](std::size_t i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    constexpr vector4d operator-() const { return {-x, -y, -z, -w}; }
    constexpr vector4d operator+(const vector4d& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr vector4d operator-(const vector4d& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr vector4d operator*(T s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr vector4d operator/(T s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr vector4d& operator+=(const vector4d& v) { return *this = *this + v; }
    constexpr vector4d& operator-=(const vector4d& v) { return *this = *this - v; }
    constexpr vector4d& operator*=(T s) { return *this = *this * s; }
    constexpr bool operator==(const vector4d&) const = default;

    constexpr T dotProduct(const vector4d& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
};

using vector4df = vector4d<float>;
using vector4di = vector4d<std::int32_t>;

}  // namespace kelvor::core
