#pragma once

#include <cstdint>

#include "platform/Numbers.h"

namespace kiru {

/// The mixer counts gains, pitches and positions with fourteen fractional bits.
using Q14 = int32_t;
constexpr Q14 kQ14One = 1 << 14;

constexpr Q14 ToQ14(float value) {
    return platform::toInt(value * kQ14One);
}

constexpr float FromQ14(Q14 value) {
    return static_cast<float>(value) / kQ14One;
}

constexpr int64_t MultiplyQ14(int64_t value, Q14 factor) {
    return value * factor / kQ14One;
}

struct StereoGain {
    Q14 left = 0;
    Q14 right = 0;
    bool operator==(const StereoGain&) const = default;
};

}  // namespace kiru
