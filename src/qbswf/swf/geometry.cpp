/*
 * Implements the points, boxes and matrices that place shapes, mostly in twips. A matrix takes x
 * to m00 * x + m01 * y + m02, and y likewise with the second row; concatenate makes `other` apply
 * first. TERMS and EDGES let one loop treat every term or edge alike. Building, combining and
 * inverting matrices turns results that are not finite into zero, so that an overflow does not
 * spread through later products.
 */
#include "qbswf/swf/geometry.h"

#include "qbswf/base/log.h"
#include "qbswf/swf/stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qbswf {
namespace {

constexpr int WIDTH_FIELD_BITS = 5;
constexpr float FIXED_ONE = 65536.0f;
constexpr float LARGEST = std::numeric_limits<float>::max();

constexpr float matrix::*TERMS[] = {&matrix::m00, &matrix::m01, &matrix::m02, &matrix::m10, &matrix::m11, &matrix::m12};
// rect::read relies on this order, which is that of the file.
constexpr float rect::*EDGES[] = {&rect::x_min, &rect::x_max, &rect::y_min, &rect::y_max};

matrix sanitised(matrix m) {
    for (const auto term : TERMS) m.*term = finite_or_zero(m.*term);
    return m;
}

/// Two signed fields after their common width.
void read_pair(stream* in, float unit, float* first, float* second) {
    const auto bits = static_cast<int>(in->read_uint(WIDTH_FIELD_BITS));
    *first = static_cast<float>(in->read_sint(bits)) / unit;
    *second = static_cast<float>(in->read_sint(bits)) / unit;
}

}  // namespace

// The bounds are inside out, so the first point added becomes both minimum and maximum, and adding
// this box to another changes nothing.
constinit const rect rect::empty = {LARGEST, -LARGEST, LARGEST, -LARGEST};
constinit const matrix matrix::identity = {};

bool point::bitwise_equal(const point& other) const {
    // Stricter than comparing numbers: 0.0 and -0.0 differ, while a NaN equals itself.
    return std::memcmp(this, &other, sizeof(point)) == 0;
}

void point::twips_to_pixels() {
    *this = {x / TWIPS_PER_PIXEL, y / TWIPS_PER_PIXEL};
}

void point::pixels_to_twips() {
    *this = {x * TWIPS_PER_PIXEL, y * TWIPS_PER_PIXEL};
}

bool rect::overlaps(const rect& other) const {
    if (is_empty() || other.is_empty()) return false;
    // Touching counts: boxes that span 0 to 10 and 10 to 20 overlap at 10.
    return x_min <= other.x_max && other.x_min <= x_max && y_min <= other.y_max && other.y_min <= y_max;
}

void rect::read(stream* in) {
    in->align();
    const auto bits = static_cast<int>(in->read_uint(WIDTH_FIELD_BITS));
    for (const auto edge : EDGES) this->*edge = static_cast<float>(in->read_sint(bits));
}

void rect::print() const {
    rect pixels = *this;
    pixels.twips_to_pixels();
    log_msg("xmin = %g, ymin = %g, xmax = %g, ymax = %g\n", pixels.x_min, pixels.y_min, pixels.x_max, pixels.y_max);
}

void rect::expand_to_point(const point& p) {
    expand_to_rect({p.x, p.x, p.y, p.y});
}

void rect::expand_to_rect(const rect& other) {
    x_min = std::min(x_min, other.x_min);
    x_max = std::max(x_max, other.x_max);
    y_min = std::min(y_min, other.y_min);
    y_max = std::max(y_max, other.y_max);
}

void rect::enclose_transformed_rect(const matrix& m, const rect& source) {
    rect box = empty;
    // The huge bounds of the empty box are no real corners, so it stays empty instead of being
    // transformed.
    if (source != empty) {
        // All four corners are needed, since a rotation can make any of them the outermost. The
        // result is built in `box`, so `source` may be this rect.
        for (const float x : {source.x_min, source.x_max}) {
            for (const float y : {source.y_min, source.y_max}) box.expand_to_point(m.transform(point{x, y}));
        }
    }
    *this = box;
}

void rect::set_lerp(const rect& a, const rect& b, float t) {
    for (const auto edge : EDGES) this->*edge = flerp(a.*edge, b.*edge, t);
}

void rect::twips_to_pixels() {
    for (const auto edge : EDGES) this->*edge /= TWIPS_PER_PIXEL;
}

void rect::pixels_to_twips() {
    for (const auto edge : EDGES) this->*edge *= TWIPS_PER_PIXEL;
}

void matrix::read(stream* in) {
    in->align();
    *this = identity;
    // Scale and rotation are optional, and identity's values stand in for a missing pair. They are
    // 16.16 fixed point: 32768 is 0.5.
    if (in->read_bool()) read_pair(in, FIXED_ONE, &m00, &m11);
    // The term of the second row is stored first.
    if (in->read_bool()) read_pair(in, FIXED_ONE, &m10, &m01);
    // The translation is always present, in whole twips.
    read_pair(in, 1, &m02, &m12);
}

void matrix::print() const {
    log_msg("| %4.4f %4.4f %4.4f |\n", m00, m01, twips_to_pixels(m02));
    log_msg("| %4.4f %4.4f %4.4f |\n", m10, m11, twips_to_pixels(m12));
}

void matrix::concatenate(const matrix& other) {
    // The new translation is the other's, carried through this matrix: with a scale of 2 and an
    // offset of 10 here, an offset of 5 there becomes 20.
    const point origin = transform(point{other.m02, other.m12});
    *this = sanitised({m00 * other.m00 + m01 * other.m10, m00 * other.m01 + m01 * other.m11, origin.x,
                       m10 * other.m00 + m11 * other.m10, m10 * other.m01 + m11 * other.m11, origin.y});
}

// The translation stays, as the scale applies before the rest of the matrix.
void matrix::concatenate_scale(float scale) {
    *this = sanitised({m00 * scale, m01 * scale, m02, m10 * scale, m11 * scale, m12});
}

void matrix::set_translation(float x, float y) {
    m02 = finite_or_zero(x);
    m12 = finite_or_zero(y);
}

void matrix::set_scale_rotation(float x_scale, float y_scale, float radians) {
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    *this = sanitised({x_scale * cosine, -y_scale * sine, m02, x_scale * sine, y_scale * cosine, m12});
}

void matrix::set_lerp(const matrix& a, const matrix& b, float t) {
    // Each term is mixed on its own, not as an angle: midway between no turn and a half turn, the
    // matrix shrinks to almost nothing.
    for (const auto term : TERMS) this->*term = flerp(a.*term, b.*term, t);
}

void matrix::set_inverse(const matrix& m) {
    matrix inverse;
    // A matrix that flattens the plane has no inverse. The identity then stays in place, so that
    // just the translation is undone.
    if (const float det = m.get_determinant(); det != 0) {
        inverse = sanitised({m.m11 / det, -m.m01 / det, 0, -m.m10 / det, m.m00 / det, 0});
    }
    // `inverse` has no translation yet, so this gives the old one in inverted scale. A scale of 2
    // with an offset of 10 becomes 0.5 with an offset of -5.
    const point origin = inverse.transform(point{m.m02, m.m12});
    inverse.set_translation(-origin.x, -origin.y);
    *this = inverse;
}

point matrix::transform_by_inverse(const point& p) const {
    // The inverse is worked out anew on each call; for many points it is cheaper to call
    // set_inverse once.
    matrix inverse;
    inverse.set_inverse(*this);
    return inverse.transform(p);
}

float matrix::get_x_scale() const {
    const float length = point{m00, m01}.get_length();
    // A mirror image is reported as a negative x scale; get_y_scale is never negative.
    return does_flip() ? -length : length;
}

float matrix::get_y_scale() const {
    return point{m10, m11}.get_length();
}

float matrix::get_rotation() const {
    // The mirror is taken out first, to agree with get_x_scale: a plain flip with m00 = -1 gives
    // an angle of 0, not a half turn.
    return std::atan2(m10, does_flip() ? -m00 : m00);
}

}  // namespace qbswf
