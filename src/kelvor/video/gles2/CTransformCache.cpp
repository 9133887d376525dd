/*
 * Keeps the three transforms and the matrices derived from them in one array, with a bit in
 * m_stale for each derived matrix that is out of date. Setting a transform marks what depends on
 * it; get recomputes a marked matrix, and compute calls get again for its inputs. Intermediate
 * results are therefore cached too: asking for ModelViewInverseTranspose also leaves
 * ModelViewInverse and ModelView up to date.
 */
#include "kelvor/video/gles2/CTransformCache.h"

#include <algorithm>
#include <cmath>

namespace kelvor::video {
namespace {

using Type = E_SHADER_PARAMETER_TYPE;
using enum E_SHADER_PARAMETER_TYPE;

// Slots follow the enum's order from Model on, so the matrix types have to stay contiguous there.
constexpr std::size_t slotOf(Type type) {
    return static_cast<std::size_t>(type) - static_cast<std::size_t>(Model);
}

constexpr std::uint32_t maskOf(std::initializer_list<Type> types) {
    std::uint32_t mask = 0;
    for (const Type type : types) mask |= 1u << slotOf(type);
    return mask;
}

constexpr std::uint32_t OfModel = maskOf({ModelInverse, ModelInverseTranspose, ModelTranspose});
constexpr std::uint32_t OfView = maskOf({ViewInverse, ViewInverseTranspose, ViewTranspose});
constexpr std::uint32_t OfProjection = maskOf({ProjectionInverse, ProjectionInverseTranspose, ProjectionTranspose});
constexpr std::uint32_t OfModelView =
    maskOf({ModelView, ModelViewInverse, ModelViewInverseTranspose, ModelViewTranspose});
constexpr std::uint32_t OfViewProjection = maskOf({ViewProjectionInverse, ViewProjectionInverseTranspose});
constexpr std::uint32_t OfAll = maskOf({ModelViewProjection, ModelViewProjectionInverse,
                                        ModelViewProjectionInverseTranspose, ModelViewProjectionTranspose});

/// Tiny scales, such as those of quantized meshes, would pass for singular: the axes are inverted at unit size.
core::matrix4 inverseOf(const core::matrix4& matrix) {
    // The flag spares the work for a matrix already known to be the identity, which is its own
    // inverse.
    if (matrix.getDefinitelyIdentityMatrix()) return matrix;
    core::matrix4 result = matrix;
    float factors[3];
    // Each of the first three columns is divided by its largest entry. The fourth, which holds the
    // translation, is left as it is.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        float largest = 0;
        for (std::size_t row = 0; row < 4; ++row) largest = std::max(largest, std::abs(matrix[axis * 4 + row]));
        // Zero, subnormal and infinite sizes end here, before the division could give a factor
        // that is infinite or zero.
        if (!std::isnormal(largest)) return {};
        factors[axis] = 1 / largest;
        for (std::size_t row = 0; row < 4; ++row) result[axis * 4 + row] *= factors[axis];
    }
    if (!result.makeInverse()) return {};
    // Scaling the columns of a matrix scales the rows of its inverse, so the same factors, applied
    // to rows, give the inverse of the original. For a uniform scale of 0.001 the factors are
    // 1000: the unit-size matrix inverts to itself, and its rows are then multiplied to give the
    // scale of 1000.
    for (std::size_t axis = 0; axis < 3; ++axis)
        for (std::size_t column = 0; column < 4; ++column) result[column * 4 + axis] *= factors[axis];
    return result;
}

}  // namespace

void CTransformCache::set(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) {
    if (state == E_TRANSFORMATION_STATE::World) {
        m_matrices[slotOf(Model)] = matrix;
        // The view and projection products do not involve the model matrix and stay valid, so
        // moving an object costs no new m_projectionView.
        m_stale |= OfModel | OfModelView | OfAll;
        return;
    }
    const bool isView = state == E_TRANSFORMATION_STATE::View;
    m_matrices[slotOf(isView ? View : Projection)] = matrix;
    m_stale |= (isView ? OfView | OfModelView : OfProjection) | OfViewProjection | OfAll;
    // Computed at once rather than on demand, since ModelViewProjection of each object starts from
    // it. It must follow the store above, as it reads both matrices back.
    m_projectionView = get(Projection) * get(View);
}

// The reference points into the cache, so a later set, or a get that recomputes this type, changes
// what it shows.
const core::matrix4& CTransformCache::get(Type type) {
    const std::uint32_t bit = 1u << slotOf(type);
    if ((m_stale & bit) != 0) {
        // The recursion ends at Model, View and Projection, which are never marked stale. The bit
        // is cleared only once the result is stored.
        m_matrices[slotOf(type)] = compute(type);
        m_stale &= ~bit;
    }
    return m_matrices[slotOf(type)];
}

core::matrix4 CTransformCache::compute(Type type) {
    switch (type) {
    case ModelView: return get(View) * get(Model);
    case ModelViewProjection: return m_projectionView * get(Model);

    case ModelInverse: return inverseOf(get(Model));
    case ViewInverse: return inverseOf(get(View));
    case ProjectionInverse: return inverseOf(get(Projection));
    // The factors are in the order of the name, unlike those of the other products; shaders are written for that.
    case ViewProjectionInverse: return inverseOf(get(View) * get(Projection));
    case ModelViewInverse: return inverseOf(get(ModelView));
    case ModelViewProjectionInverse: return inverseOf(get(ModelViewProjection));

    case ModelTranspose: return get(Model).getTransposed();
    case ViewTranspose: return get(View).getTransposed();
    case ProjectionTranspose: return get(Projection).getTransposed();
    case ModelViewTranspose: return get(ModelView).getTransposed();
    case ModelViewProjectionTranspose: return get(ModelViewProjection).getTransposed();

    case ModelInverseTranspose: return get(ModelInverse).getTransposed();
    case ViewInverseTranspose: return get(ViewInverse).getTransposed();
    case ProjectionInverseTranspose: return get(ProjectionInverse).getTransposed();
    case ViewProjectionInverseTranspose: return get(ViewProjectionInverse).getTransposed();
    case ModelViewInverseTranspose: return get(ModelViewInverse).getTransposed();
    case ModelViewProjectionInverseTranspose: return get(ModelViewProjectionInverse).getTransposed();
    default: return {};
    }
}

}  // namespace kelvor::video
