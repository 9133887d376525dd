#pragma once

#include "kelvor/scene/ISceneNode.h"

namespace kelvor::collada {

class CRootSceneNode;

/// What scene construction needs of a particle system. The calls come in the order of their declarations.
class IParticleSystemSceneNode : public scene::ISceneNode {
public:
    using ISceneNode::ISceneNode;

    /// Once for each material binding of the instance.
    virtual void addMaterial(const boost::intrusive_ptr<video::CMaterial>& material) = 0;
    virtual void init() = 0;
    /// Once the whole scene exists, for a system that has added itself to the root.
    virtual void attach(CRootSceneNode* root) = 0;
};

}  // namespace kelvor::collada
