#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/io/IAttributeExchangingObject.h"

#include <cstdint>

namespace kelvor::io {
class IAttributes;
}

/// The stock particle system: a node with one emitter that makes particles and affectors that change them.
namespace kelvor::scene {

/// One living particle. A fresh record is all zero; emitters fill all but the size and spin fields.
struct SParticle {
    core::vector3df pos;          ///< In node space, or in world space when the node's particles are global.
    core::vector3df vector;       ///< Displacement per millisecond.
    std::uint32_t startTime = 0;  ///< Virtual time of emission, in ms.
    std::uint32_t endTime = 0;    ///< Removed once the virtual time passes this.
    video::SColor color;
    video::SColor startColor;
    core::vector3df startVector;
    float size = 0;           ///< Written by the size affector.
    float sizeVariation = 0;  ///< Per cent off the size, drawn at birth by the size affector.
    float spinAngle = 0;      ///< Radians, written by the spin affector.
    float spinVariation = 0;  ///< Per cent off the spin period, drawn at birth by the spin affector.
};
static_assert(sizeof(SParticle) == 68);

enum E_PARTICLE_EMITTER_TYPE : std::int32_t {
    EPET_POINT = 0,
    EPET_ANIMATED_MESH,
    EPET_BOX,
    EPET_CYLINDER,
    EPET_MESH,
    EPET_RING,
    EPET_SPHERE,
    EPET_COUNT,
};

/// By type, ending in null.
inline constexpr const char* ParticleEmitterTypeNames[] = {"Point", "AnimatedMesh", "Box",    "Cylinder",
                                                           "Mesh",  "Ring",         "Sphere", nullptr};

enum E_PARTICLE_AFFECTOR_TYPE : std::int32_t {
    EPAT_NONE = 0,
    EPAT_ATTRACT,
    EPAT_FADE_OUT,
    EPAT_GRAVITY,
    EPAT_ROTATE,
    EPAT_SCALE,
    EPAT_SPIN,
    EPAT_COUNT,
};

/// By type, ending in null.
inline constexpr const char* ParticleAffectorTypeNames[] = {"None",   "Attract", "FadeOut", "Gravity",
                                                            "Rotate", "Size",    "Spin",    nullptr};

/// Makes particles, a few at each step of the particle system.
class IParticleEmitter : public io::IAttributeExchangingObject {
public:
    using io::IAttributeExchangingObject::deserializeAttributes;

    /// The number of new particles and, through `out`, an array of that many records that the emitter owns until
    /// its next call.
    virtual std::int32_t emitt(std::uint32_t now, std::uint32_t timeSinceLastCall, SParticle*& out) = 0;

    virtual void setDirection(const core::vector3df& direction) = 0;
    virtual void setMinParticlesPerSecond(std::uint32_t rate) = 0;
    virtual void setMaxParticlesPerSecond(std::uint32_t rate) = 0;
    virtual void setMinStartColor(video::SColor colour) = 0;
    virtual void setMaxStartColor(video::SColor colour) = 0;
    virtual const core::vector3df& getDirection() const = 0;
    virtual std::uint32_t getMinParticlesPerSecond() const = 0;
    virtual std::uint32_t getMaxParticlesPerSecond() const = 0;
    virtual video::SColor getMinStartColor() const = 0;
    virtual video::SColor getMaxStartColor() const = 0;

    /// Reads its settings from the attributes, starting at `startIndex`; returns the index where the reading stopped.
    virtual std::int32_t deserializeAttributes(std::int32_t /*startIndex*/, io::IAttributes* /*in*/,
                                               io::SAttributeReadWriteOptions* /*options*/ = nullptr) {
        return 0;
    }
    virtual E_PARTICLE_EMITTER_TYPE getType() const { return EPET_POINT; }
};

/// Changes the living particles at each step of the particle system.
class IParticleAffector : public io::IAttributeExchangingObject {
public:
    using io::IAttributeExchangingObject::deserializeAttributes;

    virtual void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) = 0;
    /// A disabled affector changes nothing.
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool getEnabled() const { return m_enabled; }
    /// Reads its settings from the attributes, starting at `startIndex`; returns the index after the last one read.
    virtual std::int32_t deserializeAttributes(std::int32_t /*startIndex*/, io::IAttributes* /*in*/,
                                               io::SAttributeReadWriteOptions* /*options*/ = nullptr) {
        return 0;
    }
    virtual E_PARTICLE_AFFECTOR_TYPE getType() const = 0;

protected:
    bool m_enabled = true;
};

}  // namespace kelvor::scene
