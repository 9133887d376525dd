/*
 * Decodes a filter list, keeping blurs, drop shadows and glows. The list stores no sizes, so each
 * filter has to be read or skipped to its exact last byte, or the next one would start in the
 * wrong place. For the kinds that are not kept, remaining_size_of works out the number of bytes to
 * skip.
 */
#include "qbswf/swf/effect.h"

#include "qbswf/swf/color.h"
#include "qbswf/swf/stream.h"

namespace qbswf {
namespace {

enum unsupported_filter { BEVEL = 3, GRADIENT_GLOW, CONVOLUTION, COLOR_MATRIX, GRADIENT_BEVEL };

filter read_blur(stream* in) {
    // Braced initialisers are evaluated from left to right, so the horizontal blur is read first,
    // as stored.
    filter blur{.type = filter::BLUR, .blur_x = in->read_fixed(), .blur_y = in->read_fixed()};
    // The passes are the upper five bits: 0x18 gives 3.
    blur.blur_passes = in->read_u8() >> 3;
    return blur;
}

filter read_shadow_or_glow(stream* in, filter::filter_type type) {
    rgba color;
    color.read_rgba(in);
    filter result{.type = type, .blur_x = in->read_fixed(), .blur_y = in->read_fixed()};
    result.color = std::uint32_t{color.a} << 24 | std::uint32_t{color.r} << 16 | std::uint32_t{color.g} << 8 | color.b;
    // Just the drop shadow stores these two, between the blur and the strength.
    if (type == filter::DROP_SHADOW) {
        result.angle = in->read_fixed();
        result.distance = in->read_fixed();
    }
    // The format's 8.8 strength is taken as two separate bytes, so `passes` is its whole part. Text glows rely on that.
    result.strength = in->read_s8();
    result.inner = in->read_bool();
    result.knockout = in->read_bool();
    result.composite_source = in->read_bool();
    // A strength of 2.0 is stored as the bytes 0x00 and 0x02, so `passes` is 2 and the three
    // switches before it are false.
    result.passes = static_cast<int>(in->read_uint(5));
    const int flags = in->read_u8();
    if (type == filter::DROP_SHADOW) {
        result.flags = flags;
    } else {
        result.blur_passes = 1;
    }
    return result;
}

/// Reads as far as needed to know how many more bytes the filter has.
int remaining_size_of(int type, stream* in) {
    constexpr int FLOAT_SIZE = 4;
    constexpr int COLOR_SIZE = 4;
    constexpr int BEVEL_GEOMETRY_SIZE = 19;
    switch (type) {
    case BEVEL: return 2 * COLOR_SIZE + BEVEL_GEOMETRY_SIZE;
    case GRADIENT_GLOW:
    // Each gradient stop has a colour and one more byte: two stops leave 2 * 5 + 19 = 29 bytes.
    case GRADIENT_BEVEL: return in->read_u8() * (COLOR_SIZE + 1) + BEVEL_GEOMETRY_SIZE;
    case CONVOLUTION: {
        // The columns are read in a statement of their own to fix the order of the two reads. A 3
        // by 3 matrix leaves (9 + 2) * 4 + 5 = 49 bytes.
        const int columns = in->read_u8();
        return (columns * in->read_u8() + 2) * FLOAT_SIZE + COLOR_SIZE + 1;
    }
    case COLOR_MATRIX: return 20 * FLOAT_SIZE;
    default: return 0;
    }
}

}  // namespace

const effect effect::identity = {};

void read_filter_list(stream* in, effect* out) {
    for (int count = in->read_u8(); count > 0 && !in->overrun(); --count) {
        const int type = in->read_u8();
        if (type == filter::BLUR) {
            out->filters.push_back(read_blur(in));
        } else if (type == filter::DROP_SHADOW || type == filter::GLOW) {
            out->filters.push_back(read_shadow_or_glow(in, static_cast<filter::filter_type>(type)));
        } else {
            // The size is worked out once, before the loop, and leaves out the count bytes read on
            // the way.
            for (int size = remaining_size_of(type, in); size > 0 && !in->overrun(); --size) in->read_u8();
        }
    }
}

}  // namespace qbswf
