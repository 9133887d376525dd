#pragma once

#include <cmath>

namespace qbswf {

class stream;
struct matrix;

inline constexpr float TWIPS_PER_PIXEL = 20.0f;

constexpr float twips_to_pixels(float twips) {
    return twips / TWIPS_PER_PIXEL;
}
constexpr float pixels_to_twips(float pixels) {
    return pixels * TWIPS_PER_PIXEL;
}

/// Transforms never hold an infinity or a NaN, which would spread to everything below them.
inline float finite_or_zero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

inline float flerp(float a, float b, float t) {
    return finite_or_zero(a + t * (b - a));
}

struct point {
    float x = 0;
    float y = 0;

    bool operator==(const point&) const = default;
    bool bitwise_equal(const point& other) const;
    float get_length() const { return std::sqrt(x * x + y * y); }
    void twips_to_pixels();
    void pixels_to_twips();
};

/// An axis-aligned box, usually in twips.
struct rect {
    float x_min = 0;
    float x_max = 0;
    float y_min = 0;
    float y_max = 0;

    /// The inside-out box that anything can be added to.
    static const rect empty;

    bool operator==(const rect&) const = default;
    float width() const { return x_max - x_min; }
    float height() const { return y_max - y_min; }
    bool is_empty() const { return x_min > x_max || y_min > y_max; }
    /// The edges count as inside.
    bool point_test(float x, float y) const { return x >= x_min && x <= x_max && y >= y_min && y <= y_max; }
    bool overlaps(const rect& other) const;

    void read(stream* in);
    void print() const;

    void expand_to_point(const point& p);
    void expand_to_rect(const rect& other);
    /// Becomes the box around the transformed corners of `source`. An empty box stays empty.
    void enclose_transformed_rect(const matrix& m, const rect& source);
    void set_lerp(const rect& a, const rect& b, float t);
    void twips_to_pixels();
    void pixels_to_twips();
};

/// x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12, with the translation in twips.
struct matrix {
    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;

    static const matrix identity;

    bool operator==(const matrix&) const = default;

    void read(stream* in);
    void print() const;

    /// `other` applies first.
    void concatenate(const matrix& other);
    void concatenate_scale(float scale);
    void set_translation(float x, float y);
    /// Keeps the translation.
    void set_scale_rotation(float x_scale, float y_scale, float radians);
    void set_lerp(const matrix& a, const matrix& b, float t);
    /// A matrix that has no inverse gives the one that undoes its translation.
    void set_inverse(const matrix& m);

    point transform(const point& p) const { return {m00 * p.x + m01 * p.y + m02, m10 * p.x + m11 * p.y + m12}; }
    void transform(point* out, const point& p) const { *out = transform(p); }
    void transform(rect* bound) const { bound->enclose_transformed_rect(*this, *bound); }
    point transform_by_inverse(const point& p) const;
    void transform_by_inverse(point* out, const point& p) const { *out = transform_by_inverse(p); }

    float get_determinant() const { return m00 * m11 - m01 * m10; }
    bool does_flip() const { return get_determinant() < 0; }
    /// The length of the first row; negative when the matrix flips.
    float get_x_scale() const;
    /// The length of the second row.
    float get_y_scale() const;
    /// In radians.
    float get_rotation() const;
};

}  // namespace qbswf
