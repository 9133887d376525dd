#pragma once

#include "kelvor/core/math/vector3d.h"

namespace kelvor::core {

/// The points p with normal . p + d = 0. The intersections leave their outputs alone when they return false.
template <class T>
struct plane3d {
    vector3d<T> normal{0, 1, 0};
    T d{};

    constexpr plane3d() = default;
    constexpr plane3d(const vector3d<T>& planeNormal, T distance) : normal(planeNormal), d(distance) {}
    constexpr plane3d(const vector3d<T>& point, const vector3d<T>& planeNormal) { setPlane(point, planeNormal); }
    plane3d(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& p3) { setPlane(p1, p2, p3); }

    constexpr bool operator==(const plane3d&) const = default;

    constexpr void setPlane(const vector3d<T>& point, const vector3d<T>& planeNormal) {
        normal = planeNormal;
        d = -point.dotProduct(normal);
    }

    /// The normal faces the side from which the three points run clockwise in a right-handed frame.
    void setPlane(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& p3) {
        setPlane(p1, (p3 - p1).crossProduct(p2 - p1).normalize());
    }

    /// Positive on the side that the normal faces, in units of the normal's length.
    constexpr T getDistanceTo(const vector3d<T>& point) const { return normal.dotProduct(point) + d; }

    /// False when the line is parallel to the plane.
    constexpr bool getIntersectionWithLine(const vector3d<T>& point, const vector3d<T>& direction,
                                           vector3d<T>& out) const {
        const T approach = normal.dotProduct(direction);
        if (approach == 0) return false;
        out = point + direction * (-getDistanceTo(point) / approach);
        return true;
    }

    /// The line that both planes hold; false when they are parallel.
    bool getIntersectionWithPlane(const plane3d& other, vector3d<T>& outPoint, vector3d<T>& outDirection) const {
        constexpr double parallelLimit = 1e-8;
        const vector3d<double> n0(normal.x, normal.y, normal.z);
        const vector3d<double> n1(other.normal.x, other.normal.y, other.normal.z);
        const double n00 = n0.getLengthSQ();
        const double n11 = n1.getLengthSQ();
        const double n01 = n0.dotProduct(n1);
        const double determinant = n00 * n11 - n01 * n01;
        if (std::abs(determinant) < parallelLimit) return false;

        const vector3d<double> point = (n0 * (other.d * n01 - d * n11) + n1 * (d * n01 - other.d * n00)) / determinant;
        outPoint = {static_cast<T>(point.x), static_cast<T>(point.y), static_cast<T>(point.z)};
        outDirection = other.normal.crossProduct(normal);
        return true;
    }

    /// The one point that three planes share; false when there is no such point.
    bool getIntersectionWithPlanes(const plane3d& second, const plane3d& third, vector3d<T>& out) const {
        vector3d<T> point, direction;
        return getIntersectionWithPlane(second, point, direction) &&
               third.getIntersectionWithLine(point, direction, out);
    }
};

using plane3df = plane3d<float>;

}  // namespace kelvor::core
