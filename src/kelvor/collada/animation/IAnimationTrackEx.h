#pragma once

#include "kelvor/collada/animation/CApplicatorInfo.h"
#include "kelvor/collada/animation/SAnimationAccessor.h"

namespace kelvor::collada {

/// Evaluates and writes the animations of one kind of value stored one way. A track holds no data: one object serves
/// every animation of its kind, and all state (key hints, caches, value buffers) belongs to the caller.
///
/// Values travel as buffers of exactly getValueSize() bytes laid out as the value type; lists of values are contiguous.
/// What a target points at is fixed by each track: a scene node, a light, a material or the value itself.
class IAnimationTrackEx {
public:
    virtual ~IAnimationTrackEx() = default;

    virtual int getValueSize() const = 0;
    virtual void getIdentityValue(void* out) const = 0;
    virtual void getBlendedValue(const void* values, const float* weights, int count, void* out) const = 0;
    virtual void getAddedValue(const void* values, const float* weights, int count, void* out) const = 0;
    virtual void applyBlendedValue(const void*, const float*, int, void*, CApplicatorInfo*) const {}
    virtual void applyAddedValue(const void*, const float*, int, void*, CApplicatorInfo*) const {}

    // Values of keys; key1 is always key0 + 1.
    virtual void getKeyBasedValue(const SAnimationAccessor&, int key0, int key1, float t, void* out) const = 0;
    virtual void getKeyBasedValue(const SAnimationAccessor&, int refKey, int key0, int key1, float t,
                                  void* out) const = 0;
    virtual void getKeyBasedValue(const SAnimationAccessor&, int key, void* out) const = 0;
    virtual void getKeyBasedValue(const SAnimationAccessor&, int refKey, int key, void* out) const = 0;

    // Weighted forms, which mix into what the output holds; most tracks leave them empty.
    virtual void getBlendedValue(const void*, const float*, int, void*, float /*weight*/) const {}
    virtual void getAddedValue(const void*, const float*, int, void*, float /*weight*/) const {}
    virtual void getKeyBasedValue(const SAnimationAccessor&, int, int, float, void*, float /*weight*/) const {}
    virtual void getKeyBasedValue(const SAnimationAccessor&, int, void*, float /*weight*/) const {}

    virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int key0, int key1, float t, void* target,
                                    CApplicatorInfo*) const {
        getKeyBasedValue(acc, key0, key1, t, target);
    }
    virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key0, int key1, float t,
                                    void* target) const {
        getKeyBasedValue(acc, refKey, key0, key1, t, target);
    }
    virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int key, void* target, CApplicatorInfo*) const {
        getKeyBasedValue(acc, key, target);
    }
    virtual void applyKeyBasedValue(const SAnimationAccessor& acc, int refKey, int key, void* target) const {
        getKeyBasedValue(acc, refKey, key, target);
    }

    virtual void applyBlendedValue(const void*, const float*, int, void*, CApplicatorInfo*, float /*weight*/) const {}
    virtual void applyAddedValue(const void*, const float*, int, void*, CApplicatorInfo*, float /*weight*/) const {}
    virtual void applyKeyBasedValue(const SAnimationAccessor&, int, int, float, void*, CApplicatorInfo*,
                                    float /*weight*/) const {}
    virtual void applyKeyBasedValue(const SAnimationAccessor&, int, void*, CApplicatorInfo*, float /*weight*/) const {}

    // At a time.
    virtual void getValue(const SAnimationAccessor&, int time, void* out, bool interpolate) const = 0;
    virtual void applyValue(const SAnimationAccessor&, int, void*, CApplicatorInfo*, bool) const {}
    virtual void getValue(const SAnimationAccessor&, int time, void* out, int& hint, bool interpolate) const = 0;
    virtual void applyValue(const SAnimationAccessor&, int, void*, CApplicatorInfo*, int& /*hint*/, bool) const {}
    /// Writes a value that is ready.
    virtual void applyValue(const void* value, void* target, CApplicatorInfo* info) const = 0;
    /// Relative to the key at refTime.
    virtual void getValue(const SAnimationAccessor&, int refTime, int time, void* out, int& hint,
                          bool interpolate) const = 0;
};

/// The time-based operations, once for all tracks, over the key-based ones.
class CAnimationTrackEx : public IAnimationTrackEx {
public:
    /// Keys above this after a search are taken for 0.
    static constexpr int MaxKey = 30000;

    using IAnimationTrackEx::applyValue;
    using IAnimationTrackEx::getValue;

    void getValue(const SAnimationAccessor&, int time, void* out, bool interpolate) const override;
    void applyValue(const SAnimationAccessor&, int time, void* target, CApplicatorInfo*,
                    bool interpolate) const override;
    void getValue(const SAnimationAccessor&, int time, void* out, int& hint, bool interpolate) const override;
    void applyValue(const SAnimationAccessor&, int time, void* target, CApplicatorInfo*, int& hint,
                    bool interpolate) const override;
    void getValue(const SAnimationAccessor&, int refTime, int time, void* out, int& hint,
                  bool interpolate) const override;

    virtual void getValue(const SAnimationAccessor&, int time, void* out, float weight, bool interpolate) const;
    virtual void getValue(const SAnimationAccessor&, int time, void* out, int& hint, float weight,
                          bool interpolate) const;
    /// Relative; the info is not passed on.
    virtual void applyValue(const SAnimationAccessor&, int refTime, int time, void* target, CApplicatorInfo*, int& hint,
                            bool interpolate) const;
    virtual void applyValue(const SAnimationAccessor&, int time, void* target, CApplicatorInfo*, float weight,
                            bool interpolate) const;
    virtual void applyValue(const SAnimationAccessor&, int time, void* target, CApplicatorInfo*, int& hint,
                            float weight, bool interpolate) const;
    /// Reads what the target holds now.
    virtual void retrieveValue(const void* target, void* out) const;

protected:
    /// An evaluation at a time, the same for every form: the key search (from the hint when there is one), the value
    /// between the key found and the next or of that key alone, and the key used written back to the hint.
    template <class AtKey, class BetweenKeys>
    static void atTime(const SAnimationAccessor& acc, int time, int* hint, bool interpolate, AtKey atKey,
                       BetweenKeys betweenKeys) {
        int key = 0;
        float t = 0.0f;
        const bool between = hint ? acc.findKeyFrameNo(0, time, key, t, *hint) : acc.findKeyFrameNo(0, time, key, t);
        if (key > MaxKey) key = 0;
        if (interpolate && between) {
            betweenKeys(key, t);
        } else {
            atKey(key);
        }
        if (hint) *hint = key;
    }
};

// The accessor's evaluations, inline since every animated target takes one a frame.
inline void SAnimationAccessor::getValue(int time, void* out, int& hint, bool interpolate) const {
    getAnimator()->getValue(*this, time, out, hint, interpolate);
}
inline void SAnimationAccessor::getValue(int refTime, int time, void* out, int& hint, bool interpolate) const {
    getAnimator()->getValue(*this, refTime, time, out, hint, interpolate);
}
inline void SAnimationAccessor::applyValue(int time, void* target, CApplicatorInfo* info, int& hint,
                                           bool interpolate) const {
    getAnimator()->applyValue(*this, time, target, info, hint, interpolate);
}
inline void SAnimationAccessor::applyValue(int time, void* target, int& hint, bool interpolate) const {
    getAnimator()->applyValue(*this, time, target, nullptr, hint, interpolate);
}
inline void SAnimationAccessor::applyValue(int refTime, int time, void* target, CApplicatorInfo* info, int& hint,
                                           bool interpolate) const {
    getAnimator()->applyValue(*this, refTime, time, target, info, hint, interpolate);
}
inline void SAnimationAccessor::applyValue(int refTime, int time, void* target, int& hint, bool interpolate) const {
    applyValue(refTime, time, target, nullptr, hint, interpolate);
}

}  // namespace kelvor::collada
