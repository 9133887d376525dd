#pragma once

#include "kelvor/core/IReferenceCounted.h"

namespace kelvor::io {
class IAttributes;
}

namespace kelvor::scene {

class ISceneNode;

/// Reads and writes what a program keeps with the nodes of a scene description file. Nothing in the engine
/// implements it.
class ISceneUserDataSerializer {
public:
    virtual ~ISceneUserDataSerializer() = default;
    /// A node was made from the file, its attributes, animators, user data and children read.
    virtual void onCreateNode(ISceneNode* node) = 0;
    virtual void onReadUserData(ISceneNode* forSceneNode, io::IAttributes* userData) = 0;
    /// What to keep with a node, or null for nothing.
    virtual boost::intrusive_ptr<io::IAttributes> createUserData(ISceneNode* forSceneNode) = 0;
};

}  // namespace kelvor::scene
