/*
 * Builds the shapes that particles are born in, tests points against them and draws random points
 * from them. The constructors reduce their arguments to derived values such as squared radii,
 * cross-axis vectors and sizes, and the tests and draws read those values, so a field changed on
 * its own leaves the others stale. The round shapes with two radii sort them first, and equal
 * radii turn a solid into a shell. Box and cylinder transforms rebuild the untransformed shape
 * before they apply the matrix.
 */
#include "kelvor/ps/PDomain.h"

#include "kelvor/core/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kelvor::ps {

namespace {

/// The larger radius is the outer one.
void sortRadii(float r0, float r1, float& outer, float& inner) {
    outer = std::max(r0, r1);
    inner = std::min(r0, r1);
}

}  // namespace

// Takes a helper direction, removes its part along the axis to get u, and crosses u with the axis
// for v. An axis of (0, 2, 0) gives u = (1, 0, 0) and v = (0, 0, 1).
void basisAcross(const vector3df& axis, vector3df& u, vector3df& v) {
    const float length = axis.getLength();
    // A zero axis leaves n at zero instead of dividing by zero.
    const vector3df n = length > 0 ? axis / length : vector3df(0, 0, 0);
    // X is the helper unless the axis lies within about 2.6 degrees of it; there X minus its
    // projection would nearly vanish and could not be normalized reliably.
    const vector3df h = std::fabs(n.x) > 0.999f ? vector3df(0, 1, 0) : vector3df(1, 0, 0);
    u = (h - n * h.dotProduct(n)).normalize();
    v = u.crossProduct(n);
}

// Line

PDLine::PDLine(const vector3df& p0, const vector3df& p1)
    : start(p0), direction(p1 - p0), unitDirection(direction.getNormalized()), length(direction.getLength()) {}

bool PDLine::within(const vector3df& p) const {
    const vector3df offset = p - start;
    // The projection on the unit direction equals the offset's own length only when the offset
    // points along the line; the gap is judged relative to the line's length.
    return std::fabs(offset.dotProduct(unitDirection) - offset.getLength()) / length < 1e-7f;
}

void PDLine::transform(const core::matrix4& m) {
    start = m.transformPoint(start);
    direction = m.transformDirection(direction);
    unitDirection = m.transformDirection(unitDirection);
}

// Box

PDBox::PDBox(const vector3df& p0, const vector3df& p1) {
    setCorners({std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::min(p0.z, p1.z)},
               {std::max(p0.x, p1.x), std::max(p0.y, p1.y), std::max(p0.z, p1.z)});
}

PDBox::PDBox(float a, float b, float c) {
    setCorners(vector3df(a, b, c) * -0.5f, vector3df(a, b, c) * 0.5f);
}

void PDBox::setCorners(const vector3df& low, const vector3df& high) {
    min = low;
    max = high;
    extent = max - min;
    ex = {extent.x, 0, 0};
    ey = {0, extent.y, 0};
    ez = {0, 0, extent.z};
    edges = extent;
    m_size = extent.x + extent.y + extent.z;
}

bool PDBox::within(const vector3df& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

vector3df PDBox::generate(PSRandom& random) const {
    const vector3df r = random.RandVec();
    // Follows the edge vectors rather than min and max, so a turned box is filled along its own
    // edges.
    return min + ex * r.x + ey * r.y + ez * r.z;
}

void PDBox::transform(const core::matrix4& m) {
    const vector3df lengths = edges;
    // Restores the edge vectors as well as the corners, so each call applies m to the same upright
    // box. Edges of 2, 4 and 6 give corners (-1, -2, -3) and (1, 2, 3).
    setCorners(lengths * -0.5f, lengths * 0.5f);
    min = m.transformPoint(min);
    max = m.transformPoint(max);
    ex = m.transformDirection(ex);
    ey = m.transformDirection(ey);
    ez = m.transformDirection(ez);
    extent = max - min;
}

// Sphere

PDSphere::PDSphere(const vector3df& c, float radius0, float radius1) : centre(c) {
    sortRadii(radius0, radius1, outer, inner);
    outerSquared = outer * outer;
    innerSquared = inner * inner;
    thickness = outer - inner;
    shell = inner == outer;
    // A shell counts its surface, a solid the volume between the radii: radii 2 and 1 give 4/3 *
    // PI * (8 - 1), about 29.3.
    m_size =
        shell ? 4 * core::PI * outerSquared : (4.0f / 3.0f) * core::PI * (outerSquared * outer - innerSquared * inner);
}

bool PDSphere::within(const vector3df& p) const {
    const float d = p.getDistanceFromSQ(centre);
    return innerSquared <= d && d <= outerSquared;
}

vector3df PDSphere::generate(PSRandom& random) const {
    vector3df d;
    do {
        d = random.RandVec() - vHalf;
    } while (d.getLengthSQ() > 0.25f);
    // The loop keeps only offsets within radius 0.5, because the corners of the cube would favour
    // the diagonals. It may repeat, so the number of draws per point is not fixed.
    d.normalize();
    const float radius = shell ? outer : inner + random.Rand() * thickness;
    return centre + d * radius;
}

// Cylinder

PDCylinder::PDCylinder(const vector3df& p0, const vector3df& p1, float radius0, float radius1) {
    // The radii must be set before setAxis, which derives the squares and the shell flag that the
    // size below reads.
    sortRadii(radius0, radius1, outer, inner);
    setAxis(p0, p1 - p0);
    m_size =
        shell ? axis.getLength() * 2 * core::PI * outer : axis.getLength() * core::PI * (outerSquared - innerSquared);
}

PDCylinder::PDCylinder(float h, float radius) : outer(radius), inner(0), height(h) {
    setAxis({0, -h / 2, 0}, {0, h, 0});
    m_size = std::fabs(h) * core::PI * radius * radius;
}

void PDCylinder::setAxis(const vector3df& from, const vector3df& along) {
    base = from;
    axis = along;
    outerSquared = outer * outer;
    innerSquared = inner * inner;
    thickness = outer - inner;
    shell = inner == outer;
    const float a = axis.getLengthSQ();
    // With a zero axis, t in within stays 0 instead of dividing by zero.
    inverseAxisSquared = a == 0 ? 0 : 1 / a;
    basisAcross(axis, u, v);
}

bool PDCylinder::within(const vector3df& p) const {
    const vector3df offset = p - base;
    // The fraction of the way along the axis: for axis (0, 4, 0), an offset 1 up gives 4 / 16 =
    // 0.25.
    const float t = offset.dotProduct(axis) * inverseAxisSquared;
    if (t < 0 || t > 1) return false;
    const vector3df w = offset - axis * t;
    const float d = w.getLengthSQ();
    return innerSquared <= d && d <= outerSquared;
}

vector3df PDCylinder::generate(PSRandom& random) const {
    const float t = random.Rand();
    const float angle = 2 * core::PI * random.Rand();
    // Drawn even for a shell, where thickness is 0, so a point always costs the same three draws:
    // along, angle, radius.
    const float rho = inner + random.Rand() * thickness;
    return base + axis * t + u * (rho * std::cos(angle)) + v * (rho * std::sin(angle));
}

void PDCylinder::transform(const core::matrix4& m) {
    // Has to come first, as it also rebuilds u and v from the upright axis before m turns them.
    setAxis({0, -height / 2, 0}, {0, height, 0});
    base = m.transformPoint(base);
    axis = m.transformDirection(axis);
    u = m.transformDirection(u);
    v = m.transformDirection(v);
}

// Cone

PDCone::PDCone(const vector3df& a, const vector3df& p1, float radius0, float radius1) : apex(a), axis(p1 - a) {
    sortRadii(radius0, radius1, outer, inner);
    outerSquared = outer * outer;
    innerSquared = inner * inner;
    thickness = outer - inner;
    shell = inner == outer;
    const float lengthSquared = axis.getLengthSQ();
    inverseAxisSquared = lengthSquared == 0 ? 0 : 1 / lengthSquared;
    basisAcross(axis, u, v);
    // The shell's side area uses the slant height: axis length 4 and radius 3 give 5 * PI * 3,
    // about 47.1.
    m_size = shell ? std::sqrt(lengthSquared + outerSquared) * core::PI * outer
                   : axis.getLength() * (core::PI / 3) * (outerSquared - innerSquared);
}

bool PDCone::within(const vector3df& p) const {
    const vector3df offset = p - apex;
    const float t = offset.dotProduct(axis) * inverseAxisSquared;
    if (t < 0 || t > 1) return false;
    const vector3df w = offset - axis * t;
    const float d = w.getLengthSQ();
    // Both radii grow linearly from the apex: with radii 2 and 1, halfway along accepts distances
    // from 0.5 to 1.
    return (t * inner) * (t * inner) <= d && d <= (t * outer) * (t * outer);
}

vector3df PDCone::generate(PSRandom& random) const {
    const float t = random.Rand();
    const float angle = 2 * core::PI * random.Rand();
    const float rho = inner + random.Rand() * thickness;
    return apex + axis * t + u * (t * rho * std::cos(angle)) + v * (t * rho * std::sin(angle));
}

// Blob

PDBlob::PDBlob(const vector3df& c, float s)
    : centre(c), deviation(s), k1(-0.5f / ((s + 1e-12f) * (s + 1e-12f))), k2(0.3989423f / (s + 1e-12f)) {}

bool PDBlob::within(const vector3df& p) const {
    const float draw = static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
    // With deviation 1 the density at the centre is about 0.4, so a point there passes about 40%
    // of the calls, and repeated tests of one point can differ.
    return std::exp(p.getDistanceFromSQ(centre) * k1) * k2 > draw;
}

}  // namespace kelvor::ps
