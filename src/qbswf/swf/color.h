#pragma once

#include <cstdint>

namespace qbswf {

class stream;

struct rgba {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    bool operator==(const rgba&) const = default;

    /// The shape tags carry an alpha byte from DefineShape3 on.
    void read(stream* in, int tag_type);
    void read_rgb(stream* in);
    void read_rgba(stream* in);
    void print() const;

    void set_lerp(const rgba& from, const rgba& to, float t);
    /// From 0 to 1, rounded to the nearest step.
    void set_opacity(float opacity);
};

/// A colour transform: c' = c * mult + add for each channel, with `add` in units of 0 to 255.
struct cxform {
    float r_mult = 1, r_add = 0;
    float g_mult = 1, g_add = 0;
    float b_mult = 1, b_add = 0;
    float a_mult = 1, a_add = 0;

    static const cxform identity;

    bool operator==(const cxform&) const = default;

    void read_rgb(stream* in);
    void read_rgba(stream* in);
    void print() const;

    /// `other` applies first.
    void concatenate(const cxform& other);
    rgba transform(rgba color) const;
    /// Limits the factors to 0..1 and the offsets to -255..255.
    void clamp();
};

}  // namespace qbswf
