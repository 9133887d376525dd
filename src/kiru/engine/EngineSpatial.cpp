// The internal engine's positional audio: the listener and the emitters' places.

#include "kiru/engine/KiruEngineInternal.h"

namespace kiru {
namespace {

// Splits a vector into the three separate floats that the getters below hand back by reference.
void Unpack(Vector3 vector, float& x, float& y, float& z) {
    x = vector.x;
    y = vector.y;
    z = vector.z;
}

// Reads one vector parameter by value, so a getter can pass the result straight to Unpack. The
// emitter getters call it inside With, while the object is at hand.
Vector3 VectorOf(const EmitterObj& emitter, EmitterParameter3D index) {
    Vector3 vector;
    emitter.Get3DParameter(index, vector);
    return vector;
}

/// Visits the fields of a Kiru3DEmitterParameters, const or not, with their indices.
template <typename Parameters, typename Visit>
void VisitFields(Parameters& parameters, Visit visit) {
    // This list is the one place that pairs an index with its struct field, and both the bulk
    // setter and the bulk getter walk it. A field added to the struct but not here would be
    // neither written nor read, and a wrong pair would swap two parameters in both directions.
    visit(kRelativeToListener, parameters.relativeToListener);
    visit(kMaxDistance, parameters.maxDistance);
    visit(kReferenceDistance, parameters.referenceDistance);
    visit(kRolloffFactor, parameters.rolloffFactor);
    visit(kInnerConeAngle, parameters.innerConeAngle);
    visit(kOuterConeAngle, parameters.outerConeAngle);
    visit(kOuterConeGain, parameters.outerConeGain);
    visit(kSpareDistance, parameters.spareDistance);
}

}  // namespace

void KiruEngineInternal::Set3DEmitterPosition(const EmitterHandle& emitter, float x, float y, float z) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Set3DParameter3f(kPosition, x, y, z); });
}

// Only the lambda writes x, y and z. If With does not run it, they keep the values the caller put
// in, so give them a default first.
void KiruEngineInternal::Get3DEmitterPosition(const EmitterHandle& emitter, float& x, float& y, float& z) {
    m_emitters.With(emitter, [&](EmitterObj& object) { Unpack(VectorOf(object, kPosition), x, y, z); });
}

void KiruEngineInternal::Set3DEmitterVelocity(const EmitterHandle& emitter, float x, float y, float z) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Set3DParameter3f(kVelocity, x, y, z); });
}

void KiruEngineInternal::Get3DEmitterVelocity(const EmitterHandle& emitter, float& x, float& y, float& z) {
    m_emitters.With(emitter, [&](EmitterObj& object) { Unpack(VectorOf(object, kVelocity), x, y, z); });
}

void KiruEngineInternal::Set3DEmitterDirection(const EmitterHandle& emitter, float x, float y, float z) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Set3DParameter3f(kDirection, x, y, z); });
}

void KiruEngineInternal::Get3DEmitterDirection(const EmitterHandle& emitter, float& x, float& y, float& z) {
    m_emitters.With(emitter, [&](EmitterObj& object) { Unpack(VectorOf(object, kDirection), x, y, z); });
}

void KiruEngineInternal::Set3DEmitterParameteri(const EmitterHandle& emitter, int index, int32_t value) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Set3DParameteri(index, value); });
}

void KiruEngineInternal::Get3DEmitterParameteri(const EmitterHandle& emitter, int index, int32_t& value) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Get3DParameteri(index, value); });
}

void KiruEngineInternal::Set3DEmitterParameterf(const EmitterHandle& emitter, int index, float value) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Set3DParameterf(index, value); });
}

void KiruEngineInternal::Get3DEmitterParameterf(const EmitterHandle& emitter, int index, float& value) {
    m_emitters.With(emitter, [&](EmitterObj& object) { object.Get3DParameterf(index, value); });
}

void KiruEngineInternal::Set3DEmitterParameters(const EmitterHandle& emitter,
                                                const Kiru3DEmitterParameters& parameters) {
    // One With call covers all eight fields, so the emitter is looked up once and not once per
    // field.
    m_emitters.With(emitter, [&](EmitterObj& object) {
        // The visitor is generic because the fields differ in type; the type of each field picks
        // the Set3DParameter overload.
        VisitFields(parameters, [&](int index, auto value) { object.Set3DParameter(index, value); });
    });
}

void KiruEngineInternal::Get3DEmitterParameters(const EmitterHandle& emitter, Kiru3DEmitterParameters& parameters) {
    m_emitters.With(emitter, [&](EmitterObj& object) {
        // The reference in auto& is essential: with plain auto the values would land in copies and
        // the caller's struct would stay unchanged.
        VisitFields(parameters, [&](int index, auto& value) { object.Get3DParameter(index, value); });
    });
}

void KiruEngineInternal::Set3DListenerPosition(float x, float y, float z) {
    // The three floats travel as one value and are stored by one Set under the lock, so a reader
    // cannot get x from one call and y from another.
    SetListenerParameter(kListenerPosition, Vector3{x, y, z});
}

void KiruEngineInternal::Get3DListenerPosition(float& x, float& y, float& z) {
    Unpack(Listener().Get<Vector3>(kListenerPosition), x, y, z);
}

void KiruEngineInternal::Set3DListenerVelocity(float x, float y, float z) {
    SetListenerParameter(kListenerVelocity, Vector3{x, y, z});
}

void KiruEngineInternal::Get3DListenerVelocity(float& x, float& y, float& z) {
    Unpack(Listener().Get<Vector3>(kListenerVelocity), x, y, z);
}

void KiruEngineInternal::Set3DListenerOrientation(float forwardX, float forwardY, float forwardZ, float upX, float upY,
                                                  float upZ) {
    // Forward and up are stored together, so a reader never sees a new forward beside an old up.
    SetListenerParameter(kListenerOrientation, Orientation{{forwardX, forwardY, forwardZ}, {upX, upY, upZ}});
}

void KiruEngineInternal::Get3DListenerOrientation(float& forwardX, float& forwardY, float& forwardZ, float& upX,
                                                  float& upY, float& upZ) {
    // Both vectors come from one copy. Calling Listener() twice could let a new orientation slip
    // in between them.
    const Orientation orientation = Listener().Get<Orientation>(kListenerOrientation);
    Unpack(orientation.forward, forwardX, forwardY, forwardZ);
    Unpack(orientation.up, upX, upY, upZ);
}

void KiruEngineInternal::Set3DGeneralParameteri(int index, int32_t value) {
    SetListenerParameter(index, value);
}

void KiruEngineInternal::Get3DGeneralParameteri(int index, int32_t& value) {
    // Read works on a copy of the listener, after the lock has been let go.
    Listener().Read(index, value);
}

void KiruEngineInternal::Set3DGeneralParameterf(int index, float value) {
    SetListenerParameter(index, value);
}

void KiruEngineInternal::Get3DGeneralParameterf(int index, float& value) {
    Listener().Read(index, value);
}

void KiruEngineInternal::Set3DGeneralParameter(const Kiru3DGeneralParameters& parameters) {
    // The lock is held across all three sets, where three SetListenerParameter calls would release
    // it in between. Listener() therefore copies either all the old values or all the new ones.
    const ScopedLock lock(m_mutex);
    m_listener.Set(kDopplerFactor, parameters.dopplerFactor);
    m_listener.Set(kSpeedOfSound, parameters.speedOfSound);
    m_listener.Set(kDistanceModel, parameters.distanceModel);
}

void KiruEngineInternal::Get3DGeneralParameter(Kiru3DGeneralParameters& parameters) {
    const ListenerParameters listener = Listener();
    // The braces fill the struct by position, so this order must follow the order in which its
    // fields are declared.
    parameters = {listener.Get<float>(kDopplerFactor), listener.Get<float>(kSpeedOfSound),
                  listener.Get<int32_t>(kDistanceModel)};
}

// The way in for single listener values: floats, integers, vectors and orientations all convert to
// a ParameterValue at the call.
void KiruEngineInternal::SetListenerParameter(int index, const ParameterValue& value) {
    const ScopedLock lock(m_mutex);
    m_listener.Set(index, value);
}

// Returns a copy, not a reference. The return value is made before the lock's destructor runs, so
// the copying is guarded and callers can read the result without the mutex.
ListenerParameters KiruEngineInternal::Listener() {
    const ScopedLock lock(m_mutex);
    return m_listener;
}

}  // namespace kiru
