#pragma once

#include "kelvor/core/math/triangle3d.h"
#include "kelvor/core/math/vector2d.h"
#include "kelvor/core/math/vector3d.h"

/// Tests between points, rays, triangles and boxes. A triangle (a, b, c) faces along (c - a) x (b - a).
namespace collision {

using kelvor::core::triangle3df;
using kelvor::core::vector2df;
using kelvor::core::vector3df;

/// What the ray tests answer when there is no intersection.
inline constexpr float NoHit = -1;
/// Smaller magnitudes count as zero.
inline constexpr float Tiny = 1e-5f;

enum PointSide : int { Behind = 1, InFront = 16, OnPlane = 256 };

inline bool Equals(float a, float b, float tolerance) {
    return a - tolerance < b && a + tolerance > b;
}
inline float Dot(const vector3df& u, const vector3df& v) {
    return u.dotProduct(v);
}
inline float Length(const vector3df& v) {
    return v.getLength();
}
/// Not for the zero vector.
inline void Normalize(vector3df& v) {
    v /= Length(v);
}
/// The unit vector along v; not for the zero vector.
inline vector3df normalized(vector3df v) {
    Normalize(v);
    return v;
}
inline void SetLength(vector3df& v, float length) {
    Normalize(v);
    v *= length;
}
bool IsZero2(const vector3df& v);

/// The distance to the plane in units of `ray`; NoHit when they are parallel.
float IntersectRayPlane(const vector3df& origin, const vector3df& ray, const vector3df& planeOrigin,
                        const vector3df& planeNormal);
/// The distance along a unit direction to where its line enters the sphere; NoHit when it passes by.
float IntersectRaySphere(const vector3df& origin, const vector3df& direction, const vector3df& centre, float radius);
PointSide ClassifyPoint(const vector3df& point, const vector3df& planeOrigin, const vector3df& planeNormal);

/// By barycentric coordinates, for a point in the triangle's plane. The edge from b to c is outside.
bool checkPointInTriangle(const vector3df& point, const vector3df& a, const vector3df& b, const vector3df& c);
/// By the sum of the angles at the point, so it also refuses points off the plane.
bool CheckPointInTriangle(const vector3df& point, const vector3df& a, const vector3df& b, const vector3df& c);
bool CheckPtInBBox(const vector3df& boxMin, const vector3df& boxMax, const vector3df& point);
bool CheckPointInSphere(const vector3df& point, const vector3df& centre, float radius);

vector3df ClosestPointOnLine(const vector3df& a, const vector3df& b, const vector3df& point);
/// The nearest point of the three edges.
vector3df ClosestPointOnTriangle(const vector3df& a, const vector3df& b, const vector3df& c, const vector3df& point);
/// The nearest point of the whole triangle, inside it or on its edges.
vector3df NearestPointOfTriangle(const vector3df& a, const vector3df& b, const vector3df& c, const vector3df& point);
vector3df TangentPlaneNormalOfEllipsoid(const vector3df& point, const vector3df& centre, const vector3df& radii);

/// Whether the segment that reaches `halfLength` to both sides of its centre meets the box.
bool ray_aabb_intersection(const vector3df& centre, const vector3df& direction, const vector3df& boxMin,
                           const vector3df& boxMax, float halfLength);
/// Where an endless line meets the triangle's plane.
bool plane_line_intersection(const triangle3df& triangle, const vector3df& point, const vector3df& direction,
                             vector3df& hit);
/// Where it meets the triangle itself. Every edge counts as the triangle's, within rounding, so that a line through the
/// edge between two triangles meets at least one of them.
bool triangle_line_intersection(const triangle3df& triangle, const vector3df& point, const vector3df& direction,
                                vector3df& hit);

/// Parallel segments never intersect.
bool LineIntersectLine(const vector2df& a1, const vector2df& a2, const vector2df& b1, const vector2df& b2);
/// With y pointing up.
bool LineIntersectsAABB_2d(const vector2df& p1, const vector2df& p2, const vector2df& topLeft,
                           const vector2df& bottomRight);
/// Whether an edge of the triangle meets the box as seen along each axis. A box wholly within the face is missed.
bool Triangle_AABB_Intersect(const triangle3df& triangle, const vector3df& boxMin, const vector3df& boxMax);

}  // namespace collision
