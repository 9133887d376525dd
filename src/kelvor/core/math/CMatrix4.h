#pragma once

#include "kelvor/core/math/CMatrix4Base.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/vector2d.h"

namespace kelvor::core {

/// A 4x4 matrix for column vectors, stored column by column: a point transforms as M * p, so the right-hand factor of
/// a product acts first, and the translation is in elements 12 to 14. A new matrix is the identity.
/// The larger operations are compiled for float only.
template <class T>
class CMatrix4 : public detail::CMatrix4Base<T> {
    using Base = detail::CMatrix4Base<T>;
    using Base::m_definitelyIdentity;
    using Base::m_elements;

public:
    using Elements = typename Base::Elements;

    constexpr CMatrix4() = default;
    constexpr explicit CMatrix4(const Elements& values) { this->assign(values); }
    /// Reads 16 elements.
    constexpr explicit CMatrix4(const T* values) { setM(values); }

    constexpr CMatrix4& makeIdentity() { return *this = CMatrix4(); }
    constexpr CMatrix4& setM(const T* values) {
        std::copy_n(values, m_elements.size(), this->pointer());
        return *this;
    }

    /// Compares the elements exactly; the flags take no part.
    constexpr bool operator==(const CMatrix4& other) const { return m_elements == other.m_elements; }
    bool equals(const CMatrix4& other, T tolerance = ROUNDING_ERROR) const;
    /// Flagged as the identity, or within rounding of it.
    bool isIdentity() const { return m_definitelyIdentity || equals(CMatrix4()); }

    constexpr CMatrix4 operator*(const CMatrix4& other) const {
        CMatrix4 product;
        this->mult(other, product);
        return product;
    }
    constexpr CMatrix4& operator*=(const CMatrix4& other) {
        this->multEq(other);
        return *this;
    }

    using Base::mult34;
    [[nodiscard]] constexpr CMatrix4 mult34(const CMatrix4& other) const {
        CMatrix4 product;
        mult34(other, product);
        return product;
    }
    /// The affine product with 16 plain elements, such as a matrix record of a scene file.
    [[nodiscard]] constexpr CMatrix4 mult34(const T* record) const {
        if (m_definitelyIdentity) return CMatrix4(record);
        CMatrix4 product;
        product.setbyproduct34_nocheck(this->pointer(), record);
        return product;
    }

    /// The first three elements of a column: 0 to 2 are the images of the axes.
    constexpr vector3d<T> getColumn(std::size_t column) const {
        return {m_elements[column * 4], m_elements[column * 4 + 1], m_elements[column * 4 + 2]};
    }
    constexpr CMatrix4& setColumn(std::size_t column, const vector3d<T>& v) {
        T* target = this->pointer() + column * 4;
        target[0] = v.x;
        target[1] = v.y;
        target[2] = v.z;
        return *this;
    }

    constexpr vector3d<T> getTranslation() const { return getColumn(3); }
    constexpr CMatrix4& setTranslation(const vector3d<T>& translation) { return setColumn(3, translation); }

    /// The lengths of the three axes, so never negative.
    vector3d<T> getScale() const;
    /// Overwrites the diagonal, which makes sense only where there is no rotation.
    CMatrix4& setScale(const vector3d<T>& scale);
    /// this = this * scale: the scale acts before what the matrix already does.
    CMatrix4& postScale(const vector3d<T>& scale);

    /// Writes the upper 3x3 part from Euler angles, which turn about x first, then y, then z.
    CMatrix4& setRotationRadians(const vector3d<T>& angles);
    CMatrix4& setRotationDegrees(const vector3d<T>& angles) { return setRotationRadians(angles * DEGTORAD); }
    /// The Euler angles of an unscaled rotation, each within [0, 360).
    vector3d<T> getRotationDegrees() const;

    [[nodiscard]] constexpr vector3d<T> transformDirection(const vector3d<T>& v) const {
        const Elements& m = m_elements;
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
    /// Affine: the bottom row is not used.
    [[nodiscard]] constexpr vector3d<T> transformPoint(const vector3d<T>& p) const {
        return transformDirection(p) + getTranslation();
    }
    /// Transforms the four components at `vector` in place.
    void multiplyWith1x4Matrix(T* vector) const;

    /// Transforms only the two extreme corners: cheap, but too small a box under rotation.
    void transformBox(aabbox3d<T>& box) const;
    /// The tightest box around all eight transformed corners.
    void transformBoxEx(aabbox3d<T>& box) const;

    void getTransposed(CMatrix4& out) const;
    [[nodiscard]] CMatrix4 getTransposed() const;

    /// False, with `out` untouched, when the determinant is within ROUNDING_ERROR of 0.
    bool getInverse(CMatrix4& out) const;
    /// False, with the matrix unchanged, when it has no inverse.
    bool makeInverse() { return getInverse(*this); }
};

using matrix4 = CMatrix4<float>;

inline constexpr matrix4 IdentityMatrix{};

/// out = a * b as affine matrices, where b is 16 plain elements. Takes no identity shortcut.
template <class T>
constexpr void rowMatrixProduct34(CMatrix4<T>& out, const CMatrix4<T>& a, const T* b) {
    out.setbyproduct34_nocheck(a.pointer(), b);
}

/// A view matrix under which the camera looks along +z.
template <class T>
CMatrix4<T> buildCameraLookAtMatrix(const vector3d<T>& position, const vector3d<T>& target, const vector3d<T>& up);

// The projections map the near plane to depth 0 and the far plane to 1; fields of view are vertical, in radians.
template <class T>
CMatrix4<T> buildProjectionMatrixPerspectiveFov(T fieldOfView, T aspectRatio, T zNear, T zFar);
template <class T>
CMatrix4<T> buildProjectionMatrixPerspectiveFovInfinity(T fieldOfView, T aspectRatio, T zNear);
template <class T>
CMatrix4<T> buildProjectionMatrixOrtho(T width, T height, T zNear, T zFar);

/// For coordinates (u, v, 1): turns about `centre`, then scales, then translates.
template <class T>
CMatrix4<T> buildTextureTransform(T radians, const vector2d<T>& centre, const vector2d<T>& translation,
                                  const vector2d<T>& scale);

}  // namespace kelvor::core
