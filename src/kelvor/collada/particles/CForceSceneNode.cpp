/*
 * Turns force records into scene nodes that particle systems can be bound to. Each constructor
 * fills a parameter block from the record's values and puts the address of the node's absolute
 * transformation first, so the block refers to where the node stands. bind then hands the block's
 * address to the particle system, whichever of the two generations it is. The attribute methods
 * write and read the same block by name.
 */
#include "kelvor/collada/particles/CForceSceneNode.h"

#include "kelvor/collada/particles/CParticleSystemSceneNode.h"
#include "kelvor/io/IAttributes.h"

#include <cstring>

namespace kelvor::collada::particle_system {

namespace {

// Null for a missing record or one without parameters; the constructors then keep their zeros.
const float* valuesOf(const SForce* record) {
    return record ? static_cast<const float*>(record->parameters.get()) : nullptr;
}
// Takes the bits as they are, without converting a number. An integer 2 stored among the floats
// would read as a tiny fraction and convert to 0, but copied this way it is 2 again.
std::uint32_t wordOf(const float* values, int i) {
    std::uint32_t word;
    std::memcpy(&word, values + i, sizeof word);
    return word;
}

/// A float read back only when the attributes hold it.
void readFloat(io::IAttributes* in, const char* name, float& value) {
    // A missing name leaves the value as it was, so partial attributes change only what they hold.
    if (in && in->existsAttribute(name)) value = in->getFloat(name);
}

/// Binds the node's parameter block to the system of either generation.
template <class Parameters>
void addEntry(IParticleSystemSceneNode* node, const Parameters* parameters) {
    // The system must have been made already: a node that has none yet, or is of neither class,
    // binds nothing and reports nothing.
    if (auto* classic = dynamic_cast<CParticleSystemSceneNode*>(node)) {
        if (auto* system = classic->getParticleSystem()) system->bindForce(parameters);
    } else if (auto* knps = dynamic_cast<CKelvorNewParticleSystemSceneNode*>(node)) {
        if (auto* system = knps->getParticleSystem()) system->bindForce(parameters);
    }
}

}  // namespace

CForceSceneNode::CForceSceneNode(const CColladaDatabase& database, SForce* record)
    : scene::ISceneNode(-1), m_database(database), m_record(record) {}

const core::aabbox3df& CForceSceneNode::getBoundingBox() const {
    // A fixed box of two units a side, whatever the force's parameters are.
    static const core::aabbox3df box({-1, -1, -1}, {1, 1, 1});
    return box;
}

CGravityForceSceneNode::CGravityForceSceneNode(const CColladaDatabase& database, SForce* record)
    : CForceSceneNode(database, record), m_parameters{&getAbsoluteTransformation(), 0, 0, 0} {
    // The record holds two floats and then an integer word. The whole block is assigned, so the
    // transformation's address has to be given again.
    if (const float* v = valuesOf(record)) m_parameters = {&getAbsoluteTransformation(), v[0], v[1], wordOf(v, 2)};
}

void CGravityForceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    CForceSceneNode::serializeAttributes(out, options);
    out->addFloat("decay", m_parameters.decay);
    out->addFloat("strength", m_parameters.strength);
    out->addInt("type", static_cast<std::int32_t>(m_parameters.type));
}

// The type is written out but not read back, so it stays as the constructor set it.
void CGravityForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    CForceSceneNode::deserializeAttributes(in, options);
    readFloat(in, "decay", m_parameters.decay);
    readFloat(in, "strength", m_parameters.strength);
}

CWindForceSceneNode::CWindForceSceneNode(const CColladaDatabase& database, SForce* record)
    : CForceSceneNode(database, record), m_parameters{&getAbsoluteTransformation(), 0, 0, 0, 0, 0, 0} {
    // The record's shape comes third; the block keeps it last.
    if (const float* v = valuesOf(record)) {
        // Record positions 0, 1, 3, 4, 5 and 2 fill the block in that order, with 2 taken as an
        // integer word. A change to either layout must be matched here.
        m_parameters = {&getAbsoluteTransformation(), v[0], v[1], v[3], v[4], v[5], wordOf(v, 2)};
    }
}

void CWindForceSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    CForceSceneNode::serializeAttributes(out, options);
    out->addFloat("strength", m_parameters.strength);
    out->addFloat("decay", m_parameters.decay);
    out->addFloat("turbulence", m_parameters.turbulence);
    out->addFloat("frequency", m_parameters.frequency);
    out->addFloat("scale", m_parameters.scale);
}

// The shape is neither written nor read as an attribute; it comes from the record alone.
void CWindForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    CForceSceneNode::deserializeAttributes(in, options);
    readFloat(in, "strength", m_parameters.strength);
    readFloat(in, "decay", m_parameters.decay);
    readFloat(in, "turbulence", m_parameters.turbulence);
    readFloat(in, "frequency", m_parameters.frequency);
    readFloat(in, "scale", m_parameters.scale);
}

CDeflectorForceSceneNode::CDeflectorForceSceneNode(const CColladaDatabase& database, SForce* record)
    : CForceSceneNode(database, record), m_parameters{&getAbsoluteTransformation(), 0, 0, 0, 0, 0, 0, 0} {
    if (const float* v = valuesOf(record)) {
        // Seven floats in the record's own order, with no integer word among them.
        m_parameters = {&getAbsoluteTransformation(), v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    }
}

void CDeflectorForceSceneNode::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions* options) const {
    CForceSceneNode::serializeAttributes(out, options);
    out->addFloat("bounce", m_parameters.bounce);
    out->addFloat("variation", m_parameters.variation);
    out->addFloat("chaos", m_parameters.chaos);
    out->addFloat("friction", m_parameters.friction);
    out->addFloat("inheritVelocity", m_parameters.inheritVelocity);
    out->addFloat("width", m_parameters.width);
    out->addFloat("length", m_parameters.length);
}

// Values are changed in place, so the block keeps the address that bind passes on.
void CDeflectorForceSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    CForceSceneNode::deserializeAttributes(in, options);
    readFloat(in, "bounce", m_parameters.bounce);
    readFloat(in, "variation", m_parameters.variation);
    readFloat(in, "chaos", m_parameters.chaos);
    readFloat(in, "friction", m_parameters.friction);
    readFloat(in, "inheritVelocity", m_parameters.inheritVelocity);
    readFloat(in, "width", m_parameters.width);
    readFloat(in, "length", m_parameters.length);
}

// Each class has its own bind, though the bodies look alike, because the type of m_parameters
// selects the system's bindForce. The node must outlive any use of the address it passes.
void CGravityForceSceneNode::bind(IParticleSystemSceneNode* system) {
    addEntry(system, &m_parameters);
}
void CWindForceSceneNode::bind(IParticleSystemSceneNode* system) {
    addEntry(system, &m_parameters);
}
void CDeflectorForceSceneNode::bind(IParticleSystemSceneNode* system) {
    addEntry(system, &m_parameters);
}

}  // namespace kelvor::collada::particle_system
