/*
 * Turns the fill and line style records of a SWF shape tag into styles that set up a render
 * handler. A gradient becomes a small generated texture plus a matrix from shape coordinates to
 * its texels, so it is drawn as a clamped bitmap fill. The texture comes from read(), or from
 * apply() when the pointer is null, as after set_lerp(). Style records carry no length, so every
 * branch of a read has to consume its record in full, even the parts that are not drawn.
 */
#include "qbswf/shape/styles.h"

#include "platform/Numbers.h"
#include "qbswf/base/image.h"
#include "qbswf/render/render.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"

#include <algorithm>
#include <cmath>

namespace qbswf {
namespace {

constexpr int LINEAR_TEXTURE_WIDTH = 256;
constexpr int RADIAL_TEXTURE_SIZE = 64;

/// The gradient square of a SWF file runs from -16384 to 16384 twips; these place it on the texture.
struct gradient_placement {
    float x, y, scale;
};
// Along x, -16384 lands on texel 0 (-16384 / 128 + 128), 0 on 128 and 16384 on 256. The texture
// has one row, so y needs no offset.
constexpr gradient_placement LINEAR_PLACEMENT{128, 0, 1.0f / 128};
// Both axes run from 0 to 64, with the gradient's centre at 32: 16384 / 512 + 32 = 64.
constexpr gradient_placement RADIAL_PLACEMENT{32, 32, 1.0f / 512};

// The focal type is left out on purpose: it gets no texture, so apply() falls through to disabling
// the side.
bool is_gradient(int type) {
    return type == fill_style::LINEAR_GRADIENT || type == fill_style::RADIAL_GRADIENT;
}

bool is_bitmap(int type) {
    return type >= fill_style::REPEATING_BITMAP && type <= fill_style::CLIPPED_BITMAP_HARD;
}

}  // namespace

// Needs `type` to be set first, since it picks the placement. A shape point goes through the
// inverse of the file's matrix into the gradient square, then is scaled and moved onto the
// texture, so the steps are concatenated in the reverse of that order.
void fill_style::set_gradient_matrix(const matrix& file_matrix) {
    const gradient_placement& place = type == LINEAR_GRADIENT ? LINEAR_PLACEMENT : RADIAL_PLACEMENT;
    gradient_matrix = matrix::identity;
    gradient_matrix.set_translation(place.x, place.y);
    gradient_matrix.concatenate_scale(place.scale);
    matrix inverse;
    inverse.set_inverse(file_matrix);
    gradient_matrix.concatenate(inverse);
    gradient_matrix.m02 = finite_or_zero(gradient_matrix.m02);
    gradient_matrix.m12 = finite_or_zero(gradient_matrix.m12);
}

void fill_style::read(stream* in, int tag_type, movie_definition_sub* movie) {
    type = in->read_u8();
    if (type == SOLID) {
        color.read(in, tag_type);
    } else if (is_gradient(type)) {
        matrix file_matrix;
        file_matrix.read(in);
        // The low four bits are the count, so there are at most 15 records; the high bits hold the
        // spread and interpolation modes, which are dropped.
        const int count = in->read_u8() & 0x0F;
        for (int i = 0; i < count && !in->overrun(); ++i) {
            gradient_record& record = gradients.emplace_back();
            record.ratio = in->read_u8();
            record.color.read(in, tag_type);
        }
        // One colour to stand for the whole gradient; line_style::read() takes it as the line's
        // colour.
        if (!gradients.empty()) color = gradients[0].color;

        set_gradient_matrix(file_matrix);

        render_handler* handler = render_handler_of(movie->get_player());
        // The texture is sampled from `gradients`, so the records must be read before this point.
        gradient_bitmap = movie->get_create_bitmaps() == DO_LOAD_BITMAPS ? create_gradient_bitmap(handler)
                                                                         : render::create_bitmap_info_empty(handler);
        if (gradient_bitmap != nullptr) movie->add_bitmap_info(gradient_bitmap);
    } else if (type == FOCAL_RADIAL_GRADIENT) {
        // Read so that the records after it stay in step; this player does not draw it.
        matrix file_matrix;
        file_matrix.read(in);
        const int count = in->read_u8() & 0x0F;
        for (int i = 0; i < count && !in->overrun(); ++i) {
            // The ratio byte; the colour after it has alpha whatever the tag, as focal gradients
            // belong to DefineShape4.
            in->read_u8();
            rgba ignored;
            ignored.read_rgba(in);
        }
        // The focal point, 16 bits after the last record.
        in->read_u16();
    } else if (is_bitmap(type)) {
        const int id = in->read_u16();
        bitmap_character = movie->get_bitmap_character(id);
        matrix file_matrix;
        file_matrix.read(in);
        // The file's matrix goes from bitmap pixels to the shape; the handler is given the
        // opposite direction.
        bitmap_matrix.set_inverse(file_matrix);
    }
}

void fill_style::apply(render_handler& handler, int side, float /*ratio*/) const {
    // A style that cannot configure the side turns it off, so that it never draws with the style before it.
    if (type == SOLID) {
        handler.fill_style_color(side, color);
    } else if (is_gradient(type)) {
        if (gradient_bitmap == nullptr) gradient_bitmap = create_gradient_bitmap(&handler);
        if (gradient_bitmap == nullptr) {
            handler.fill_style_disable(side);
            return;
        }
        handler.fill_style_bitmap(side, gradient_bitmap.get_ptr(), gradient_matrix, render_handler::WRAP_CLAMP);
    } else if (bitmap_info* bitmap = bitmap_character != nullptr ? bitmap_character->get_bitmap_info() : nullptr) {
        const auto wrap = type == REPEATING_BITMAP_HARD ? render_handler::WRAP_REPEAT : render_handler::WRAP_CLAMP;
        handler.fill_style_bitmap(side, bitmap, bitmap_matrix, wrap);
    } else {
        handler.fill_style_disable(side);
    }
}

// Expects records in ascending ratio. With stops at 100 and 200, 50 gives the first colour, 150 an
// even mix (t = 0.5) and 230 the last colour.
rgba fill_style::sample_gradient(int ratio) const {
    // A gradient without records is drawn in the style's own colour.
    if (gradients.empty()) return color;
    if (ratio < gradients[0].ratio) return gradients[0].color;
    for (int i = 1; i < gradients.size(); ++i) {
        const gradient_record& upper = gradients[i];
        if (upper.ratio < ratio) continue;
        const gradient_record& lower = gradients[i - 1];
        const float span = static_cast<float>(upper.ratio - lower.ratio);
        // The span is zero when the first two records share a ratio and exactly that ratio is
        // asked for; the lower colour is then used instead of dividing by zero.
        const float t = span != 0 ? static_cast<float>(ratio - lower.ratio) / span : 0.0f;
        rgba result;
        result.set_lerp(lower.color, upper.color, t);
        return result;
    }
    return gradients.back().color;
}

smart_ptr<bitmap_info> fill_style::create_gradient_bitmap(render_handler* handler) const {
    if (type == LINEAR_GRADIENT) {
        image_rgba image(LINEAR_TEXTURE_WIDTH, 1);
        for (int x = 0; x < LINEAR_TEXTURE_WIDTH; ++x) {
            const rgba c = sample_gradient(x);
            image.set_pixel(x, 0, c.r, c.g, c.b, c.a);
        }
        return render::create_bitmap_info_rgba(handler, &image);
    }
    if (type == RADIAL_GRADIENT) {
        image_rgba image(RADIAL_TEXTURE_SIZE, RADIAL_TEXTURE_SIZE);
        // Pixel centres run from 0 to 63, so the middle is 31.5 and the edge pixels lie at
        // distance 1.
        const float centre = (RADIAL_TEXTURE_SIZE - 1) * 0.5f;
        for (int y = 0; y < RADIAL_TEXTURE_SIZE; ++y) {
            for (int x = 0; x < RADIAL_TEXTURE_SIZE; ++x) {
                const float dx = (x - centre) / centre;
                const float dy = (y - centre) / centre;
                // Corners lie at a distance of about 1.41, which would give 361, so everything
                // outside the circle takes the last ratio, 255.
                const int ratio = std::min(255, platform::toInt(std::floor(std::sqrt(dx * dx + dy * dy) * 255.5f)));
                const rgba c = sample_gradient(ratio);
                image.set_pixel(x, y, c.r, c.g, c.b, c.a);
            }
        }
        return render::create_bitmap_info_rgba(handler, &image);
    }
    return nullptr;
}

// `gradients` must already hold its records: nothing is added here, and records beyond the
// shortest of the three lists keep their values. The type and the bitmap come from `a` alone.
void fill_style::set_lerp(const fill_style& a, const fill_style& b, float t) {
    type = a.type;
    color.set_lerp(a.color, b.color, t);
    gradient_matrix.set_lerp(a.gradient_matrix, b.gradient_matrix, t);
    const int count = std::min(gradients.size(), std::min(a.gradients.size(), b.gradients.size()));
    for (int i = 0; i < count; ++i) {
        // The 0.5 rounds to the nearest ratio: from 10 to 20 at t = 0.25 gives 12.5, stored as 13.
        const float ratio = a.gradients[i].ratio + t * (b.gradients[i].ratio - a.gradients[i].ratio) + 0.5f;
        gradients[i].ratio = static_cast<std::uint8_t>(std::clamp(platform::toInt(finite_or_zero(ratio)), 0, 255));
        gradients[i].color.set_lerp(a.gradients[i].color, b.gradients[i].color, t);
    }
    // The old texture shows the previous colours; null makes apply() build a new one.
    gradient_bitmap = nullptr;
    bitmap_character = a.bitmap_character;
    bitmap_matrix.set_lerp(a.bitmap_matrix, b.bitmap_matrix, t);
}

void line_style::read(stream* in, int tag_type, movie_definition_sub* movie) {
    width = in->read_u16();
    if (tag_type != tag::DEFINE_SHAPE4) {
        color.read(in, tag_type);
        return;
    }
    // The flags from here to the end cap fill exactly 16 bits, so their order and the five unused
    // bits must stay for the next field to start on a byte.
    start_cap_style = static_cast<std::uint8_t>(in->read_uint(2));
    join_style = static_cast<std::uint8_t>(in->read_uint(2));
    has_fill = in->read_bool();
    no_horizontal_scale = in->read_bool();
    no_vertical_scale = in->read_bool();
    pixel_hinting = in->read_bool();
    in->read_uint(5);
    no_close = in->read_bool();
    end_cap_style = static_cast<std::uint8_t>(in->read_uint(2));
    constexpr int MITER_JOIN = 2;
    // The limit is present in the stream only for miter joins.
    if (join_style == MITER_JOIN) miter_limit_factor = in->read_u16();
    if (has_fill) {
        // The line is drawn in one colour: its fill's own, the first stop of a gradient.
        fill.read(in, tag_type, movie);
        color = fill.color;
    } else {
        color.read_rgba(in);
    }
}

void line_style::apply(render_handler& handler, float /*ratio*/) const {
    handler.line_style_color(color);
    handler.line_style_width(static_cast<float>(width));
}

int read_style_count(stream* in, bool wide_allowed) {
    int count = in->read_u8();
    // The bytes FF 2C 01 give 300; where wide counts are not allowed, FF is simply 255.
    if (wide_allowed && count == 0xFF) count = in->read_u16();
    return count;
}

void read_fill_styles(array<fill_style>* styles, stream* in, int tag_type, movie_definition_sub* movie) {
    // DefineShape is tag 2, so it alone takes 0xFF as a plain count.
    constexpr int FIRST_WITH_WIDE_FILL_COUNT = 3;
    const int count = read_style_count(in, tag_type >= FIRST_WITH_WIDE_FILL_COUNT);
    // A wide count can claim 65535 styles, so the loop also ends once the data runs out; the list
    // may then be shorter than the count.
    for (int i = 0; i < count && !in->overrun(); ++i) styles->emplace_back().read(in, tag_type, movie);
}

void read_line_styles(array<line_style>* styles, stream* in, int tag_type, movie_definition_sub* movie) {
    const int count = read_style_count(in, true);
    for (int i = 0; i < count && !in->overrun(); ++i) styles->emplace_back().read(in, tag_type, movie);
}

}  // namespace qbswf
