#pragma once

#include "kelvor/core/math/vector3d.h"

class CBoundCamera;

/// Turns the follow camera within `rangeDegrees` about `direction`, in steps of `stepDegrees`, and leaves it on the
/// clearest view: the one that looks most along `direction` and stays farthest from its target in front of the walls
/// of the physical world. `unused` is not written. Returns the direction chosen, or `direction` itself when no
/// candidate scored above 0.
kelvor::core::vector3df GetOptimalVectorFromOrigin(CBoundCamera& camera, const kelvor::core::vector3df& direction,
                                                   float rangeDegrees, float stepDegrees,
                                                   kelvor::core::vector3df& unused);
