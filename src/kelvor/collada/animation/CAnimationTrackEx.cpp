#include "kelvor/collada/animation/IAnimationTrackEx.h"

#include <cstring>

namespace kelvor::collada {

CAnimationTrackEx::Found CAnimationTrackEx::find(const SAnimationAccessor& acc, int time, const int* hint) {
    Found found{0, 0.0f, false};
    found.between =
        hint ? acc.findKeyFrameNo(0, time, found.key, found.t, *hint) : acc.findKeyFrameNo(0, time, found.key, found.t);
    if (found.key > MaxKey) found.key = 0;
    return found;
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, bool interpolate) const {
    const Found f = find(acc, time, nullptr);
    if (interpolate && f.between) {
        getKeyBasedValue(acc, f.key, f.key + 1, f.t, out);
    } else {
        getKeyBasedValue(acc, f.key, out);
    }
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                   bool interpolate) const {
    const Found f = find(acc, time, nullptr);
    if (interpolate && f.between) {
        applyKeyBasedValue(acc, f.key, f.key + 1, f.t, target, info);
    } else {
        applyKeyBasedValue(acc, f.key, target, info);
    }
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, int& hint,
                                 bool interpolate) const {
    const Found f = find(acc, time, &hint);
    if (interpolate && f.between) {
        getKeyBasedValue(acc, f.key, f.key + 1, f.t, out);
    } else {
        getKeyBasedValue(acc, f.key, out);
    }
    hint = f.key;
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                   int& hint, bool interpolate) const {
    const Found f = find(acc, time, &hint);
    if (interpolate && f.between) {
        applyKeyBasedValue(acc, f.key, f.key + 1, f.t, target, info);
    } else {
        applyKeyBasedValue(acc, f.key, target, info);
    }
    hint = f.key;
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int refTime, int time, void* out, int& hint,
                                 bool interpolate) const {
    int refKey = 0;
    acc.findKeyFrameNo(0, refTime, refKey);
    const Found f = find(acc, time, &hint);
    if (interpolate && f.between) {
        getKeyBasedValue(acc, refKey, f.key, f.key + 1, f.t, out);
    } else {
        getKeyBasedValue(acc, refKey, f.key, out);
    }
    hint = f.key;
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, float weight,
                                 bool interpolate) const {
    const Found f = find(acc, time, nullptr);
    if (interpolate && f.between) {
        getKeyBasedValue(acc, f.key, f.key + 1, f.t, out, weight);
    } else {
        getKeyBasedValue(acc, f.key, out, weight);
    }
}

void CAnimationTrackEx::getValue(const SAnimationAccessor& acc, int time, void* out, int& hint, float weight,
                                 bool interpolate) const {
    const Found f = find(acc, time, &hint);
    if (interpolate && f.between) {
        getKeyBasedValue(acc, f.key, f.key + 1, f.t, out, weight);
    } else {
        getKeyBasedValue(acc, f.key, out, weight);
    }
    hint = f.key;
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int refTime, int time, void* target, CApplicatorInfo*,
                                   int& hint, bool interpolate) const {
    int refKey = 0;
    acc.findKeyFrameNo(0, refTime, refKey);
    const Found f = find(acc, time, &hint);
    if (interpolate && f.between) {
        applyKeyBasedValue(acc, refKey, f.key, f.key + 1, f.t, target);
    } else {
        applyKeyBasedValue(acc, refKey, f.key, target);
    }
    hint = f.key;
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                   float weight, bool interpolate) const {
    const Found f = find(acc, time, nullptr);
    if (interpolate && f.between) {
        applyKeyBasedValue(acc, f.key, f.key + 1, f.t, target, info, weight);
    } else {
        applyKeyBasedValue(acc, f.key, target, info, weight);
    }
}

void CAnimationTrackEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                   int& hint, float weight, bool interpolate) const {
    const Found f = find(acc, time, &hint);
    if (interpolate && f.between) {
        applyKeyBasedValue(acc, f.key, f.key + 1, f.t, target, info, weight);
    } else {
        applyKeyBasedValue(acc, f.key, target, info, weight);
    }
    hint = f.key;
}

void CAnimationTrackEx::retrieveValue(const void* target, void* out) const {
    std::memcpy(out, target, static_cast<std::size_t>(getValueSize()));
}

}  // namespace kelvor::collada
