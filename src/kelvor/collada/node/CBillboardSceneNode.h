#pragma once

#include "kelvor/collada/node/CSceneNode.h"

namespace kelvor::collada {

/// A node of a record with a billboard: it turns to face the active camera, about its axis or freely. Without a
/// camera or a parent it is placed as any node.
class CBillboardSceneNode : public CSceneNode {
public:
    CBillboardSceneNode(const CColladaDatabase& database, SNode* record) : CSceneNode(database, record) {
        animateEveryFrame();  // It follows the camera, which no mark of its own tells of.
    }

    void updateAbsolutePosition(bool recursive = false) override;
    void computeBoundingBox() override;
    /// In the parent's space: the node's own turn follows the camera.
    const core::aabbox3df& getTransformedBoundingBox() const override;

private:
    mutable core::aabbox3df m_parentSpaceBox;
};

}  // namespace kelvor::collada
