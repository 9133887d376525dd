#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/scene/particle/IParticleEmitter.h"

#include <vector>

namespace kelvor::scene {

class IAnimatedMesh;
class IAnimatedMeshSceneNode;
class IMesh;

// The interfaces of the emitters other than the point emitter: each only names its type.
class IParticleAnimatedMeshSceneNodeEmitter : public IParticleEmitter {
public:
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_ANIMATED_MESH; }
};
class IParticleBoxEmitter : public IParticleEmitter {
public:
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_BOX; }
};
class IParticleCylinderEmitter : public IParticleEmitter {
public:
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_CYLINDER; }
};
class IParticleMeshEmitter : public IParticleEmitter {
public:
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_MESH; }
};
class IParticleRingEmitter : public IParticleEmitter {
public:
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_RING; }
};
class IParticleSphereEmitter : public IParticleEmitter {
public:
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_SPHERE; }
};

/// What every emitter has: a direction with a spread, a range of rates, of start colours and of life times. The
/// defaults are those that the particle node's attribute reader gives a new emitter.
struct SEmitterSettings {
    core::vector3df direction{0, 0.03f, 0};
    std::uint32_t minParticlesPerSecond = 5;
    std::uint32_t maxParticlesPerSecond = 10;
    video::SColor minStartColor{0, 0, 0, 255};
    video::SColor maxStartColor{255, 255, 255, 255};
    std::uint32_t minLifeTime = 2000;
    std::uint32_t maxLifeTime = 4000;
    std::int32_t maxAngleDegrees = 0;
};

/// The common part of the emitters, over the interface of each.
template <class Interface>
class TParticleEmitter : public Interface {
public:
    explicit TParticleEmitter(const SEmitterSettings& settings) : m_settings(settings) {}

    void setDirection(const core::vector3df& direction) override { m_settings.direction = direction; }
    void setMinParticlesPerSecond(std::uint32_t rate) override { m_settings.minParticlesPerSecond = rate; }
    void setMaxParticlesPerSecond(std::uint32_t rate) override { m_settings.maxParticlesPerSecond = rate; }
    void setMinStartColor(video::SColor colour) override { m_settings.minStartColor = colour; }
    void setMaxStartColor(video::SColor colour) override { m_settings.maxStartColor = colour; }
    const core::vector3df& getDirection() const override { return m_settings.direction; }
    std::uint32_t getMinParticlesPerSecond() const override { return m_settings.minParticlesPerSecond; }
    std::uint32_t getMaxParticlesPerSecond() const override { return m_settings.maxParticlesPerSecond; }
    video::SColor getMinStartColor() const override { return m_settings.minStartColor; }
    video::SColor getMaxStartColor() const override { return m_settings.maxStartColor; }
    std::uint32_t getMinLifeTime() const { return m_settings.minLifeTime; }
    std::uint32_t getMaxLifeTime() const { return m_settings.maxLifeTime; }
    std::int32_t getMaxAngleDegrees() const { return m_settings.maxAngleDegrees; }
    const SEmitterSettings& getSettings() const { return m_settings; }

protected:
    /// The period between particles at a rate drawn from the range, in ms; infinite at rate 0.
    float drawPeriod() const;
    /// Adds the time since the last call; true, with the time gathered so far, when a particle is due.
    bool due(std::uint32_t timeSinceLastCall, float& period);
    /// A particle at a start position: velocity, life and colour drawn from the settings.
    SParticle makeParticle(const core::vector3df& position, std::uint32_t now) const;
    /// The box, cylinder, ring and sphere emitters' rule: as many particles as the gathered time holds periods, up
    /// to twice the maximum rate, each at a position that `place` draws.
    template <class Place>
    std::int32_t emitSeveral(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out, Place place);
    /// The settings after their reading by name, with the same rules for the point and box emitters; returns the
    /// index of "MaxAngleDegrees".
    std::int32_t readSettings(io::IAttributes& in);
    void writeSettings(io::IAttributes& out) const;

    SEmitterSettings m_settings;
    std::uint32_t m_time = 0;
    std::vector<SParticle> m_particles;
};

/// Every particle starts at the node's origin, one at a time.
class CParticlePointEmitter final : public TParticleEmitter<IParticleEmitter> {
public:
    explicit CParticlePointEmitter(const SEmitterSettings& settings = {}) : TParticleEmitter(settings) {}

    std::int32_t emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    std::int32_t deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    SParticle m_particle;
};

/// Particles start anywhere in a box.
class CParticleBoxEmitter final : public TParticleEmitter<IParticleBoxEmitter> {
public:
    CParticleBoxEmitter(const core::aabbox3df& box, const SEmitterSettings& settings = {})
        : TParticleEmitter(settings), m_box(box) {}

    std::int32_t emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) override;
    void setBox(const core::aabbox3df& box) { m_box = box; }
    const core::aabbox3df& getBox() const { return m_box; }
    /// The box's half extents under "Box", then the common settings.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// The box comes back centred on the origin.
    std::int32_t deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    core::aabbox3df m_box;
};

/// Particles start in a cylinder, or on its outline only.
class CParticleCylinderEmitter final : public TParticleEmitter<IParticleCylinderEmitter> {
public:
    CParticleCylinderEmitter(const core::vector3df& centre, float radius, const core::vector3df& normal, float length,
                             bool outlineOnly, const SEmitterSettings& settings = {})
        : TParticleEmitter(settings),
          m_centre(centre),
          m_radius(radius),
          m_normal(normal),
          m_length(length),
          m_outlineOnly(outlineOnly) {}

    std::int32_t emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) override;
    void setCenter(const core::vector3df& centre) { m_centre = centre; }
    void setNormal(const core::vector3df& normal) { m_normal = normal; }
    void setRadius(float radius) { m_radius = radius; }
    void setLength(float length) { m_length = length; }
    void setOutlineOnly(bool outlineOnly) { m_outlineOnly = outlineOnly; }
    const core::vector3df& getCenter() const { return m_centre; }
    const core::vector3df& getNormal() const { return m_normal; }
    float getRadius() const { return m_radius; }
    float getLength() const { return m_length; }
    bool getOutlineOnly() const { return m_outlineOnly; }

private:
    core::vector3df m_centre;
    float m_radius;
    core::vector3df m_normal;
    float m_length;
    bool m_outlineOnly;
};

/// Particles start on a ring of some thickness about a centre.
class CParticleRingEmitter final : public TParticleEmitter<IParticleRingEmitter> {
public:
    CParticleRingEmitter(const core::vector3df& centre, float radius, float ringThickness,
                         const SEmitterSettings& settings = {})
        : TParticleEmitter(settings), m_centre(centre), m_radius(radius), m_ringThickness(ringThickness) {}

    std::int32_t emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) override;
    void setCenter(const core::vector3df& centre) { m_centre = centre; }
    void setRadius(float radius) { m_radius = radius; }
    void setRingThickness(float thickness) { m_ringThickness = thickness; }
    const core::vector3df& getCenter() const { return m_centre; }
    float getRadius() const { return m_radius; }
    float getRingThickness() const { return m_ringThickness; }

private:
    core::vector3df m_centre;
    float m_radius;
    float m_ringThickness;
};

/// Particles start in a sphere about a centre.
class CParticleSphereEmitter final : public TParticleEmitter<IParticleSphereEmitter> {
public:
    CParticleSphereEmitter(const core::vector3df& centre, float radius, const SEmitterSettings& settings = {})
        : TParticleEmitter(settings), m_centre(centre), m_radius(radius) {}

    std::int32_t emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) override;
    void setCenter(const core::vector3df& centre) { m_centre = centre; }
    void setRadius(float radius) { m_radius = radius; }
    const core::vector3df& getCenter() const { return m_centre; }
    float getRadius() const { return m_radius; }

private:
    core::vector3df m_centre;
    float m_radius;
};

/// The settings of an emitter that starts particles from a mesh's vertices, and the vertex counts of that mesh.
struct SMeshEmitterSettings {
    bool useNormalDirection = false;
    float normalDirectionModifier = 0;
    std::int32_t mbNumber = 0;  ///< The mesh buffer to start from.
    bool everyMeshVertex = false;
};

/// Holds a mesh and the settings for starting particles from its vertices, but emits none.
class CParticleMeshEmitter final : public TParticleEmitter<IParticleMeshEmitter> {
public:
    CParticleMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh, const SMeshEmitterSettings& meshSettings,
                         const SEmitterSettings& settings = {});
    ~CParticleMeshEmitter() override;

    /// Emits nothing.
    std::int32_t emitt(std::uint32_t, std::uint32_t, SParticle*&) override { return 0; }
    void setMesh(const boost::intrusive_ptr<IMesh>& mesh);
    void setUseNormalDirection(bool on) { m_meshSettings.useNormalDirection = on; }
    void setNormalDirectionModifier(float modifier) { m_meshSettings.normalDirectionModifier = modifier; }
    void setEveryMeshVertex(bool on) { m_meshSettings.everyMeshVertex = on; }
    const boost::intrusive_ptr<IMesh>& getMesh() const { return m_mesh; }
    bool isUsingNormalDirection() const { return m_meshSettings.useNormalDirection; }
    float getNormalDirectionModifier() const { return m_meshSettings.normalDirectionModifier; }
    bool getEveryMeshVertex() const { return m_meshSettings.everyMeshVertex; }
    bool getUseNormalDirection() const { return m_meshSettings.useNormalDirection; }
    std::int32_t getMBNumber() const { return m_meshSettings.mbNumber; }
    const SMeshEmitterSettings& getMeshSettings() const { return m_meshSettings; }
    std::uint32_t getTotalVertexCount() const { return m_totalVertices; }
    const std::vector<std::uint32_t>& getVertexCounts() const { return m_vertexCounts; }

private:
    boost::intrusive_ptr<IMesh> m_mesh;
    SMeshEmitterSettings m_meshSettings;
    std::uint32_t m_totalVertices = 0;
    std::vector<std::uint32_t> m_vertexCounts;
};

/// Holds an animated mesh node (not counted), its mesh at frame 0 and the settings for starting particles from its
/// vertices, but emits none.
class CParticleAnimatedMeshSceneNodeEmitter final : public TParticleEmitter<IParticleAnimatedMeshSceneNodeEmitter> {
public:
    CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node, const SMeshEmitterSettings& meshSettings,
                                          const SEmitterSettings& settings = {});
    ~CParticleAnimatedMeshSceneNodeEmitter() override;

    /// Emits nothing.
    std::int32_t emitt(std::uint32_t, std::uint32_t, SParticle*&) override { return 0; }
    void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node);
    void setUseNormalDirection(bool on) { m_meshSettings.useNormalDirection = on; }
    void setNormalDirectionModifier(float modifier) { m_meshSettings.normalDirectionModifier = modifier; }
    void setEveryMeshVertex(bool on) { m_meshSettings.everyMeshVertex = on; }
    IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const { return m_node; }
    bool isUsingNormalDirection() const { return m_meshSettings.useNormalDirection; }
    float getNormalDirectionModifier() const { return m_meshSettings.normalDirectionModifier; }
    bool getEveryMeshVertex() const { return m_meshSettings.everyMeshVertex; }
    bool getUseNormalDirection() const { return m_meshSettings.useNormalDirection; }
    std::int32_t getMBNumber() const { return m_meshSettings.mbNumber; }
    const SMeshEmitterSettings& getMeshSettings() const { return m_meshSettings; }
    std::uint32_t getTotalVertexCount() const { return m_totalVertices; }
    const std::vector<std::uint32_t>& getVertexCounts() const { return m_vertexCounts; }

private:
    IAnimatedMeshSceneNode* m_node = nullptr;
    boost::intrusive_ptr<IAnimatedMesh> m_animatedMesh;
    boost::intrusive_ptr<IMesh> m_baseMesh;
    SMeshEmitterSettings m_meshSettings;
    std::uint32_t m_totalVertices = 0;
    std::vector<std::uint32_t> m_vertexCounts;
};

}  // namespace kelvor::scene
