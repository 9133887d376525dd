/*
 * Gives KNPS particles their behaviour, with scales that can follow animation tracks over a
 * particle's life. As in the classic models, update() has the init methods fill the newborn range
 * and the apply methods advance the particles, all drawing from one generator in a fixed order.
 * Life fraction links the steps: age and lifetime select the point on the tracks for size, speed,
 * jitter and spin. Spin also depends on earlier steps, reading size, baseSize and velocity, so
 * size and motion must come before it.
 */
#include "kelvor/ps/KNPSModels.h"

#include "kelvor/core/math/Math.h"
#include "kelvor/ps/ClassicModels.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kelvor::ps {

namespace {

/// x with the absolute variation v: x + v (2r - 1), the draw always taken.
float varied(float x, float v, PSRandom& random) {
    // v is the reach to each side, not the full width: x = 4 and v = 1 give 3 to 5.
    return x + v * (2 * random.Rand() - 1);
}
/// The same, drawn only for a variation.
float variedIf(float x, float v, PSRandom& random) {
    // A setting without variation takes no number, so giving it one shifts the draws that follow.
    return v != 0 ? varied(x, v, random) : x;
}
vector3df varied(const vector3df& x, const vector3df& v, PSRandom& random) {
    // One draw per component, in the order x, y, z, even where the variation is 0.
    const float a = 2 * random.Rand() - 1;
    const float b = 2 * random.Rand() - 1;
    const float c = 2 * random.Rand() - 1;
    return {x.x + v.x * a, x.y + v.y * b, x.z + v.z * c};
}
float lifeFraction(const KNPSParticle& p) {
    // 0 at birth and 1 when the age reaches the lifetime.
    return p.age / p.lifetime;
}

}  // namespace

float SScaleOverLife::at(float f, const void* animationData) const {
    // The constant stands in unless the flag, the track and the animation data are all there, so
    // callers need no checks of their own.
    if (!overLife || !track || !track->track || !animationData) return constant;
    const collada::SAnimationAccessor acc{track, static_cast<const collada::SAnimationData*>(animationData), nullptr};
    // The fraction spans the whole track: f = 0.25 on a track of length 2000 reads time 500.
    const int time = platform::toInt<int>(static_cast<float>(acc.getLength(0)) * f);
    int hint = platform::toInt<int>(f * 1000 / collada::MillisecondsPerFrame);
    float value = constant;
    acc.getValue(time, &value, hint, true);
    return value;
}

float screenMotionAngle(const vector3df& v, const core::matrix4& c) {
    // Projects the motion onto the view's x and y axes. The angle is measured from the view's y
    // axis: with an identity matrix, motion along y gives 0 and motion along x gives -PI / 2.
    const float x = v.dotProduct({c[0], c[4], c[8]});
    const float y = v.dotProduct({c[1], c[5], c[9]});
    const vector3df direction = vector3df(x, y, 0).normalize();
    // Rounding can leave a unit vector's component slightly beyond 1, where acos would return NaN.
    const float angle = std::acos(std::clamp(direction.y, -1.0f, 1.0f));
    // acos gives only 0 to PI, so the sign has to come from the side: motion towards positive x
    // turns negative.
    return x > 0 ? -angle : angle;
}

// Generation

KNPSGenerationModel::KNPSGenerationModel() {
    registerParameter("BirthRate", &m_birthRate);
    registerParameter("BirthRateVariation", &m_birthRateVariation);
    registerParameter("MaxParticlesVariation", &m_maxParticlesVariation);
    registerParameter("MaxParticles", &m_maxParticles);
}

void KNPSGenerationModel::initGenerationModel() {
    m_accumulator = 0;
    m_particles.clear();
    // The draw is taken even with no variation. A system's init() resets the generator to its seed
    // just before, so a restart gets the same number here.
    m_maxParticles += platform::toInt<int>((2 * getPRand().Rand() - 1) * static_cast<float>(m_maxParticlesVariation));
    // A maximum varied to nothing or below stays at one particle.
    if (m_maxParticles < 0) m_maxParticles = 1;
    m_particles.reserve(static_cast<std::size_t>(particleLimit(m_maxParticles)));
}

std::size_t KNPSGenerationModel::generateParticles() {
    const float b = m_timeStep * m_birthRate + m_accumulator;
    // One draw per step, whether or not there is a variation or a birth; e may be negative and
    // then lowers the births. A total below 1 adds no particles.
    const float e = (2 * getPRand().Rand() - 1) * m_timeStep * m_birthRateVariation;
    // Each part is whole on its own, as births and their variation are counted; their sum saturates too, since a
    // file's rate may put both at the end of the range.
    const std::int64_t sum = std::int64_t{platform::toInt<int>(b)} + platform::toInt<int>(e);
    const int n = static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // Because b and e are cut separately, the carry can reach a whole particle: b = 2.5 and e =
    // 0.5 give 2 births and carry 1.
    m_accumulator = b + e - static_cast<float>(n);
    // As for the classic systems, no more than one index buffer can draw.
    return addParticles(m_particles, n, m_maxParticles);
}

// Life

KNPSLifeModel::KNPSLifeModel() {
    registerParameter("Life", &m_life);
    registerParameter("LifeVariation", &m_lifeVariation);
}

void KNPSLifeModel::initPLife(KNPSParticle* first, KNPSParticle* last) {
    for (KNPSParticle* p = first; p != last; ++p) {
        p->age = 0;
        // Centred on a width, unlike varied(): life 3 with variation 2 gives 2 to 4, not 1 to 5.
        p->lifetime = m_life + m_lifeVariation * (getPRand().Rand() - 0.5f);
    }
}

void KNPSLifeModel::applyPLife(KNPSParticle*, KNPSParticle*) {
    // Ages each particle once and tells whether it is then dead; the others keep their order.
    struct AgeNKillCheck {
        float step;
        bool operator()(KNPSParticle& p) const {
            p.age += step;
            return !p.isAlive();
        }
    };
    // Works on the whole particle vector rather than the range passed in. Erasing moves the end,
    // so pointers to the old end must not be used afterwards; update() fetches them again after
    // this step.
    const auto dead = std::remove_if(m_particles.begin(), m_particles.end(), AgeNKillCheck{m_timeStep});
    m_particles.erase(dead, m_particles.end());
}

// Size

void KNPSSizeModel::registerScale(std::string_view name, std::string_view flag, SScaleOverLife& scale) {
    // One scale takes three entries: its constant under the name, its track under a key derived
    // from that name, and the flag that switches the track on. The table keeps addresses, so the
    // scale must live as long as the model.
    registerParameter(name, &scale.constant);
    registerParameterByKey(trackKey(name), &scale.track);
    registerParameter(flag, &scale.overLife);
}

KNPSSizeModel::KNPSSizeModel() {
    registerParameter("TargetSize", &m_targetSize);
    registerParameter("SizeVariation", &m_sizeVariation);
    registerScale("SizeScale", "SizeScaleOverLife", m_sizeScale);
}

void KNPSSizeModel::initPSize(KNPSParticle* first, KNPSParticle* last) {
    for (KNPSParticle* p = first; p != last; ++p) {
        // baseSize keeps the varied size without any scale; the later steps and the spin pivot
        // measure against it.
        p->baseSize = varied(m_targetSize, m_sizeVariation, getPRand());
        p->size = p->baseSize * m_sizeScale.constant;
    }
}

void KNPSSizeModel::applyPSize(KNPSParticle* first, KNPSParticle* last) {
    for (KNPSParticle* p = first; p != last; ++p) {
        // Computed afresh from baseSize, so the scale does not build up from step to step.
        p->size = p->baseSize * m_sizeScale.at(lifeFraction(*p), m_animationDatabase);
    }
}

// Colour and texture cells

KNPSColorModel::KNPSColorModel() {
    m_tracks.registerEach([this](std::string_view name, void* field) { registerParameter(name, field); });
    registerParameter("TintStrength", &m_tintStrength);
    registerParameter("TintColor", &m_tintColor);
    registerParameter("Visibility", &m_visibility);
    registerParameter("RandomColor", &m_randomColor);
    registerParameter("TextureSubDiviseH", &m_cellsAcross);
    registerParameter("TextureSubDiviseV", &m_cellsDown);
    registerParameter("TextureSubDiviseRandomPick", &m_randomCell);
    registerParameter("FlipU", &m_flipU);
    registerParameter("FlipV", &m_flipV);
}

void KNPSColorModel::initPColor(KNPSParticle* first, KNPSParticle* last) {
    const int across = m_cellsAcross, down = m_cellsDown;
    const int cells = across * down;
    for (KNPSParticle* p = first; p != last; ++p) {
        float* rect = p->textureRectangle;
        // With a single cell the rectangle stays as it is. The test on cells also keeps a zero
        // count away from the modulo and the divisions below.
        if ((across > 1 || down > 1) && cells > 0) {
            int i;
            if (m_randomCell < 1) {
                // The counter lives in the model, so the sequence runs on from one step's births
                // to the next: three cells go 0, 1, 2, 0.
                i = static_cast<int>(m_cellCounter++ % static_cast<std::uint32_t>(cells));
            } else {
                i = platform::toInt<int>(static_cast<float>(cells) * getPRand().Rand());
            }
            // Cells are numbered row by row. With 4 across and 2 down, cell 6 is column 2, row 1,
            // and its rectangle is 0.5, 0.5, 0.75, 1.
            const int columnIndex = i % across, row = i / across;
            rect[0] = static_cast<float>(columnIndex) / static_cast<float>(across);
            rect[1] = static_cast<float>(row) / static_cast<float>(down);
            rect[2] = static_cast<float>(columnIndex + 1) / static_cast<float>(across);
            rect[3] = static_cast<float>(row + 1) / static_cast<float>(down);
        }
        // Swapping opposite edges mirrors the image within its own cell, so it has to follow the
        // choice of cell.
        if (m_flipU) std::swap(rect[0], rect[2]);
        if (m_flipV) std::swap(rect[1], rect[3]);
        if (m_tracks.any()) m_tracks.place(*p, getPRand());
    }
    if (!m_randomColor) return;
    // A separate loop, so the cell and track draws of all newborns come before the first colour
    // draw; merging the loops would change both.
    for (KNPSParticle* p = first; p != last; ++p) {
        // Named locals fix the order of the draws, which C++ leaves open between function
        // arguments.
        const float r1 = getPRand().Rand();
        const float r2 = getPRand().Rand();
        const float r3 = getPRand().Rand();
        p->color = video::SColor(platform::toInt<std::uint8_t>(r1 * 255), platform::toInt<std::uint8_t>(r2 * 255),
                                 platform::toInt<std::uint8_t>(r3 * 255), 255);
    }
}

void KNPSColorModel::applyPColor(KNPSParticle* first, KNPSParticle* last) {
    if (!m_tracks.colorTrack || !m_tracks.colorTrack->track || !m_animationDatabase) return;
    const collada::SAnimationAccessor acc{m_tracks.colorTrack,
                                          static_cast<const collada::SAnimationData*>(m_animationDatabase), nullptr};
    if (acc.getAnimator()->getValueSize() > static_cast<int>(sizeof(video::SColor))) return;
    const float length = static_cast<float>(acc.getLength(0));
    for (KNPSParticle* p = first; p != last; ++p) {
        // g counts track lengths: at g = 0.25 a track of length 2000 is read at 500. Mapping 1
        // uses the share of life, other values the age itself; animationLength plays no part,
        // unlike in the classic model.
        const float g = m_tracks.keyMapping == 1 ? lifeFraction(*p) + p->animationOffset : p->animationOffset + p->age;
        int hint = platform::toInt<int>(g * 1000 / collada::MillisecondsPerFrame);
        // Filled with the present colour, so components the track leaves alone survive.
        std::uint8_t rgba[4] = {p->color.r, p->color.g, p->color.b, p->color.a};
        acc.getValue(platform::toInt<int>(g * length), rgba, hint, true);
        p->color = video::SColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
}

// Motion

KNPSMotionModel::KNPSMotionModel() {
    registerParameter("Direction", &m_direction);
    registerParameter("DirectionVariation", &m_directionVariation);
    registerParameter("SpeedScale", &m_speedScale.constant);
    registerParameterByKey(trackKey("SpeedScale"), &m_speedScale.track);
    registerParameter("MotionRandom", &m_motionRandom);
    registerParameter("MotionRandomVariation", &m_motionRandomVariation);
    registerParameter("MotionRandomScale", &m_motionRandomScale.constant);
    registerParameterByKey(trackKey("MotionRandomScale"), &m_motionRandomScale.track);
    registerParameter("SpeedScaleOverLife", &m_speedScale.overLife);
    registerParameter("MotionRandomScaleOverLife", &m_motionRandomScale.overLife);
    registerParameter("Speed", &m_speed);
    registerParameter("SpeedVariation", &m_speedVariation);
}

void KNPSMotionModel::initPMotion(KNPSParticle* first, KNPSParticle* last) {
    // Drawn once per call, so all particles born in one step share the same jitter strength. The
    // draw happens even when none are born.
    const float m = m_motionRandomVariation * (2 * getPRand().Rand() - 1);
    const core::matrix4* world = getWorldMatrixPtr();
    // Both must be zero: a zero direction with a variation still goes through varied() and is
    // turned by the world matrix.
    const bool random = m_direction == vector3df(0, 0, 0) && m_directionVariation == vector3df(0, 0, 0);
    for (KNPSParticle* p = first; p != last; ++p) {
        const float speed = variedIf(m_speed, m_speedVariation, getPRand());
        if (random) {
            p->velocity = randomDirection(getPRand()) * speed;
            // Not set by the motion: no jitter.
            p->motionRandom = 0;
        } else {
            vector3df d = varied(m_direction, m_directionVariation, getPRand());
            if (world) d = world->transformDirection(d);
            // Normalised after the world transform, so a scaled emitter changes the heading but
            // not the speed.
            d.normalize();
            p->direction = d;
            p->velocity = d * speed;
            p->motionRandom = m_motionRandom + m;
        }
    }
}

void KNPSMotionModel::applyPMotion(KNPSParticle* first, KNPSParticle* last) {
    for (KNPSParticle* p = first; p != last; ++p) {
        const float f = lifeFraction(*p);
        // The scale acts on the movement only; the stored velocity stays unscaled, so it does not
        // compound and the spin still sees it.
        p->position += p->velocity * (m_timeStep * m_speedScale.at(f, m_animationDatabase));
        // Drawn for each particle even when its motionRandom is 0, so switching jitter off does
        // not shift the other random values.
        const vector3df j = getPRand().RandVec() - vHalf;
        p->position += j * (p->motionRandom * m_motionRandomScale.at(f, m_animationDatabase) * m_timeStep);
    }
}

// Spin

KNPSSpinModel::KNPSSpinModel() {
    registerParameter("SpinTime", &m_spinTime);
    registerParameter("SpinVariation", &m_spinVariation);
    registerParameter("SpinPhase", &m_phase);
    registerParameter("SpinPhaseVariation", &m_phaseVariation);
    registerParameter("SpinAxis", &m_axis);
    registerParameter("SpinAxisVariation", &m_axisVariation);
    registerParameter("SpinAxisType", &m_axisType);
    registerParameter("StartAngleType", &m_startAngleType);
    registerParameter("SpinKeepAlignedToMotion", &m_keepAligned);
    registerParameter("ViewRotMatrix", &m_view);
    registerParameter("SpinPivotPoint", &m_pivot);
    registerParameter("SpinScale", &m_spinScale.constant);
    registerParameterByKey(trackKey("SpinScale"), &m_spinScale.track);
    registerParameter("SpinScaleOverLife", &m_spinScale.overLife);
}

void KNPSSpinModel::initPSpin(KNPSParticle* first, KNPSParticle* last) {
    core::matrix4 view = m_view;
    // Only the rotation matters for a direction. This is a copy, so the matrix held as a parameter
    // keeps its translation.
    view.setTranslation({0, 0, 0});
    for (KNPSParticle* p = first; p != last; ++p) {
        p->spinTime = variedIf(m_spinTime, m_spinVariation, getPRand());
        p->spinSpeed = p->spinTime * m_spinScale.constant;
        // Keeps the pivot in proportion to the particle as it is scaled, which is why initPSize
        // must already have run.
        p->spinPivot = m_pivot * (p->size / p->baseSize);
        // Degrees become radians here. A phase variation takes its draw for all start types, even
        // those that ignore the phase.
        const float phase = variedIf(m_phase, m_phaseVariation, getPRand()) * core::PI / 180;
        switch (m_startAngleType) {
        case 0: p->spinAngle = getPRand().Rand() * 2 * core::PI; break;
        case 1: p->spinAngle = phase; break;
        case 2:
            p->spinAngle = phase + screenMotionAngle(p->velocity, view);
            p->spinAlignmentOffset = phase;
            break;
        default: p->spinAngle = 0;
        }
        if (m_startAngleType != 2 && m_keepAligned) {
            // Stores the gap between the starting angle and the motion, so that alignment begins
            // without a jump: start 1 and motion 0.4 store 0.6, and when the motion later turns to
            // 0.9 the angle is 1.5.
            p->spinAlignmentOffset = p->spinAngle - screenMotionAngle(p->velocity, view);
        }
        vector3df axis;
        if (m_axisType == 0) {
            axis = randomDirection(getPRand());
        } else if (m_axisType == 2) {
            // Relies on initPMotion having set the velocity. Axis types other than 0 and 2 use the
            // configured axis, at three draws each.
            axis = p->velocity;
        } else {
            axis = varied(m_axis, m_axisVariation, getPRand());
        }
        p->spinAxis = axis.normalize();
    }
}

void KNPSSpinModel::applyPSpin(KNPSParticle* first, KNPSParticle* last) {
    core::matrix4 view = m_view;
    view.setTranslation({0, 0, 0});
    for (KNPSParticle* p = first; p != last; ++p) {
        p->spinPivot = m_pivot * (p->size / p->baseSize);
        if (m_keepAligned) {
            // Set from the current velocity rather than accumulated, so while alignment is on the
            // spin time and its scale have no effect.
            p->spinAngle = p->spinAlignmentOffset + screenMotionAngle(p->velocity, view);
            continue;
        }
        p->spinSpeed = p->spinTime * m_spinScale.at(lifeFraction(*p), m_animationDatabase);
        // spinTime acts as degrees per second here, not as the classic model's seconds per turn:
        // 90 at scale 1 over a step of 0.5 adds 45 degrees, or PI / 4.
        if (p->spinSpeed != 0) p->spinAngle += p->spinSpeed * core::PI / 180 * m_timeStep;
    }
}

}  // namespace kelvor::ps
