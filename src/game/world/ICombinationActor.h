#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/vector3d.h"

/// An object that a combination animation drives by its marker node: a character, which implements it
/// (characters/CCharacter.h).
class ICombinationActor {
public:
    /// The clip starts on the actor, which the animation drives from now on.
    virtual void StartCombination(const char* clip) = 0;
    /// The actor takes the place and facing of its marker node.
    virtual void FollowCombination(const kelvor::core::matrix4& node) = 0;
    /// The animation lets the actor go where its marker node stands, lifted onto the ground below.
    virtual void EndCombination(const kelvor::core::vector3df& node) = 0;

protected:
    ~ICombinationActor() = default;
};
