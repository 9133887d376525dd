/*
 * Gives classic particles their birth, ageing, size, colour, movement and spin. Named parameters
 * write straight into the model fields, and a composed system's update() drives the rest:
 * generateParticles() appends the new particles, the init methods fill that new range, and the
 * apply methods advance the particles by m_timeStep. The steps depend on each other through
 * SParticle: size and colour read age and lifetime, and spin may read velocity, so life is set
 * first and motion before spin. The models share one random generator, so adding, dropping or
 * reordering a draw changes the values drawn after it.
 */
#include "kelvor/ps/ClassicModels.h"

#include "kelvor/core/math/Math.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstring>

namespace kelvor::ps {

// Generation

void PGenerationModel::initGenerationModel() {
    m_accumulator = 0;
    m_particles.clear();
    // Reserving up to the limit keeps later births from reallocating while the maximum stays the
    // same; a maximum of 0 reserves room for 16384.
    m_particles.reserve(static_cast<std::size_t>(particleLimit(m_maxParticles)));
}

std::size_t PGenerationModel::generateParticles() {
    m_lastStep = m_timeStep;
    const float x = m_timeStep * m_birthRate + m_accumulator;
    const int n = platform::toInt<int>(x);
    // Carries the unborn fraction: at rate 10 and step 0.25, x is 2.5, so 2 are born and 0.5
    // stays; the next step gives 3. Births cut off by the limit are not carried, since n is
    // subtracted whatever was added.
    m_accumulator = x - static_cast<float>(n);
    // The first step after a start is the whole scene time: however many that asks for, no more are born than one
    // index buffer can draw.
    return addParticles(m_particles, n, m_maxParticles);
}

// Life

void PLifeModel::initPLife(SParticle* first, SParticle* last) {
    for (SParticle* p = first; p != last; ++p) {
        p->age = 0;
        // The variation is an absolute width, not a share of the life: life 2 with variation 1
        // gives 1.5 to 2.5.
        p->lifetime = m_life + m_variation * (getPRand().Rand() - 0.5f);
    }
}

void PLifeModel::applyPLife(SParticle* first, SParticle* last) {
    // Only ages the particles; update() removes the dead right afterwards. Newborns are in the
    // range too, so they age by the full step at once.
    for (SParticle* p = first; p != last; ++p) p->age += m_timeStep;
}

// Size

PSizeModel::PSizeModel() {
    registerParameter("TargetSize", &m_targetSize);
    registerParameter("SizeVariation", &m_variation);
    registerParameter("SizeGrowthTime", &m_growthTime);
    registerParameter("SizeFadeTime", &m_fadeTime);
}

void PSizeModel::initPSize(SParticle* first, SParticle* last) {
    // Here the variation is a share of the target: 4 with variation 0.5 gives a range of 2, so
    // sizes from 3 to 5.
    const float range = m_targetSize * m_variation;
    for (SParticle* p = first; p != last; ++p) {
        p->targetSize = m_targetSize + range * (getPRand().Rand() - 0.5f);
        p->size = m_growthTime > 0 ? 0 : p->targetSize;
    }
}

void PSizeModel::applyPSize(SParticle* first, SParticle* last) {
    for (SParticle* p = first; p != last; ++p) {
        p->size = p->targetSize;
        if (m_growthTime > 0 && p->age < m_growthTime) p->size = p->targetSize * p->age / m_growthTime;
        const float remaining = p->lifetime - p->age;
        // Assigned last, so fading wins where it overlaps growth: with lifetime 1, both times 0.8
        // and age 0.4, growth gives half the target size, but 0.6 remaining makes it three
        // quarters.
        if (m_fadeTime > 0 && remaining < m_fadeTime) p->size = p->targetSize * remaining / m_fadeTime;
    }
}

// Colour

PColorModel::PColorModel() {
    m_tracks.registerEach([this](std::string_view name, void* field) { registerParameter(name, field); });
}

void PColorModel::initPColor(SParticle* first, SParticle* last) {
    // Leaving early also takes no draws from the generator.
    if (!m_tracks.any()) return;
    for (SParticle* p = first; p != last; ++p) m_tracks.place(*p, getPRand());
}

int PColorModel::trackTime(const SParticle& p) const {
    // With mapping 1 the life is stretched over animationLength: age 1 of 4, length 2, multiplier
    // 1 and offset 0.5 give 1 second, so 1000. Other mappings play in real time from the offset.
    const float seconds = m_tracks.keyMapping == 1
                              ? p.age * p.animationLength / p.lifetime * m_tracks.scaleMultiplier + p.animationOffset
                              : p.animationOffset + p.age;
    return platform::toInt<int>(1000 * seconds);
}

void PColorModel::applyPColor(SParticle* first, SParticle* last) {
    if (!m_tracks.colorTrack || !m_tracks.colorTrack->track || !m_animationDatabase) return;
    const auto* data = static_cast<const collada::SAnimationData*>(m_animationDatabase);
    const collada::SAnimationAccessor acc{m_tracks.colorTrack, data, nullptr};
    const auto* track = acc.getAnimator();
    if (track->getValueSize() > static_cast<int>(sizeof(video::SColor))) return;
    for (SParticle* p = first; p != last; ++p) {
        const int t = trackTime(*p);
        int hint = platform::toInt<int>(static_cast<float>(t) / collada::MillisecondsPerFrame);
        // Starts from the present colour, so a component the track does not write keeps its value.
        std::uint8_t rgba[4] = {p->color.r, p->color.g, p->color.b, p->color.a};
        acc.getValue(t, rgba, hint, true);
        p->color = video::SColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
}

// Motion

PMotionModel::PMotionModel() {
    registerParameter("Direction", &m_direction);
    registerParameter("DirectionVariation", &m_directionVariation);
    registerParameter("Speed", &m_speed);
    registerParameter("SpeedVariation", &m_speedVariation);
}

void PMotionModel::initPMotion(SParticle* first, SParticle* last) {
    const float angleRange = m_directionVariation * 180;
    const float speedRange = m_speedVariation * m_speed;
    const core::matrix4* world = getWorldMatrixPtr();
    for (SParticle* p = first; p != last; ++p) {
        // Drawn before the direction; swapping the two would change both.
        const float ds = offsetIfRange(speedRange, getPRand());
        vector3df v;
        if (m_direction == vector3df(0, 0, 0)) {
            v = randomDirection(getPRand());
        } else {
            vector3df d = m_direction;
            if (m_directionVariation > 0) vary(d, angleRange, getPRand());
            // Turned after the variation, which therefore acts about the emitter's own axes;
            // normalising afterwards keeps a scale in the matrix out of the speed.
            if (world) d = world->transformDirection(d);
            v = d.normalize();
        }
        p->velocity = v * (m_speed + ds);
    }
}

void PMotionModel::applyPMotion(SParticle* first, SParticle* last) {
    for (SParticle* p = first; p != last; ++p) p->position += p->velocity * m_timeStep;
}

// Spin

PSpinModel::PSpinModel() {
    registerParameter("SpinTime", &m_spinTime);
    registerParameter("SpinVariation", &m_variation);
    registerParameter("SpinPhase", &m_phase);
    registerParameter("SpinPhaseVariation", &m_phaseVariation);
    registerParameter("SpinAxis", &m_axis);
    registerParameter("SpinAxisVariation", &m_axisVariation);
    registerParameter("SpinAxisType", &m_axisType);
}

void PSpinModel::initPSpin(SParticle* first, SParticle* last) {
    for (SParticle* p = first; p != last; ++p) {
        p->spinPeriod = m_spinTime + offsetIfRange(m_spinTime * m_variation, getPRand());
        p->spinAngle = m_phase + offsetIfRange(m_phase * m_phaseVariation, getPRand());
        vector3df axis;
        if (m_axisType == 0) {
            axis = randomDirection(getPRand());
        } else {
            // A copy, so varying the axis leaves the particle's velocity alone.
            axis = m_axisType == 2 ? p->velocity : m_axis;
            if (m_axisVariation > 0) vary(axis, m_axisVariation * 180, getPRand());
        }
        p->spinAxis = axis.normalize();
    }
}

void PSpinModel::applyPSpin(SParticle* first, SParticle* last) {
    for (SParticle* p = first; p != last; ++p) {
        // The period is seconds per turn: 2 seconds and a step of 0.5 add PI / 2. Zero means no
        // spin and must not reach the division.
        if (p->spinPeriod != 0) p->spinAngle += 2 * core::PI / p->spinPeriod * m_timeStep;
    }
}

}  // namespace kelvor::ps
