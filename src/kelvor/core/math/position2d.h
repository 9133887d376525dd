#pragma once

#include <cstdint>

namespace kelvor::core {

/// A point on the screen or in an image; y grows downwards. A type of its own, since attributes tell it from a vector.
template <class T>
struct position2d {
    T x{};
    T y{};

    constexpr position2d() = default;
    constexpr position2d(T nx, T ny) : x(nx), y(ny) {}

    constexpr position2d operator-() const { return {-x, -y}; }
    constexpr position2d operator+(const position2d& p) const { return {x + p.x, y + p.y}; }
    constexpr position2d operator-(const position2d& p) const { return {x - p.x, y - p.y}; }
    constexpr position2d operator*(T s) const { return {x * s, y * s}; }
    constexpr position2d& operator+=(const position2d& p) { return *this = *this + p; }
    constexpr position2d& operator-=(const position2d& p) { return *this = *this - p; }
    constexpr bool operator==(const position2d&) const = default;
};

using position2df = position2d<float>;
using position2di = position2d<std::int32_t>;

}  // namespace kelvor::core
