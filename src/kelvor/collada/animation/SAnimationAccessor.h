#pragma once

#include "kelvor/collada/records/AnimationRecords.h"

#include <cstdint>

namespace kelvor::collada {

namespace animation_track {
class CApplicatorInfo;
}
class CAnimationTrackEx;

/// How the key times of a sampler are stored.
enum class E_TIME_INTERNAL_TYPE : std::uint32_t { Frame8 = 1, Frame16 = 3, Milliseconds = 4 };

/// Frames run at 30 a second. Times of frames are computed with this float, not with a third of a hundred.
inline constexpr float MillisecondsPerFrame = 33.333332f;

/// The result of one key search, kept by an animator for one pass so that animations that share their key times
/// search once. Keyed by the time alone.
struct SKeyFrameCache {
    float factor = 0;
    int time = -1;
    int key = 0;
    bool between = false;
    bool enabled = false;
};

/// An array of one sampler: its element count and its first element.
struct SSourceView {
    std::uint32_t count = 0;
    const void* elements = nullptr;
};

/// Sampler 0 of an animation and its two sources, their handles resolved: what one evaluation reads of them.
struct SResolvedSampler {
    const SAnimationSampler* sampler = nullptr;
    SSourceView keys;
    SSourceView output;
};

/// Reads one animation against the segment data that holds the keys of the time asked for. Built on the stack for each
/// evaluation; points at what the caller owns.
struct SAnimationAccessor {
    const SAnimation* animation = nullptr;
    const SAnimationData* sources = nullptr;
    SKeyFrameCache* cache = nullptr;
    /// When set, sampler 0 and its sources are read from here instead of through their handles at every access.
    const SResolvedSampler* resolved = nullptr;

    /// Sampler 0 and its sources as they are now, for an evaluation to point `resolved` at.
    [[gnu::always_inline]] SResolvedSampler resolveSampler() const {
        if (resolved) return *resolved;
        const SAnimationSampler& sampler = animation->samplers[0];
        return {&sampler, getSource(sampler.keyTimeSource), getSource(sampler.outputSource)};
    }

    std::uint32_t getChannelsCount() const { return animation->channels.size(); }
    const SChannel& getChannel(int i) const { return animation->channels[i]; }
    SChannel::Type getType(int i) const { return getChannel(i).type; }
    const char* getTarget() const { return getChannel(0).target.c_str(); }

    [[gnu::always_inline]] const SAnimationSampler& getSampler(int s) const {
        return s == 0 && resolved ? *resolved->sampler : animation->samplers[s];
    }
    std::uint32_t getTimeInternalType(int s) const { return getSampler(s).keyTimeType; }
    std::uint32_t getInterpolationType(int s) const { return getSampler(s).interpolation; }

    [[gnu::always_inline]] SSourceView getKeyTime(int s) const {
        return s == 0 && resolved ? resolved->keys : getSource(getSampler(s).keyTimeSource);
    }
    /// In milliseconds. Every sampler's times are read as sampler 0 stores them.
    int getKeyTime(int s, int i) const;
    int getStart(int s) const { return getKeyTime(s, 0); }
    int getEnd(int s) const { return getKeyTime(s, static_cast<int>(getKeyTime(s).count) - 1); }
    int getLength(int s) const { return getEnd(s) - getStart(s); }
    [[gnu::always_inline]] SSourceView getOutput(int s) const {
        return s == 0 && resolved ? resolved->output : getSource(getSampler(s).outputSource);
    }
    template <class T>
    [[gnu::always_inline]] const T* getOutputAs(int s) const {
        return static_cast<const T*>(getOutput(s).elements);
    }

    bool hasDefaultValue() const { return static_cast<bool>(animation->defaultValue); }
    const void* getDefaultValue() const {
        return animation->defaultValue ? animation->defaultValue->value.get() : nullptr;
    }
    const float* getOffsets() const { return animation->offsetScale->offsets.get(); }
    const float* getScales() const { return animation->offsetScale->scales.get(); }
    E_OFFSET_SCALE_TYPE getOffsetScaleType() const {
        return animation->offsetScale ? animation->offsetScale->kind : E_OFFSET_SCALE_TYPE::Float;
    }
    /// Every track is a CAnimationTrackEx.
    const CAnimationTrackEx* getAnimator() const {
        return static_cast<const CAnimationTrackEx*>(animation->track.get());
    }

    // Through the animation's track; defined with the track interface.
    inline void getValue(int time, void* out, int& hint, bool interpolate) const;
    inline void getValue(int refTime, int time, void* out, int& hint, bool interpolate) const;
    inline void applyValue(int time, void* target, animation_track::CApplicatorInfo* info, int& hint,
                           bool interpolate) const;
    inline void applyValue(int time, void* target, int& hint, bool interpolate) const;
    inline void applyValue(int refTime, int time, void* target, animation_track::CApplicatorInfo* info, int& hint,
                           bool interpolate) const;
    inline void applyValue(int refTime, int time, void* target, int& hint, bool interpolate) const;

    // The key search: `key` becomes the last key at or before the time. True when the time lies strictly between that
    // key and the next and the sampler interpolates; then `factor` (0 to 1) says how far.
    bool findKeyFrameNo(int s, int time, int& key) const;
    [[gnu::always_inline]] inline bool findKeyFrameNo(int s, int time, int& key, float& factor) const;
    /// Starts from the hint, which is usually the key of the previous search.
    bool findKeyFrameNo(int s, int time, int& key, int hint) const;
    [[gnu::always_inline]] inline bool findKeyFrameNo(int s, int time, int& key, float& factor, int hint) const;
    bool findKeyFrameNo(int s, const SSourceView& keys, int time, int& key) const;
    bool findKeyFrameNo(int s, const SSourceView& keys, int time, int& key, float& factor) const;
    bool findKeyFrameNo(int s, const SSourceView& keys, int time, int& key, int hint) const;
    bool findKeyFrameNo(int s, const SSourceView& keys, int time, int& key, float& factor, int hint) const;

private:
    [[gnu::always_inline]] SSourceView getSource(std::uint32_t index) const {
        const SAnimationSource& source = sources->sources()[index];
        return {source.count, source.get()};
    }
    [[gnu::always_inline]] inline bool search(int s, const SSourceView& keys, int time, int& key, float* factor,
                                              const int* hint) const;
    bool searchUncached(int s, const SSourceView& keys, int time, int& key, float* factor, const int* hint) const;
};

// Inline, since every track's evaluation goes through them.
inline bool SAnimationAccessor::search(int s, const SSourceView& keys, int time, int& key, float* factor,
                                       const int* hint) const {
    if (cache && cache->enabled) {
        // The factor is always worked out here, so that a later search with a factor finds it.
        if (cache->time != time) {
            cache->time = time;
            cache->between = searchUncached(s, keys, time, cache->key, &cache->factor, hint);
        }
        // The animations that share a cache are meant to share their key times. A key that lies past this sampler's
        // keys, or whose next key does, is not handed to it: its own search answers instead.
        const auto needed = static_cast<std::uint64_t>(cache->key) + (cache->between ? 1 : 0);
        if (cache->key >= 0 && needed < keys.count) {
            key = cache->key;
            if (factor && cache->between) *factor = cache->factor;
            return cache->between;
        }
    }
    return searchUncached(s, keys, time, key, factor, hint);
}

inline bool SAnimationAccessor::findKeyFrameNo(int s, int time, int& key, float& factor) const {
    return search(s, getKeyTime(s), time, key, &factor, nullptr);
}
inline bool SAnimationAccessor::findKeyFrameNo(int s, int time, int& key, float& factor, int hint) const {
    return search(s, getKeyTime(s), time, key, &factor, &hint);
}

}  // namespace kelvor::collada
