#pragma once

#include <cstddef>
#include <cstdint>

#include "qbswf/base/hash.h"
#include "qbswf/base/membuf.h"
#include "qbswf/base/qb_string.h"
#include "qbswf/base/ref_counted.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/base/string_hash.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/text/texture_cache.h"

#include <memory>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_GlyphSlotRec_;
struct FT_Outline_;

namespace qbswf {

class glyph_provider;
class player_context;
class render_handler;
class font;
class canvas;
class shape_character_def;

/// One glyph measured at one size.
struct glyph_entity : swf_allocated {
    /// Null when the provider has an atlas.
    smart_ptr<bitmap_info> image;
    /// 1024 units to the pixel size.
    float advance = 0;
    /// Fractions of the glyph's atlas cell: x min, y min the offsets, x max, y max the used width and height.
    rect bounds;
};

/// A FreeType library, which ends when the provider that started it and the last of its faces have let it go: a face
/// that a deletion in progress lets go of ends after its provider.
class freetype_library;

/// A FreeType face with the glyphs measured from it.
class face_entity : public ref_counted {
public:
    face_entity(FT_FaceRec_* face, membuf data, const qb_string& path, freetype_library* library);
    ~face_entity() override;

    FT_FaceRec_* get_face() const { return m_face; }
    const qb_string& get_path() const { return m_path; }
    float get_units_per_em() const;
    /// Ascender − descender, in font units.
    float get_height() const;
    /// In font units. A language whose glyphs need more room above the line sets it.
    int get_ascender() const;
    void set_ascender(int ascender);

    hash<int, glyph_entity*> glyphs;

private:
    qb_string m_path;
    membuf m_data;
    FT_FaceRec_* m_face;
    smart_ptr<freetype_library> m_library;
};

/// The atlas of FreeType glyphs, with blurred and glowing variants for text filters.
class glyph_texture_cache : public texture_cache {
public:
    struct filter_info {
        std::uint8_t glow = 0;
        std::uint8_t blur_x = 0;
        std::uint8_t blur_y = 0;
    };

    glyph_texture_cache(render_handler* handler, glyph_provider* provider, int width, int height);

    /// The glyph's region in pixels, adding the glyph when needed. Untouched when even a reset leaves no room.
    void get_glyph_region(int code, face_entity* face, int size, filter_info filter, rect* bounds);
    bool add_glyph_region(int code, face_entity* face, int size, filter_info filter, bool evict);

private:
    static key make_key(int code, const face_entity* face, int size, filter_info filter);
    /// Whether the glyph that the slot holds, measured and not yet rendered, could lie in the atlas with the filter's
    /// margins if the atlas held nothing else.
    bool fits_when_empty(FT_GlyphSlotRec_* slot, filter_info filter) const;

    array<unsigned char> m_scratch;
    glyph_provider* m_provider;
};

/// Renders the glyphs of the fonts that the game's font hook finds, at a pixel scale, into one atlas.
class glyph_provider : public swf_allocated {
public:
    /// Without a positive size there is no atlas and every glyph gets a bitmap of its own. The atlas and the glyphs'
    /// bitmaps are `handler`'s, which draws them (placeholders without one); it is not owned and outlives the provider.
    /// The process ends when FreeType cannot start.
    glyph_provider(render_handler* handler, int width, int height, bool in_memory, float scale);
    ~glyph_provider();
    glyph_provider(const glyph_provider&) = delete;
    glyph_provider& operator=(const glyph_provider&) = delete;

    /// Null, and remembered until the faces are forgotten, when no font file answers the name or the file does not
    /// open as a font.
    face_entity* get_face_entity(const qb_string& name, bool bold, bool italic);
    /// The texture that holds the glyph, with its measures; null when the face or the code is unknown.
    bitmap_info* get_char_image(int code, const qb_string& name, bool bold, bool italic, int size, rect* bounds,
                                float* advance);
    /// Always null: glyphs are drawn from their images, never from outlines.
    shape_character_def* get_char_def(int code, const qb_string& name, bool bold, bool italic, int size, rect* bounds,
                                      float* advance);

    /// The canvas that `decompose_outline` draws into; none by default.
    void set_canvas(canvas* target);
    canvas* get_canvas() const { return m_canvas.get_ptr(); }
    /// Turns a glyph outline into path commands of the canvas, each coordinate times the scale and y negated; a
    /// cubic segment becomes one quadratic curve. False without a canvas or when FreeType refuses the outline.
    bool decompose_outline(const FT_Outline_* outline);

    float get_scale() const { return m_scale; }
    glyph_texture_cache* get_glyph_cache() const { return m_glyph_cache.get(); }
    FT_LibraryRec_* get_library() const;
    /// Forgets every face.
    void clear_faces() {
        m_faces.clear();
        m_last_asked = {};
    }

private:
    face_entity* find_face_entity(const qb_string& name, bool bold, bool italic);
    face_entity* open_face(const qb_string& path);

    smart_ptr<freetype_library> m_library;
    render_handler* m_handler;
    float m_scale;
    bool m_in_memory;
    smart_ptr<canvas> m_canvas;
    string_hash<smart_ptr<face_entity>> m_faces;
    /// The face asked for last, since a text asks for one face glyph after glyph; the table holds it.
    struct last_asked {
        qb_string name;
        bool bold = false;
        bool italic = false;
        face_entity* face = nullptr;
    } m_last_asked;
    std::unique_ptr<glyph_texture_cache> m_glyph_cache;
};

/// Whether a TrueType or OpenType file's table directory lies inside it and each table matches the checksum that the
/// directory gives it; a file of another kind (a collection, say) is left to FreeType and passes.
bool font_tables_sound(const std::uint8_t* data, std::size_t size);

/// The font file for a name, through the game's font hook; "Times New Roman" has a fallback.
bool get_fontfile(const qb_string& name, qb_string* path, bool bold, bool italic);

/// Puts the glyphs of `codes` into the atlas ahead of drawing. Returns `count`.
int preload_glyph_codes(player_context* context, const std::uint16_t* codes, int count, const font* f, int size,
                        glyph_texture_cache::filter_info filter);

}  // namespace qbswf
