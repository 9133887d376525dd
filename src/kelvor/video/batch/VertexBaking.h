#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/video/batch/IBatchBaker.h"

namespace kelvor::core {

/// Copies the masked attributes that the source's shader reads into a batch's default formats: decoded, and positions
/// and directions moved into world space. Those that the source lacks get a neutral value.
void overrideVertexStreams(const video::SBakeSource& source, const video::SBakeDestination& destination,
                           const matrix4& world, std::uint32_t attributeMask);

}  // namespace kelvor::core
