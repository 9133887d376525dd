#pragma once

#include "kelvor/core/math/Math.h"

#include <cstddef>
#include <cstdint>

namespace kelvor::video {

/// Four bytes in the order red, green, blue, alpha; transparent black unless told otherwise.
struct SColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr SColor() = default;
    constexpr SColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}

    /// The four bytes as a little-endian word: 0xAABBGGRR.
    static constexpr SColor fromPacked(std::uint32_t word) {
        const auto byte = [word](int index) { return static_cast<std::uint8_t>(word >> (8 * index)); };
        return {byte(0), byte(1), byte(2), byte(3)};
    }
    constexpr std::uint32_t toPacked() const {
        return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
    }

    /// Truncates, and holds the result to 0 to 255; NaN gives 0.
    static constexpr std::uint8_t toChannel(float value) {
        return value >= 255 ? 255 : value > 0 ? static_cast<std::uint8_t>(value) : 0;  // in range: held first
    }

    constexpr std::uint8_t& operator[](std::size_t i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    constexpr const std::uint8_t& operator[](std::size_t i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    constexpr bool operator==(const SColor&) const = default;

    /// `weight`, held to 0 to 1, is the share of THIS colour: 1 gives this one and 0 the other.
    constexpr SColor getInterpolated(const SColor& other, float weight) const {
        const float share = weight > 1 ? 1 : weight > 0 ? weight : 0;
        const auto mix = [share](float mine, float theirs) { return toChannel((mine - theirs) * share + theirs); };
        return {mix(r, other.r), mix(g, other.g), mix(b, other.b), mix(a, other.a)};
    }
};

/// Red, green, blue and alpha as floats, normally from 0 to 1; opaque black unless told otherwise.
struct SColorf {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr SColorf() = default;
    constexpr SColorf(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
    constexpr explicit SColorf(const SColor& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

    /// Truncates: 0.5 becomes 127.
    constexpr SColor toSColor() const {
        return {SColor::toChannel(r * 255), SColor::toChannel(g * 255), SColor::toChannel(b * 255),
                SColor::toChannel(a * 255)};
    }

    constexpr float& operator[](std::size_t i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    constexpr const float& operator[](std::size_t i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
    constexpr bool operator==(const SColorf&) const = default;

    constexpr bool equals(const SColorf& c, float tolerance = core::ROUNDING_ERROR) const {
        return core::equals(r, c.r, tolerance) && core::equals(g, c.g, tolerance) && core::equals(b, c.b, tolerance) &&
               core::equals(a, c.a, tolerance);
    }

    /// `weight`, held to 0 to 1, is the share of THIS colour.
    constexpr SColorf getInterpolated(const SColorf& other, float weight) const {
        const float share = weight > 1 ? 1 : weight > 0 ? weight : 0;
        const auto mix = [share](float mine, float theirs) { return (mine - theirs) * share + theirs; };
        return {mix(r, other.r), mix(g, other.g), mix(b, other.b), mix(a, other.a)};
    }
};

static_assert(sizeof(SColor) == 4 && sizeof(SColorf) == 16, "Colours go into vertex buffers and uniforms as they are");

}  // namespace kelvor::video
