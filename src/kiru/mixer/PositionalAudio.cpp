/*
 * Turns the 3D parameters of a listener and a source into stereo gains and a pitch factor in Q14.
 * The constructor fixes the vector from source to listener and its length, on which both Place and
 * DopplerPitch build, so a change of position needs a new object. Other parameters are read at
 * call time through references, so both parameter sets must outlive the object. Place multiplies
 * the distance and cone gains into a mono gain, then splits it by pan.
 */
#include "kiru/mixer/PositionalAudio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiru {
namespace {

constexpr float kFullCircle = 360;
constexpr float kLowestDopplerPitch = 0.001f;
constexpr float kHighestDopplerPitch = 2.9f;
/// Close to its reference distance an unclamped model's gain has no bound; this one keeps the mixer inside 32 bits.
constexpr Q14 kLoudestGain = 3 * kQ14One;

Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(Vector3 v) {
    return std::sqrt(Dot(v, v));
}

/// 0 when either has no length.
float CosineBetween(Vector3 a, Vector3 b) {
    const float lengths = Length(a) * Length(b);
    return lengths > 0 ? std::clamp(Dot(a, b) / lengths, -1.f, 1.f) : 0;
}

// The cap after one factor bounds the product with the next; a negative factor ends as 0 and
// cannot invert the sound.
Q14 Scale(Q14 gain, float factor) {
    return static_cast<Q14>(std::clamp<int64_t>(MultiplyQ14(gain, ToQ14(factor)), 0, kLoudestGain));
}

}  // namespace

// m_toListener needs m_relative, and m_distance needs m_toListener, so the order of declaration in
// the class matters. A relative source has the listener at its origin.
PositionalAudio::PositionalAudio(const ListenerParameters& listener, const SourceParameters& source)
    : m_listener(listener),
      m_source(source),
      m_relative(source.Get<int32_t>(kRelativeToListener) != 0),
      m_toListener((m_relative ? Vector3{} : listener.Get<Vector3>(kListenerPosition)) -
                   source.Get<Vector3>(kPosition)),
      m_distance(Length(m_toListener)) {}

// The squares of the two pan factors sum to 1. Pan 0 gives each side sqrt(0.5), about 0.707 of the
// mono gain; pan 1 gives 0 and 1.
StereoGain PositionalAudio::Place(Q14 gain) const {
    const Q14 mono = Scale(Scale(gain, DistanceGain()), ConeGain());
    const float rightPower = (Pan() + 1) / 2;
    return {Scale(mono, std::sqrt(1 - rightPower)), Scale(mono, std::sqrt(rightPower))};
}

float PositionalAudio::DistanceGain() const {
    const float reference = m_source.Get<float>(kReferenceDistance);
    const float farthest = m_source.Get<float>(kMaxDistance);
    const float rolloff = m_source.Get<float>(kRolloffFactor);
    // The reference distance wins when the maximum lies below it; std::clamp would be undefined
    // for such bounds.
    const float clamped = std::max(reference, std::min(m_distance, farthest));

    // With reference 1 and rolloff 1, distance 4 gives 1 / (1 + 3) = 0.25, and an unclamped
    // distance of 0.5 gives 2.
    const auto inverse = [&](float distance) {
        const float denominator = reference + rolloff * (distance - reference);
        return denominator > 0 ? reference / denominator : 1;
    };
    const auto linear = [&](float distance) {
        return farthest > reference ? std::max(1 - rolloff * (distance - reference) / (farthest - reference), 0.f) : 1;
    };
    const auto exponent = [&](float distance) {
        return rolloff > 0 && reference > 0 ? std::pow(distance / reference, -rolloff) : 1;
    };

    switch (m_listener.Get<int32_t>(kDistanceModel)) {
    case kInverseDistance: return inverse(m_distance);
    case kInverseDistanceClamped: return inverse(clamped);
    case kLinearDistance: return linear(m_distance);
    case kLinearDistanceClamped: return linear(clamped);
    case kExponentDistance: return exponent(m_distance);
    case kExponentDistanceClamped: return exponent(clamped);
    default: return 1;
    }
}

// Cone angles are full widths, so the angle off the axis is doubled: 360 / pi, not 180 / pi. A
// listener 45 degrees off the axis stands on a 90 degree cone; with cones of 60 and 120 degrees
// that is halfway from 1 to the outer gain. The two early returns leave the interpolation a
// divisor above 0.
float PositionalAudio::ConeGain() const {
    const Vector3 direction = m_source.Get<Vector3>(kDirection);
    const float innerAngle = m_source.Get<float>(kInnerConeAngle);
    if (innerAngle >= kFullCircle || direction == Vector3{} || m_distance == 0) return 1;

    // The angle of the cone on whose surface the listener stands.
    const float angle = std::acos(CosineBetween(direction, m_toListener)) * kFullCircle / std::numbers::pi_v<float>;
    const float outerAngle = m_source.Get<float>(kOuterConeAngle);
    const float outerGain = m_source.Get<float>(kOuterConeGain);
    if (angle <= innerAngle) return 1;
    if (angle >= outerAngle) return outerGain;
    return std::lerp(1.f, outerGain, (angle - innerAngle) / (outerAngle - innerAngle));
}

float PositionalAudio::Pan() const {
    const Orientation& orientation = m_listener.Get<Orientation>(kListenerOrientation);
    const Vector3 right = m_relative ? Vector3{1, 0, 0} : Cross(orientation.forward, orientation.up);
    // The vector points from source to listener, so the minus turns it towards the source. A
    // source at the listener's own position has cosine 0 and lands in the centre.
    return -CosineBetween(m_toListener, right);
}

Q14 PositionalAudio::DopplerPitch() const {
    const float factor = m_listener.Get<float>(kDopplerFactor);
    if (!(factor > 0)) return kQ14One;

    // All three are speeds along the line to the listener, times the distance.
    const float sound = m_distance * (m_listener.Get<float>(kSpeedOfSound) / factor);
    const float source = Dot(m_toListener, m_source.Get<Vector3>(kVelocity));
    const float listener = m_relative ? 0 : Dot(m_toListener, m_listener.Get<Vector3>(kListenerVelocity));
    // Catches a source that approaches at the speed of sound or faster, and also distance 0, where
    // all three terms vanish.
    if (!(sound - source > 0)) return kQ14One;

    // Equals (sound - listener) / (sound - source), with the distance cancelling out. At sound
    // speed 340, a source approaching a still listener at 34 gives 340 / 306, about 1.11. Capping
    // the listener's speed at that of sound keeps the pitch from going negative.
    const float pitch = (source - std::min(listener, sound)) / (sound - source) + 1;
    return ToQ14(std::clamp(pitch, kLowestDopplerPitch, kHighestDopplerPitch));
}

}  // namespace kiru
