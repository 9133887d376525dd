#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/vector3d.h"

class CBoundCamera;
class CCharacter;

/// The character's figure as the player sees it: everything of him that is drawn, head and weapon, his mount with
/// him when he rides; his body in the world where nothing of him is drawn. The follow camera frames the leader by
/// it.
kelvor::core::aabbox3df DrawnFigure(const CCharacter& who);

/// Turns the follow camera within `rangeDegrees` about `direction`, in steps of `stepDegrees`, and leaves it on the
/// clearest view: the one that looks most along `direction` and stays farthest from its target in front of the walls
/// of the physical world. `unused` is not written. Returns the direction chosen, or `direction` itself when no
/// candidate scored above 0.
kelvor::core::vector3df GetOptimalVectorFromOrigin(CBoundCamera& camera, const kelvor::core::vector3df& direction,
                                                   float rangeDegrees, float stepDegrees,
                                                   kelvor::core::vector3df& unused);
