#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/swf/character_def.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/text/font.h"
#include "qbswf/text/glyph.h"

#include <cstdint>

namespace qbswf {

class character;
class movie_definition_sub;
class stream;

/// The style of a run of glyphs.
struct text_style {
    int font_id = -1;
    smart_ptr<font> font_ref;
    rgba color;
    bool underline = false;
    float x_offset = 0;
    float y_offset = 0;
    /// In twips.
    float text_height = 1.0f;
    /// Without it the run starts where the previous one ended.
    bool has_x_offset = false;
    bool has_y_offset = false;
    /// False for runs that carry no font, such as inline images.
    bool needs_font = true;

    /// Looks the font up by id when it is not known yet.
    void resolve_font(movie_definition_sub* movie);
};

/// A run of glyphs in one style.
struct text_glyph_record : text_style {
    array<placed_glyph> glyphs;
    /// The looks that `glyphs` name; the records of one text share them.
    smart_ptr<glyph_looks> looks;

    const glyph& look_of(const placed_glyph& g) const { return (*looks)[g.look]; }
    /// Places `g` at the end of the run, its look kept among `looks` (made for the run when it has none).
    placed_glyph& push_glyph(const glyph& g);
};

/// Static text: glyph records fixed when the movie was made (DefineText, DefineText2).
class text_character_def : public character_def {
public:
    text_character_def(player* owner, movie_definition_sub* movie);

    void read(stream* in, int tag_type);
    void display(character* instance) override;
    void get_bound(rect* bound) override { *bound = m_bound; }
    void csm_textsetting(stream* in, int tag_type) override;

    const array<text_glyph_record>& get_records() const { return m_records; }
    const matrix& get_matrix() const { return m_matrix; }

private:
    movie_definition_sub* m_movie;
    rect m_bound;
    matrix m_matrix;
    array<text_glyph_record> m_records;
    /// The looks of all of its records' glyphs.
    smart_ptr<glyph_looks> m_looks;
    bool m_flash_type = false;
    int m_grid_fit = 0;
    float m_thickness = 0;
    float m_sharpness = 0;
};

/// Draws glyph records for a character: atlas quads, glyph bitmaps, inline images or embedded shapes. `extra` applies
/// after the character's world matrix; `color` replaces the records' colour but not their alpha. Glow and blur ask
/// for the filtered variants of the glyphs.
void display_glyph_records(const matrix* extra, character* instance, array<text_glyph_record>& records,
                           movie_definition_sub* movie, const rgba* color, int glow, int blur_x, int blur_y);

void define_text_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
