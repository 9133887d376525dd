#pragma once

#include "kelvor/collada/animation/IAnimationTrackEx.h"
#include "kelvor/ps/ColorTracks.h"
#include "kelvor/ps/IParticleContext.h"
#include "kelvor/ps/PDomain.h"

#include <algorithm>
#include <memory>
#include <vector>

// The behaviour models of the classic particle systems, each with its named parameters. r is always a fresh draw of
// the system's generator; the order of draws is part of the behaviour.

namespace kelvor::ps {

/// Particles that one 16-bit index buffer of billboards can address: four corners each.
inline constexpr int MaxIndexedParticles = MaxParticleVertices / 4;

/// How many particles a system with this maximum may hold: the maximum when there is one, within what one index buffer
/// can draw.
inline int particleLimit(int maxParticles) {
    return maxParticles > 0 ? std::min(maxParticles, MaxIndexedParticles) : MaxIndexedParticles;
}

/// Adds `births` particles at the end, as far as the limit lets it, and returns where the new ones start.
template <class P>
std::size_t addParticles(std::vector<P>& particles, int births, int maxParticles) {
    const std::size_t first = particles.size();
    if (births < 1) return first;
    const std::size_t count = std::min<std::size_t>(first + static_cast<std::size_t>(births),
                                                    static_cast<std::size_t>(particleLimit(maxParticles)));
    if (count > first) particles.resize(count);
    return first;
}

/// A random unit direction.
inline vector3df randomDirection(PSRandom& random) {
    return (random.RandVec() - vHalf).normalize();
}

/// Turns about Z, X and Y by up to half the range each way, in degrees.
inline void vary(vector3df& v, float range, PSRandom& random) {
    v.rotateXYBy(range * (random.Rand() - 0.5f));
    v.rotateYZBy(range * (random.Rand() - 0.5f));
    v.rotateXZBy(range * (random.Rand() - 0.5f));
}

/// Births at a rate, with the fraction carried over.
class PGenerationModel : public virtual IParticleContext<SParticle> {
public:
    PGenerationModel() {
        this->registerParameter("BirthRate", &m_birthRate);
        this->registerParameter("MaxParticles", &m_maxParticles);
    }
    void initGenerationModel() override;
    std::size_t generateParticles() override;

private:
    float m_birthRate = 1.0f;
    int m_maxParticles = 1;
    float m_lastStep = 0;
    float m_accumulator = 0;
};

class PLifeModel : public virtual IParticleContext<SParticle> {
public:
    PLifeModel() {
        this->registerParameter("Life", &m_life);
        this->registerParameter("LifeVariation", &m_variation);
    }
    void initPLifeModel() override {}
    void initPLife(SParticle* first, SParticle* last) override;
    void applyPLife(SParticle* first, SParticle* last) override;

private:
    float m_life = 0;
    float m_variation = 0;
};

class PSizeModel : public virtual IParticleContext<SParticle> {
public:
    PSizeModel();
    void initPSizeModel() override {}
    void initPSize(SParticle* first, SParticle* last) override;
    void applyPSize(SParticle* first, SParticle* last) override;

private:
    float m_targetSize = 1.0f;
    float m_variation = 0;
    float m_growthTime = 0;
    float m_fadeTime = 0;
};

/// Samples a diffuse-colour track over each particle's life; does nothing without a track.
class PColorModel : public virtual IParticleContext<SParticle> {
public:
    PColorModel();
    void initPColorModel() override {}
    void initPColor(SParticle* first, SParticle* last) override;
    void applyPColor(SParticle* first, SParticle* last) override;
    bool hasColorAnimationTrack() const override { return m_tracks.colorTrack != nullptr; }
    /// In milliseconds, the time of the track at which a particle stands.
    int trackTime(const SParticle& p) const;

private:
    SColorTracks m_tracks{.keyMapping = 0, .scaleMultiplier = 0};  ///< Its scale variation is read by no classic model.
};

/// Where particles are born: a box, a sphere or a cylinder about the origin, placed by the world matrix.
template <class P>
class PEmitterModel : public virtual IParticleContext<P> {
public:
    PEmitterModel() {
        this->registerParameter("EmitterType", &m_type);
        this->registerParameter("RadiusLength", &m_radiusLength);
        this->registerParameter("Width", &m_width);
        this->registerParameter("Height", &m_height);
    }
    void initPEmitterModel() override {
        switch (m_type) {
        case 0: m_domain = std::make_unique<PDBox>(m_width, m_height, m_radiusLength); break;
        case 1: m_domain = std::make_unique<PDSphere>(vector3df(0, 0, 0), m_radiusLength, 0.0f); break;
        case 2: m_domain = std::make_unique<PDCylinder>(m_height, m_radiusLength); break;
        // Without a domain, particles are born at the origin.
        default: m_domain.reset();
        }
    }
    void initPPosition(P* first, P* last) override {
        if (!m_domain) return;
        if (const core::matrix4* world = this->getWorldMatrixPtr()) m_domain->transform(*world);
        for (P* p = first; p != last; ++p) p->position = m_domain->generate(this->getPRand());
    }
    const PDomain* getDomain() const { return m_domain.get(); }

private:
    int m_type = 0;
    float m_radiusLength = 2.0f;
    float m_width = 2.0f;
    float m_height = 2.0f;
    std::unique_ptr<PDomain> m_domain = std::make_unique<PDBox>(vector3df(-1, -1, -1), vector3df(1, 1, 1));
};

class PMotionModel : public virtual IParticleContext<SParticle> {
public:
    PMotionModel();
    void initPMotionModel() override {}
    void initPMotion(SParticle* first, SParticle* last) override;
    void applyPMotion(SParticle* first, SParticle* last) override;

private:
    vector3df m_direction{0, 0, 0};
    float m_directionVariation = 0;
    float m_speed = 0;
    float m_speedVariation = 0;
};

class PSpinModel : public virtual IParticleContext<SParticle> {
public:
    PSpinModel();
    void initPSpinModel() override {}
    void initPSpin(SParticle* first, SParticle* last) override;
    void applyPSpin(SParticle* first, SParticle* last) override;

private:
    float m_spinTime = 0;
    float m_variation = 0;
    float m_phase = 0;
    float m_phaseVariation = 0;
    vector3df m_axis{0, 0, 0};
    float m_axisVariation = 0;
    int m_axisType = 0;
};

}  // namespace kelvor::ps
