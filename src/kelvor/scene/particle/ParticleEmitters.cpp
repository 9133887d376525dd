/*
 * Decides when particles are due, builds them and draws their start positions. Each call of emitt
 * adds the elapsed milliseconds to a shared counter, and once that passes a freshly drawn period
 * the particles are made and the counter starts again from 0. The box, cylinder, ring and sphere
 * emitters differ only in the function they hand to emitSeveral for a position, while the point
 * emitter makes a single particle itself. The two mesh emitters only keep a mesh and its vertex
 * counts. Particles are handed out by pointer into the emitter, so they last until its next
 * emission or its end.
 */
#include "kelvor/scene/particle/ParticleEmitters.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/scene/mesh/IAnimatedMesh.h"
#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/scene/stock/CAnimatedMeshSceneNode.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "platform/Numbers.h"

#include <cmath>

namespace kelvor::scene {

namespace {

using core::vector3df;

// Unsigned, so the remainders taken from it are never negative.
std::uint32_t draw() {
    return static_cast<std::uint32_t>(os::Randomizer::rand());
}

/// The remainder of a random number by `range`, as floats.
float drawBelow(float range) {
    return std::fmod(static_cast<float>(os::Randomizer::rand()), range);
}

/// A whole number of degrees from -angle to angle - 1. Worked in 64 bits: twice an angle from a file can pass the
/// 32-bit range, and twice -2147483648 would wrap to a divisor of 0.
double drawSpread(std::int32_t angle) {
    // With an angle of 10 the span is 20, and a random 37 leaves 17, which gives 7 degrees. An
    // angle of 0 would divide by 0, so makeParticle skips the call then.
    const std::int64_t span = 2 * std::int64_t{angle};
    return static_cast<double>(std::int64_t{os::Randomizer::rand()} % span - angle);
}

// Both results are reset first, so a null mesh gives a total of 0 and an empty list.
void countVertices(const IMesh* mesh, std::uint32_t& total, std::vector<std::uint32_t>& counts) {
    total = 0;
    counts.clear();
    if (!mesh) return;
    for (std::uint32_t i = 0; i < mesh->getMeshBufferCount(); ++i) {
        const auto buffer = mesh->getMeshBuffer(i);
        // A buffer that is null or has no streams still gets an entry of 0, which keeps the list's
        // index equal to the buffer number: 24 vertices, no streams and 36 vertices give {24, 0,
        // 36} and a total of 60.
        const std::uint32_t count =
            buffer && buffer->getVertexStreams() ? buffer->getVertexStreams()->getVertexCount() : 0;
        counts.push_back(count);
        total += count;
    }
}

}  // namespace

template <class Interface>
float TParticleEmitter<Interface>::drawPeriod() const {
    const std::uint32_t low = m_settings.minParticlesPerSecond;
    const std::uint32_t high = m_settings.maxParticlesPerSecond;
    // Equal rates are taken apart because the remainder by their difference would divide by 0. The
    // upper rate itself is not drawn: 5 and 10 give 5 to 9, so periods from 200 down to about 111
    // ms. The minimum must not exceed the maximum, or the unsigned difference wraps.
    const std::uint32_t rate = low == high ? low : low + draw() % (high - low);
    return 1000.0f / static_cast<float>(rate);
}

template <class Interface>
bool TParticleEmitter<Interface>::due(std::uint32_t timeSinceLastCall, float& period) {
    // The time is kept when nothing is due, so short frames add up. The caller must set m_time to
    // 0 after emitting. The period is drawn anew on each call, so the threshold moves between
    // calls.
    m_time += timeSinceLastCall;
    period = drawPeriod();
    return static_cast<float>(m_time) > period;
}

template <class Interface>
SParticle TParticleEmitter<Interface>::makeParticle(const core::vector3df& position, std::uint32_t now) const {
    SParticle particle;
    particle.pos = position;
    particle.vector = m_settings.direction;
    // Each plane gets its own draw, and the turns follow one another, so their order matters.
    if (const std::int32_t angle = m_settings.maxAngleDegrees) {
        particle.vector.rotateXYBy(drawSpread(angle));
        particle.vector.rotateYZBy(drawSpread(angle));
        particle.vector.rotateXZBy(drawSpread(angle));
    }
    particle.startTime = now;
    const std::uint32_t shortest = m_settings.minLifeTime;
    const std::uint32_t longest = m_settings.maxLifeTime;
    // As with the rates, equal bounds avoid a division by 0 and the longest life is not reached:
    // 2000 and 4000 give 2000 to 3999 ms.
    particle.endTime = shortest == longest ? now + longest : now + shortest + draw() % (longest - shortest);
    // One weight from 0.00 to 0.99 serves the whole colour, so its channels are mixed together
    // rather than drawn apart.
    const float weight = static_cast<float>(draw() % 100) / 100.0f;
    particle.color = m_settings.minStartColor.getInterpolated(m_settings.maxStartColor, weight);
    particle.startColor = particle.color;
    // Copied after the turns, so the start velocity includes the spread. Affectors change the
    // current values and need these to blend from.
    particle.startVector = particle.vector;
    return particle;
}

template <class Interface>
template <class Place>
std::int32_t TParticleEmitter<Interface>::emitSeveral(std::uint32_t now, std::uint32_t timeSinceLastCall,
                                                      SParticle*& out, Place place) {
    float period = 0;
    if (!due(timeSinceLastCall, period)) return 0;
    // Cleared only once particles are due; a call that returns 0 before this leaves the last batch
    // and the caller's pointer alone.
    m_particles.clear();
    auto count = platform::toInt<std::uint32_t>(static_cast<float>(m_time) / period + 0.5f);
    m_time = 0;
    // The counter is already 0 here, so time beyond the cap is dropped and a long pause leaves no
    // backlog. With a maximum rate of 10, one call makes at most 20 particles.
    count = std::min(count, 2 * m_settings.maxParticlesPerSecond);
    for (std::uint32_t i = 0; i < count; ++i) m_particles.push_back(makeParticle(place(), now));
    out = m_particles.data();
    return static_cast<std::int32_t>(m_particles.size());
}

template <class Interface>
std::int32_t TParticleEmitter<Interface>::readSettings(io::IAttributes& in) {
    SEmitterSettings& s = m_settings;
    s.direction = in.getVector3d("Direction");
    // A zero vector has no direction to turn by the spread, so a small upward one replaces it.
    if (s.direction.getLength() == 0) s.direction = vector3df(0, 0.01f, 0);
    s.minParticlesPerSecond = static_cast<std::uint32_t>(in.getInt("MinParticlesPerSecond"));
    s.maxParticlesPerSecond = static_cast<std::uint32_t>(in.getInt("MaxParticlesPerSecond"));
    if (s.minParticlesPerSecond == 0) s.minParticlesPerSecond = 1;
    if (s.maxParticlesPerSecond == 0) s.maxParticlesPerSecond = 1;
    if (s.maxParticlesPerSecond > 199) s.maxParticlesPerSecond = 200;
    // Must follow the limit on the maximum: 300 and 250 become 200 and 200. This keeps the
    // subtraction in drawPeriod from wrapping.
    s.minParticlesPerSecond = std::min(s.minParticlesPerSecond, s.maxParticlesPerSecond);
    s.minStartColor = in.getColor("MinStartColor");
    s.maxStartColor = in.getColor("MaxStartColor");
    s.minLifeTime = static_cast<std::uint32_t>(in.getInt("MinLifeTime"));
    s.maxLifeTime = static_cast<std::uint32_t>(in.getInt("MaxLifeTime"));
    s.maxAngleDegrees = in.getInt("MaxAngleDegrees");
    // Keeps the life range in order for the subtraction in makeParticle: 5000 and 3000 become 5000
    // and 5000.
    if (s.minLifeTime != 0 && s.maxLifeTime < s.minLifeTime) s.maxLifeTime = s.minLifeTime;
    return in.findAttribute("MaxAngleDegrees");
}

// The names must match those in readSettings, which looks each value up by name.
template <class Interface>
void TParticleEmitter<Interface>::writeSettings(io::IAttributes& out) const {
    const SEmitterSettings& s = m_settings;
    out.addVector3d("Direction", s.direction);
    out.addInt("MinParticlesPerSecond", static_cast<std::int32_t>(s.minParticlesPerSecond));
    out.addInt("MaxParticlesPerSecond", static_cast<std::int32_t>(s.maxParticlesPerSecond));
    out.addColor("MinStartColor", s.minStartColor);
    out.addColor("MaxStartColor", s.maxStartColor);
    out.addInt("MinLifeTime", static_cast<std::int32_t>(s.minLifeTime));
    out.addInt("MaxLifeTime", static_cast<std::int32_t>(s.maxLifeTime));
    out.addInt("MaxAngleDegrees", s.maxAngleDegrees);
}

// Point

std::int32_t CParticlePointEmitter::emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) {
    float period = 0;
    if (!due(timeSinceLastCall, period)) return 0;
    // All gathered time is spent on one particle: 450 ms at a period of 200 ms still gives one.
    m_time = 0;
    m_particle = makeParticle(vector3df(0, 0, 0), now);
    out = &m_particle;
    return 1;
}

void CParticlePointEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    if (out) writeSettings(*out);
}

// The start index is ignored, since the values are found by name.
std::int32_t CParticlePointEmitter::deserializeAttributes(std::int32_t, io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions*) {
    return in ? readSettings(*in) : 0;
}

// Box

std::int32_t CParticleBoxEmitter::emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) {
    const vector3df extent = m_box.getExtent();
    return emitSeveral(now, timeSinceLastCall, out, [&] {
        // Separate statements fix the order of the draws as x, y, z; as constructor arguments
        // their order would be unspecified.
        const float x = m_box.minEdge.x + drawBelow(extent.x);
        const float y = m_box.minEdge.y + drawBelow(extent.y);
        const float z = m_box.minEdge.z + drawBelow(extent.z);
        return vector3df(x, y, z);
    });
}

void CParticleBoxEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    if (!out) return;
    // Only the size is written, not where the box lies.
    out->addVector3d("Box", m_box.getExtent() / 2);
    writeSettings(*out);
}

std::int32_t CParticleBoxEmitter::deserializeAttributes(std::int32_t, io::IAttributes* in,
                                                        io::SAttributeReadWriteOptions*) {
    if (!in) return 0;
    vector3df half = in->getVector3d("Box");
    // Each half extent that is zero or negative becomes 1, so the box has a positive size on every
    // axis.
    for (float* component : {&half.x, &half.y, &half.z})
        if (*component <= 0) *component = 1.0f;
    m_box = {-half, half};
    return readSettings(*in);
}

// Cylinder

std::int32_t CParticleCylinderEmitter::emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) {
    return emitSeveral(now, timeSinceLastCall, out, [&] {
        // Random numbers are whole, so the range is scaled by 1000 to get steps of a thousandth: a
        // radius of 2 and a remainder of 1234 give 1.234.
        const float distance = m_outlineOnly ? m_radius : drawBelow(m_radius * 1000.0f) * 0.001f;
        vector3df point(m_centre.x + distance, m_centre.y, m_centre.z + distance);
        point.rotateXZBy(static_cast<double>(draw() % 360), m_centre);
        // Shifted after the turn, which would otherwise swing the shift round too. The turn stays
        // in the XZ plane whatever the normal is, and the normal's own length scales the shift.
        point += m_normal * (drawBelow(m_length * 1000.0f) * 0.001f);
        return point;
    });
}

// Ring

std::int32_t CParticleRingEmitter::emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) {
    return emitSeveral(now, timeSinceLastCall, out, [&] {
        // Half the thickness is drawn and a second draw picks the side: a thickness of 4 gives
        // offsets below 2 either way.
        float distance = drawBelow(m_ringThickness * 0.5f * 1000.0f) * 0.001f;
        if (draw() % 2 == 1) distance = -distance;
        const float reach = m_radius + distance;
        vector3df point(m_centre.x + reach, m_centre.y, m_centre.z + reach);
        // Tenths of a degree, from 0 to 359.9.
        point.rotateXZBy(static_cast<double>(draw() % 3600) * 0.1, m_centre);
        return point;
    });
}

// Sphere

std::int32_t CParticleSphereEmitter::emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) {
    return emitSeveral(now, timeSinceLastCall, out, [&] {
        const float distance = drawBelow(m_radius * 1000.0f) * 0.001f;
        vector3df point = m_centre + vector3df(distance, distance, distance);
        // Three separate turns about the centre, one in each plane, spread the diagonal offset
        // over all directions.
        point.rotateXYBy(static_cast<double>(draw() % 360), m_centre);
        point.rotateYZBy(static_cast<double>(draw() % 360), m_centre);
        point.rotateXZBy(static_cast<double>(draw() % 360), m_centre);
        return point;
    });
}

// Mesh and animated mesh

CParticleMeshEmitter::CParticleMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh,
                                           const SMeshEmitterSettings& meshSettings, const SEmitterSettings& settings)
    : TParticleEmitter(settings), m_meshSettings(meshSettings) {
    setMesh(mesh);
}

// Defined here because the header only declares IMesh, and releasing the pointer needs the full
// type.
CParticleMeshEmitter::~CParticleMeshEmitter() = default;

// The counts are taken now; call this again if the mesh's buffers change.
void CParticleMeshEmitter::setMesh(const boost::intrusive_ptr<IMesh>& mesh) {
    m_mesh = mesh;
    countVertices(m_mesh.get(), m_totalVertices, m_vertexCounts);
}

CParticleAnimatedMeshSceneNodeEmitter::CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node,
                                                                             const SMeshEmitterSettings& meshSettings,
                                                                             const SEmitterSettings& settings)
    : TParticleEmitter(settings), m_meshSettings(meshSettings) {
    setAnimatedMeshSceneNode(node);
}

CParticleAnimatedMeshSceneNodeEmitter::~CParticleAnimatedMeshSceneNodeEmitter() = default;

void CParticleAnimatedMeshSceneNodeEmitter::setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) {
    m_node = node;
    m_animatedMesh = node ? node->getMesh() : nullptr;
    // A null node or mesh carries through to a null base mesh, which clears the counts. A node
    // that later gets another mesh must be set again for it to be seen here.
    m_baseMesh = m_animatedMesh ? m_animatedMesh->getMesh(0, IAnimatedMesh::FullDetail, -1, -1) : nullptr;
    countVertices(m_baseMesh.get(), m_totalVertices, m_vertexCounts);
}

// The template's members are defined in this source file, so each interface needs its
// instantiation here for other sources to link.
template class TParticleEmitter<IParticleEmitter>;
template class TParticleEmitter<IParticleAnimatedMeshSceneNodeEmitter>;
template class TParticleEmitter<IParticleBoxEmitter>;
template class TParticleEmitter<IParticleCylinderEmitter>;
template class TParticleEmitter<IParticleMeshEmitter>;
template class TParticleEmitter<IParticleRingEmitter>;
template class TParticleEmitter<IParticleSphereEmitter>;

}  // namespace kelvor::scene
