#include "qbswf/text/text.h"

#include "qbswf/base/log.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"

#include <cmath>

namespace qbswf {
namespace {

constexpr int DEFINE_TEXT2 = 33;
/// A glyph that has nothing to draw shows this box, in glyph units.
constexpr float s_empty_char_box[] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};
/// Underlines lie this many glyph units below the baseline.
constexpr float UNDERLINE_DEPTH = 60;
constexpr float GLYPH_UNITS = 1024;

enum text_record_flag { HAS_X = 0x01, HAS_Y = 0x02, HAS_COLOR = 0x04, HAS_FONT = 0x08 };

bool is_transformed(const matrix& m) {
    return m.m01 != 0 || m.m10 != 0 || m.m00 != 1 || m.m11 != 1;
}

}  // namespace

void text_style::resolve_font(movie_definition_sub* movie) {
    if (font_ref != nullptr || !needs_font || !movie) return;
    font_ref = movie->get_font(font_id);
    if (font_ref == nullptr) log_error("error: text style with undefined font; font_id = %d\n", font_id);
}

text_character_def::text_character_def(player* owner, movie_definition_sub* movie)
    : character_def(owner), m_movie(movie) {}

void text_character_def::read(stream* in, int tag_type) {
    m_bound.read(in);
    m_matrix.read(in);
    const int glyph_bits = in->read_u8();
    const int advance_bits = in->read_u8();
    text_style style;
    while (!in->overrun()) {
        const int flags = in->read_u8();
        if (flags == 0 || in->overrun()) break;
        if (flags & HAS_FONT) style.font_id = in->read_u16();
        if (flags & HAS_COLOR) {
            if (tag_type == DEFINE_TEXT2) {
                style.color.read_rgba(in);
            } else {
                style.color.read_rgb(in);
            }
        }
        style.has_x_offset = (flags & HAS_X) != 0;
        style.x_offset = style.has_x_offset ? in->read_s16() : 0;
        style.has_y_offset = (flags & HAS_Y) != 0;
        style.y_offset = style.has_y_offset ? in->read_s16() : 0;
        if (flags & HAS_FONT) style.text_height = in->read_u16();
        const int count = in->read_u8();
        if (count == 0 || in->overrun()) break;
        text_glyph_record& record = m_records.emplace_back();
        static_cast<text_style&>(record) = style;
        record.font_ref = nullptr;
        record.needs_font = true;
        for (int i = 0; i < count && !in->overrun(); ++i) {
            glyph& g = record.glyphs.emplace_back();
            g.index = static_cast<std::int16_t>(in->read_uint(glyph_bits));
            g.advance = static_cast<float>(in->read_sint(advance_bits));
        }
        in->align();
    }
}

void text_character_def::display(character* instance) {
    display_glyph_records(&m_matrix, instance, m_records, m_movie, nullptr, 0, 0, 0);
}

void text_character_def::csm_textsetting(stream* in, int /*tag_type*/) {
    m_flash_type = in->read_uint(2) != 0;
    m_grid_fit = static_cast<int>(in->read_uint(3));
    in->read_uint(3);
    m_thickness = in->read_fixed();
    m_sharpness = in->read_fixed();
    in->read_u8();
}

void define_text_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    const smart_ptr<text_character_def> text = new text_character_def(movie->get_player(), movie);
    text->read(in, tag_type);
    movie->add_character(id, text);
}

void display_glyph_records(const matrix* extra, character* instance, array<text_glyph_record>& records,
                           movie_definition_sub* movie, const rgba* color, int glow, int blur_x, int blur_y) {
    render_handler* handler = s_render_handler;
    if (!handler || !instance) return;

    matrix base = instance->get_world_matrix();
    if (extra) base.concatenate(*extra);
    const cxform& cx = instance->get_world_cxform();
    const float pixel_scale = instance->get_pixel_scale();
    const player* owner = instance->get_player();
    const player_context* context = owner ? owner->get_context() : nullptr;
    glyph_provider* provider = context ? context->freetype : nullptr;
    const float scale = provider ? provider->get_scale() : 1.0f;
    glyph_texture_cache* atlas = provider ? provider->get_glyph_cache() : nullptr;
    bitmap_glyph_texture_cache* bitmap_atlas =
        context && context->bitmap ? context->bitmap->get_glyph_cache() : nullptr;
    const float units = GLYPH_UNITS * scale;
    const float mx = 2.0f * static_cast<float>(blur_x) * scale;
    const float my = 2.0f * static_cast<float>(blur_y) * scale;
    const float mg = 2.0f * static_cast<float>(glow) * scale;
    const bool transformed = is_transformed(base);

    // Only embedded glyph shapes need a style of their own; most text never makes one.
    array<fill_style> fills;
    const array<line_style> no_lines;

    float pen_x = 0, pen_y = 0;
    for (text_glyph_record& record : records) {
        record.resolve_font(movie);
        const font* f = record.font_ref.get_ptr();
        if (!f && record.needs_font) continue;
        const bool zones = f && f->has_zone_records();
        float k = record.text_height / units;
        if (zones) k /= ZONE_SCALE;
        if (record.has_x_offset) pen_x = record.x_offset;
        if (record.has_y_offset) pen_y = record.y_offset;

        rgba c = cx.transform(record.color);
        if (color) {
            c.a = static_cast<std::uint8_t>(color->a * c.a / 255);
            c.r = color->r;
            c.g = color->g;
            c.b = color->b;
        }

        for (const glyph& g : record.glyphs) {
            matrix m = base;
            if (transformed) {
                m.m02 += m.m00 * pen_x + m.m01 * pen_y;
                m.m12 += m.m10 * pen_x + m.m11 * pen_y;
                m.concatenate_scale(k);
            } else {
                m.m02 += pen_x;
                m.m12 += pen_y;
                m.m00 *= k;
                m.m11 *= k;
            }
            for (float* term : {&m.m00, &m.m01, &m.m02, &m.m10, &m.m11, &m.m12}) *term = finite_or_zero(*term);

            bitmap_info* image = g.image.get_ptr();
            if (g.index == -1 && !image) {
                handler->set_matrix(m);
                handler->line_style_color(c);
                handler->draw_line_strip(s_empty_char_box, 5);
                pen_x += g.advance;
                continue;
            }
            if (record.underline && k != 0) {
                handler->set_matrix(m);
                handler->line_style_color(c);
                const float line[] = {0, UNDERLINE_DEPTH, g.advance / k, UNDERLINE_DEPTH};
                handler->draw_line_strip(line, 2);
            }
            if (!image) {
                if (shape_character_def* shape = f ? f->get_glyph_by_index(g.index) : nullptr) {
                    if (fills.empty()) fills.emplace_back();
                    fills[0].color = record.color;
                    shape->display(m, cx, pixel_scale, fills, no_lines);
                }
            } else if (g.kind == glyph::INLINE_IMAGE) {
                handler->draw_bitmap(m, image, {0, g.bounds.x_max, -g.bounds.y_max, 0}, {0, 1, 0, 1}, c);
            } else if (g.bounds.x_max > 0 && g.bounds.y_max > 0 && g.size > 0) {
                rect q{-g.bounds.x_min, g.bounds.x_max - g.bounds.x_min, -g.bounds.y_min,
                       g.bounds.y_max - g.bounds.y_min};
                const float t = GLYPH_UNITS / g.size;
                rect r;
                float w = 0, h = 0;
                const bool in_atlas = atlas && image == atlas->get_bitmap_info();
                const bool in_bitmap_atlas = !in_atlas && bitmap_atlas && image == bitmap_atlas->get_bitmap_info();
                if (in_atlas || in_bitmap_atlas) {
                    r = {0, 0, 0, 0};
                    face_entity* face =
                        in_atlas ? const_cast<face_entity*>(static_cast<const face_entity*>(g.entity)) : nullptr;
                    if (in_bitmap_atlas) {
                        auto* entity =
                            const_cast<bitmap_font_entity*>(static_cast<const bitmap_font_entity*>(g.entity));
                        bitmap_atlas->get_glyph_region(g.code, entity, g.size, r);
                    } else {
                        atlas->get_glyph_region(g.code, face, g.size, {}, &r);
                    }
                    const float rw = r.width(), rh = r.height();
                    if (rw <= 0 || rh <= 0) {
                        pen_x += g.advance;
                        continue;
                    }
                    w = rw * t;
                    h = rh * t;
                    if (in_atlas && (blur_x || blur_y || glow)) {
                        const glyph_texture_cache::filter_info filter =
                            blur_x || blur_y ? glyph_texture_cache::filter_info{0, static_cast<std::uint8_t>(blur_x),
                                                                                static_cast<std::uint8_t>(blur_y)}
                                             : glyph_texture_cache::filter_info{static_cast<std::uint8_t>(glow), 0, 0};
                        const float margin_x = blur_x || blur_y ? mx : mg;
                        const float margin_y = blur_x || blur_y ? my : mg;
                        rect f_region = r;
                        atlas->get_glyph_region(g.code, face, g.size, filter, &f_region);
                        r = {f_region.x_min, f_region.x_min + rw, f_region.y_min, f_region.y_min + rh};
                        q.x_max += margin_x / rw;
                        q.y_max += margin_y / rh;
                        r.x_max -= (1 - g.bounds.x_max) * rw - margin_x;
                        r.y_max -= (1 - g.bounds.y_max) * rh - margin_y;
                    } else {
                        r.x_max -= (1 - g.bounds.x_max) * rw;
                        r.y_max -= (1 - g.bounds.y_max) * rh;
                    }
                    const float iw = static_cast<float>(image->get_width());
                    const float ih = static_cast<float>(image->get_height());
                    r = {r.x_min / iw, r.x_max / iw, r.y_min / ih, r.y_max / ih};
                } else {
                    r = {0, g.bounds.x_max, 0, g.bounds.y_max};
                    w = static_cast<float>(image->get_width()) * t;
                    h = static_cast<float>(image->get_height()) * t;
                }
                if (zones) {
                    w *= ZONE_SCALE;
                    h *= ZONE_SCALE;
                }
                q = {q.x_min * w, q.x_max * w, q.y_min * h, q.y_max * h};
                handler->draw_bitmap(m, image, q, r, c);
            }
            pen_x += g.advance;
        }
    }
}

}  // namespace qbswf
