/*
 * Reads, mixes and applies colours and colour transforms. The methods loop over CHANNELS, a table
 * of member pointers, so that a colour level and its factor and offset are handled together.
 * read_terms parses both kinds of transform record, which differ in their number of channels and
 * in the unit of their factors.
 */
#include "qbswf/swf/color.h"

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"

#include <algorithm>
#include <span>

namespace qbswf {
namespace {

struct channel {
    std::uint8_t rgba::*level;
    float cxform::*mult;
    float cxform::*add;
};

// The order of the rows is the order of the terms in the file, and alpha must stay last: read_rgb
// takes the first three rows.
constexpr channel CHANNELS[] = {{&rgba::r, &cxform::r_mult, &cxform::r_add},
                                {&rgba::g, &cxform::g_mult, &cxform::g_add},
                                {&rgba::b, &cxform::b_mult, &cxform::b_add},
                                {&rgba::a, &cxform::a_mult, &cxform::a_add}};

std::uint8_t to_level(float value) {
    return platform::toInt<std::uint8_t>(value);
}

/// Returns whether the record has offsets.
bool read_terms(stream* in, std::span<const channel> channels, float unit, cxform* out) {
    in->align();
    *out = cxform::identity;
    // The flag for offsets comes first, but the factors are stored before the offsets. With a unit
    // of 256, a stored factor of 128 becomes 0.5.
    const bool has_add = in->read_bool();
    const bool has_mult = in->read_bool();
    const auto bits = static_cast<int>(in->read_uint(4));
    if (has_mult) {
        for (const channel& c : channels) out->*c.mult = static_cast<float>(in->read_sint(bits)) / unit;
    }
    if (has_add) {
        for (const channel& c : channels) out->*c.add = static_cast<float>(in->read_sint(bits));
    }
    return has_add;
}

}  // namespace

constinit const cxform cxform::identity = {};

void rgba::read(stream* in, int tag_type) {
    if (tag_type <= tag::DEFINE_SHAPE2) {
        read_rgb(in);
    } else {
        read_rgba(in);
    }
}

void rgba::read_rgb(stream* in) {
    *this = {in->read_u8(), in->read_u8(), in->read_u8(), 255};
}

void rgba::read_rgba(stream* in) {
    // This sets alpha to 255, which the next byte replaces.
    read_rgb(in);
    a = in->read_u8();
}

void rgba::print() const {
    log_msg("rgba: %d %d %d %d\n", r, g, b, a);
}

void rgba::set_lerp(const rgba& from, const rgba& to, float t) {
    // The added half rounds to the nearest level: midway from 0 to 255 is 127.5, which becomes
    // 128.
    for (const channel& c : CHANNELS) this->*c.level = to_level(flerp(from.*c.level, to.*c.level, t) + 0.5f);
}

void rgba::set_opacity(float opacity) {
    a = to_level(opacity * 255 + 0.5f);
}

void cxform::read_rgb(stream* in) {
    // Unlike the record with alpha, this one counts in 255ths and lifts alpha by one step; movies were tuned to that.
    if (read_terms(in, std::span(CHANNELS).first(3), 255, this)) a_add = 1;
}

void cxform::read_rgba(stream* in) {
    read_terms(in, CHANNELS, 256, this);
}

void cxform::print() const {
    log_msg("    *         +\n");
    for (const channel& c : CHANNELS) log_msg("| %4.4f %4.4f|\n", this->*c.mult, this->*c.add);
}

void cxform::concatenate(const cxform& other) {
    for (const channel& c : CHANNELS) {
        // The offset is worked out first because it needs the old factor. If this is 0.5 and +10
        // and `other` is 2 and +20, the result is 1 and +20: a level of 100 goes to 220 and then
        // 120, the same as in one step.
        this->*c.add = finite_or_zero(this->*c.mult * other.*c.add + this->*c.add);
        this->*c.mult = finite_or_zero(other.*c.mult * this->*c.mult);
    }
}

rgba cxform::transform(rgba color) const {
    // No half is added here, unlike in set_lerp. A level of 200 with a factor of 0.5 and an offset
    // of 10 gives 110.
    for (const channel& c : CHANNELS) color.*c.level = to_level(color.*c.level * this->*c.mult + this->*c.add);
    return color;
}

void cxform::clamp() {
    for (const channel& c : CHANNELS) {
        this->*c.mult = std::clamp(this->*c.mult, 0.0f, 1.0f);
        this->*c.add = std::clamp(this->*c.add, -255.0f, 255.0f);
    }
}

}  // namespace qbswf
