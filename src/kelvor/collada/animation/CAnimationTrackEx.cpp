/*
 * Reads or writes one track's value at a given time. The getValue and applyValue overloads pack
 * their arguments into two callbacks and hand them to atTime: one callback takes a single key, the
 * other the neighbouring keys k and k + 1 together with t. The callbacks pass the work on to
 * getKeyBasedValue, which fills a buffer, or applyKeyBasedValue, which writes a bound target. The
 * overloads differ in whether a search hint, a weight or a reference key goes along.
 */
#include "kelvor/collada/animation/IAnimationTrackEx.h"

#include <cstring>

namespace kelvor::collada {

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, bool interpolate) const {
    // With a null hint this overload keeps no search position between calls. The callbacks capture
    // by reference, so they are usable only while this call runs.
    atTime(
        acc, time, nullptr, interpolate, [&](int k) { getKeyBasedValue(acc, k, out); },
        [&](int k, float t) { getKeyBasedValue(acc, k, k + 1, t, out); });
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                   bool interpolate) const {
    atTime(
        acc, time, nullptr, interpolate, [&](int k) { applyKeyBasedValue(acc, k, target, info); },
        [&](int k, float t) { applyKeyBasedValue(acc, k, k + 1, t, target, info); });
}

// The hint belongs to the caller and reaches atTime by address. Pass the same variable again for
// the next evaluation of the track, since this method stores no position itself.
void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, int& hint,
                                 bool interpolate) const {
    atTime(
        acc, time, &hint, interpolate, [&](int k) { getKeyBasedValue(acc, k, out); },
        [&](int k, float t) { getKeyBasedValue(acc, k, k + 1, t, out); });
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                   int& hint, bool interpolate) const {
    atTime(
        acc, time, &hint, interpolate, [&](int k) { applyKeyBasedValue(acc, k, target, info); },
        [&](int k, float t) { applyKeyBasedValue(acc, k, k + 1, t, target, info); });
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int refTime, int time, void* out, int& hint,
                                 bool interpolate) const {
    int refKey = 0;
    // The reference key is looked up once, outside the callbacks, so that both use the same one.
    // This search does not touch hint, which follows time alone.
    acc.findKeyFrameNo(0, refTime, refKey);
    atTime(
        acc, time, &hint, interpolate, [&](int k) { getKeyBasedValue(acc, refKey, k, out); },
        [&](int k, float t) { getKeyBasedValue(acc, refKey, k, k + 1, t, out); });
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, float weight,
                                 bool interpolate) const {
    atTime(
        acc, time, nullptr, interpolate, [&](int k) { getKeyBasedValue(acc, k, out, weight); },
        [&](int k, float t) { getKeyBasedValue(acc, k, k + 1, t, out, weight); });
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, int& hint, float weight,
                                 bool interpolate) const {
    atTime(
        acc, time, &hint, interpolate, [&](int k) { getKeyBasedValue(acc, k, out, weight); },
        [&](int k, float t) { getKeyBasedValue(acc, k, k + 1, t, out, weight); });
}

// The info parameter is unnamed because the calls with a reference key take none.
void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int refTime, int time, void* target, CApplicatorInfo*,
                                   int& hint, bool interpolate) const {
    int refKey = 0;
    acc.findKeyFrameNo(0, refTime, refKey);
    atTime(
        acc, time, &hint, interpolate, [&](int k) { applyKeyBasedValue(acc, refKey, k, target); },
        [&](int k, float t) { applyKeyBasedValue(acc, refKey, k, k + 1, t, target); });
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                   float weight, bool interpolate) const {
    atTime(
        acc, time, nullptr, interpolate, [&](int k) { applyKeyBasedValue(acc, k, target, info, weight); },
        [&](int k, float t) { applyKeyBasedValue(acc, k, k + 1, t, target, info, weight); });
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                   int& hint, float weight, bool interpolate) const {
    atTime(
        acc, time, &hint, interpolate, [&](int k) { applyKeyBasedValue(acc, k, target, info, weight); },
        [&](int k, float t) { applyKeyBasedValue(acc, k, k + 1, t, target, info, weight); });
}

void CAnimationTrackEx::retrieveValue(const void* target, void* out) const {
    // A raw copy of the value's bytes, without conversion. Both buffers must hold getValueSize()
    // bytes and must not overlap, as memcpy requires.
    std::memcpy(out, target, static_cast<std::size_t>(getValueSize()));
}

}  // namespace kelvor::collada
