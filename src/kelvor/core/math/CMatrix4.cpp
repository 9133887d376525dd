/*
 * Computes the larger operations of a 4x4 float matrix, stored so that element `column * 4 + row`
 * is one entry. Several members first test the identity flag and skip the arithmetic when it is
 * set. The builders begin with an identity matrix, directly or through another builder, and count
 * on the entries they leave alone.
 */
#include "kelvor/core/math/CMatrix4.h"

#include <algorithm>
#include <cmath>

namespace kelvor::core {
namespace {

/// Below this cosine of the turn about y, the turns about x and z can no longer be told apart.
constexpr double GimbalLockCosine = 1e-8;

}  // namespace

template <class T>
bool CMatrix4<T>::equals(const CMatrix4& other, T tolerance) const {
    return std::equal(m_elements.begin(), m_elements.end(), other.m_elements.begin(),
                      [tolerance](T a, T b) { return core::equals(a, b, tolerance); });
}

template <class T>
vector3d<T> CMatrix4<T>::getScale() const {
    // A mirroring is lost: the columns (3, 0, 0) and (-3, 0, 0) both give 3.
    return {getColumn(0).getLength(), getColumn(1).getLength(), getColumn(2).getLength()};
}

template <class T>
CMatrix4<T>& CMatrix4<T>::setScale(const vector3d<T>& scale) {
    for (std::size_t axis = 0; axis < 3; ++axis) (*this)[axis * 4 + axis] = scale[axis];
    return *this;
}

template <class T>
CMatrix4<T>& CMatrix4<T>::postScale(const vector3d<T>& scale) {
    if (m_definitelyIdentity) return setScale(scale);
    // The fourth column is left out because the scale acts before the translation: with
    // translation (10, 0, 0) and scale 2, the point (1, 0, 0) goes to (12, 0, 0), not (22, 0, 0).
    for (std::size_t axis = 0; axis < 3; ++axis) setColumn(axis, getColumn(axis) * scale[axis]);
    return *this;
}

template <class T>
CMatrix4<T>& CMatrix4<T>::setRotationRadians(const vector3d<T>& angles) {
    const double cr = std::cos(double{angles.x}), sr = std::sin(double{angles.x});
    const double cp = std::cos(double{angles.y}), sp = std::sin(double{angles.y});
    const double cy = std::cos(double{angles.z}), sy = std::sin(double{angles.z});
    const auto narrow = [](double x, double y, double z) {
        return vector3d<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
    };
    // The product Rz * Ry * Rx written out. It overwrites a scale held in these columns, while the
    // translation stays.
    setColumn(0, narrow(cp * cy, cp * sy, -sp));
    setColumn(1, narrow(sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, sr * cp));
    setColumn(2, narrow(cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp));
    return *this;
}

// Element 2 holds minus the sine of y; dividing by the cosine of y leaves the sines and cosines of
// x and z. The arc sine keeps y within a quarter turn of 0, so the same rotation may come back as
// other angles: (0, 120, 0) is read as (180, 60, 180).
template <class T>
vector3d<T> CMatrix4<T>::getRotationDegrees() const {
    const Elements& m = m_elements;
    // Rounding can push the sine just past 1, where the arc sine has no value.
    const T sine = std::clamp<T>(m[2], -1, 1);
    const T y = -std::asin(sine);
    const double c = std::cos(double{y});
    double x = 0;
    double z = 0;
    if (std::abs(c) > GimbalLockCosine) {
        x = std::atan2(double{m[6]} / c, double{m[10]} / c);
        z = std::atan2(double{m[1]} / c, double{m[0]} / c);
    } else {
        // At a quarter turn about y the other two axes coincide, and the whole of their turn is put on z.
        z = std::atan2(double{-m[4]}, double{m[5]});
    }
    return {wrapDegrees(x * RADTODEG64), wrapDegrees(y * RADTODEG64), wrapDegrees(z * RADTODEG64)};
}

template <class T>
void CMatrix4<T>::multiplyWith1x4Matrix(T* vector) const {
    const Elements& m = m_elements;
    // Copied first, because the loop overwrites the vector it still reads.
    const T x = vector[0], y = vector[1], z = vector[2], w = vector[3];
    for (std::size_t row = 0; row < 4; ++row) {
        vector[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row] * w;
    }
}

template <class T>
void CMatrix4<T>::transformBox(aabbox3d<T>& box) const {
    if (m_definitelyIdentity) return;
    // A turn of 45 degrees about z takes (-1, -1) and (1, 1) to about (0, -1.41) and (0, 1.41), a
    // box without width.
    box = {transformPoint(box.minEdge), transformPoint(box.maxEdge)};
    box.repair();
}

template <class T>
void CMatrix4<T>::transformBoxEx(aabbox3d<T>& box) const {
    if (m_definitelyIdentity) return;
    // Each axis of the box adds its own smaller and larger reach, which spares transforming eight corners.
    aabbox3d<T> result(getTranslation());
    // A negative component swaps which end is smaller, so the ends are compared per component: the
    // axis (0.5, -1, 0) with a range from 2 to 4 adds 1 to 2 on x and -4 to -2 on y.
    const auto addReach = [&result](const vector3d<T>& axis, T low, T high) {
        aabbox3d<T> reach(axis * low);
        reach.addInternalPoint(axis * high);
        result.minEdge += reach.minEdge;
        result.maxEdge += reach.maxEdge;
    };
    addReach(getColumn(0), box.minEdge.x, box.maxEdge.x);
    addReach(getColumn(1), box.minEdge.y, box.maxEdge.y);
    addReach(getColumn(2), box.minEdge.z, box.maxEdge.z);
    box = result;
}

template <class T>
CMatrix4<T> CMatrix4<T>::getTransposed() const {
    if (m_definitelyIdentity) return *this;
    const Elements& m = m_elements;
    return CMatrix4(Elements{m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13],  //
                             m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]});
}

template <class T>
void CMatrix4<T>::getTransposed(CMatrix4& out) const {
    // The transpose is complete before the assignment, so `out` may be this matrix.
    out = getTransposed();
}

template <class T>
bool CMatrix4<T>::getInverse(CMatrix4& out) const {
    if (m_definitelyIdentity) {
        out = *this;
        return true;
    }

    // The 2x2 minors of the top two rows (t) and the bottom two (b), named by their columns.
    const Elements& m = m_elements;
    const auto minor = [&m](int row, int left, int right) {
        return m[left * 4 + row] * m[right * 4 + row + 1] - m[right * 4 + row] * m[left * 4 + row + 1];
    };
    const T t01 = minor(0, 0, 1), t02 = minor(0, 0, 2), t03 = minor(0, 0, 3);
    const T t12 = minor(0, 1, 2), t13 = minor(0, 1, 3), t23 = minor(0, 2, 3);
    const T b01 = minor(2, 0, 1), b02 = minor(2, 0, 2), b03 = minor(2, 0, 3);
    const T b12 = minor(2, 1, 2), b13 = minor(2, 1, 3), b23 = minor(2, 2, 3);

    const T determinant = t01 * b23 - t02 * b13 + t03 * b12 + t12 * b03 - t13 * b02 + t23 * b01;
    if (iszero(determinant)) return false;

    const T s = 1 / determinant;
    // All sixteen values are computed before assign() runs. makeInverse() passes this very matrix
    // as `out`, so storing them one by one would spoil elements still to be read.
    out.assign({
        (m[5] * b23 - m[9] * b13 + m[13] * b12) * s,
        (-m[1] * b23 + m[9] * b03 - m[13] * b02) * s,
        (m[1] * b13 - m[5] * b03 + m[13] * b01) * s,
        (-m[1] * b12 + m[5] * b02 - m[9] * b01) * s,
        (-m[4] * b23 + m[8] * b13 - m[12] * b12) * s,
        (m[0] * b23 - m[8] * b03 + m[12] * b02) * s,
        (-m[0] * b13 + m[4] * b03 - m[12] * b01) * s,
        (m[0] * b12 - m[4] * b02 + m[8] * b01) * s,
        (m[7] * t23 - m[11] * t13 + m[15] * t12) * s,
        (-m[3] * t23 + m[11] * t03 - m[15] * t02) * s,
        (m[3] * t13 - m[7] * t03 + m[15] * t01) * s,
        (-m[3] * t12 + m[7] * t02 - m[11] * t01) * s,
        (-m[6] * t23 + m[10] * t13 - m[14] * t12) * s,
        (m[2] * t23 - m[10] * t03 + m[14] * t02) * s,
        (-m[2] * t13 + m[6] * t03 - m[14] * t01) * s,
        (m[2] * t12 - m[6] * t02 + m[10] * t01) * s,
    });
    return true;
}

template <class T>
CMatrix4<T> buildCameraLookAtMatrix(const vector3d<T>& position, const vector3d<T>& target, const vector3d<T>& up) {
    // `target` must differ from `position`, and `up` must not lie along the line of sight, or an
    // axis has no direction. Looking along +z with y up, x becomes (-1, 0, 0), so the view changes
    // handedness.
    const vector3d<T> z = (target - position).normalize();
    const vector3d<T> x = z.crossProduct(up).normalize();
    const vector3d<T> y = x.crossProduct(z);
    CMatrix4<T> view;
    // The axes fill the rows, so each view coordinate is a dot product with one axis.
    for (std::size_t axis = 0; axis < 3; ++axis) view.setColumn(axis, {x[axis], y[axis], z[axis]});
    return view.setTranslation({-x.dotProduct(position), -y.dotProduct(position), -z.dotProduct(position)});
}

template <class T>
CMatrix4<T> buildProjectionMatrixPerspectiveFovInfinity(T fieldOfView, T aspectRatio, T zNear) {
    const double height = 1.0 / std::tan(fieldOfView / 2.0);
    CMatrix4<T> projection;
    projection[0] = static_cast<T>(height / aspectRatio);
    projection[5] = static_cast<T>(height);
    // Moves z into w for the division. Element 10 keeps its 1, so the depth is 1 - zNear / z: with
    // zNear 0.5, z = 0.5 gives 0 and z = 5 gives 0.9.
    projection[11] = 1;
    projection[14] = -zNear;
    projection[15] = 0;
    return projection;
}

template <class T>
CMatrix4<T> buildProjectionMatrixPerspectiveFov(T fieldOfView, T aspectRatio, T zNear, T zFar) {
    CMatrix4<T> projection = buildProjectionMatrixPerspectiveFovInfinity(fieldOfView, aspectRatio, zNear);
    // Planes at 1 and 5 give 1.25 and -1.25 here, so z = 5 has depth (6.25 - 1.25) / 5 = 1.
    projection[10] = zFar / (zFar - zNear);
    projection[14] = -zNear * zFar / (zFar - zNear);
    return projection;
}

template <class T>
CMatrix4<T> buildProjectionMatrixOrtho(T width, T height, T zNear, T zFar) {
    CMatrix4<T> projection;
    projection.setScale({2 / width, 2 / height, 1 / (zFar - zNear)});
    // Element 11 stays 0, so w stays 1 and depth is linear: planes at 1 and 5 give 0.25 * z -
    // 0.25.
    projection[14] = zNear / (zNear - zFar);
    return projection;
}

template <class T>
CMatrix4<T> buildTextureTransform(T radians, const vector2d<T>& centre, const vector2d<T>& translation,
                                  const vector2d<T>& scale) {
    const T c = std::cos(radians);
    const T s = std::sin(radians);
    CMatrix4<T> transform;
    transform.setColumn(0, {c * scale.x, s * scale.y, 0});
    transform.setColumn(1, {-s * scale.x, c * scale.y, 0});
    // The offset sits in the third column because the third coordinate is the constant 1. A centre
    // of (0.5, 0.5) with scale 2 and no translation lands on (1, 1) whatever the angle.
    transform.setColumn(2, {(centre.x - c * centre.x + s * centre.y) * scale.x + translation.x,
                            (centre.y - s * centre.x - c * centre.y) * scale.y + translation.y, 1});
    return transform;
}

// The bodies are defined in this source, so others link to these instantiations; a new free
// template needs its own line.
template class CMatrix4<float>;
template matrix4 buildCameraLookAtMatrix(const vector3df&, const vector3df&, const vector3df&);
template matrix4 buildProjectionMatrixPerspectiveFov(float, float, float, float);
template matrix4 buildProjectionMatrixPerspectiveFovInfinity(float, float, float);
template matrix4 buildProjectionMatrixOrtho(float, float, float, float);
template matrix4 buildTextureTransform(float, const vector2df&, const vector2df&, const vector2df&);

}  // namespace kelvor::core
