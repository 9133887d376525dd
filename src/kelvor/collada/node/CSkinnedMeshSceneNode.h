#pragma once

#include "kelvor/collada/node/CMeshSceneNode.h"

namespace kelvor::collada {

/// Draws a skinned mesh, whose vertices and box are in world space already.
class CSkinnedMeshSceneNode : public CMeshSceneNode {
public:
    using CMeshSceneNode::CMeshSceneNode;

    scene::E_SCENE_NODE_TYPE getType() const override { return NodeType::SkinnedMesh; }
    const core::aabbox3df& getTransformedBoundingBox() const override { return getBoundingBox(); }
    /// Without skinning the bind pose is drawn, placed by the node.
    void setIsSkinningEnabled(bool enabled);
};

}  // namespace kelvor::collada
