/*
 * Builds quaternions from matrices, Euler angles, an axis, two directions or a blend, and turns
 * them back into matrices and angles. getMatrix() holds the one matrix formula: both forms with an
 * output go through it, and toEulerDegree goes through getMatrix(out). Assignment from a matrix
 * inverts getMatrix(), so the signs in the two must change together.
 */
#include "kelvor/core/math/quaternion.h"

namespace kelvor::core {

quaternion& quaternion::operator=(const matrix4& m) {
    // Dividing by the largest component keeps the others accurate.
    const float trace = m[0] + m[5] + m[10];
    // Here the trace is 4w² - 1, so s is 2w and k is 1 / (4w); m[4] - m[1] is 4zw, which k reduces
    // to z.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1), k = 0.5f / s;
        *this = quaternion((m[9] - m[6]) * k, (m[2] - m[8]) * k, (m[4] - m[1]) * k, s / 2);
    } else if (m[0] > m[5] && m[0] > m[10]) {
        // A half turn about x has the diagonal (1, -1, -1): the trace is -1, s is 2 and x becomes
        // 1, while w is 0 and could not serve as the divisor.
        const float s = std::sqrt(1 + m[0] - m[5] - m[10]), k = 0.5f / s;
        *this = quaternion(s / 2, (m[1] + m[4]) * k, (m[8] + m[2]) * k, (m[9] - m[6]) * k);
    } else if (m[5] > m[10]) {
        const float s = std::sqrt(1 + m[5] - m[0] - m[10]), k = 0.5f / s;
        *this = quaternion((m[1] + m[4]) * k, s / 2, (m[6] + m[9]) * k, (m[2] - m[8]) * k);
    } else {
        const float s = std::sqrt(1 + m[10] - m[0] - m[5]), k = 0.5f / s;
        *this = quaternion((m[2] + m[8]) * k, (m[6] + m[9]) * k, s / 2, (m[4] - m[1]) * k);
    }
    return normalize();
}

quaternion& quaternion::normalize() {
    const float lengthSQ = dotProduct(*this);
    // A zero length would divide by zero, and a length of exactly 1 needs no scaling.
    if (lengthSQ == 1 || lengthSQ == 0) return *this;
    return *this = *this * (1 / std::sqrt(lengthSQ));
}

quaternion& quaternion::set(float angleX, float angleY, float angleZ) {
    const double sr = std::sin(angleX * 0.5), cr = std::cos(angleX * 0.5);
    const double sp = std::sin(angleY * 0.5), cp = std::cos(angleY * 0.5);
    const double sy = std::sin(angleZ * 0.5), cy = std::cos(angleZ * 0.5);
    x = static_cast<float>(sr * cp * cy - cr * sp * sy);
    y = static_cast<float>(cr * sp * cy + sr * cp * sy);
    z = static_cast<float>(cr * cp * sy - sr * sp * cy);
    w = static_cast<float>(cr * cp * cy + sr * sp * sy);
    return normalize();
}

quaternion& quaternion::fromAngleAxis(float radians, const vector3df& axis) {
    const vector3df u = axis * std::sin(radians / 2);
    return *this = quaternion(u.x, u.y, u.z, std::cos(radians / 2));
}

quaternion& quaternion::rotationFromTo(const vector3df& from, const vector3df& to) {
    const vector3df f = from.getNormalized();
    const vector3df g = to.getNormalized();
    const float cosine = f.dotProduct(g);
    if (cosine >= 1) return makeIdentity();

    // Rounding often leaves opposite directions just short of -1, where their cross product gives no axis.
    if (cosine <= -1 + ROUNDING_ERROR) {
        vector3df axis = from.crossProduct({1, 0, 0});
        // A direction along x gives a zero cross product with the x axis, so the y axis steps in.
        if (axis.getLengthSQ() == 0) axis = from.crossProduct({0, 1, 0});
        return fromAngleAxis(PI, axis.normalize());
    }

    // This is 2cos(angle / 2), which reduces the cross product's length from sin(angle) to
    // sin(angle / 2). At 90 degrees s is about 1.414 and w about 0.707.
    const float s = std::sqrt((1 + cosine) * 2);
    const vector3df u = f.crossProduct(g) / s;
    return *this = quaternion(u.x, u.y, u.z, s / 2);
}

quaternion& quaternion::slerp(quaternion from, quaternion to, float t) {
    // Closer than this, a straight blend is as good and does not divide by a vanishing sine.
    constexpr float linearLimit = 0.05f;

    float cosine = from.dotProduct(to);
    // A quaternion and its negative are the same rotation, so flipping one selects the shorter
    // way. Only the local copy changes.
    if (cosine < 0) {
        from = from * -1.0f;
        cosine = -cosine;
    }
    if (1 - cosine < linearLimit) return *this = (from * (1 - t) + to * t).normalize();

    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    return *this = from * (std::sin((1 - t) * angle) / sine) + to * (std::sin(t * angle) / sine);
}

void quaternion::getMatrix(matrix4& out) const {
    // Conjugation negates just the products with w, which transposes the matrix and so reverses
    // the turn.
    out = getConjugate().getMatrix();
}

void quaternion::getMatrix_transposed(matrix4& out) const {
    out = getMatrix();
}

matrix4 quaternion::getMatrix() const {
    matrix4 m;
    m.setColumn(0, {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w});
    m.setColumn(1, {2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w});
    m.setColumn(2, {2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y});
    return m;
}

void quaternion::toEulerDegree(vector3df& out) const {
    matrix4 rotation;
    getMatrix(rotation);
    out = rotation.getRotationDegrees();
}

}  // namespace kelvor::core
