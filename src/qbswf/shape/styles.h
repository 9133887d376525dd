#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/bitmap_info.h"
#include "qbswf/swf/bitmap_character_def.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/geometry.h"

#include <cstdint>

namespace qbswf {

class movie_definition_sub;
class render_handler;
class stream;

/// What a mesh asks of its fill style before it draws, whether the style is plain or a morph's.
class base_fill_style {
public:
    virtual ~base_fill_style() = default;
    /// Configures fill side `side` of `handler`, which the mesh is about to draw through.
    virtual void apply(render_handler& handler, int side, float ratio) const = 0;
};

class base_line_style {
public:
    virtual ~base_line_style() = default;
    virtual void apply(render_handler& handler, float ratio) const = 0;
};

struct gradient_record {
    std::uint8_t ratio = 0;
    rgba color;
};

/// How a shape's region is painted: a colour, a gradient drawn as a generated texture, or a bitmap.
class fill_style : public base_fill_style {
public:
    enum type_code : int {
        SOLID = 0x00,
        LINEAR_GRADIENT = 0x10,
        RADIAL_GRADIENT = 0x12,
        FOCAL_RADIAL_GRADIENT = 0x13,
        REPEATING_BITMAP = 0x40,
        CLIPPED_BITMAP = 0x41,
        REPEATING_BITMAP_HARD = 0x42,
        CLIPPED_BITMAP_HARD = 0x43,
    };

    /// `tag_type` is the code of the shape tag, which decides whether colours carry alpha.
    void read(stream* in, int tag_type, movie_definition_sub* movie);
    void apply(render_handler& handler, int side, float ratio) const override;
    /// From the file's matrix of a linear or radial gradient, by the style's type.
    void set_gradient_matrix(const matrix& file_matrix);

    /// The colour at `ratio` (0 to 255) along the gradient.
    rgba sample_gradient(int ratio) const;
    /// A 256 x 1 texture for a linear gradient, 64 x 64 for a radial one, made by `handler` (a placeholder without
    /// one); null for other types.
    smart_ptr<bitmap_info> create_gradient_bitmap(render_handler* handler) const;
    /// For morphs: between `a` and `b` at `t`; the gradient texture is made again when next drawn.
    void set_lerp(const fill_style& a, const fill_style& b, float t);

    int type = SOLID;
    rgba color;
    /// From shape coordinates to texels of the gradient texture.
    matrix gradient_matrix;
    array<gradient_record> gradients;
    /// Made lazily after a morph; hence mutable.
    mutable smart_ptr<bitmap_info> gradient_bitmap;
    smart_ptr<bitmap_character_def> bitmap_character;
    /// From shape coordinates to pixels of the bitmap.
    matrix bitmap_matrix;
};

class line_style : public base_line_style {
public:
    void read(stream* in, int tag_type, movie_definition_sub* movie);
    void apply(render_handler& handler, float ratio) const override;

    /// In twips.
    std::uint16_t width = 0;
    rgba color;
    /// Only when a DefineShape4 line style has a fill; it is not drawn.
    fill_style fill;
    std::uint8_t start_cap_style = 0;
    std::uint8_t join_style = 0;
    bool has_fill = false;
    bool no_horizontal_scale = false;
    bool no_vertical_scale = false;
    bool pixel_hinting = false;
    bool no_close = false;
    std::uint8_t end_cap_style = 0;
    std::uint16_t miter_limit_factor = 0;
};

/// A count of styles: one byte, or, where the tag allows it, 0xFF and then two bytes.
int read_style_count(stream* in, bool wide_allowed);
/// Append to `styles`.
void read_fill_styles(array<fill_style>* styles, stream* in, int tag_type, movie_definition_sub* movie);
void read_line_styles(array<line_style>* styles, stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
