#pragma once

#include <array>
#include <cstddef>

namespace kelvor::core::detail {

/// The storage and the products of CMatrix4. The output of a product may be one of its factors.
template <class T>
class CMatrix4Base {
public:
    using Elements = std::array<T, 16>;
    static constexpr Elements IdentityElements{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// Element column * 4 + row. Writable access clears the identity flag, so read through a const matrix.
    constexpr const T& operator[](std::size_t index) const { return m_elements[index]; }
    constexpr T& operator[](std::size_t index) {
        m_definitelyIdentity = false;
        return m_elements[index];
    }
    constexpr const T* pointer() const { return m_elements.data(); }
    constexpr T* pointer() {
        m_definitelyIdentity = false;
        return m_elements.data();
    }
    constexpr const Elements& elements() const { return m_elements; }

    /// The flag is a promise that the matrix is the identity; a clear flag promises nothing.
    constexpr bool getDefinitelyIdentityMatrix() const { return m_definitelyIdentity; }
    constexpr void setDefinitelyIdentityMatrix(bool isIdentity) { m_definitelyIdentity = isIdentity; }

    /// out = this * other.
    constexpr void mult(const CMatrix4Base& other, CMatrix4Base& out) const {
        if (!multByIdentity(other, out)) out.setbyproduct_nocheck(*this, other);
    }

    /// this = this * other.
    constexpr void multEq(const CMatrix4Base& other) {
        if (!other.m_definitelyIdentity) mult(other, *this);
    }

    /// out = this * other for affine matrices: the bottom rows are taken to be (0, 0, 0, 1).
    constexpr void mult34(const CMatrix4Base& other, CMatrix4Base& out) const {
        if (!multByIdentity(other, out)) out.setbyproduct34_nocheck(pointer(), other.pointer());
    }

    /// this = a * b, whatever their flags say.
    constexpr void setbyproduct_nocheck(const CMatrix4Base& a, const CMatrix4Base& b) {
        const auto at = [l = a.pointer(), r = b.pointer()](int row, int column) {
            const T* c = r + column * 4;
            return l[row] * c[0] + l[4 + row] * c[1] + l[8 + row] * c[2] + l[12 + row] * c[3];
        };
        assign({at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(0, 1), at(1, 1), at(2, 1), at(3, 1),  //
                at(0, 2), at(1, 2), at(2, 2), at(3, 2), at(0, 3), at(1, 3), at(2, 3), at(3, 3)});
    }

    /// this = the affine product of two arrays of 16 elements.
    constexpr void setbyproduct34_nocheck(const T* a, const T* b) {
        const auto at = [a, b](int row, int column) {
            const T* c = b + column * 4;
            return a[row] * c[0] + a[4 + row] * c[1] + a[8 + row] * c[2];
        };
        assign({at(0, 0), at(1, 0), at(2, 0), 0, at(0, 1), at(1, 1), at(2, 1), 0,  //
                at(0, 2), at(1, 2), at(2, 2), 0, at(0, 3) + a[12], at(1, 3) + a[13], at(2, 3) + a[14], 1});
    }

protected:
    constexpr void assign(const Elements& values) {
        m_elements = values;
        m_definitelyIdentity = false;
    }

    Elements m_elements = IdentityElements;
    bool m_definitelyIdentity = true;

private:
    // Most node transformations are the identity, which makes their products a copy.
    constexpr bool multByIdentity(const CMatrix4Base& other, CMatrix4Base& out) const {
        if (!m_definitelyIdentity && !other.m_definitelyIdentity) return false;
        out = m_definitelyIdentity ? other : *this;
        return true;
    }
};

}  // namespace kelvor::core::detail
