#pragma once

#include "kelvor/collada/animation/IAnimationTrackEx.h"

// The tracks that are written out by hand: particle parameters (a float or a vector, the target being the value
// itself), node visibility (the target is the node), morph weights (the float) and texture transforms (the material,
// with a CMaterialApplicatorInfo). Keys are floats, read as stored.

namespace kelvor::collada::animation_track {

/// One float a key; the relative forms subtract the reference key.
class CFloatEx : public CAnimationTrackEx {
public:
    static const CFloatEx& getInstance();

    using CAnimationTrackEx::applyKeyBasedValue;
    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getAddedValue;
    using CAnimationTrackEx::getBlendedValue;
    using CAnimationTrackEx::getKeyBasedValue;

    int getValueSize() const override { return sizeof(float); }
    void getIdentityValue(void* out) const override;
    /// The weighted sum; a single value too is scaled by its weight.
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int k0, int k1, float t, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int ref, int k0, int k1, float t, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int k, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int ref, int k, void* out) const override;
    void applyKeyBasedValue(const SAnimationAccessor&, int k0, int k1, float t, void* target,
                            CApplicatorInfo*) const override;
    void applyKeyBasedValue(const SAnimationAccessor&, int k, void* target, CApplicatorInfo*) const override;
    void applyValue(const void* value, void* target, CApplicatorInfo*) const override;
};

/// A morph target's weight: as a float, but relative forms give the key's own weight, and a blend is written too.
class CWeightEx final : public CFloatEx {
public:
    static const CWeightEx& getInstance();

    using CFloatEx::applyBlendedValue;
    using CFloatEx::getKeyBasedValue;

    void getKeyBasedValue(const SAnimationAccessor&, int ref, int k0, int k1, float t, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int ref, int k, void* out) const override;
    void applyBlendedValue(const void* values, const float* weights, int count, void* target,
                           CApplicatorInfo*) const override;
};

/// Three floats a key. Blends are running weighted means; the weighted forms mix into what the output holds.
class CVector3dEx final : public CAnimationTrackEx {
public:
    static const CVector3dEx& getInstance();

    using CAnimationTrackEx::applyKeyBasedValue;
    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getAddedValue;
    using CAnimationTrackEx::getBlendedValue;
    using CAnimationTrackEx::getKeyBasedValue;

    int getValueSize() const override { return 3 * sizeof(float); }
    void getIdentityValue(void* out) const override;
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int k0, int k1, float t, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int ref, int k0, int k1, float t, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int k, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int ref, int k, void* out) const override;
    void getBlendedValue(const void* values, const float* weights, int count, void* out, float weight) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int k0, int k1, float t, void* out, float weight) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int k, void* out, float weight) const override;
    void applyKeyBasedValue(const SAnimationAccessor&, int k0, int k1, float t, void* target,
                            CApplicatorInfo*) const override;
    void applyKeyBasedValue(const SAnimationAccessor&, int k, void* target, CApplicatorInfo*) const override;
    void applyValue(const void* value, void* target, CApplicatorInfo*) const override;
};

/// A node's visibility: an s32, 1 visible; a key shows the node when it is at least 1. No interpolation.
class CVisibilityEx final : public CAnimationTrackEx {
public:
    static const CVisibilityEx& getInstance();

    using CAnimationTrackEx::applyKeyBasedValue;
    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getAddedValue;
    using CAnimationTrackEx::getBlendedValue;
    using CAnimationTrackEx::getKeyBasedValue;

    int getValueSize() const override { return sizeof(std::int32_t); }
    void getIdentityValue(void* out) const override;
    /// Hidden when any weighted value is hidden.
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    /// Visible when any weighted value is visible.
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override;
    void applyBlendedValue(const void* values, const float* weights, int count, void* target,
                           CApplicatorInfo*) const override;
    void applyAddedValue(const void* values, const float* weights, int count, void* target,
                         CApplicatorInfo*) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int k0, int k1, float t, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int ref, int k0, int k1, float t, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int k, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int ref, int k, void* out) const override;
    void applyKeyBasedValue(const SAnimationAccessor&, int k0, int k1, float t, void* target,
                            CApplicatorInfo*) const override;
    void applyKeyBasedValue(const SAnimationAccessor&, int k, void* target, CApplicatorInfo*) const override;
    void applyValue(const void* value, void* target, CApplicatorInfo*) const override;
    void retrieveValue(const void* target, void* out) const override;
};

/// Five floats: u and v offset, rotation in degrees, u and v scale. One channel, with its own sampler, for each
/// element that is animated; the default value gives the rest. Written as a texture matrix.
class CTextureTransformEx final : public CAnimationTrackEx {
public:
    static constexpr int Elements = 5;
    static const CTextureTransformEx& getInstance();

    using CAnimationTrackEx::applyValue;
    using CAnimationTrackEx::getValue;

    int getValueSize() const override { return Elements * sizeof(float); }
    void getIdentityValue(void* out) const override;
    void getBlendedValue(const void* values, const float* weights, int count, void* out) const override;
    void getAddedValue(const void* values, const float* weights, int count, void* out) const override;
    void getKeyBasedValue(const SAnimationAccessor&, int, int, float, void*) const override {}
    void getKeyBasedValue(const SAnimationAccessor&, int, int, int, float, void*) const override {}
    void getKeyBasedValue(const SAnimationAccessor&, int, void*) const override {}
    void getKeyBasedValue(const SAnimationAccessor&, int, int, void*) const override {}
    void getValue(const SAnimationAccessor&, int time, void* out, bool interpolate) const override;
    void applyValue(const SAnimationAccessor&, int time, void* target, CApplicatorInfo*,
                    bool interpolate) const override;
    void getValue(const SAnimationAccessor&, int time, void* out, int& hint, bool interpolate) const override;
    void applyValue(const SAnimationAccessor&, int time, void* target, CApplicatorInfo*, int& hint,
                    bool interpolate) const override;
    void getValue(const SAnimationAccessor&, int refTime, int time, void* out, int& hint,
                  bool interpolate) const override;
    void applyValue(const void* value, void* target, CApplicatorInfo* info) const override;
    void retrieveValue(const void*, void*) const override {}

private:
    void evaluate(const SAnimationAccessor&, int time, const int* refTime, float* out, bool interpolate) const;
};

}  // namespace kelvor::collada::animation_track
