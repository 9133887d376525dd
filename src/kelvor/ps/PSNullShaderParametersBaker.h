#pragma once

// The bakers. A composition takes four, for the colour, the normal, the position and the texture coordinates; the
// billboard ones make a quad facing the camera, the generic ones place a copy of any mesh.

namespace kelvor::ps {

/// The shader-parameter baker of every composition: it does nothing.
struct PSNullShaderParametersBaker {};

}  // namespace kelvor::ps
