#pragma once

#include "kelvor/scene/particle/IParticleEmitter.h"
#include "platform/Numbers.h"

namespace kelvor::scene {

// The interfaces of the affectors: each only names its type.
class IParticleAttractionAffector : public IParticleAffector {
public:
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ATTRACT; }
};
class IParticleFadeOutAffector : public IParticleAffector {
public:
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_FADE_OUT; }
};
class IParticleGravityAffector : public IParticleAffector {
public:
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_GRAVITY; }
};
class IParticleRotationAffector : public IParticleAffector {
public:
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ROTATE; }
};
class IParticleSizeAffector : public IParticleAffector {
public:
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SCALE; }
};
class IParticleSpinAffector : public IParticleAffector {
public:
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SPIN; }
};

/// Draws particles towards a point, or pushes them away, on the chosen axes, at a speed in units per second.
class CParticleAttractionAffector final : public IParticleAttractionAffector {
public:
    CParticleAttractionAffector(const core::vector3df& point, float speed, bool attract, bool affectX, bool affectY,
                                bool affectZ)
        : m_point(point),
          m_speed(speed),
          m_affectX(affectX),
          m_affectY(affectY),
          m_affectZ(affectZ),
          m_attract(attract) {}

    /// The first call only notes the time.
    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    void setPoint(const core::vector3df& point) { m_point = point; }
    void setAttract(bool attract) { m_attract = attract; }
    void setAffectX(bool on) { m_affectX = on; }
    void setAffectY(bool on) { m_affectY = on; }
    void setAffectZ(bool on) { m_affectZ = on; }
    const core::vector3df& getPoint() const { return m_point; }
    bool getAttract() const { return m_attract; }
    bool getAffectX() const { return m_affectX; }
    bool getAffectY() const { return m_affectY; }
    bool getAffectZ() const { return m_affectZ; }
    void setSpeed(float speed) { m_speed = speed; }
    float getSpeed() const { return m_speed; }

private:
    core::vector3df m_point;
    float m_speed;
    bool m_affectX;
    bool m_affectY;
    bool m_affectZ;
    bool m_attract;
    std::uint32_t m_lastTime = 0;
};

/// Blends a particle's colour from its start colour to a target colour over the last part of its life.
class CParticleFadeOutAffector final : public IParticleFadeOutAffector {
public:
    /// A time of 0 becomes 1 ms.
    CParticleFadeOutAffector(video::SColor targetColor, std::uint32_t fadeOutTime)
        : m_targetColor(targetColor), m_fadeOutTime(fadeOutTime ? static_cast<float>(fadeOutTime) : 1.0f) {}

    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    void setTargetColor(video::SColor colour) { m_targetColor = colour; }
    void setFadeOutTime(float time) { m_fadeOutTime = time; }
    video::SColor getTargetColor() const { return m_targetColor; }
    float getFadeOutTime() const { return m_fadeOutTime; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    std::int32_t deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    video::SColor m_targetColor;
    float m_fadeOutTime;
};

/// Gives a particle the gravity as its velocity at birth and blends back to its start velocity by the time the
/// force is lost.
class CParticleGravityAffector final : public IParticleGravityAffector {
public:
    CParticleGravityAffector(const core::vector3df& gravity, std::uint32_t timeForceLost)
        : m_timeForceLost(static_cast<float>(timeForceLost)), m_gravity(gravity) {}

    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    void setTimeForceLost(float time) { m_timeForceLost = time; }
    void setGravity(const core::vector3df& gravity) { m_gravity = gravity; }
    float getTimeForceLost() const { return m_timeForceLost; }
    const core::vector3df& getGravity() const { return m_gravity; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    std::int32_t deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    float m_timeForceLost;
    core::vector3df m_gravity;
};

/// Turns particle positions about a pivot, in degrees per second about each axis.
class CParticleRotationAffector final : public IParticleRotationAffector {
public:
    CParticleRotationAffector(const core::vector3df& speed, const core::vector3df& pivotPoint)
        : m_pivotPoint(pivotPoint), m_speed(speed) {}

    /// The first call only notes the time.
    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    void setPivotPoint(const core::vector3df& point) { m_pivotPoint = point; }
    void setSpeed(const core::vector3df& speed) { m_speed = speed; }
    const core::vector3df& getPivotPoint() const { return m_pivotPoint; }
    const core::vector3df& getSpeed() const { return m_speed; }

private:
    core::vector3df m_pivotPoint;
    core::vector3df m_speed;
    std::uint32_t m_lastTime = 0;
};

/// Grows particles to a target size, less a variation drawn for each, and shrinks them again at the end.
class CParticleSizeAffector final : public IParticleSizeAffector {
public:
    CParticleSizeAffector(float targetSize, float variation, std::uint32_t growTime, std::uint32_t fadeTime)
        : m_targetSize(targetSize),
          m_variation(variation),
          m_growForTime(static_cast<float>(growTime)),
          m_fadeForTime(static_cast<float>(fadeTime)) {}

    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    void setTargetSize(float size) { m_targetSize = size; }
    void setVariation(float variation) { m_variation = variation; }
    void setGrowForTime(float time) { m_growForTime = time; }
    void setFadeForTime(float time) { m_fadeForTime = time; }
    float getTargetSize() const { return m_targetSize; }
    float getVariation() const { return m_variation; }
    float getGrowForTime() const { return m_growForTime; }
    float getFadeForTime() const { return m_fadeForTime; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    std::int32_t deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    float m_targetSize;
    float m_variation;
    float m_growForTime;
    float m_fadeForTime;
};

/// Spins particles once a period, shortened by a variation drawn for each.
class CParticleSpinAffector final : public IParticleSpinAffector {
public:
    /// A spin time of 0 becomes 1000 ms.
    CParticleSpinAffector(std::uint32_t spinTime, float variation)
        : m_spinTime(spinTime ? spinTime : 1000), m_variation(variation) {}

    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    /// Kept in whole milliseconds.
    void setSpinTime(float time) { m_spinTime = platform::toInt<std::uint32_t>(time); }
    void setVariation(float variation) { m_variation = variation; }
    float getSpinTime() const { return static_cast<float>(m_spinTime); }
    float getVariation() const { return m_variation; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    std::int32_t deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                       io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    std::uint32_t m_spinTime;
    float m_variation;
};

}  // namespace kelvor::scene
