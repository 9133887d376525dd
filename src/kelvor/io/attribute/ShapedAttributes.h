/*
 * Gives lists of numbers a kind, a component type and a length at compile time. Storage and most
 * conversions stay in `CNumbersAttribute`. The derived classes override the conversions for which
 * taking components by position would give the wrong result, such as a quaternion read from a
 * matrix. They compute these from the same components on each call and cache nothing.
 */
#pragma once

#include "kelvor/io/attribute/CNumbersAttribute.h"

#include <type_traits>

/// The kinds that are a list of numbers with a meaning: colours, vectors and geometry.
namespace kelvor::io {

// The kind is only what `getType` reports, so two kinds of equal shape, such as a plane and a 2D
// line, store their numbers alike.
template <E_ATTRIBUTE_KIND Kind, class Component, size_t Count>
class CShapedAttribute : public CNumbersAttribute {
public:
    // The component type is used only to choose between floats and integers; the base stores
    // doubles either way.
    CShapedAttribute(const char* name, bool flag)
        : CNumbersAttribute(name, flag, Count, std::is_floating_point_v<Component>) {}

    E_ATTRIBUTE_KIND getType() const override { return Kind; }
};

using CPosition2DAttribute = CShapedAttribute<ATTRIBUTE_POSITION2D, int32_t, 2>;
using CRectAttribute = CShapedAttribute<ATTRIBUTE_RECT, int32_t, 4>;
using CBBoxAttribute = CShapedAttribute<ATTRIBUTE_BOX3D, float, 6>;
using CPlaneAttribute = CShapedAttribute<ATTRIBUTE_PLANE, float, 4>;
using CLine2dAttribute = CShapedAttribute<ATTRIBUTE_LINE2D, float, 4>;
using CLine3dAttribute = CShapedAttribute<ATTRIBUTE_LINE3D, float, 6>;

/// As a matrix, a float vector of three or four components is the last column; any other vector is the identity.
template <E_ATTRIBUTE_KIND Kind, class Component, size_t Count>
class CVectorAttribute final : public CShapedAttribute<Kind, Component, Count> {
public:
    using CShapedAttribute<Kind, Component, Count>::CShapedAttribute;

    // The vector (1, 2, 3) sets elements 12, 13 and 14. Element 15 keeps the identity's 1, because
    // the loop stops at `Count` and does not copy the 0 that `getVector4d` supplies for the
    // missing component.
    core::matrix4 getMatrix() const override {
        core::matrix4 matrix;
        if constexpr (std::is_floating_point_v<Component> && Count >= 3) {
            constexpr size_t LastColumn = 12;
            const core::vector4df column = this->getVector4d();
            for (size_t row = 0; row < Count; ++row) matrix[LastColumn + row] = column[row];
        }
        return matrix;
    }
};

using CVector2DAttribute = CVectorAttribute<ATTRIBUTE_VECTOR2D, float, 2>;
using CVector3DAttribute = CVectorAttribute<ATTRIBUTE_VECTOR3D, float, 3>;
using CVector4DAttribute = CVectorAttribute<ATTRIBUTE_VECTOR4D, float, 4>;
using CVector2DIAttribute = CVectorAttribute<ATTRIBUTE_VECTOR2DI, int32_t, 2>;
using CVector3DIAttribute = CVectorAttribute<ATTRIBUTE_VECTOR3DI, int32_t, 3>;
using CVector4DIAttribute = CVectorAttribute<ATTRIBUTE_VECTOR4DI, int32_t, 4>;

class CMatrixAttribute final : public CShapedAttribute<ATTRIBUTE_MATRIX, float, 16> {
public:
    // Replaces the zeros of the base with the identity. The base constructor has already sized the
    // list by then, which `assign` relies on.
    CMatrixAttribute(const char* name, bool flag) : CShapedAttribute(name, flag) { setMatrix(core::IdentityMatrix); }

    // Computes the rotation from the whole matrix, where the inherited getter would take its first
    // four elements.
    core::quaternion getQuaternion() const override { return core::quaternion(getMatrix()); }
};

class CQuaternionAttribute final : public CShapedAttribute<ATTRIBUTE_QUATERNION, float, 4> {
public:
    using CShapedAttribute::CShapedAttribute;

    // Builds the matrix from the quaternion; the inherited getter would copy the four components
    // into its first elements.
    core::matrix4 getMatrix() const override { return getQuaternion().getMatrix(); }
};

class CTriangleAttribute final : public CShapedAttribute<ATTRIBUTE_TRIANGLE, float, 9> {
public:
    using CShapedAttribute::CShapedAttribute;

    // Derives the plane from the three corners, where the inherited getter would take the first
    // corner as the normal.
    core::plane3df getPlane() const override { return getTriangle().getPlane(); }
};

/// As one number, a colour is 0xBBGGRRAA.
class CColorfAttribute : public CShapedAttribute<ATTRIBUTE_COLORF, float, 4> {
public:
    using CShapedAttribute::CShapedAttribute;

    int32_t getInt() const override;
    float getFloat() const override { return static_cast<float>(getInt()); }
    // Unpacks the number into four channels, where the inherited setter would write it to every
    // component.
    void setInt(int32_t value) override;
    void setFloat(float value) override;
};

/// Its wide text, and the text that it reads, is "aarrggbb"; its 8-bit text is the list of numbers.
class CColorAttribute final : public CColorfAttribute {
public:
    using CColorfAttribute::CColorfAttribute;

    // Only the kind and the text differ from the base: the components are still floats from 0 to
    // 1.
    E_ATTRIBUTE_KIND getType() const override { return ATTRIBUTE_COLOR; }
    std::wstring getStringW() const override;
    using IAttribute::setString;
    void setString(const char* text) override;
};

}  // namespace kelvor::io
