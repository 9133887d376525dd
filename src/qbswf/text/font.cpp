/*
 * Reads font tags into a font and answers the text layout's questions about glyphs, kerning and
 * measures. A define tag creates the font and registers it under its id; later info, align zone
 * and name tags look it up by that id and add to it, and the first two rely on the glyph count
 * that the define tag set. A glyph is sought at the bitmap provider, then at the FreeType
 * provider, both reached through the player's context, and last in the embedded code table. Both
 * providers go by name, bold and italic, so changing one of these changes which face answers.
 */
#include "qbswf/text/font.h"

#include "qbswf/base/log.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/text/bitmap_font.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"

#include <algorithm>

namespace qbswf {
namespace {

/// Glyph shapes of DefineFont are read as DefineShape's, those of DefineFont2 and 3 as DefineShape2's.
constexpr int SHAPE_TAG_OF_FONT = tag::DEFINE_SHAPE;
constexpr int SHAPE_TAG_OF_FONT2 = tag::DEFINE_SHAPE2;

// Null when the font has no player, the player no context or the context no provider, so callers
// test one pointer.
glyph_provider* provider_of(const font& f) {
    const player* owner = f.get_player();
    const player_context* context = owner ? owner->get_context() : nullptr;
    return context ? context->freetype : nullptr;
}

bitmap_glyph_provider* bitmap_provider_of(const font& f) {
    const player* owner = f.get_player();
    const player_context* context = owner ? owner->get_context() : nullptr;
    return context ? context->bitmap : nullptr;
}

}  // namespace

font::font(player* owner) : character_def(owner) {}

font::~font() = default;

// The width comes from a flag, so m_wide_codes has to be set before any code table or kerning pair
// is read.
std::uint16_t font::read_code(stream* in) const {
    return m_wide_codes ? in->read_u16() : in->read_u8();
}

void font::read(stream* in, int tag_type, movie_definition_sub* movie) {
    m_owning_movie = movie;
    if (tag_type == tag::DEFINE_FONT) {
        read_define_font(in, movie);
    } else if (tag_type == tag::DEFINE_FONT2 || tag_type == tag::DEFINE_FONT3) {
        read_define_font_2(in, tag_type, movie);
    }
}

// The offsets count from the start of the table, so its position is taken before anything is read.
void font::read_define_font(stream* in, movie_definition_sub* movie) {
    const int table = in->get_position();
    const int first = in->read_u16();
    // The tag holds no glyph count, but the shapes begin right after the table, so the first
    // offset is also the table's length in bytes: 6 means 3 glyphs.
    const int count = first / 2;
    // Each offset takes two bytes, so no honest table is longer than its tag.
    if (count <= 0 || count * 2 > in->get_bytes_left_in_tag() + 2) return;
    array<int> offsets;
    offsets.push_back(first);
    for (int i = 1; i < count; ++i) offsets.push_back(in->read_u16());
    // Sized even when the shapes stay unloaded, because a later info tag reads as many codes as
    // there are entries here.
    m_glyphs.resize(count);
    if (movie->get_create_font_shapes() != DO_LOAD_FONT_SHAPES) return;
    for (int i = 0; i < count && !in->overrun(); ++i) {
        in->set_position(table + offsets[i]);
        m_glyphs[i] = new shape_character_def(get_player());
        m_glyphs[i]->read(in, SHAPE_TAG_OF_FONT, false, movie);
    }
}

void font::read_define_font_2(stream* in, int tag_type, movie_definition_sub* movie) {
    const bool has_layout = in->read_bool();
    m_shift_jis = in->read_bool();
    m_small_text = in->read_bool();
    m_ansi = in->read_bool();
    const bool wide_offsets = in->read_bool();
    m_wide_codes = in->read_bool();
    m_italic = in->read_bool();
    m_bold = in->read_bool();
    in->read_u8();  // language
    in->read_string_with_length(&m_name);
    const int count = in->read_u16();
    // Glyph offsets and the code table's offset both count from here, after the glyph count.
    const int table = in->get_position();
    const int offset_size = wide_offsets ? 4 : 2;
    if (count * offset_size > in->get_bytes_left_in_tag()) {
        log_error("font %s: %d glyphs do not fit their tag\n", m_name.c_str(), count);
        return;
    }
    array<std::uint32_t> offsets;
    for (int i = 0; i < count; ++i) offsets.push_back(wide_offsets ? in->read_u32() : in->read_u16());
    const std::uint32_t code_table_offset = wide_offsets ? in->read_u32() : in->read_u16();
    m_glyphs.resize(count);

    // The code table's offset follows the glyph offsets in the same width, and is relative to the
    // table as they are.
    const int code_table = table + static_cast<int>(code_table_offset);
    if (movie->get_create_font_shapes() == DO_LOAD_FONT_SHAPES) {
        for (int i = 0; i < count && !in->overrun(); ++i) {
            in->set_position(table + static_cast<int>(offsets[i]));
            m_glyphs[i] = new shape_character_def(get_player());
            m_glyphs[i]->read(in, SHAPE_TAG_OF_FONT2, false, movie);
        }
        // After the last shape the stream must stand exactly at the code table. Otherwise the font
        // keeps its shapes but takes no codes, metrics or kerning from this tag.
        if (in->get_position() != code_table) return;
    } else {
        // The unsigned comparison comes first for huge offsets: 0xFFFFFFFF turns into -1 as an
        // int, and the second test alone would let it pass.
        if (code_table_offset > static_cast<std::uint32_t>(in->get_tag_end_position() - table) ||
            code_table >= in->get_tag_end_position()) {
            return;
        }
        in->set_position(code_table);
    }
    read_code_table(in);

    if (!has_layout) return;
    m_ascent = in->read_s16();
    m_descent = in->read_s16();
    m_leading = in->read_s16();
    m_advances.truncate(0);
    // Stored in glyph order, so that the index from the code table also finds the advance.
    for (int i = 0; i < count && !in->overrun(); ++i) m_advances.push_back(in->read_s16());
    for (int i = 0; i < count && !in->overrun(); ++i) {
        // The bounds are not kept, but a rect's length depends on its contents, so each must be
        // parsed to reach the kerning that follows.
        rect ignored;
        ignored.read(in);
    }
    const int kerning_count = in->read_u16();
    for (int i = 0; i < kerning_count && !in->overrun(); ++i) {
        kerning_pair pair;
        pair.left = read_code(in);
        pair.right = read_code(in);
        const float adjustment = in->read_s16();
        // A pair that ran past the end holds no real values and is not stored.
        if (!in->overrun()) m_kerning.set(pair, adjustment);
    }
    (void)tag_type;
}

void font::read_font_info(stream* in, int tag_type) {
    in->read_string_with_length(&m_name);
    const int flags = in->read_u8();
    m_small_text = (flags & 0x20) != 0;
    m_shift_jis = (flags & 0x10) != 0;
    m_ansi = (flags & 0x08) != 0;
    m_italic = (flags & 0x04) != 0;
    m_bold = (flags & 0x02) != 0;
    m_wide_codes = (flags & 0x01) != 0;
    if (tag_type == tag::DEFINE_FONT_INFO2) in->read_u8();  // language
    // Comes last, since the flags above decide how wide a code is.
    read_code_table(in);
}

// The i-th code belongs to glyph i, so the glyph array must have its size before this runs.
void font::read_code_table(stream* in) {
    for (int i = 0; i < m_glyphs.size() && !in->overrun(); ++i) {
        const std::uint16_t code = read_code(in);
        if (in->overrun()) break;
        m_code_table.set(code, static_cast<std::int16_t>(i));
    }
}

void font::read_font_alignzones(stream* in, int /*tag_type*/) {
    // Two bits of hint and six unused ones make up a byte; the zone records start on the next.
    m_zone_hint = static_cast<int>(in->read_uint(2));
    in->read_uint(6);
    for (int i = 0; i < m_glyphs.size() && !in->overrun(); ++i) {
        zone_record& record = m_zone_records.emplace_back();
        const int count = in->read_u8();
        for (int z = 0; z < count && !in->overrun(); ++z) {
            zone_record::zone_data& zone = record.zones.emplace_back();
            zone.coordinate = in->read_float16();
            zone.range = in->read_float16();
        }
        // The top two bits are the flags: 0xC0 sets both, 0x40 only the one for y.
        const int mask = in->read_u8();
        record.zone_mask_x = (mask & 0x80) != 0;
        record.zone_mask_y = (mask & 0x40) != 0;
    }
}

// Providers are asked by name and flags together, so from here on they are asked for the plain
// face of the new name.
void font::set_font_name(const qb_string& name) {
    m_name = name;
    m_bold = m_italic = false;
}

int font::get_glyph_index(std::uint16_t code) const {
    std::int16_t index = -1;
    return m_code_table.get(code, &index) ? index : -1;
}

// The first source with an image wins. The fields set at the top are the answer when none has one,
// and `index` stays -1 for provider glyphs.
bool font::get_glyph(glyph* out, std::uint16_t code, int size) const {
    out->index = -1;
    out->advance = 512;
    out->code = code;
    out->size = static_cast<std::uint16_t>(std::max(size, 0));
    if (bitmap_glyph_provider* bitmaps = bitmap_provider_of(*this)) {
        out->kind = glyph::FONT_GLYPH;
        bitmap_font_entity* entity = bitmaps->get_font_entity(m_name, m_bold, m_italic);
        out->entity = entity;
        if (entity) {
            if (bitmap_info* image = entity->get_char_image(code, size, &out->bounds, &out->advance)) {
                out->image = image;
                // An advance of 512 becomes 10240 here, to match the finer glyph space of a font
                // with align zones.
                if (has_zone_records()) out->advance *= ZONE_SCALE;
                return true;
            }
        }
    }
    if (glyph_provider* provider = provider_of(*this)) {
        out->kind = glyph::FONT_GLYPH;
        out->image = provider->get_char_image(code, m_name, m_bold, m_italic, size, &out->bounds, &out->advance);
        out->entity = provider->get_face_entity(m_name, m_bold, m_italic);
        if (out->image != nullptr) {
            if (has_zone_records()) out->advance *= ZONE_SCALE;
            return true;
        }
    }
    // Reached without a provider image. The result then carries an index instead, for
    // get_glyph_by_index to find the shape.
    const int index = get_glyph_index(code);
    if (index < 0) return false;
    out->index = static_cast<std::int16_t>(index);
    if (index < m_advances.size()) {
        // An advance from the tag is taken as stored; only the default of 512 below is scaled for
        // align zones.
        out->advance = m_advances[index];
        return true;
    }
    if (has_zone_records()) out->advance *= ZONE_SCALE;
    return true;
}

shape_character_def* font::get_glyph_by_index(int index) const {
    return index >= 0 && index < m_glyphs.size() ? m_glyphs[index].get_ptr() : nullptr;
}

float font::get_kerning_adjustment(int left_code, int right_code) const {
    // Without this test the cast would turn -1 into the code 65535.
    if (left_code < 0 || right_code < 0) return 0;
    float adjustment = 0;
    const kerning_pair pair{static_cast<std::uint16_t>(left_code), static_cast<std::uint16_t>(right_code)};
    return m_kerning.get(pair, &adjustment) ? adjustment : 0;
}

float font::get_units_per_em() const {
    if (bitmap_glyph_provider* bitmaps = bitmap_provider_of(*this)) {
        if (bitmaps->get_font_entity(m_name, m_bold, m_italic)) return 1024.0f;
    }
    glyph_provider* provider = provider_of(*this);
    const face_entity* face = provider ? provider->get_face_entity(m_name, m_bold, m_italic) : nullptr;
    // The fallback is 1 and not 0, so the result can serve as a divisor.
    return face ? face->get_units_per_em() : 1.0f;
}

float font::get_height() const {
    if (bitmap_glyph_provider* bitmaps = bitmap_provider_of(*this)) {
        if (const bitmap_font_entity* entity = bitmaps->get_font_entity(m_name, m_bold, m_italic)) {
            return entity->get_scale() * 20.0f;
        }
    }
    glyph_provider* provider = provider_of(*this);
    const face_entity* face = provider ? provider->get_face_entity(m_name, m_bold, m_italic) : nullptr;
    return face ? face->get_height() : 0.0f;
}

// Advances, code table, kerning and zone records are left as they are in this font. A fresh copy
// therefore reports no zone records, and its advances are not scaled.
void font::copy_from(const font& other) {
    m_name = other.m_name;
    m_small_text = other.m_small_text;
    m_shift_jis = other.m_shift_jis;
    m_ansi = other.m_ansi;
    m_italic = other.m_italic;
    m_bold = other.m_bold;
    m_wide_codes = other.m_wide_codes;
    m_ascent = other.m_ascent;
    m_descent = other.m_descent;
    m_leading = other.m_leading;
    m_zone_hint = other.m_zone_hint;
}

void define_font_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    // The smart pointer holds the font until the movie has it. It is added even when reading
    // stopped early, so later tags still find its id.
    const smart_ptr<font> f = new font(movie->get_player());
    f->read(in, tag_type, movie);
    movie->add_font(id, f);
}

void define_font_info_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    if (font* f = movie->get_font(id)) {
        f->read_font_info(in, tag_type);
    } else {
        log_error("define_font_info_loader: can't find font w/ id %d\n", id);
    }
}

void define_font_alignzones(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    if (font* f = movie->get_font(id)) {
        f->read_font_alignzones(in, tag_type);
    } else {
        log_error("define_font_alignzones: can't find font w/ id %d\n", id);
    }
}

void define_font_name(stream* in, int, movie_definition_sub* movie) {
    const int id = in->read_u16();
    font* f = movie->get_font(id);
    if (!f) log_error("define_font_name: can't find font w/ id %d\n", id);
    qb_string name, copyright;
    in->read_string(&name);
    in->read_string(&copyright);
    if (f) f->set_font_name(name);
}

}  // namespace qbswf
