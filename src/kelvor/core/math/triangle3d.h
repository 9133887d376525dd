#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/plane3d.h"

namespace kelvor::core {

/// A triangle in space, for picking and collision.
template <class T>
struct triangle3d {
    vector3d<T> pointA;
    vector3d<T> pointB;
    vector3d<T> pointC;

    constexpr triangle3d() = default;
    constexpr triangle3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
        : pointA(a), pointB(b), pointC(c) {}

    constexpr bool operator==(const triangle3d&) const = default;

    /// (C - A) x (B - A), as a plane through the corners has it, but not normalised.
    constexpr vector3d<T> getNormal() const { return (pointC - pointA).crossProduct(pointB - pointA); }
    plane3d<T> getPlane() const { return {pointA, pointB, pointC}; }

    constexpr aabbox3d<T> getBoundingBox() const {
        aabbox3d<T> box(pointA);
        box.addInternalPoint(pointB);
        box.addInternalPoint(pointC);
        return box;
    }

    /// Whether p1 and p2 lie on the same side of the line through a and b; a point on the line is on both.
    static constexpr bool isOnSameSide(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& a,
                                       const vector3d<T>& b) {
        const vector3d<T> edge = b - a;
        return edge.crossProduct(p1 - a).dotProduct(edge.crossProduct(p2 - a)) >= 0;
    }

    /// For a point in the triangle's plane. The edges count as inside.
    constexpr bool isPointInside(const vector3d<T>& p) const {
        return isOnSameSide(p, pointA, pointB, pointC) && isOnSameSide(p, pointB, pointA, pointC) &&
               isOnSameSide(p, pointC, pointA, pointB);
    }

    /// The cheaper barycentric test. The edge from B to C counts as outside.
    bool isPointInsideFast(const vector3d<T>& p) const {
        const vector3d<T> e = pointC - pointA;
        const vector3d<T> f = pointB - pointA;
        const vector3d<T> g = p - pointA;
        const T ee = e.dotProduct(e), ef = e.dotProduct(f), ff = f.dotProduct(f);
        const T eg = e.dotProduct(g), fg = f.dotProduct(g);
        const T u = ff * eg - ef * fg;
        const T v = ee * fg - ef * eg;
        return !std::signbit(u) && !std::signbit(v) && u + v - (ee * ff - ef * ef) < 0;
    }

    /// False when the line is parallel to the triangle, or the triangle has no area.
    bool getIntersectionOfPlaneWithLine(const vector3d<T>& point, const vector3d<T>& direction,
                                        vector3d<T>& out) const {
        const vector3d<T> normal = getNormal().normalize();
        const T approach = normal.dotProduct(direction);
        if (iszero(approach)) return false;
        out = point + direction * (-(normal.dotProduct(point) - normal.dotProduct(pointA)) / approach);
        return true;
    }

    /// For an endless line. `out` is written whenever the line meets the plane, even outside the triangle.
    bool getIntersectionWithLine(const vector3d<T>& point, const vector3d<T>& direction, vector3d<T>& out) const {
        return getIntersectionOfPlaneWithLine(point, direction, out) && isPointInside(out);
    }

    /// A hit strictly between the segment's ends. The caller works out the segment's squared length, direction and
    /// bounding box once for all the triangles that it tests.
    bool getIntersectionWithLineSegment(const line3d<T>& segment, T lengthSQ, const vector3d<T>& direction,
                                        const aabbox3d<T>& segmentBox, vector3d<T>& out) const {
        return getBoundingBox().intersectsWithBox(segmentBox) &&
               getIntersectionWithLine(segment.start, direction, out) &&
               out.getDistanceFromSQ(segment.start) < lengthSQ && out.getDistanceFromSQ(segment.end) < lengthSQ;
    }
};

using triangle3df = triangle3d<float>;

}  // namespace kelvor::core
