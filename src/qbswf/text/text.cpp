#include "qbswf/text/text.h"

#include "qbswf/base/log.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qbswf {
namespace {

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

std::size_t glyph_looks::key_hash::operator()(const key& k) const {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.image) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<std::uintptr_t>(k.entity) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    for (const std::uint32_t b : k.bounds) h = (h ^ b) * 0x100000001B3ull;
    h = (h ^ (std::uint64_t{k.size} << 32 | std::uint64_t{k.code} << 16 | static_cast<std::uint16_t>(k.index))) *
        0x100000001B3ull;
    return static_cast<std::size_t>(h ^ k.kind ^ (h >> 29));
}

std::uint32_t glyph_looks::intern(const glyph& g) {
    const auto [place, added] = m_places.try_emplace(key_of(g), static_cast<std::uint32_t>(m_looks.size()));
    if (added) {
        glyph& look = m_looks.emplace_back(g);
        look.advance = 0;
    }
    return place->second;
}

placed_glyph& text_glyph_record::push_glyph(const glyph& g) {
    if (looks == nullptr) looks = new glyph_looks;
    return glyphs.emplace_back(placed_glyph{g.advance, looks->intern(g)});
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
            if (tag_type == tag::DEFINE_TEXT2) {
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
        if (m_looks == nullptr) m_looks = new glyph_looks;
        record.looks = m_looks;
        // The count is a byte: room for the run's glyphs is given once, where growing by half copied them.
        record.glyphs.reserve(count);
        for (int i = 0; i < count && !in->overrun(); ++i) {
            glyph g;
            g.index = static_cast<std::int16_t>(in->read_uint(glyph_bits));
            g.advance = static_cast<float>(in->read_sint(advance_bits));
            record.push_glyph(g);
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

namespace {

/// What drawing one character's glyph records needs to know of the character, its player and the atlases.
class glyph_painter {
public:
    glyph_painter(render_handler* handler, const matrix* extra, character* instance, int glow, int blur_x, int blur_y)
        : m_handler(handler),
          m_base(instance->get_world_matrix()),
          m_cx(instance->get_world_cxform()),
          m_pixel_scale(instance->get_pixel_scale()),
          m_glow(glow),
          m_blur_x(blur_x),
          m_blur_y(blur_y) {
        if (extra) m_base.concatenate(*extra);
        const player* owner = instance->get_player();
        const player_context* context = owner ? owner->get_context() : nullptr;
        glyph_provider* provider = context ? context->freetype : nullptr;
        m_scale = provider ? provider->get_scale() : 1.0f;
        m_atlas = provider ? provider->get_glyph_cache() : nullptr;
        m_bitmap_atlas = context && context->bitmap ? context->bitmap->get_glyph_cache() : nullptr;
        m_transformed = is_transformed(m_base);
        if (const root* stage_root = owner ? owner->get_root() : nullptr) {
            // The stage and as much again on every side, for a screen whose shape is not the stage's, and room for
            // the widest filter and glyphs that reach beyond their advance.
            const float width = static_cast<float>(stage_root->get_movie_width()) * TWIPS_PER_PIXEL;
            const float height = static_cast<float>(stage_root->get_movie_height()) * TWIPS_PER_PIXEL;
            const float filter = static_cast<float>(2 * std::max({glow, blur_x, blur_y}) + 8) * TWIPS_PER_PIXEL *
                                 std::max(1.0f, m_scale);
            m_shown = {-width - filter, 2 * width + filter, -height - filter, 2 * height + filter};
            m_culls = true;
        }
    }

    /// The records in order, each starting where its offsets put the pen or where the last one left it.
    void draw(array<text_glyph_record>& records, movie_definition_sub* movie, const rgba* color);

private:
    rgba record_color(const text_glyph_record& record, const rgba* color) const;
    /// The world matrix of a glyph at the pen, `k` glyph units to the record's height.
    matrix glyph_matrix(float pen_x, float pen_y, float k) const;
    void draw_record(text_glyph_record& record, const rgba* color, float* pen_x, float pen_y);
    /// Whether any of a record with its pen at (pen x, pen y) may show on the screen; a record that cannot only moves
    /// the pen, so that a long text costs a frame no more than its lines on the screen. `advance` is its width.
    bool record_shows(const text_glyph_record& record, float pen_x, float pen_y, float* advance) const;
    /// The same for a whole line, from its baseline alone, under a matrix that only moves.
    bool line_is_off_screen(const text_glyph_record& record, float pen_y) const;
    /// A glyph of that look, `advance` wide.
    void draw_glyph(const glyph& g, float advance, const text_glyph_record& record, const matrix& m, const rgba& c,
                    float k, bool zones);
    /// A glyph from a bitmap, from one of the atlases or a bitmap of its own, scaled to its cell.
    void draw_bitmap_glyph(const glyph& g, bitmap_info* image, const matrix& m, const rgba& c, bool zones);
    /// The glyph's region of an atlas in texture coordinates, and its size in glyph units; false when the glyph
    /// has no area there. Filtered glyphs widen the cell by the filter's margins.
    bool atlas_region(const glyph& g, bitmap_info* image, bool in_atlas, rect* q, rect* r, float* w, float* h) const;

    render_handler* m_handler;
    matrix m_base;
    const cxform& m_cx;
    float m_pixel_scale;
    int m_glow, m_blur_x, m_blur_y;
    float m_scale = 1.0f;
    glyph_texture_cache* m_atlas = nullptr;
    bitmap_glyph_texture_cache* m_bitmap_atlas = nullptr;
    bool m_transformed = false;
    /// Where a glyph may show, in the world's twips; nothing is left out unless the movie has a stage.
    rect m_shown;
    bool m_culls = false;
    // Only embedded glyph shapes need a style of their own; most text never makes one.
    array<fill_style> m_fills;
    const array<line_style> m_no_lines;
};

void glyph_painter::draw(array<text_glyph_record>& records, movie_definition_sub* movie, const rgba* color) {
    float pen_x = 0, pen_y = 0;
    for (int i = 0; i < records.size(); ++i) {
        text_glyph_record& record = records[i];
        record.resolve_font(movie);
        if (!record.font_ref.get_ptr() && record.needs_font) continue;
        if (record.has_x_offset) pen_x = record.x_offset;
        if (record.has_y_offset) pen_y = record.y_offset;
        // A line above or below the screen is passed over without a look at its glyphs, unless the next record
        // goes on from its end.
        const bool next_goes_on = i + 1 < records.size() && !records[i + 1].has_x_offset;
        if (!next_goes_on && line_is_off_screen(record, pen_y)) continue;
        float advance = 0;
        if (record_shows(record, pen_x, pen_y, &advance)) {
            draw_record(record, color, &pen_x, pen_y);
        } else {
            pen_x += advance;
        }
    }
}

bool glyph_painter::record_shows(const text_glyph_record& record, float pen_x, float pen_y, float* advance) const {
    // An inline image may stand any height above its line.
    if (!m_culls || !record.needs_font) return true;
    float width = 0;
    for (const placed_glyph& g : record.glyphs) width += g.advance;
    *advance = width;
    // A line's glyphs stand up to their height above the baseline and hang less below it; a glyph's box may reach
    // past its advance by as much.
    const float h = std::fabs(record.text_height);
    const float left = std::min(pen_x, pen_x + width) - h, right = std::max(pen_x, pen_x + width) + h;
    rect around;
    around.enclose_transformed_rect(m_base, {left, right, pen_y - 2 * h, pen_y + h});
    // A box that is not a number cannot be placed: it is drawn, as before.
    if (!(around.x_min <= around.x_max && around.y_min <= around.y_max)) return true;
    return around.overlaps(m_shown);
}

bool glyph_painter::line_is_off_screen(const text_glyph_record& record, float pen_y) const {
    if (!m_culls || !record.needs_font || m_transformed) return false;
    const float h = std::fabs(record.text_height);
    const float top = m_base.m12 + pen_y - 2 * h, bottom = m_base.m12 + pen_y + h;
    return bottom < m_shown.y_min || top > m_shown.y_max;
}

rgba glyph_painter::record_color(const text_glyph_record& record, const rgba* color) const {
    rgba c = m_cx.transform(record.color);
    if (color) {
        c.a = static_cast<std::uint8_t>(color->a * c.a / 255);
        c.r = color->r;
        c.g = color->g;
        c.b = color->b;
    }
    return c;
}

matrix glyph_painter::glyph_matrix(float pen_x, float pen_y, float k) const {
    matrix m = m_base;
    if (m_transformed) {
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
    return m;
}

void glyph_painter::draw_record(text_glyph_record& record, const rgba* color, float* pen_x, float pen_y) {
    const font* f = record.font_ref.get_ptr();
    const bool zones = f && f->has_zone_records();
    float k = record.text_height / (GLYPH_UNITS * m_scale);
    if (zones) k /= font::ZONE_SCALE;
    const rgba c = record_color(record, color);
    for (const placed_glyph& g : record.glyphs) {
        draw_glyph(record.look_of(g), g.advance, record, glyph_matrix(*pen_x, pen_y, k), c, k, zones);
        *pen_x += g.advance;
    }
}

void glyph_painter::draw_glyph(const glyph& g, float advance, const text_glyph_record& record, const matrix& m,
                               const rgba& c, float k, bool zones) {
    bitmap_info* image = g.image.get_ptr();
    if (g.index == -1 && !image) {
        m_handler->set_matrix(m);
        m_handler->line_style_color(c);
        m_handler->draw_line_strip(s_empty_char_box, 5);
        return;
    }
    if (record.underline && k != 0) {
        m_handler->set_matrix(m);
        m_handler->line_style_color(c);
        const float line[] = {0, UNDERLINE_DEPTH, advance / k, UNDERLINE_DEPTH};
        m_handler->draw_line_strip(line, 2);
    }
    if (!image) {
        const font* f = record.font_ref.get_ptr();
        if (shape_character_def* shape = f ? f->get_glyph_by_index(g.index) : nullptr) {
            if (m_fills.empty()) m_fills.emplace_back();
            m_fills[0].color = record.color;
            shape->display(m_handler, m, m_cx, m_pixel_scale, m_fills, m_no_lines);
        }
    } else if (g.kind == glyph::INLINE_IMAGE) {
        m_handler->draw_bitmap(m, image, {0, g.bounds.x_max, -g.bounds.y_max, 0}, {0, 1, 0, 1}, c);
    } else if (g.bounds.x_max > 0 && g.bounds.y_max > 0 && g.size > 0) {
        draw_bitmap_glyph(g, image, m, c, zones);
    }
}

void glyph_painter::draw_bitmap_glyph(const glyph& g, bitmap_info* image, const matrix& m, const rgba& c, bool zones) {
    rect q{-g.bounds.x_min, g.bounds.x_max - g.bounds.x_min, -g.bounds.y_min, g.bounds.y_max - g.bounds.y_min};
    rect r;
    float w = 0, h = 0;
    const bool in_atlas = m_atlas && image == m_atlas->get_bitmap_info();
    const bool in_bitmap_atlas = !in_atlas && m_bitmap_atlas && image == m_bitmap_atlas->get_bitmap_info();
    if (in_atlas || in_bitmap_atlas) {
        if (!atlas_region(g, image, in_atlas, &q, &r, &w, &h)) return;
    } else {
        const float t = GLYPH_UNITS / g.size;
        r = {0, g.bounds.x_max, 0, g.bounds.y_max};
        w = static_cast<float>(image->get_width()) * t;
        h = static_cast<float>(image->get_height()) * t;
    }
    if (zones) {
        w *= font::ZONE_SCALE;
        h *= font::ZONE_SCALE;
    }
    q = {q.x_min * w, q.x_max * w, q.y_min * h, q.y_max * h};
    m_handler->draw_bitmap(m, image, q, r, c);
}

bool glyph_painter::atlas_region(const glyph& g, bitmap_info* image, bool in_atlas, rect* q, rect* r, float* w,
                                 float* h) const {
    const float t = GLYPH_UNITS / g.size;
    *r = {0, 0, 0, 0};
    face_entity* face = in_atlas ? const_cast<face_entity*>(static_cast<const face_entity*>(g.entity)) : nullptr;
    if (!in_atlas) {
        auto* entity = const_cast<bitmap_font_entity*>(static_cast<const bitmap_font_entity*>(g.entity));
        m_bitmap_atlas->get_glyph_region(g.code, entity, g.size, *r);
    } else {
        m_atlas->get_glyph_region(g.code, face, g.size, {}, r);
    }
    const float rw = r->width(), rh = r->height();
    if (rw <= 0 || rh <= 0) return false;
    *w = rw * t;
    *h = rh * t;
    if (in_atlas && (m_blur_x || m_blur_y || m_glow)) {
        const bool blurred = m_blur_x || m_blur_y;
        const glyph_texture_cache::filter_info filter =
            blurred ? glyph_texture_cache::filter_info{0, static_cast<std::uint8_t>(m_blur_x),
                                                       static_cast<std::uint8_t>(m_blur_y)}
                    : glyph_texture_cache::filter_info{static_cast<std::uint8_t>(m_glow), 0, 0};
        const float margin_x = 2.0f * static_cast<float>(blurred ? m_blur_x : m_glow) * m_scale;
        const float margin_y = 2.0f * static_cast<float>(blurred ? m_blur_y : m_glow) * m_scale;
        rect f_region = *r;
        m_atlas->get_glyph_region(g.code, face, g.size, filter, &f_region);
        *r = {f_region.x_min, f_region.x_min + rw, f_region.y_min, f_region.y_min + rh};
        q->x_max += margin_x / rw;
        q->y_max += margin_y / rh;
        r->x_max -= (1 - g.bounds.x_max) * rw - margin_x;
        r->y_max -= (1 - g.bounds.y_max) * rh - margin_y;
    } else {
        r->x_max -= (1 - g.bounds.x_max) * rw;
        r->y_max -= (1 - g.bounds.y_max) * rh;
    }
    const float iw = static_cast<float>(image->get_width());
    const float ih = static_cast<float>(image->get_height());
    *r = {r->x_min / iw, r->x_max / iw, r->y_min / ih, r->y_max / ih};
    return true;
}

}  // namespace

void display_glyph_records(const matrix* extra, character* instance, array<text_glyph_record>& records,
                           movie_definition_sub* movie, const rgba* color, int glow, int blur_x, int blur_y) {
    if (!instance) return;
    render_handler* handler = render_handler_of(instance->get_player());
    if (!handler) return;
    glyph_painter(handler, extra, instance, glow, blur_x, blur_y).draw(records, movie, color);
}

}  // namespace qbswf
