#pragma once

// Pre-rendered bitmap fonts (".fnt" files): every glyph a fixed cell of 4-byte pixels, run-length coded. The fonts
// ask this provider before the FreeType one.

#include "qbswf/base/array.h"
#include "qbswf/base/membuf.h"
#include "qbswf/base/qb_string.h"
#include "qbswf/base/ref_counted.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/base/string_hash.h"
#include "qbswf/text/glyph_provider.h"
#include "qbswf/text/texture_cache.h"

#include <cstdint>
#include <memory>

namespace qbswf {

class bitmap_glyph_provider;
class qb_file;

/// A decoded cell: rows of `width` 4-byte pixels, `pitch` bytes apart.
struct bitmap_glyph_data {
    int pitch = 0;
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;
};

struct bitmap_glyph_metrics {
    int x0 = 0;
    int baseline = 0;
    int width = 0;
    int height = 0;
    /// 1024 units to the pixel size.
    int advance = 0;
};

/// One bitmap font file, with the glyphs already measured from it at each size.
class bitmap_font_entity : public ref_counted {
public:
    bitmap_font_entity(bitmap_glyph_provider* provider, const qb_string& name);
    ~bitmap_font_entity() override;

    /// Decodes one glyph into `out` and measures it into `metrics`; either may be null. False when the font has no
    /// glyph for the code.
    virtual bool get_char_image(bitmap_glyph_data* out, std::uint16_t code, int size,
                                bitmap_glyph_metrics* metrics) = 0;

    /// The provider's atlas texture, with the glyph's bounds (fractions of its cell) and advance; null when the font
    /// has no such glyph or the provider no atlas.
    bitmap_info* get_char_image(std::uint16_t code, int size, rect* bounds, float* advance);

    /// Copies `rows` rows of `row_bytes` bytes, from column x of row y of a 4-byte-per-pixel source, packed one after
    /// another into `destination`.
    static void copy_argb(const std::uint8_t* source, int x, int y, int source_pitch, std::uint8_t* destination,
                          int row_bytes, int rows);

    const qb_string& get_name() const { return m_name; }
    /// 1 until a file header sets it; the font's height is 20 times it.
    float get_scale() const { return m_scale; }

protected:
    bitmap_glyph_provider* m_provider;
    qb_string m_name;
    float m_scale = 1;

private:
    hash<int, glyph_entity*> m_glyphs;
};

/// A ".fnt" file, read whole into memory or read glyph by glyph.
class default_bitmap_font_entity : public bitmap_font_entity {
public:
    static constexpr int HEADER_SIZE = 40;
    /// The largest cell side taken from a file.
    static constexpr int MAX_CELL_SIDE = 4096;

    /// A file that cannot be opened, or whose header or offset table does not fit in it, gives no glyphs.
    default_bitmap_font_entity(bitmap_glyph_provider* provider, const qb_string& file_name);
    ~default_bitmap_font_entity() override;

    using bitmap_font_entity::get_char_image;
    bool get_char_image(bitmap_glyph_data* out, std::uint16_t code, int size, bitmap_glyph_metrics* metrics) override;

private:
    std::uint32_t header_u32(int offset) const;
    /// The offset table's bytes, header included: (N + 11) × 4.
    int table_size() const { return (m_count + 11) * 4; }

    array<std::uint32_t> m_cell;
    membuf m_record;
    membuf m_header;
    membuf m_body;
    std::unique_ptr<qb_file> m_file;
    int m_file_size = 0;
    /// 0 while the header is missing or refused.
    int m_count = 0;
    int m_width = 0;
    int m_height = 0;
};

/// The atlas of bitmap glyphs: four bytes a pixel, copied from the cells unchanged.
class bitmap_glyph_texture_cache : public texture_cache {
public:
    bitmap_glyph_texture_cache(render_handler* handler, int width, int height);

    /// The glyph's region in pixels, adding the glyph when needed (after a reset when the atlas is full). Untouched
    /// when even then the glyph finds no room.
    void get_glyph_region(int code, bitmap_font_entity* entity, int size, rect& bounds);
    bool add_glyph_region(int code, bitmap_font_entity* entity, int size);

private:
    static key make_key(int code, const bitmap_font_entity* entity, int size);
};

/// Maps a font name, bold and italic to a bitmap font, through the game's font hook.
class bitmap_glyph_provider : public swf_allocated {
public:
    /// Without a positive size there is no atlas, and so no glyph. The atlas is `handler`'s, which draws it (a
    /// placeholder without one); it is not owned and outlives the provider.
    bitmap_glyph_provider(render_handler* handler, int width, int height, bool in_memory);
    virtual ~bitmap_glyph_provider();
    bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
    bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

    /// Null, and remembered, when the hook names no ".fnt" file. Keys that name one file share its entity.
    bitmap_font_entity* get_font_entity(const qb_string& name, bool bold, bool italic);

    bool keeps_in_memory() const { return m_in_memory; }
    bitmap_glyph_texture_cache* get_glyph_cache() const { return m_glyph_cache.get(); }
    /// Forgets the fonts found so far, as when the language changes which files the names stand for.
    void clear_fonts() { m_entities.clear(); }

protected:
    virtual bitmap_font_entity* get_font_entity_impl(const qb_string& file_name) = 0;

private:
    stringi_hash<smart_ptr<bitmap_font_entity>> m_entities;
    bool m_in_memory;
    std::unique_ptr<bitmap_glyph_texture_cache> m_glyph_cache;
};

class default_bitmap_glyph_provider : public bitmap_glyph_provider {
public:
    using bitmap_glyph_provider::bitmap_glyph_provider;

protected:
    bitmap_font_entity* get_font_entity_impl(const qb_string& file_name) override {
        return new default_bitmap_font_entity(this, file_name);
    }
};

}  // namespace qbswf
