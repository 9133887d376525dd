#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

#include <cstdint>

namespace kelvor::scene {

/// Makes animators by type or type name.
class ISceneNodeAnimatorFactory : public IReferenceCounted {
public:
    /// A new animator, added to the target when there is one; null for a type this factory does not make.
    virtual boost::intrusive_ptr<ISceneNodeAnimator> createSceneNodeAnimator(E_SCENE_NODE_ANIMATOR_TYPE type,
                                                                             ISceneNode* target) = 0;
    virtual boost::intrusive_ptr<ISceneNodeAnimator> createSceneNodeAnimator(const char* typeName,
                                                                             ISceneNode* target) = 0;

    virtual std::uint32_t getCreatableSceneNodeAnimatorTypeCount() const = 0;
    /// Unknown, or null, for an index out of range or a type that is not listed.
    virtual E_SCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(std::uint32_t index) const = 0;
    virtual const char* getCreateableSceneNodeAnimatorTypeName(std::uint32_t index) const = 0;
    virtual const char* getCreateableSceneNodeAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const = 0;
};

}  // namespace kelvor::scene
