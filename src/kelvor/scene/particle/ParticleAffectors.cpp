/*
 * Changes particles in place, one kind of change per affector, at each call of affect. Fade-out,
 * gravity, size and spin work out their result anew from the particle's start or end time, so the
 * length of a step does not matter to them. Attraction and rotation instead add a movement for the
 * time since their last call, which they keep in m_lastTime. Settings are written under fixed
 * names and taken back by readInOrder, which checks both place and name.
 */
#include "kelvor/scene/particle/ParticleAffectors.h"

#include "kelvor/core/math/Math.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/Randomizer.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>

namespace kelvor::scene {

namespace {

using core::vector3df;

/// Reads keys in their order from `index` on, for as long as the attribute there carries the next expected name;
/// returns the index after the last one read.
std::int32_t readInOrder(const io::IAttributes& in, std::int32_t index, std::span<const char* const> names,
                         const std::function<void(std::size_t key, std::int32_t at)>& read) {
    for (std::size_t key = 0; key < names.size(); ++key) {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one.
        const bool inside = index >= 0 && static_cast<std::uint32_t>(index) < in.getAttributeCount();
        const char* name = inside ? in.getAttributeName(index) : nullptr;
        // A missing or different name ends the reading, and the settings after it keep their
        // present values. With TargetColor at index 4 and another name at 5, only the colour is
        // read and 5 is returned, where a next reader can start.
        if (!name || std::strcmp(name, names[key]) != 0) break;
        read(key, index++);
    }
    return index;
}

/// A per-cent variation drawn at birth: below the variation, in hundredths; none for a variation under 0.01.
float drawVariation(float variation) {
    const std::int32_t range = platform::toInt(variation * 100);
    // A range below 1 must leave here, as a remainder by zero is undefined. A variation of 2.5
    // gives a range of 250 and so a draw of at most 2.49.
    if (variation <= 0 || range < 1) return 0;
    return static_cast<float>(os::Randomizer::rand() % range) / 100.0f;
}

}  // namespace

// Attraction

void CParticleAttractionAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count) {
    // Zero stands for no earlier call: there is no time span to move by yet, so this call only
    // starts the clock.
    if (m_lastTime == 0) {
        m_lastTime = now;
        return;
    }
    const float seconds = static_cast<float>(now - m_lastTime) / 1000.0f;
    // Stored even while disabled, so that enabling the affector later does not move particles by
    // the whole pause at once.
    m_lastTime = now;
    if (!m_enabled) return;
    for (SParticle& particle : std::span(particles, count)) {
        // The direction is normalized, so distance does not change the pull: a speed of 10 over 50
        // ms moves a particle by 0.5. It goes into pos and builds up no velocity.
        vector3df pull = (m_point - particle.pos).normalize() * (m_speed * seconds);
        if (!m_attract) pull = -pull;
        if (m_affectX) particle.pos.x += pull.x;
        if (m_affectY) particle.pos.y += pull.y;
        if (m_affectZ) particle.pos.z += pull.z;
    }
}

// Fade-out

void CParticleFadeOutAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count) {
    if (!m_enabled) return;
    for (SParticle& particle : std::span(particles, count)) {
        // Needs an endTime not before now, as the unsigned difference would otherwise wrap to a
        // huge value.
        const auto left = static_cast<float>(particle.endTime - now);
        // A fade time of 0 never passes this test, so the division is by a positive number.
        // Blending from startColor, not the present color, keeps repeated steps from compounding;
        // with 250 of 1000 ms left the factor is 0.25.
        if (left < m_fadeOutTime)
            particle.color = particle.startColor.getInterpolated(m_targetColor, left / m_fadeOutTime);
    }
}

void CParticleFadeOutAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    if (!out) return;
    out->addColor("TargetColor", m_targetColor);
    out->addFloat("FadeOutTime", m_fadeOutTime);
}

std::int32_t CParticleFadeOutAffector::deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                                             io::SAttributeReadWriteOptions*) {
    // Must match the names and order that serializeAttributes writes; the key given to the lambda
    // is a position in this array.
    static constexpr const char* Keys[] = {"TargetColor", "FadeOutTime"};
    if (!in) return startIndex;
    return readInOrder(*in, startIndex, Keys, [&](std::size_t key, std::int32_t at) {
        if (key == 0) m_targetColor = in->getColor(at);
        if (key == 1) m_fadeOutTime = in->getFloat(at);
    });
}

// Gravity

void CParticleGravityAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count) {
    if (!m_enabled) return;
    for (SParticle& particle : std::span(particles, count)) {
        // With no time to lose it in, the force is lost at once.
        const float spent = m_timeForceLost > 0
                                ? std::clamp(static_cast<float>(now - particle.startTime) / m_timeForceLost, 0.0f, 1.0f)
                                : 1.0f;
        // Falls from 1 at birth to 0, so the velocity goes from m_gravity to startVector. At 250
        // of 1000 ms the weight is 0.75. Earlier changes to vector are overwritten.
        const float weight = 1.0f - spent;
        particle.vector = particle.startVector + (m_gravity - particle.startVector) * weight;
    }
}

void CParticleGravityAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    if (!out) return;
    out->addVector3d("Gravity", m_gravity);
    out->addFloat("TimeForceLost", m_timeForceLost);
}

std::int32_t CParticleGravityAffector::deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                                             io::SAttributeReadWriteOptions*) {
    static constexpr const char* Keys[] = {"Gravity", "TimeForceLost"};
    if (!in) return startIndex;
    return readInOrder(*in, startIndex, Keys, [&](std::size_t key, std::int32_t at) {
        if (key == 0) m_gravity = in->getVector3d(at);
        if (key == 1) m_timeForceLost = in->getFloat(at);
    });
}

// Rotation

void CParticleRotationAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count) {
    if (m_lastTime == 0) {
        m_lastTime = now;
        return;
    }
    const float seconds = static_cast<float>(now - m_lastTime) / 1000.0f;
    m_lastTime = now;
    if (!m_enabled) return;
    for (SParticle& particle : std::span(particles, count)) {
        // Each turn works on the result of the one before, so the order counts when more than one
        // speed is non-zero.
        if (m_speed.x != 0) particle.pos.rotateYZBy(seconds * m_speed.x, m_pivotPoint);
        if (m_speed.y != 0) particle.pos.rotateXZBy(seconds * m_speed.y, m_pivotPoint);
        if (m_speed.z != 0) particle.pos.rotateXYBy(seconds * m_speed.z, m_pivotPoint);
    }
}

// Size

void CParticleSizeAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count) {
    if (!m_enabled) return;
    for (SParticle& particle : std::span(particles, count)) {
        // Only the step whose time equals startTime draws a variation. If the affector is disabled
        // in that step, the particle keeps the zero of a fresh record.
        if (particle.startTime == now) particle.sizeVariation = drawVariation(m_variation);
        const float size = m_targetSize * (1 - particle.sizeVariation / 100);
        particle.size = size;
        const auto age = static_cast<float>(now - particle.startTime);
        const auto left = static_cast<float>(particle.endTime - now);
        if (m_growForTime > 0 && m_growForTime > age) particle.size = size * age / m_growForTime;
        // Comes last and starts again from the full size, so where growing and fading overlap, the
        // fade replaces the grown value.
        if (m_fadeForTime > 0 && m_fadeForTime > left) particle.size = size * left / m_fadeForTime;
    }
}

void CParticleSizeAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    if (!out) return;
    out->addFloat("TargetSize", m_targetSize);
    out->addFloat("Variation", m_variation);
    out->addFloat("GrowForTime", m_growForTime);
    out->addFloat("FadeForTime", m_fadeForTime);
}

std::int32_t CParticleSizeAffector::deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions*) {
    static constexpr const char* Keys[] = {"TargetSize", "Variation", "GrowForTime", "FadeForTime"};
    if (!in) return startIndex;
    // Parallel to Keys: a new setting goes into both at the same place.
    float* const fields[] = {&m_targetSize, &m_variation, &m_growForTime, &m_fadeForTime};
    return readInOrder(*in, startIndex, Keys,
                       [&](std::size_t key, std::int32_t at) { *fields[key] = in->getFloat(at); });
}

// Spin

void CParticleSpinAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count) {
    if (!m_enabled) return;
    for (SParticle& particle : std::span(particles, count)) {
        if (particle.startTime == now) particle.spinVariation = drawVariation(m_variation);
        // Remains the result when the period comes out as 0, which allows no remainder.
        particle.spinAngle = 0;
        // With m_spinTime 1000 and a variation of 25 the period is 750 ms; at age 1125 the
        // remainder is 375, half a turn.
        const auto period =
            platform::toInt<std::uint32_t>(static_cast<float>(m_spinTime) * (1 - particle.spinVariation / 100));
        if (period > 0)
            particle.spinAngle =
                static_cast<float>((now - particle.startTime) % period) / static_cast<float>(period) * 2 * core::PI;
    }
}

void CParticleSpinAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    if (!out) return;
    // A float holds whole numbers exactly up to 16777216, so spin times up to that many ms survive
    // the way out and back.
    out->addFloat("SpinTime", static_cast<float>(m_spinTime));
    out->addFloat("Variation", m_variation);
}

std::int32_t CParticleSpinAffector::deserializeAttributes(std::int32_t startIndex, io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions*) {
    static constexpr const char* Keys[] = {"SpinTime", "Variation"};
    if (!in) return startIndex;
    return readInOrder(*in, startIndex, Keys, [&](std::size_t key, std::int32_t at) {
        if (key == 0) m_spinTime = platform::toInt<std::uint32_t>(in->getFloat(at));
        if (key == 1) m_variation = in->getFloat(at);
    });
}

}  // namespace kelvor::scene
