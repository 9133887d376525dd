#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/records/ParticleRecords.h"
#include "kelvor/ps/PForce.h"
#include "kelvor/scene/ISceneNode.h"

// The forces of a scene file as scene nodes: the node's world transformation places and turns the force, and its
// parameter block, which the particle systems' force entries read every update, begins with the address of that
// transformation. A node must outlive the systems it is bound to; both live in one scene tree.

namespace kelvor::collada {

class IParticleSystemSceneNode;

namespace particle_system {

class CForceSceneNode : public scene::ISceneNode {
public:
    static constexpr auto Type = scene::makeNodeType("daef");

    CForceSceneNode(const CColladaDatabase& database, SForce* record);

    scene::E_SCENE_NODE_TYPE getType() const override { return Type; }
    void render(scene::RenderData) override {}
    const core::aabbox3df& getBoundingBox() const override;
    /// Adds the force to the system of a particle node.
    virtual void bind(IParticleSystemSceneNode*) {}
    SForce* getRecord() const { return m_record; }

private:
    CColladaDatabase m_database;
    SForce* m_record;
};

class CGravityForceSceneNode final : public CForceSceneNode {
public:
    CGravityForceSceneNode(const CColladaDatabase& database, SForce* record);
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    const ps::SGravityParameters& getParameters() const { return m_parameters; }
    void bind(IParticleSystemSceneNode* system) override;

private:
    ps::SGravityParameters m_parameters;
};

class CWindForceSceneNode final : public CForceSceneNode {
public:
    CWindForceSceneNode(const CColladaDatabase& database, SForce* record);
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    const ps::SWindParameters& getParameters() const { return m_parameters; }
    void bind(IParticleSystemSceneNode* system) override;

private:
    ps::SWindParameters m_parameters;
};

class CDeflectorForceSceneNode final : public CForceSceneNode {
public:
    CDeflectorForceSceneNode(const CColladaDatabase& database, SForce* record);
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    const ps::SDeflectorParameters& getParameters() const { return m_parameters; }
    void bind(IParticleSystemSceneNode* system) override;

private:
    ps::SDeflectorParameters m_parameters;
};

}  // namespace particle_system
}  // namespace kelvor::collada
