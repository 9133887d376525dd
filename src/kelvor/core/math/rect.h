#pragma once

#include "kelvor/core/math/dimension2d.h"
#include "kelvor/core/math/position2d.h"

#include <algorithm>
#include <utility>

namespace kelvor::core {

/// A rectangle from its upper-left corner (x0, y0) to its lower-right corner (x1, y1).
template <class T>
struct rect {
    T x0{};
    T y0{};
    T x1{};
    T y1{};

    constexpr rect() = default;
    constexpr rect(T left, T top, T right, T bottom) : x0(left), y0(top), x1(right), y1(bottom) {}
    constexpr rect(const position2d<T>& from, const position2d<T>& to) : rect(from.x, from.y, to.x, to.y) {}
    constexpr rect(const position2d<T>& corner, const dimension2d<T>& size)
        : rect(corner.x, corner.y, corner.x + size.width, corner.y + size.height) {}

    constexpr position2d<T> upperLeft() const { return {x0, y0}; }
    constexpr position2d<T> lowerRight() const { return {x1, y1}; }
    constexpr position2d<T> getCenter() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    constexpr T getWidth() const { return x1 - x0; }
    constexpr T getHeight() const { return y1 - y0; }
    constexpr dimension2d<T> getSize() const { return {getWidth(), getHeight()}; }
    constexpr T getArea() const { return getWidth() * getHeight(); }

    constexpr rect operator+(const position2d<T>& offset) const {
        return {upperLeft() + offset, lowerRight() + offset};
    }
    constexpr rect operator-(const position2d<T>& offset) const {
        return {upperLeft() - offset, lowerRight() - offset};
    }
    constexpr rect& operator+=(const position2d<T>& offset) { return *this = *this + offset; }
    constexpr rect& operator-=(const position2d<T>& offset) { return *this = *this - offset; }
    constexpr bool operator==(const rect&) const = default;

    /// False when the corners are the wrong way round; an empty rectangle is valid.
    constexpr bool isValid() const { return x1 >= x0 && y1 >= y0; }

    /// All four edges count as inside.
    constexpr bool isPointInside(const position2d<T>& p) const {
        return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1;
    }

    /// Rectangles that only touch do not collide.
    constexpr bool isRectCollided(const rect& other) const {
        return x1 > other.x0 && x0 < other.x1 && y1 > other.y0 && y0 < other.y1;
    }

    /// Keeps the part inside `bounds`; an empty rectangle is left when there is none.
    constexpr void clipAgainst(const rect& bounds) {
        x1 = std::min(x1, bounds.x1);
        y1 = std::min(y1, bounds.y1);
        x0 = std::min(std::max(x0, bounds.x0), x1);
        y0 = std::min(std::max(y0, bounds.y0), y1);
    }

    /// Slides the rectangle into `bounds`. False when it is too large along an axis, along which it then stays put.
    constexpr bool constrainTo(const rect& bounds) {
        const bool fitsAcross = slideInto(x0, x1, bounds.x0, bounds.x1);
        const bool fitsDown = slideInto(y0, y1, bounds.y0, bounds.y1);
        return fitsAcross && fitsDown;
    }

    constexpr void addInternalPoint(const position2d<T>& p) {
        *this = {std::min(x0, p.x), std::min(y0, p.y), std::max(x1, p.x), std::max(y1, p.y)};
    }

    /// Puts the corners the right way round.
    constexpr void repair() {
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
    }

private:
    static constexpr bool slideInto(T& low, T& high, T boundLow, T boundHigh) {
        if (high - low > boundHigh - boundLow) return false;
        const T shift = low < boundLow ? boundLow - low : std::min(boundHigh - high, T{});
        low += shift;
        high += shift;
        return true;
    }
};

using rectf = rect<float>;
using recti = rect<std::int32_t>;

}  // namespace kelvor::core
