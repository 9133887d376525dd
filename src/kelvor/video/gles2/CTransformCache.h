#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/video/driver/DriverTypes.h"
#include "kelvor/video/material/parameter/ShaderParameterTypes.h"

#include <array>

namespace kelvor::video {

/// The matrices that shaders can ask for. Each is computed on demand, at most once between two changes of the
/// transforms that it is made of.
class CTransformCache {
public:
    static constexpr bool isMatrix(E_SHADER_PARAMETER_TYPE type) {
        return type >= E_SHADER_PARAMETER_TYPE::Model && type <= E_SHADER_PARAMETER_TYPE::ProjectionInverseTranspose;
    }

    void set(E_TRANSFORMATION_STATE state, const core::matrix4& matrix);
    /// For a type that isMatrix. The identity stands in for an inverse that does not exist.
    const core::matrix4& get(E_SHADER_PARAMETER_TYPE type);

private:
    static constexpr std::size_t MatrixCount = 22;

    core::matrix4 compute(E_SHADER_PARAMETER_TYPE type);

    std::array<core::matrix4, MatrixCount> m_matrices;
    std::uint32_t m_stale = 0;
    /// Shared by all the draws of one camera.
    core::matrix4 m_projectionView;
};

}  // namespace kelvor::video
