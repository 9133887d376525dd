#pragma once

#include "kelvor/scene/ISceneNode.h"

namespace kelvor::collada {

class CRootSceneNode;
}  // namespace kelvor::collada

namespace kelvor::scene {
class CMeshBuffer;
}
namespace kelvor::video {
class IVideoDriver;
}

namespace kelvor::collada {

/// What scene construction needs of a particle system. The calls come in the order of their declarations.
class IParticleSystemSceneNode : public scene::ISceneNode {
public:
    using ISceneNode::ISceneNode;

    /// Makes the system, of billboards or of copies of a mesh, and fills its parameters from the record.
    virtual void initParticleSystem(video::IVideoDriver* /*driver*/, bool /*billboard*/) {}
    /// The live particles.
    virtual std::uint32_t getParticleCount() const { return 0; }
    /// What a system that is not of billboards copies for each particle.
    virtual void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& /*mesh*/) {}
    /// Once for each material binding of the instance.
    virtual void addMaterial(const boost::intrusive_ptr<video::CMaterial>& material) = 0;
    virtual void init() = 0;
    /// Once the whole scene exists, for a system that has added itself to the root.
    virtual void attach(CRootSceneNode* root) = 0;

    /// Where a named parameter of the system lives, for animations to write; null for a name it does not have.
    virtual void* getParticleSystemParameter(const char* /*name*/) { return nullptr; }
    /// Whether a scale ("SizeScale", "SpeedScale", "SpinScale", "MotionRandomScale") follows its own curve over each
    /// particle's life, so that no animation may drive it.
    virtual bool isScaledOverLife(const char* /*scale*/) const { return false; }
};

}  // namespace kelvor::collada
