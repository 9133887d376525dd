#pragma once

#include "kiru/mixer/FixedPoint.h"
#include "kiru/mixer/Parameters3D.h"

namespace kiru {

/// How the listener hears a mono sound from its place in the world.
class PositionalAudio {
public:
    PositionalAudio(const ListenerParameters& listener, const SourceParameters& source);

    /// A gain, weakened by distance and by the sound's cone, and panned with equal power.
    StereoGain Place(Q14 gain) const;
    Q14 DopplerPitch() const;

private:
    float DistanceGain() const;
    float ConeGain() const;
    /// From -1, hard left, to 1.
    float Pan() const;

    const ListenerParameters& m_listener;
    const SourceParameters& m_source;
    bool m_relative;
    /// "to listener": the listener's position less the sound's, or less the sound's alone when it is relative.
    Vector3 m_toListener;
    float m_distance;
};

}  // namespace kiru
