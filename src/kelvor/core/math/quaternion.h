#pragma once

#include "kelvor/core/math/CMatrix4.h"

namespace kelvor::core {

/// A rotation; the identity unless told otherwise.
///
/// Mind the sign: `q * v`, getMatrix() and getMatrix_transposed(out), and with them every scene node, turn by MINUS
/// the angle given to fromAngleAxis, and assignment from a matrix undoes exactly those. Only getMatrix(out) and
/// toEulerDegree turn by the angle itself. Scene files and the game's signs rely on this.
struct quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr quaternion() = default;
    constexpr quaternion(float nx, float ny, float nz, float nw) : x(nx), y(ny), z(nz), w(nw) {}
    /// From Euler angles in radians.
    explicit quaternion(const vector3df& angles) { set(angles); }
    explicit quaternion(const matrix4& rotation) { *this = rotation; }

    /// Takes the rotation of an unscaled matrix.
    quaternion& operator=(const matrix4& rotation);
    constexpr bool operator==(const quaternion&) const = default;

    constexpr quaternion operator+(const quaternion& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    constexpr quaternion operator*(float s) const { return {x * s, y * s, z * s, w * s}; }

    /// The Hamilton product with the factors exchanged, so that (a * b) * v equals a * (b * v).
    constexpr quaternion operator*(const quaternion& q) const {
        return {x * q.w + w * q.x + z * q.y - y * q.z, y * q.w + w * q.y + x * q.z - z * q.x,
                z * q.w + w * q.z + y * q.x - x * q.y, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr quaternion& operator*=(const quaternion& q) { return *this = *this * q; }

    constexpr vector3df operator*(const vector3df& v) const {
        const vector3df u(x, y, z);
        const vector3df vu = v.crossProduct(u);
        return v + vu * (2 * w) + vu.crossProduct(u) * 2;
    }

    constexpr float dotProduct(const quaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    /// The opposite rotation of a unit quaternion.
    [[nodiscard]] constexpr quaternion getConjugate() const { return {-x, -y, -z, w}; }
    constexpr quaternion& makeIdentity() { return *this = quaternion(); }
    /// The zero quaternion stays as it is.
    quaternion& normalize();

    /// From Euler angles in radians: about x first, then y, then z.
    quaternion& set(float angleX, float angleY, float angleZ);
    quaternion& set(const vector3df& angles) { return set(angles.x, angles.y, angles.z); }
    /// The axis must have length 1.
    quaternion& fromAngleAxis(float radians, const vector3df& axis);
    /// The shortest turn between two directions of any length.
    quaternion& rotationFromTo(const vector3df& from, const vector3df& to);
    /// Becomes the rotation at `t` (0 to 1) of the shorter way between two others.
    quaternion& slerp(quaternion from, quaternion to, float t);

    void getMatrix(matrix4& out) const;
    void getMatrix_transposed(matrix4& out) const;
    /// The matrix of `q * v`: the transposed form, not that of getMatrix(out).
    [[nodiscard]] matrix4 getMatrix() const;
    /// Each angle is within [0, 360).
    void toEulerDegree(vector3df& out) const;
};

}  // namespace kelvor::core
