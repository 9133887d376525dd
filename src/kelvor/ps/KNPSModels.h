#pragma once

#include "kelvor/collada/animation/IAnimationTrackEx.h"
#include "kelvor/ps/ColorTracks.h"
#include "kelvor/ps/IParticleContext.h"

namespace kelvor::ps {

/// A scale that is a constant, or a track over each particle's life while its flag is set. The two are two fields, so
/// that a constant is never read as a track nor a track as a constant; the track is set under the same name through
/// setTrackParameter.
struct SScaleOverLife {
    float constant = 0;
    const collada::SAnimation* track = nullptr;
    std::uint8_t overLife = 0;

    /// At the life fraction f, through the animation data of the system.
    float at(float f, const void* animationData) const;
};

/// The key under which the track half of an SScaleOverLife is registered.
constexpr std::uint32_t trackKey(std::string_view name) {
    return hashString(name) ^ 0x54524B00u;
}

template <class P>
void setTrackParameter(IParticleContext<P>& context, std::string_view name, const collada::SAnimation* track);

/// The angle, in radians, at which a velocity moves across the screen of a camera.
float screenMotionAngle(const vector3df& velocity, const core::matrix4& view);

class KNPSGenerationModel : public virtual IParticleContext<KNPSParticle> {
public:
    KNPSGenerationModel();
    void initGenerationModel() override;
    std::size_t generateParticles() override;

private:
    float m_birthRate = 1.0f;
    float m_birthRateVariation = 0;
    int m_maxParticlesVariation = 0;
    int m_maxParticles = 1;
    float m_accumulator = 0;
};

class KNPSLifeModel : public virtual IParticleContext<KNPSParticle> {
public:
    KNPSLifeModel();
    void initPLifeModel() override {}
    void initPLife(KNPSParticle* first, KNPSParticle* last) override;
    /// Ages, and removes the dead keeping the order of the others.
    void applyPLife(KNPSParticle* first, KNPSParticle* last) override;

private:
    float m_life = 0;
    float m_lifeVariation = 0;
};

class KNPSSizeModel : public virtual IParticleContext<KNPSParticle> {
public:
    KNPSSizeModel();
    void initPSizeModel() override {}
    void initPSize(KNPSParticle* first, KNPSParticle* last) override;
    void applyPSize(KNPSParticle* first, KNPSParticle* last) override;

protected:
    void registerScale(std::string_view name, std::string_view flag, SScaleOverLife& scale);

private:
    float m_targetSize = 1.0f;
    float m_sizeVariation = 0;
    SScaleOverLife m_sizeScale;
};

class KNPSColorModel : public virtual IParticleContext<KNPSParticle> {
public:
    KNPSColorModel();
    void initPColorModel() override {}
    void initPColor(KNPSParticle* first, KNPSParticle* last) override;
    void applyPColor(KNPSParticle* first, KNPSParticle* last) override;
    bool hasColorAnimationTrack() const override { return m_tracks.colorTrack != nullptr; }

private:
    SColorTracks m_tracks{.keyMapping = 1, .scaleMultiplier = 1.0f};
    float m_tintStrength = 0;
    std::uint32_t m_tintColor = 0;
    float m_visibility = 0;
    int m_randomColor = 0;
    int m_cellsAcross = 1;
    int m_cellsDown = 1;
    int m_randomCell = 0;
    int m_flipU = 0;
    int m_flipV = 0;
    std::uint32_t m_cellCounter = 0;
};

class KNPSMotionModel : public virtual IParticleContext<KNPSParticle> {
public:
    KNPSMotionModel();
    void initPMotionModel() override {}
    void initPMotion(KNPSParticle* first, KNPSParticle* last) override;
    void applyPMotion(KNPSParticle* first, KNPSParticle* last) override;

private:
    vector3df m_direction{0, 0, 0};
    vector3df m_directionVariation{0, 0, 0};
    SScaleOverLife m_speedScale;
    float m_motionRandom = 0;
    float m_motionRandomVariation = 0;
    SScaleOverLife m_motionRandomScale;
    float m_speed = 0;
    float m_speedVariation = 0;
};

class KNPSSpinModel : public virtual IParticleContext<KNPSParticle> {
public:
    KNPSSpinModel();
    void initPSpinModel() override {}
    void initPSpin(KNPSParticle* first, KNPSParticle* last) override;
    void applyPSpin(KNPSParticle* first, KNPSParticle* last) override;

private:
    float m_spinTime = 0;
    float m_spinVariation = 0;
    float m_phase = 0;
    float m_phaseVariation = 0;
    vector3df m_axis{0, 0, 0};
    vector3df m_axisVariation{0, 0, 0};
    int m_axisType = 0;
    std::uint8_t m_startAngleType = 0;
    std::uint8_t m_keepAligned = 0;
    core::matrix4 m_view;
    vector3df m_pivot{0, 0, 0};
    SScaleOverLife m_spinScale;
};

template <class P>
void setTrackParameter(IParticleContext<P>& context, std::string_view name, const collada::SAnimation* track) {
    if (void* field = context.getParameterByKey(trackKey(name)))
        *static_cast<const collada::SAnimation**>(field) = track;
}

}  // namespace kelvor::ps
