/*
 * Runs a particle effect as a scene node: a step asks the emitter for new particles, lets the
 * affectors change the living ones, then moves them, drops the expired and refits the bounding
 * box. onAnimate drives this from the scene manager's timer, and onRegisterSceneNode queues the
 * node for drawing while it has particles. Positions are in world or node space depending on
 * m_particlesAreGlobal, but the box ends up in node space either way. The create functions build
 * emitters and affectors for callers, and clone and deserializeAttributes use them too.
 */
#include "kelvor/scene/particle/CParticleSystemSceneNode.h"

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/Math.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/stock/CAnimatedMeshSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <algorithm>
#include <cstring>

namespace kelvor::scene {

namespace {

using core::vector3df;

// Particle nodes take Euler angles in radians while ISceneNode takes a quaternion; a y of about
// 1.571 is a quarter turn. This is why clone converts its degrees before constructing the copy.
core::quaternion fromEulerRadians(const vector3df& rotation) {
    core::quaternion turn;
    turn.set(rotation);
    return turn;
}

}  // namespace

IParticleSystemSceneNode::IParticleSystemSceneNode(std::int32_t id, const core::vector3df& position,
                                                   const core::vector3df& rotation, const core::vector3df& scale)
    : ISceneNode(id, position, fromEulerRadians(rotation), scale) {}

CParticleSystemSceneNode::CParticleSystemSceneNode(bool, std::int32_t id, const core::vector3df& position,
                                                   const core::vector3df& rotation, const core::vector3df& scale)
    : IParticleSystemSceneNode(id, position, rotation, scale) {
    animateEveryFrame();  // The particles move with the time.
}

CParticleSystemSceneNode::~CParticleSystemSceneNode() = default;

// Affectors run in the order they were added, so a later one sees what the earlier ones changed.
// One added twice runs twice in a step.
void CParticleSystemSceneNode::addAffector(IParticleAffector* affector) {
    if (affector) m_affectors.emplace_back(affector);
}

// Makers

boost::intrusive_ptr<CParticleAnimatedMeshSceneNodeEmitter>
CParticleSystemSceneNode::createAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node,
                                                             const SMeshEmitterSettings& meshSettings,
                                                             const SEmitterSettings& settings) {
    return makeRef<CParticleAnimatedMeshSceneNodeEmitter>(node, meshSettings, settings);
}

// Like the other create functions, this leaves the node as it is: an emitter has no effect on it
// until passed to setEmitter, nor an affector until passed to addAffector.
boost::intrusive_ptr<CParticleBoxEmitter> CParticleSystemSceneNode::createBoxEmitter(const core::aabbox3df& box,
                                                                                     const SEmitterSettings& settings) {
    return makeRef<CParticleBoxEmitter>(box, settings);
}

boost::intrusive_ptr<CParticleCylinderEmitter> CParticleSystemSceneNode::createCylinderEmitter(
    const core::vector3df& centre, float radius, const core::vector3df& normal, float length, bool outlineOnly,
    const SEmitterSettings& settings) {
    return makeRef<CParticleCylinderEmitter>(centre, radius, normal, length, outlineOnly, settings);
}

boost::intrusive_ptr<CParticleMeshEmitter> CParticleSystemSceneNode::createMeshEmitter(
    const boost::intrusive_ptr<IMesh>& mesh, const SMeshEmitterSettings& meshSettings,
    const SEmitterSettings& settings) {
    return makeRef<CParticleMeshEmitter>(mesh, meshSettings, settings);
}

boost::intrusive_ptr<CParticlePointEmitter> CParticleSystemSceneNode::createPointEmitter(
    const SEmitterSettings& settings) {
    return makeRef<CParticlePointEmitter>(settings);
}

boost::intrusive_ptr<CParticleRingEmitter> CParticleSystemSceneNode::createRingEmitter(
    const core::vector3df& centre, float radius, float ringThickness, const SEmitterSettings& settings) {
    return makeRef<CParticleRingEmitter>(centre, radius, ringThickness, settings);
}

boost::intrusive_ptr<CParticleSphereEmitter> CParticleSystemSceneNode::createSphereEmitter(
    const core::vector3df& centre, float radius, const SEmitterSettings& settings) {
    return makeRef<CParticleSphereEmitter>(centre, radius, settings);
}

boost::intrusive_ptr<CParticleAttractionAffector> CParticleSystemSceneNode::createAttractionAffector(
    const core::vector3df& point, float speed, bool attract, bool affectX, bool affectY, bool affectZ) {
    return makeRef<CParticleAttractionAffector>(point, speed, attract, affectX, affectY, affectZ);
}

boost::intrusive_ptr<CParticleFadeOutAffector> CParticleSystemSceneNode::createFadeOutParticleAffector(
    video::SColor targetColor, std::uint32_t time) {
    return makeRef<CParticleFadeOutAffector>(targetColor, time);
}

boost::intrusive_ptr<CParticleGravityAffector> CParticleSystemSceneNode::createGravityAffector(
    const core::vector3df& gravity, std::uint32_t timeForceLost) {
    return makeRef<CParticleGravityAffector>(gravity, timeForceLost);
}

boost::intrusive_ptr<CParticleRotationAffector> CParticleSystemSceneNode::createRotationAffector(
    const core::vector3df& speed, const core::vector3df& pivotPoint) {
    return makeRef<CParticleRotationAffector>(speed, pivotPoint);
}

boost::intrusive_ptr<CParticleSizeAffector> CParticleSystemSceneNode::createSizeAffector(float targetSize,
                                                                                         float variation,
                                                                                         std::uint32_t growTime,
                                                                                         std::uint32_t fadeTime) {
    return makeRef<CParticleSizeAffector>(targetSize, variation, growTime, fadeTime);
}

boost::intrusive_ptr<CParticleSpinAffector> CParticleSystemSceneNode::createSpinAffector(std::uint32_t spinTime,
                                                                                         float variation) {
    return makeRef<CParticleSpinAffector>(spinTime, variation);
}

// The simulation

bool CParticleSystemSceneNode::onRegisterSceneNode() {
    CSceneManager* manager = getSceneManager();
    // A system without particles has nothing to draw, so it is not queued until doParticleSystem
    // has added some.
    if (manager && !m_particles.empty())
        manager->registerNodeForRendering(this, m_material, 1, E_SCENE_NODE_RENDER_PASS::Automatic);
    return true;
}

void CParticleSystemSceneNode::onAnimate(std::uint32_t timeMs) {
    ISceneNode::onAnimate(timeMs);
    const CSceneManager* manager = getSceneManager();
    const ITimer* clock = manager ? manager->getTimer() : nullptr;
    // The step uses the manager's timer, not timeMs. While that timer is stopped, particles
    // neither move nor expire, and none are emitted.
    if (clock && !clock->isStopped()) doParticleSystem(clock->getTime());
}

void CParticleSystemSceneNode::doParticleSystem(std::uint32_t now) {
    // Zero means that no step has run yet. The first call only records the time; otherwise a start
    // at clock time 50000 would give a dt of 50000 and ask the emitter for all of it at once.
    if (m_lastEmitTime == 0) {
        m_lastEmitTime = now;
        return;
    }
    // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 4 gives 10.
    const std::uint32_t dt = now - m_lastEmitTime;
    m_lastEmitTime = now;
    const core::matrix4& absolute = getAbsoluteTransformation();

    // Hiding the node or a rate of zero stops only new particles; the living ones still go through
    // the rest of the step.
    if (m_emitter && isVisible() && m_emitter->getMaxParticlesPerSecond() != 0) {
        SParticle* emitted = nullptr;
        const std::int32_t made = m_emitter->emitt(now, dt, emitted);
        if (made > 0 && emitted) {
            const auto living = static_cast<std::uint32_t>(m_particles.size());
            // The comparison comes first because the counts are unsigned, and a negative
            // difference would become huge. With room for 10 and 25 made, the first 10 are taken
            // and the others are dropped, not kept for later.
            const std::uint32_t room = living < MaxLivingParticles ? MaxLivingParticles - living : 0;
            const std::uint32_t taken = std::min(static_cast<std::uint32_t>(made), room);
            for (std::uint32_t i = 0; i < taken; ++i) {
                // The changes go to a copy, not to the emitter's array. In global mode the
                // position is fixed in world space at birth, so particles already out do not
                // follow the node when it moves; in local mode it stays relative to the node.
                SParticle particle = emitted[i];
                particle.startVector = absolute.transformDirection(particle.startVector);
                if (m_particlesAreGlobal) particle.pos = absolute.transformPoint(particle.pos);
                m_particles.push_back(particle);
            }
        }
    }

    // With nothing alive, the affectors are not called and the box keeps its last value.
    if (m_particles.empty()) return;
    // Affectors run before the move, so a change to a particle's vector counts in this same step.
    // They also run before the dead are dropped, so they can be handed particles past their
    // endTime.
    for (const auto& affector : m_affectors)
        affector->affect(now, m_particles.data(), static_cast<std::uint32_t>(m_particles.size()));

    // The box starts at the node's own place, in the space the positions use, so it contains that
    // point even when the particles have drifted away.
    m_box.reset(m_particlesAreGlobal ? absolute.getTranslation() : vector3df(0, 0, 0));
    // Dead particles go in one pass that keeps the order of the living.
    std::size_t kept = 0;
    for (SParticle& particle : m_particles) {
        // A particle whose endTime equals now still gets this step.
        if (now > particle.endTime) continue;
        particle.pos += particle.vector * static_cast<float>(dt);
        m_box.addInternalPoint(particle.pos);
        // The write slot never passes the particle being read, so no unread one is lost. If the
        // second and fourth of five are dead, the others land in slots 0, 1 and 2 and the list
        // shrinks to 3.
        m_particles[kept++] = particle;
    }
    m_particles.resize(kept);

    // Only positions went into the box, so it grows by half the larger side: a size of 4 by 10
    // adds 5 in each direction.
    const float half = std::max(m_particleSize.width, m_particleSize.height) * 0.5f;
    m_box.minEdge -= vector3df(half, half, half);
    m_box.maxEdge += vector3df(half, half, half);

    if (m_particlesAreGlobal) {
        core::matrix4 toNode;
        // A zero scale, for example, leaves the transformation without an inverse.
        if (!absolute.getInverse(toNode)) toNode = core::matrix4(core::matrix4::Elements{});  // all zero
        toNode.transformBoxEx(m_box);
    }
}

// Copying

boost::intrusive_ptr<ISceneNode> CParticleSystemSceneNode::clone() const {
    vector3df degrees;
    getRotation().toEulerDegree(degrees);
    auto copy = makeRef<CParticleSystemSceneNode>(false, getID(), getPosition(), degrees * core::DEGTORAD, getScale());
    copy->cloneMembers(*this);
    // A node that was never given a material has none to copy.
    if (m_material) copy->m_material = m_material->clone();
    // Affectors are shared, so a later change to one shows in both nodes, unlike the material,
    // which is cloned.
    for (const auto& affector : m_affectors) copy->m_affectors.push_back(affector);
    copy->m_particleSize = m_particleSize;
    // Unless it is zero, the copy's next step covers the time since the source's last one instead
    // of just recording the clock.
    copy->m_lastEmitTime = m_lastEmitTime;
    copy->m_maxParticles = m_maxParticles;
    copy->m_particlesAreGlobal = m_particlesAreGlobal;

    IParticleEmitter* emitter = m_emitter.get();
    if (!emitter) return copy;
    const auto same = [](const auto& source) { return source.getSettings(); };
    boost::intrusive_ptr<IParticleEmitter> made;
    // static_cast checks nothing, so each case relies on getType matching the emitter's real
    // class. A type without a case leaves the copy with no emitter.
    switch (emitter->getType()) {
    case EPET_POINT: made = copy->createPointEmitter(same(static_cast<const CParticlePointEmitter&>(*emitter))); break;
    case EPET_ANIMATED_MESH: {
        const auto& source = static_cast<const CParticleAnimatedMeshSceneNodeEmitter&>(*emitter);
        IAnimatedMeshSceneNode* node = source.getAnimatedMeshSceneNode();
        // The emitter is given a raw pointer, so m_emitterNode holds the reference that keeps the
        // cloned node alive past this statement.
        copy->m_emitterNode = node ? node->clone() : nullptr;
        made = copy->createAnimatedMeshSceneNodeEmitter(
            dynamic_cast<IAnimatedMeshSceneNode*>(copy->m_emitterNode.get()), source.getMeshSettings(), same(source));
        break;
    }
    case EPET_BOX: {
        const auto& source = static_cast<const CParticleBoxEmitter&>(*emitter);
        made = copy->createBoxEmitter(source.getBox(), same(source));
        break;
    }
    case EPET_CYLINDER: {
        const auto& source = static_cast<const CParticleCylinderEmitter&>(*emitter);
        made = copy->createCylinderEmitter(source.getCenter(), source.getRadius(), source.getNormal(),
                                           source.getLength(), source.getOutlineOnly(), same(source));
        break;
    }
    case EPET_MESH: {
        const auto& source = static_cast<const CParticleMeshEmitter&>(*emitter);
        made = copy->createMeshEmitter(source.getMesh(), source.getMeshSettings(), same(source));
        break;
    }
    case EPET_RING: {
        const auto& source = static_cast<const CParticleRingEmitter&>(*emitter);
        made = copy->createRingEmitter(source.getCenter(), source.getRadius(), source.getRingThickness(), same(source));
        break;
    }
    case EPET_SPHERE: {
        const auto& source = static_cast<const CParticleSphereEmitter&>(*emitter);
        made = copy->createSphereEmitter(source.getCenter(), source.getRadius(), same(source));
        break;
    }
    default: break;
    }
    copy->setEmitter(made.get());
    return copy;
}

// Attributes

void CParticleSystemSceneNode::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions* options) const {
    if (!out) return;
    IParticleSystemSceneNode::serializeAttributes(out, options);
    out->addBool("GlobalParticles", m_particlesAreGlobal);
    out->addFloat("ParticleWidth", m_particleSize.width);
    out->addFloat("ParticleHeight", m_particleSize.height);
    out->addEnum("Emitter", m_emitter ? m_emitter->getType() : EPET_COUNT, ParticleEmitterTypeNames);
    if (m_emitter) m_emitter->serializeAttributes(out, options);
    // Every affector entry has the same name, so only the order ties a type to the attributes that
    // follow it. Writing the type first is what lets deserializeAttributes create the right object
    // before filling it.
    for (const auto& affector : m_affectors) {
        out->addEnum("Affector", affector->getType(), ParticleAffectorTypeNames);
        affector->serializeAttributes(out, nullptr);
    }
    if (options && (options->flags & 2) != 0) out->addEnum("Affector", EPAT_NONE, ParticleAffectorTypeNames);
}

void CParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    if (!in) return;
    IParticleSystemSceneNode::deserializeAttributes(in, options);
    m_particlesAreGlobal = in->getBool("GlobalParticles");
    m_particleSize = {in->getFloat("ParticleWidth"), in->getFloat("ParticleHeight")};
    // Without this attribute the node keeps its current emitter and affectors; past this point
    // both are replaced.
    if (!in->existsAttribute("Emitter")) return;

    m_emitter = nullptr;
    switch (in->getEnum("Emitter", ParticleEmitterTypeNames)) {
    case EPET_POINT: m_emitter = createPointEmitter({}); break;
    case EPET_BOX: m_emitter = createBoxEmitter({{-10, 0, -10}, {5, 30, 10}}, {}); break;
    default: break;
    }
    std::int32_t index = m_emitter ? m_emitter->deserializeAttributes(0, in, nullptr) + 1 : 1;

    removeAllAffectors();
    const auto count = static_cast<std::int32_t>(in->getAttributeCount());
    while (index >= 0 && index < count) {
        const char* name = in->getAttributeName(index);
        if (!name || std::strcmp(name, "Affector") != 0) break;
        boost::intrusive_ptr<IParticleAffector> affector;
        // The values passed below are starting values; the affector then reads its own attributes
        // over them.
        switch (in->getEnum(index, ParticleAffectorTypeNames)) {
        case EPAT_FADE_OUT: affector = createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000); break;
        case EPAT_GRAVITY: affector = createGravityAffector(vector3df(0, -0.03f, 0), 1000); break;
        case EPAT_SCALE: affector = createSizeAffector(1.0f, 0, 1000, 0); break;
        case EPAT_SPIN: affector = createSpinAffector(1000, 0); break;
        default: break;
        }
        // An entry that makes no affector is stepped over: after index 7, index 8 is tried, and
        // the loop ends there unless it is also named Affector.
        if (!affector) {
            ++index;
            continue;
        }
        // Reading starts just after the type entry, and the returned index is where the next entry
        // is expected. A negative one ends the loop.
        index = affector->deserializeAttributes(index + 1, in, options);
        // The local pointer gives up its reference at the end of this pass, so the list must hold
        // its own.
        addAffector(affector.get());
    }
}

}  // namespace kelvor::scene
