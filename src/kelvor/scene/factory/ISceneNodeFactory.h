#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/scene/ISceneNode.h"

#include <cstdint>

namespace kelvor::scene {

/// Makes nodes by type code or type name.
class ISceneNodeFactory : public IReferenceCounted {
public:
    /// A new node, attached to the parent when there is one; null for a type this factory does not make.
    virtual boost::intrusive_ptr<ISceneNode> addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent) = 0;
    virtual boost::intrusive_ptr<ISceneNode> addSceneNode(const char* typeName, ISceneNode* parent) = 0;

    virtual std::uint32_t getCreatableSceneNodeTypeCount() const = 0;
    /// Unknown, or null, for an index out of range or a type that is not listed.
    virtual E_SCENE_NODE_TYPE getCreateableSceneNodeType(std::uint32_t index) const = 0;
    virtual const char* getCreateableSceneNodeTypeName(std::uint32_t index) const = 0;
    virtual const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const = 0;
};

}  // namespace kelvor::scene
