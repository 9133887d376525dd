#include "kelvor/collada/animation/SAnimationAccessor.h"

#include "kelvor/collada/animation/IAnimationTrackEx.h"
#include "platform/Numbers.h"

#include <cstdint>

namespace kelvor::collada {

namespace {

/// Key times in the units they are stored in, compared as floats.
template <class Key, bool Frames>
struct KeyTimes {
    const Key* keys;
    int count;

    float at(int i) const { return static_cast<float>(keys[i]); }
    static float units(int time) {
        return Frames ? static_cast<float>(time) / MillisecondsPerFrame : static_cast<float>(time);
    }
    /// In whole milliseconds, as the factor sees them. Key times from a file may lie anywhere in their range.
    std::int64_t milliseconds(int i) const {
        // A frame key is at most 65,535 frames, some 2.2 million milliseconds: no conversion can overflow.
        if constexpr (Frames) return platform::toInt<std::int64_t>(at(i) * MillisecondsPerFrame);
        return platform::toInt<std::int64_t>(at(i));
    }
    bool isExactly(int i, int time) const {
        return static_cast<float>(time) == (Frames ? at(i) * MillisecondsPerFrame : at(i));
    }

    /// The last key at or before the time among keys 1 and up, else 0.
    int binarySearch(float ft) const {
        int hi = count - 1;
        int lo = 1;
        while (lo <= hi) {
            const int mid = (lo + hi) >> 1;
            if (at(mid) > ft) {
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        return hi;
    }

    /// Tries the hinted key and its next two before searching. Both bounds of a candidate are inclusive; where the
    /// comparison that chose a candidate already holds one of them, it is not made again.
    int hintedSearch(float ft, int hint) const {
        const int last = count - 1;
        const int h = hint < 0 ? 0 : (hint > last ? last : hint);
        const float atH = at(h);
        if (atH > ft && h > 0) return at(h - 1) <= ft ? h - 1 : binarySearch(ft);
        if (h == last) return h;
        const float atNext = at(h + 1);
        if (atNext >= ft) return atH > ft ? binarySearch(ft) : h;
        if (h + 1 == last) return h + 1;
        const float atSecond = at(h + 2);
        if (atSecond >= ft) return h + 1;
        if (h + 2 >= last) return h + 2;
        return ft <= at(h + 3) ? h + 2 : binarySearch(ft);
    }

    bool search(int time, int& key, float* factor, const int* hint) const {
        const float ft = units(time);
        const int k = hint ? hintedSearch(ft, *hint) : binarySearch(ft);
        key = k;
        const bool between = !isExactly(k, time) && k != count - 1;
        if (between && factor) {
            // In 64 bits: the distance between two keys of any 32-bit times fits, and so does the time's.
            const std::int64_t from = milliseconds(k);
            const std::int64_t interval = milliseconds(k + 1) - from;
            float t = interval == 0 ? 1.0f : static_cast<float>(time - from) / static_cast<float>(interval);
            if (t < 0) t = 0;
            if (!(t < 1)) t = 1;
            *factor = t;
        }
        return between;
    }
};

}  // namespace

int SAnimationAccessor::getKeyTime(int s, int i) const {
    const void* keys = getKeyTime(s).elements;
    switch (static_cast<E_TIME_INTERNAL_TYPE>(getTimeInternalType(0))) {
    case E_TIME_INTERNAL_TYPE::Frame8:
        return platform::toInt(static_cast<const std::uint8_t*>(keys)[i] * static_cast<double>(MillisecondsPerFrame));
    case E_TIME_INTERNAL_TYPE::Frame16:
        return platform::toInt(static_cast<const std::uint16_t*>(keys)[i] * static_cast<double>(MillisecondsPerFrame));
    case E_TIME_INTERNAL_TYPE::Milliseconds: return static_cast<const std::int32_t*>(keys)[i];
    }
    return 0;
}

bool SAnimationAccessor::searchUncached(int s, const SSourceView& keys, int time, int& key, float* factor,
                                        const int* hint) const {
    const int count = static_cast<int>(keys.count);
    if (count <= 0) {
        // The load refuses such samplers; this keeps a stray one from reading outside its keys.
        key = 0;
        return false;
    }
    bool between;
    switch (static_cast<E_TIME_INTERNAL_TYPE>(getSampler(0).keyTimeType)) {
    case E_TIME_INTERNAL_TYPE::Frame8:
        between = KeyTimes<std::uint8_t, true>{static_cast<const std::uint8_t*>(keys.elements), count}.search(
            time, key, factor, hint);
        break;
    case E_TIME_INTERNAL_TYPE::Frame16:
        between = KeyTimes<std::uint16_t, true>{static_cast<const std::uint16_t*>(keys.elements), count}.search(
            time, key, factor, hint);
        break;
    case E_TIME_INTERNAL_TYPE::Milliseconds:
        between = KeyTimes<std::int32_t, false>{static_cast<const std::int32_t*>(keys.elements), count}.search(
            time, key, factor, hint);
        break;
    default: return false;
    }
    return between && getSampler(s).interpolation != 0;
}

bool SAnimationAccessor::findKeyFrameNo(int s, int time, int& key) const {
    return search(s, getKeyTime(s), time, key, nullptr, nullptr);
}
bool SAnimationAccessor::findKeyFrameNo(int s, int time, int& key, int hint) const {
    return search(s, getKeyTime(s), time, key, nullptr, &hint);
}
bool SAnimationAccessor::findKeyFrameNo(int s, const SSourceView& keys, int time, int& key) const {
    return search(s, keys, time, key, nullptr, nullptr);
}
bool SAnimationAccessor::findKeyFrameNo(int s, const SSourceView& keys, int time, int& key, float& factor) const {
    return search(s, keys, time, key, &factor, nullptr);
}
bool SAnimationAccessor::findKeyFrameNo(int s, const SSourceView& keys, int time, int& key, int hint) const {
    return search(s, keys, time, key, nullptr, &hint);
}
bool SAnimationAccessor::findKeyFrameNo(int s, const SSourceView& keys, int time, int& key, float& factor,
                                        int hint) const {
    return search(s, keys, time, key, &factor, &hint);
}

}  // namespace kelvor::collada
