/*
 * Declares a scene node that runs a particle simulation, together with the abstract interface
 * through which callers set it up. A caller makes an emitter or affector with one of the create
 * methods and then attaches it with setEmitter or addAffector; making it alone does not change the
 * system. At each step the emitter supplies new records and the affectors change the living ones
 * in list order. The records sit in one vector, which getParticles exposes, since render itself
 * draws nothing. Emitter and affectors are reference counted, so they can outlive the node or be
 * shared between nodes.
 */
#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/scene/particle/ParticleAffectors.h"
#include "kelvor/scene/particle/ParticleEmitters.h"

#include <list>
#include <vector>

namespace kelvor::scene {

class CMeshBuffer;

/// How particles would be turned to the camera when drawn.
enum class E_PARTICLE_BILLBOARD_TYPE : std::int32_t {};

/// A particle system: one emitter, affectors applied in order, and the living particles. The rotation is given as
/// Euler angles in radians.
class IParticleSystemSceneNode : public ISceneNode {
public:
    IParticleSystemSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& rotation,
                             const core::vector3df& scale);

    // One size for the whole system, apart from the size field in each particle, which the size
    // affector writes.
    virtual void setParticleSize(const core::dimension2d<float>& size) = 0;
    virtual void setParticlesAreGlobal(bool global) = 0;
    // A borrowed pointer with no reference added; null while no emitter is attached.
    virtual IParticleEmitter* getEmitter() = 0;
    // The system takes its own reference, so the caller may drop the one it got from a create
    // method. Null detaches the emitter.
    virtual void setEmitter(IParticleEmitter* emitter) = 0;
    // The order matters where two affectors write the same field: attraction and rotation both
    // move pos, so pulling and then turning gives another place than turning and then pulling.
    virtual void addAffector(IParticleAffector* affector) = 0;
    virtual void removeAllAffectors() = 0;

    // Each makes an emitter or affector with one reference, the caller's; none is attached.
    virtual boost::intrusive_ptr<CParticleAnimatedMeshSceneNodeEmitter> createAnimatedMeshSceneNodeEmitter(
        IAnimatedMeshSceneNode* node, const SMeshEmitterSettings& meshSettings, const SEmitterSettings& settings) = 0;
    virtual boost::intrusive_ptr<CParticleBoxEmitter> createBoxEmitter(const core::aabbox3df& box,
                                                                       const SEmitterSettings& settings) = 0;
    virtual boost::intrusive_ptr<CParticleCylinderEmitter> createCylinderEmitter(const core::vector3df& centre,
                                                                                 float radius,
                                                                                 const core::vector3df& normal,
                                                                                 float length, bool outlineOnly,
                                                                                 const SEmitterSettings& settings) = 0;
    virtual boost::intrusive_ptr<CParticleMeshEmitter> createMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh,
                                                                         const SMeshEmitterSettings& meshSettings,
                                                                         const SEmitterSettings& settings) = 0;
    virtual boost::intrusive_ptr<CParticlePointEmitter> createPointEmitter(const SEmitterSettings& settings) = 0;
    virtual boost::intrusive_ptr<CParticleRingEmitter> createRingEmitter(const core::vector3df& centre, float radius,
                                                                         float ringThickness,
                                                                         const SEmitterSettings& settings) = 0;
    virtual boost::intrusive_ptr<CParticleSphereEmitter> createSphereEmitter(const core::vector3df& centre,
                                                                             float radius,
                                                                             const SEmitterSettings& settings) = 0;
    // The speed is in units per second along the line to the point. With attract false the pull
    // becomes a push, and the three flags choose the axes on which the position moves.
    virtual boost::intrusive_ptr<CParticleAttractionAffector> createAttractionAffector(const core::vector3df& point,
                                                                                       float speed, bool attract,
                                                                                       bool affectX, bool affectY,
                                                                                       bool affectZ) = 0;
    // The time is the length of the fade in ms, counted back from the particle's end, so a
    // particle that lives for less than this is already partly faded at birth.
    virtual boost::intrusive_ptr<CParticleFadeOutAffector> createFadeOutParticleAffector(video::SColor targetColor,
                                                                                         std::uint32_t time) = 0;
    // Gravity is a velocity in displacement per ms, like a particle's vector, and not an
    // acceleration. It rules at birth and gives way to the start velocity over timeForceLost ms.
    virtual boost::intrusive_ptr<CParticleGravityAffector> createGravityAffector(const core::vector3df& gravity,
                                                                                 std::uint32_t timeForceLost) = 0;
    // The speed gives the angle per second for each axis. Only the position is turned about the
    // pivot; the particle's velocity keeps its direction.
    virtual boost::intrusive_ptr<CParticleRotationAffector> createRotationAffector(
        const core::vector3df& speed, const core::vector3df& pivotPoint) = 0;
    // The variation is in per cent and only makes particles smaller. Growth counts from birth and
    // fading back from the end, both in ms; 0 turns either off.
    virtual boost::intrusive_ptr<CParticleSizeAffector> createSizeAffector(float targetSize, float variation,
                                                                           std::uint32_t growTime,
                                                                           std::uint32_t fadeTime) = 0;
    // The spin time is the length of one full turn in ms, which the variation, in per cent, can
    // only shorten; 0 means no spin.
    virtual boost::intrusive_ptr<CParticleSpinAffector> createSpinAffector(std::uint32_t spinTime, float variation) = 0;

    virtual std::uint32_t getNumberOfParticles() const = 0;
    virtual void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) = 0;
    virtual void setTransparency(float transparency) = 0;
};

/// Simulates its particles, moving, ageing and removing them and keeping a box around them, but draws nothing.
class CParticleSystemSceneNode final : public IParticleSystemSceneNode {
public:
    /// The cap on living particles.
    static constexpr std::uint32_t MaxLivingParticles = 16250;

    /// The first argument asks for a default emitter, which is never made.
    CParticleSystemSceneNode(bool createDefaultEmitter, std::int32_t id = -1,
                             const core::vector3df& position = {0, 0, 0}, const core::vector3df& rotation = {0, 0, 0},
                             const core::vector3df& scale = {1, 1, 1});
    // Defined out of line because releasing m_buffer needs the full CMeshBuffer, which is only
    // declared in this header.
    ~CParticleSystemSceneNode() override;

    void setParticleSize(const core::dimension2d<float>& size) override { m_particleSize = size; }
    // Changes the flag alone: positions of particles already living are not converted, and from
    // then on are read in the other space.
    void setParticlesAreGlobal(bool global) override { m_particlesAreGlobal = global; }
    IParticleEmitter* getEmitter() override { return m_emitter.get(); }
    // The assignment adds a reference to the new emitter and releases the old one; living
    // particles stay.
    void setEmitter(IParticleEmitter* emitter) override { m_emitter = emitter; }
    void addAffector(IParticleAffector* affector) override;
    // Releases the references only. Particles keep the colour, size, angle and velocity that
    // affectors last wrote to them.
    void removeAllAffectors() override { m_affectors.clear(); }

    // The emitter holds no reference to the node, so the caller must keep the node alive for as
    // long as the emitter is in use.
    boost::intrusive_ptr<CParticleAnimatedMeshSceneNodeEmitter> createAnimatedMeshSceneNodeEmitter(
        IAnimatedMeshSceneNode* node, const SMeshEmitterSettings& meshSettings,
        const SEmitterSettings& settings) override;
    boost::intrusive_ptr<CParticleBoxEmitter> createBoxEmitter(const core::aabbox3df& box,
                                                               const SEmitterSettings& settings) override;
    boost::intrusive_ptr<CParticleCylinderEmitter> createCylinderEmitter(const core::vector3df& centre, float radius,
                                                                         const core::vector3df& normal, float length,
                                                                         bool outlineOnly,
                                                                         const SEmitterSettings& settings) override;
    boost::intrusive_ptr<CParticleMeshEmitter> createMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh,
                                                                 const SMeshEmitterSettings& meshSettings,
                                                                 const SEmitterSettings& settings) override;
    boost::intrusive_ptr<CParticlePointEmitter> createPointEmitter(const SEmitterSettings& settings) override;
    boost::intrusive_ptr<CParticleRingEmitter> createRingEmitter(const core::vector3df& centre, float radius,
                                                                 float ringThickness,
                                                                 const SEmitterSettings& settings) override;
    boost::intrusive_ptr<CParticleSphereEmitter> createSphereEmitter(const core::vector3df& centre, float radius,
                                                                     const SEmitterSettings& settings) override;
    boost::intrusive_ptr<CParticleAttractionAffector> createAttractionAffector(const core::vector3df& point,
                                                                               float speed, bool attract, bool affectX,
                                                                               bool affectY, bool affectZ) override;
    boost::intrusive_ptr<CParticleFadeOutAffector> createFadeOutParticleAffector(video::SColor targetColor,
                                                                                 std::uint32_t time) override;
    boost::intrusive_ptr<CParticleGravityAffector> createGravityAffector(const core::vector3df& gravity,
                                                                         std::uint32_t timeForceLost) override;
    boost::intrusive_ptr<CParticleRotationAffector> createRotationAffector(const core::vector3df& speed,
                                                                           const core::vector3df& pivotPoint) override;
    boost::intrusive_ptr<CParticleSizeAffector> createSizeAffector(float targetSize, float variation,
                                                                   std::uint32_t growTime,
                                                                   std::uint32_t fadeTime) override;
    boost::intrusive_ptr<CParticleSpinAffector> createSpinAffector(std::uint32_t spinTime, float variation) override;

    std::uint32_t getNumberOfParticles() const override { return static_cast<std::uint32_t>(m_particles.size()); }
    void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) override { m_billboardType = type; }
    void setTransparency(float transparency) override { m_transparency = transparency; }

    /// Registers for drawing while a particle lives.
    bool onRegisterSceneNode() override;
    /// After the node's own animation, one step of the simulation at the virtual time, unless that is stopped.
    void onAnimate(std::uint32_t timeMs) override;
    /// Draws nothing.
    void render(RenderData) override {}
    // A reference to the box itself, so a caller that keeps it sees it change with later steps.
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    // The index is ignored, and callers share the node's own material: a change made through the
    // pointer shows on the node, even a const one.
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t = 0) const override { return m_material; }
    std::uint32_t getMaterialCount() const override { return 1; }
    E_SCENE_NODE_TYPE getType() const override { return E_SCENE_NODE_TYPE::ParticleSystem; }
    /// Shares the affectors and makes a new emitter of the same kind and settings; no particle is copied.
    boost::intrusive_ptr<ISceneNode> clone() const override;

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    /// One step of the simulation at virtual time `now`.
    void doParticleSystem(std::uint32_t now);
    // Keep no pointers or iterators into this across onAnimate: particles are added and removed
    // there, which can move the vector's storage.
    const std::vector<SParticle>& getParticles() const { return m_particles; }
    const std::list<boost::intrusive_ptr<IParticleAffector>>& getAffectors() const { return m_affectors; }
    const core::dimension2d<float>& getParticleSize() const { return m_particleSize; }
    bool getParticlesAreGlobal() const { return m_particlesAreGlobal; }
    /// Does nothing: no vertex data is ever built.
    void reallocateBuffers() {}

private:
    // Clones share these objects, so a setting changed on one affector takes effect in each system
    // that holds it.
    std::list<boost::intrusive_ptr<IParticleAffector>> m_affectors;
    boost::intrusive_ptr<IParticleEmitter> m_emitter;
    // Contiguous because affect takes a pointer and a count and walks the records as one array.
    std::vector<SParticle> m_particles;
    core::dimension2d<float> m_particleSize{5, 5};
    std::uint32_t m_lastEmitTime = 0;
    std::int32_t m_maxParticles = 65535;
    core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    boost::intrusive_ptr<CMeshBuffer> m_buffer;
    boost::intrusive_ptr<video::CMaterial> m_material;
    E_PARTICLE_BILLBOARD_TYPE m_billboardType{};
    // World space is the default, so particles already emitted stay behind when the node moves.
    bool m_particlesAreGlobal = true;
    float m_transparency = 1.0f;
    /// The node that a copied animated-mesh emitter starts from, a copy of the original's, which the emitter does
    /// not hold.
    boost::intrusive_ptr<ISceneNode> m_emitterNode;
};

}  // namespace kelvor::scene
