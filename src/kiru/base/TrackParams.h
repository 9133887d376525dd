#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Numbers.h"

namespace kiru {

/// The format of a decoded sound. A frame is one sample of every channel. All zero marks unreadable data.
struct TrackParams {
    int32_t numChannels = 0;
    int32_t samplingRate = 0;
    int32_t bitsPerSample = 0;
    int32_t numSamples = 0;  ///< The length in frames.

    bool operator==(const TrackParams&) const = default;

    bool IsReadable() const { return numChannels > 0; }
    int BytesPerFrame() const { return numChannels * (bitsPerSample / 8); }
    int64_t BytesPerSecond() const { return int64_t{samplingRate} * BytesPerFrame(); }
    int64_t TotalBytes() const { return int64_t{numSamples} * BytesPerFrame(); }
};

constexpr int16_t SaturateSample(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

/// A sample of full scale 1.0 in 16 bits: rounded to the nearest, a tie to the even one, and saturated; NaN gives 0.
inline int16_t SampleFromFloat(float value) {
    constexpr float kFullScale = 32768.0f;
    return SaturateSample(platform::toInt(std::nearbyint(value * kFullScale)));
}

}  // namespace kiru
