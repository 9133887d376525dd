#pragma once

#include "kelvor/video/material/CMaterial.h"

#include <array>
#include <cstdint>

namespace kelvor::video {

/// The material that the stencil shadow volumes drawn by one driver share with its scene: the volumes count their
/// passes in the stencil buffer with it, and the scene darkens the stencilled area with it. The first volume loads it,
/// the last one releases it; the technique ids stay.
struct SShadowVolumeMaterial {
    static constexpr std::uint8_t NoTechnique = 255;

    /// Null while no shadow volume of the driver exists.
    boost::intrusive_ptr<CMaterial> material;
    std::int32_t users = 0;
    std::array<std::uint8_t, 2> zPass{NoTechnique, NoTechnique};
    std::array<std::uint8_t, 2> zFail{NoTechnique, NoTechnique};
    std::uint8_t draw = NoTechnique;
};

}  // namespace kelvor::video
