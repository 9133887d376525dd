/*
 * Holds a size as a plain value in the caller's number type; scaling returns a new size and leaves
 * the operand alone.
 */
#pragma once

#include <cstdint>

namespace kelvor::core {

/// A width and a height.
template <class T>
struct dimension2d {
    T width{};
    T height{};

    constexpr dimension2d() = default;
    constexpr dimension2d(T w, T h) : width(w), height(h) {}
    // Explicit because the cast can lose data: a width of 2.7 becomes 2 in an integer size.
    template <class U>
    constexpr explicit dimension2d(const dimension2d<U>& other)
        : width(static_cast<T>(other.width)), height(static_cast<T>(other.height)) {}

    constexpr T getArea() const { return width * height; }
    constexpr dimension2d operator*(T s) const { return {width * s, height * s}; }
    // Integer sizes round towards zero, so 5 / 2 gives 2.
    constexpr dimension2d operator/(T s) const { return {width / s, height / s}; }
    constexpr bool operator==(const dimension2d&) const = default;
};

using dimension2df = dimension2d<float>;
using dimension2di = dimension2d<std::int32_t>;
using dimension2du = dimension2d<std::uint32_t>;

}  // namespace kelvor::core
