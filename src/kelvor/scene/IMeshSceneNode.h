#pragma once

#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/mesh/IMesh.h"

namespace kelvor::scene {

/// A node that draws a mesh. One marked as a shadow caster also registers its geometry in the shadow-caster pass.
class IMeshSceneNode : public ISceneNode {
public:
    using ISceneNode::ISceneNode;

    void setNodeHierarchyAsShadowCaster(bool caster) override {
        setFlag(ShadowCaster, caster);
        ISceneNode::setNodeHierarchyAsShadowCaster(caster);
    }

    virtual void setMesh(const boost::intrusive_ptr<IMesh>& mesh) = 0;
    virtual boost::intrusive_ptr<IMesh> getMesh() const = 0;
};

}  // namespace kelvor::scene
