/*
 * Geometric tests for points, lines, boxes, spheres and triangles, all free functions without
 * shared state. Triangle tests mostly rest on one helper that gives a point's undivided corner
 * shares; its callers differ in how they treat the edges. The line test against a triangle first
 * finds the point on the plane and then asks whether the triangle holds it. The box test against a
 * triangle looks at both along the three axes and compares them in two dimensions.
 */
#include "game/physics/Collision.h"

#include "game/data/Angles.h"

#include <cmath>

namespace collision {

namespace {

constexpr float AngleTolerance = 0.005f;
// A cosine: two directions closer than about 0.0045 radians count as the same.
constexpr float SameDirection = 0.99999f;
constexpr float ParallelLine = 1e-6f;

// Uses the same corner order as the octree's triangles, so the normals agree. The triangle must
// have an area.
vector3df faceNormal(const triangle3df& triangle) {
    return normalized((triangle.pointC - triangle.pointA).crossProduct(triangle.pointB - triangle.pointA));
}

/// The point's shares of b and c, scaled: x / z and y / z, where z is the square of twice the triangle's area.
struct Shares {
    float x, y, z;
};
// Leaving the division to the caller means that a triangle without area gives z = 0 and no
// division by zero. For a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and the point (1, 2, 0) the result
// is 64, 128 and 256, which are shares of 0.25 for b and 0.5 for c.
Shares barycentricShares(const vector3df& point, const vector3df& a, const vector3df& b, const vector3df& c) {
    const vector3df e0 = b - a;
    const vector3df e1 = c - a;
    const vector3df w = point - a;
    const float d00 = Dot(e0, e0);
    const float d01 = Dot(e0, e1);
    const float d11 = Dot(e1, e1);
    const float d20 = Dot(w, e0);
    const float d21 = Dot(w, e1);
    return {d11 * d20 - d01 * d21, d00 * d21 - d01 * d20, d00 * d11 - d01 * d01};
}

/// The triangle and the box as seen along one axis: `first` and `second` pick the two coordinates kept.
template <class Pick>
bool meetsInProjection(const triangle3df& triangle, const vector3df& boxMin, const vector3df& boxMax,
                       const Pick& pick) {
    const vector2df corners[] = {pick(triangle.pointA), pick(triangle.pointB), pick(triangle.pointC)};
    const vector2df low = pick(boxMin);
    const vector2df high = pick(boxMax);
    // The rectangle's corners with y up: top left, bottom right.
    const vector2df topLeft{low.x, high.y};
    const vector2df bottomRight{high.x, low.y};
    for (int edge = 0; edge < 3; ++edge) {
        if (LineIntersectsAABB_2d(corners[edge], corners[(edge + 1) % 3], topLeft, bottomRight)) return true;
    }
    return false;
}

}  // namespace

bool IsZero2(const vector3df& v) {
    return std::fabs(v.x) < Tiny && std::fabs(v.y) < Tiny && std::fabs(v.z) < Tiny;
}

// The result counts lengths of `ray`, so it is a distance only for a unit ray, and it is negative
// for a plane behind the origin. From z = 10 along (0, 0, -2) to the plane z = 0 it is -10 / -2 =
// 5.
float IntersectRayPlane(const vector3df& origin, const vector3df& ray, const vector3df& planeOrigin,
                        const vector3df& planeNormal) {
    const float denominator = Dot(planeNormal, ray);
    if (Equals(denominator, 0, Tiny)) return NoHit;
    return (Dot(planeNormal, planeOrigin) - Dot(planeNormal, origin)) / denominator;
}

// `direction` must have unit length. The discriminant is the squared radius less the squared
// distance of the centre from the line. A centre 10 straight ahead with radius 3 gives 10 - 3 = 7.
// An origin inside the sphere gives a negative distance, since the nearer crossing lies behind it.
float IntersectRaySphere(const vector3df& origin, const vector3df& direction, const vector3df& centre, float radius) {
    const vector3df toCentre = centre - origin;
    const float along = Dot(toCentre, direction);
    const float discriminant = radius * radius - (Dot(toCentre, toCentre) - along * along);
    if (discriminant < 0) return NoHit;
    return along - std::sqrt(discriminant);
}

PointSide ClassifyPoint(const vector3df& point, const vector3df& planeOrigin, const vector3df& planeNormal) {
    // Compared without tolerance, so rounding can put a point of the plane on either side.
    const float side = Dot(planeNormal, point) - Dot(planeNormal, planeOrigin);
    if (side > 0) return InFront;
    if (side < 0) return Behind;
    return OnPlane;
}

// A point on the edge from b to c makes x + y - z a positive zero and is left out, while a
// positive zero in x or y, on the other two edges, is let in.
bool checkPointInTriangle(const vector3df& point, const vector3df& a, const vector3df& b, const vector3df& c) {
    const auto [x, y, z] = barycentricShares(point, a, b, c);
    // Signs are read from the bits, so that -0 counts as negative.
    return std::signbit(x + y - z) && !std::signbit(x) && !std::signbit(y);
}

// Seen from a point inside, the corners span a full turn; from outside or off the plane the angles
// add up to less.
bool CheckPointInTriangle(const vector3df& point, const vector3df& a, const vector3df& b, const vector3df& c) {
    const vector3df toA = normalized(a - point);
    const vector3df toB = normalized(b - point);
    const vector3df toC = normalized(c - point);
    const float ab = Dot(toA, toB);
    const float bc = Dot(toB, toC);
    const float ca = Dot(toC, toA);
    // Also keeps a cosine that rounding has lifted above 1 away from `acos`, which would return
    // NaN.
    if (ab > SameDirection || bc > SameDirection || ca > SameDirection) return false;
    const float total = std::acos(ab) + std::acos(bc) + std::acos(ca);
    return std::fabs(total - angles::FullTurn) < AngleTolerance;
}

bool CheckPtInBBox(const vector3df& boxMin, const vector3df& boxMax, const vector3df& point) {
    return boxMin.x <= point.x && point.x <= boxMax.x && boxMin.y <= point.y && point.y <= boxMax.y &&
           boxMin.z <= point.z && point.z <= boxMax.z;
}

bool CheckPointInSphere(const vector3df& point, const vector3df& centre, float radius) {
    return Length(point - centre) <= radius;
}

// Treats the line as a segment from a to b, which must differ because the direction divides by the
// length. With a at x = 0, b at x = 10 and the point at x = 14, t is 14 and the answer is b.
vector3df ClosestPointOnLine(const vector3df& a, const vector3df& b, const vector3df& point) {
    const vector3df along = b - a;
    const float length = Length(along);
    const vector3df direction = along / length;
    const float t = Dot(point - a, direction);
    if (t < 0) return a;
    if (t > length) return b;
    return a + direction * t;
}

// Gives a point on an edge even for a point above the inside. On a tie, the edge tested first
// wins.
vector3df ClosestPointOnTriangle(const vector3df& a, const vector3df& b, const vector3df& c, const vector3df& point) {
    const vector3df onAB = ClosestPointOnLine(a, b, point);
    const vector3df onBC = ClosestPointOnLine(b, c, point);
    const vector3df onCA = ClosestPointOnLine(c, a, point);
    const float toAB = Length(point - onAB);
    const float toBC = Length(point - onBC);
    const float toCA = Length(point - onCA);
    if (toAB <= toBC && toAB <= toCA) return onAB;
    if (toBC <= toCA) return onBC;
    return onCA;
}

vector3df NearestPointOfTriangle(const vector3df& a, const vector3df& b, const vector3df& c, const vector3df& point) {
    // The foot of the point on the triangle's plane where it falls inside; else the nearest point of its edges.
    const vector3df normal = (c - a).crossProduct(b - a);
    const float area = Length(normal);
    if (area > 0) {
        const vector3df unit = normal / area;
        const vector3df foot = point - unit * Dot(point - a, unit);
        // A foot on the edge from b to c fails this test, but the search along the edges then
        // finds the same place.
        if (checkPointInTriangle(foot, a, b, c)) return foot;
    }
    return ClosestPointOnTriangle(a, b, c, point);
}

vector3df TangentPlaneNormalOfEllipsoid(const vector3df& point, const vector3df& centre, const vector3df& radii) {
    // The gradient of the ellipsoid's equation, so an axis with a larger radius weighs less: radii
    // (2, 1, 1) turn the offset (1, 1, 0) into (0.25, 1, 0) before it is normalized.
    return normalized((point - centre) / (radii * radii));
}

// Looks for an axis that separates the box from a segment reaching `halfLength` to both sides of
// `centre`. Touching counts as meeting. With the box centre 10 away along x, an extent of 2 and a
// half length of 7 along x, 10 > 7 + 2 proves them apart.
bool ray_aabb_intersection(const vector3df& centre, const vector3df& direction, const vector3df& boxMin,
                           const vector3df& boxMax, float halfLength) {
    const vector3df extent = (boxMax - boxMin) * 0.5f;
    const vector3df t = (boxMin + boxMax) * 0.5f - centre;
    const vector3df d = direction;
    if (std::fabs(t.x) > halfLength * std::fabs(d.x) + extent.x) return false;
    if (std::fabs(t.y) > halfLength * std::fabs(d.y) + extent.y) return false;
    if (std::fabs(t.z) > halfLength * std::fabs(d.z) + extent.z) return false;
    // The box's own axes cannot rule out a slanting segment that passes a box edge closely; the
    // cross products of the direction with those axes can.
    if (std::fabs(d.z * t.y - d.y * t.z) > extent.y * std::fabs(d.z) + extent.z * std::fabs(d.y)) return false;
    if (std::fabs(d.x * t.z - d.z * t.x) > extent.x * std::fabs(d.z) + extent.z * std::fabs(d.x)) return false;
    if (std::fabs(d.y * t.x - d.x * t.y) > extent.x * std::fabs(d.y) + extent.y * std::fabs(d.x)) return false;
    return true;
}

// The line has no ends, so `t` may be negative. For a line parallel to the plane, `hit` is not
// written.
bool plane_line_intersection(const triangle3df& triangle, const vector3df& point, const vector3df& direction,
                             vector3df& hit) {
    const vector3df normal = faceNormal(triangle);
    const float denominator = Dot(normal, direction);
    if (std::fabs(denominator) <= ParallelLine) return false;
    const float t = -(Dot(normal, point) - Dot(normal, triangle.pointA)) / denominator;
    hit = point + direction * t;
    return true;
}

namespace {

/// Like `checkPointInTriangle`, but each edge, the one from b to c too, belongs to the triangle, within a rounding's
/// width: a line that passes through the edge two triangles share meets at least one of them.
bool pointOnTriangle(const vector3df& point, const vector3df& a, const vector3df& b, const vector3df& c) {
    const auto [x, y, z] = barycentricShares(point, a, b, c);
    // Written as a negation so that a NaN is turned away too.
    if (!(z > 0)) return false;  // no area
    // x / z and y / z are the point's shares of b and c; the slack is relative, as the rounding of a hit point is.
    const float slack = z * 1e-5f;
    return x >= -slack && y >= -slack && x + y - z <= slack;
}

}  // namespace

// `hit` holds the point on the plane even when that point misses the triangle and the answer is
// false.
bool triangle_line_intersection(const triangle3df& triangle, const vector3df& point, const vector3df& direction,
                                vector3df& hit) {
    return plane_line_intersection(triangle, point, direction, hit) &&
           pointOnTriangle(hit, triangle.pointA, triangle.pointB, triangle.pointC);
}

// Both ends count as part of a segment, but parallel segments never meet here, even when they
// overlap. For (0, 0) to (4, 0) against (1, -1) to (1, 3), `cross` is 16 and both t and u are
// 0.25, which is the point (1, 0).
bool LineIntersectLine(const vector2df& a1, const vector2df& a2, const vector2df& b1, const vector2df& b2) {
    const vector2df r = a2 - a1;
    const vector2df s = b2 - b1;
    const float cross = r.x * s.y - r.y * s.x;
    if (cross == 0) return false;
    const vector2df q = b1 - a1;
    const float t = (q.x * s.y - q.y * s.x) / cross;
    const float u = (q.x * r.y - q.y * r.x) / cross;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

bool LineIntersectsAABB_2d(const vector2df& p1, const vector2df& p2, const vector2df& topLeft,
                           const vector2df& bottomRight) {
    const auto inside = [&](const vector2df& p) {
        return topLeft.x < p.x && p.x < bottomRight.x && bottomRight.y < p.y && p.y < topLeft.y;
    };
    // A segment wholly inside crosses no side, so the side tests below would miss it.
    if (inside(p1) && inside(p2)) return true;
    const vector2df topRight{bottomRight.x, topLeft.y};
    const vector2df bottomLeft{topLeft.x, bottomRight.y};
    return LineIntersectLine(p1, p2, topLeft, topRight) || LineIntersectLine(p1, p2, topRight, bottomRight) ||
           LineIntersectLine(p1, p2, bottomRight, bottomLeft) || LineIntersectLine(p1, p2, bottomLeft, topLeft);
}

// One view in which the two do not meet settles the answer as false, and the remaining views are
// then not computed.
bool Triangle_AABB_Intersect(const triangle3df& triangle, const vector3df& boxMin, const vector3df& boxMax) {
    const auto alongX = [](const vector3df& v) { return vector2df{v.y, v.z}; };
    const auto alongY = [](const vector3df& v) { return vector2df{v.x, v.z}; };
    const auto alongZ = [](const vector3df& v) { return vector2df{v.x, v.y}; };
    return meetsInProjection(triangle, boxMin, boxMax, alongX) && meetsInProjection(triangle, boxMin, boxMax, alongY) &&
           meetsInProjection(triangle, boxMin, boxMax, alongZ);
}

}  // namespace collision
