/*
 * Reads a morph as a start and an end shape, and draws the blend between them at a character's
 * ratio. The object is itself a shape: reading copies the start shape into it, which gives it the
 * right number of styles, paths and edges, and setting a ratio overwrites those values in place.
 * Display sets the ratio first, because both the mesh and the styles it draws with are taken from
 * the blended shape. A few finished meshes are kept by ratio, and the one unused for longest makes
 * way for a new one.
 */
#include "qbswf/shape/morph2_character_def.h"

#include "platform/Numbers.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/timeline/character.h"

#include <cmath>

namespace qbswf {
namespace {

constexpr int MORPH2 = tag::DEFINE_MORPH_SHAPE2;
constexpr int SOLID = fill_style::SOLID;
constexpr int MITER_JOIN = 2;
/// Morphs draw a little finer than shapes: their meshes are not shared between ratios.
constexpr float MORPH_TOLERANCE_SCALE = 0.75f;

// Gives `a` at 0 and moves towards `b`: from 20 to 40 at 0.25 it gives 25.
float lerp(float a, float b, float t) {
    return a + t * (b - a);
}

}  // namespace

morph2_character_def::morph2_character_def(player* owner)
    : shape_character_def(owner), m_start(new shape_character_def(owner)), m_end(new shape_character_def(owner)) {}

morph2_character_def::~morph2_character_def() = default;

// Start and end values alternate in the stream, so the order of the reads matters. The type is
// read once and shared by both ends; an unknown type consumes nothing more.
void morph2_character_def::read_fill_style(stream* in, movie_definition_sub* movie, fill_style* start,
                                           fill_style* end) {
    const int type = in->read_u8();
    start->type = end->type = type;
    if (type == SOLID) {
        start->color.read_rgba(in);
        end->color.read_rgba(in);
    } else if (type == fill_style::LINEAR_GRADIENT || type == fill_style::RADIAL_GRADIENT) {
        matrix start_matrix, end_matrix;
        start_matrix.read(in);
        end_matrix.read(in);
        const int count = in->read_u8();
        // The overrun test stops a truncated stream from filling the list with up to 255 made-up
        // records.
        for (int i = 0; i < count && !in->overrun(); ++i) {
            gradient_record& a = start->gradients.emplace_back();
            a.ratio = in->read_u8();
            a.color.read_rgba(in);
            gradient_record& b = end->gradients.emplace_back();
            b.ratio = in->read_u8();
            b.color.read_rgba(in);
        }
        if (!start->gradients.empty()) {
            // The first gradient colour also becomes the plain colour of the fill.
            start->color = start->gradients[0].color;
            end->color = end->gradients[0].color;
        }
        start->set_gradient_matrix(start_matrix);
        end->set_gradient_matrix(end_matrix);
    } else if (type == fill_style::REPEATING_BITMAP || type == fill_style::CLIPPED_BITMAP) {
        const int id = in->read_u16();
        start->bitmap_character = end->bitmap_character = movie->get_bitmap_character(id);
        matrix start_matrix, end_matrix;
        start_matrix.read(in);
        end_matrix.read(in);
        // The file's matrix leads from the bitmap to the shape; the inverse, from shape to bitmap,
        // is what the fill keeps.
        start->bitmap_matrix.set_inverse(start_matrix);
        end->bitmap_matrix.set_inverse(end_matrix);
    }
}

void morph2_character_def::read(stream* in, int tag_type, bool, movie_definition_sub* movie) {
    rect start_bound, end_bound;
    start_bound.read(in);
    end_bound.read(in);
    m_start->set_bound(start_bound);
    m_end->set_bound(end_bound);
    if (tag_type == MORPH2) {
        // The newer tag carries two more rectangles here, then 6 unused bits and 2 flags, together
        // one byte. They are read only to reach the data behind them.
        rect ignored;
        ignored.read(in);
        ignored.read(in);
        in->read_uint(6);
        in->read_bool();  // Non-scaling strokes.
        in->read_bool();  // Scaling strokes.
    }
    m_offset = in->read_u32();

    m_fill_style_count = read_style_count(in, true);
    for (int i = 0; i < m_fill_style_count && !in->overrun(); ++i) {
        // Both shapes gain a style in the same step, so equal indices belong together when
        // set_ratio blends them.
        fill_style& start = m_start->fill_styles().emplace_back();
        fill_style& end = m_end->fill_styles().emplace_back();
        read_fill_style(in, movie, &start, &end);
    }
    m_line_style_count = read_style_count(in, true);
    for (int i = 0; i < m_line_style_count && !in->overrun(); ++i) {
        line_style& start = m_start->line_styles().emplace_back();
        line_style& end = m_end->line_styles().emplace_back();
        start.width = in->read_u16();
        end.width = in->read_u16();
        if (tag_type != MORPH2) {
            start.color.read_rgba(in);
            end.color.read_rgba(in);
            continue;
        }
        // Cap, join, fill flag and the remaining bits make 2 + 2 + 1 + 11 = 16 bits, so the reads
        // that follow start two bytes further on.
        in->read_uint(2);  // Start cap.
        const int join = static_cast<int>(in->read_uint(2));
        const bool has_fill = in->read_bool();
        in->read_uint(11);
        // The miter limit is in the stream only for this join; leaving it unread would shift what
        // follows.
        if (join == MITER_JOIN) in->read_u16();
        if (has_fill) {
            fill_style ignored_start, ignored_end;
            // A filled stroke has a fill style in place of its colours. It is parsed to move past
            // it, and both results are dropped.
            read_fill_style(in, movie, &ignored_start, &ignored_end);
        } else {
            start.color.read_rgba(in);
            end.color.read_rgba(in);
        }
    }
    // The styles were read above in pairs, so the shapes are told to read none of their own.
    m_start->read(in, tag_type, false, movie);
    // Edge records may end in the middle of a byte, while the end shape begins on a byte boundary.
    in->align();
    m_end->read(in, tag_type, false, movie);

    // Sized after the start shape; display fills in the values.
    *static_cast<shape_character_def*>(this) = *m_start;
}

// Relies on read having copied the start shape into this object: it changes values but adds no
// styles, paths or edges. An unchanged ratio returns at once.
void morph2_character_def::set_ratio(float r) {
    if (r == m_shape_ratio) return;
    m_shape_ratio = r;
    rect bound;
    bound.set_lerp(m_start->get_bound_value(), m_end->get_bound_value(), r);
    set_bound(bound);

    const int fills = std::min(m_start->get_fill_styles().size(), m_end->get_fill_styles().size());
    for (int i = 0; i < fills && i < fill_styles().size(); ++i)
        fill_styles()[i].set_lerp(m_start->get_fill_styles()[i], m_end->get_fill_styles()[i], r);
    const int lines = std::min(m_start->get_line_styles().size(), m_end->get_line_styles().size());
    for (int i = 0; i < lines && i < line_styles().size(); ++i) {
        const line_style& a = m_start->get_line_styles()[i];
        const line_style& b = m_end->get_line_styles()[i];
        // Adding a half rounds to the nearest width: 20 and 25 at 0.5 give 22.5, which is stored
        // as 23.
        line_styles()[i].width = static_cast<std::uint16_t>(platform::toInt(lerp(a.width, b.width, r) + 0.5f));
        line_styles()[i].color.set_lerp(a.color, b.color, r);
    }

    // End edges pair with start edges in order, however either shape divides them into paths. A malformed end
    // shape with fewer edges keeps pairing with its last one.
    const array<path>& start_paths = m_start->get_paths();
    const array<path>& end_paths = m_end->get_paths();
    // The position in the end shape, path `k` and edge `j`; it carries on across start paths.
    int k = 0, j = 0;
    // Moves past used-up and empty end paths before answering, and gives null once the end shape
    // has run out. With end paths of 2 and 3 edges, the third start edge gets edge 0 of the second
    // path.
    const auto end_path = [&]() -> const path* {
        while (k < end_paths.size() && j >= end_paths[k].edges.size()) {
            ++k;
            j = 0;
        }
        return k < end_paths.size() ? &end_paths[k] : nullptr;
    };
    const edge* last_end_edge = nullptr;
    for (int i = 0; i < start_paths.size() && i < paths().size(); ++i) {
        const path& from = start_paths[i];
        path& to = paths()[i];
        to.fill0 = from.fill1;
        to.fill1 = from.fill0;
        to.line = from.line;
        const path* target = end_path();
        to.start_x = lerp(from.start_x, target ? target->start_x : from.start_x, r);
        to.start_y = lerp(from.start_y, target ? target->start_y : from.start_y, r);
        for (int e = 0; e < from.edges.size() && e < to.edges.size(); ++e) {
            const path* current = end_path();
            const edge* other = current ? &current->edges[j] : last_end_edge;
            const edge& a = from.edges[e];
            // An end shape without edges leaves the start edge blended with itself, and so
            // unchanged.
            const edge& b = other ? *other : a;
            to.edges[e] = {lerp(a.control_x, b.control_x, r), lerp(a.control_y, b.control_y, r),
                           lerp(a.anchor_x, b.anchor_x, r), lerp(a.anchor_y, b.anchor_y, r)};
            if (current) {
                last_end_edge = other;
                ++j;
            }
        }
    }
}

void morph2_character_def::display(character* instance) {
    const float r = instance->get_ratio();
    set_ratio(r);
    const matrix& m = instance->get_world_matrix();
    // The longer of the matrix's two rows, so that the direction enlarged most decides the
    // accuracy: a row of 3 and 4 counts as 5.
    const float scale = std::sqrt(std::max(m.m00 * m.m00 + m.m01 * m.m01, m.m10 * m.m10 + m.m11 * m.m11));
    const character* parent = instance->get_parent();
    const float pixel_scale = parent ? parent->get_pixel_scale() : 1.0f;
    // Both values are divisors below. The negated tests turn away NaN as well as zero.
    if (!(scale > 0) || !(pixel_scale > 0)) return;
    ratio_mesh* kept = nullptr;
    ratio_mesh* oldest = &m_meshes[0];
    // One pass looks for a mesh of exactly this ratio and for the slot used longest ago. A slot
    // without a mesh cannot match, whatever its ratio field says.
    for (ratio_mesh& each : m_meshes) {
        if (each.mesh && each.ratio == r) kept = &each;
        if (each.used < oldest->used) oldest = &each;
    }
    if (!kept) {
        kept = oldest;
        kept->ratio = r;
        ++m_meshes_made;
        // Allowed error in shape units, smaller the larger the shape appears: with 20 twips to a
        // pixel, scale 2 and pixel scale 1, it is 20 / 2 / 1 * 0.75 = 7.5. The assignment frees
        // the mesh that was in the slot.
        kept->mesh = std::make_unique<mesh_set>(this, TWIPS_PER_PIXEL / scale / pixel_scale * MORPH_TOLERANCE_SCALE);
    }
    // The display counter serves as a clock: a higher number means a more recent use.
    kept->used = ++m_displays;
    kept->mesh->display(render_handler_of(instance->get_player()), m, instance->get_world_cxform(), get_fill_styles(),
                        get_line_styles());
}

// The id comes ahead of the morph's own data, and the character is registered under it once
// reading is done.
void define_shape_morph_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    const smart_ptr<morph2_character_def> morph = new morph2_character_def(movie->get_player());
    morph->read(in, tag_type, true, movie);
    movie->add_character(id, morph);
}

}  // namespace qbswf
