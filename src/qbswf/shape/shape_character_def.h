#pragma once

#include "qbswf/base/array.h"
#include "qbswf/shape/mesh.h"
#include "qbswf/shape/styles.h"
#include "qbswf/shape/tesselate.h"
#include "qbswf/swf/character_def.h"
#include "qbswf/swf/geometry.h"

#include <memory>

namespace qbswf {

class movie_definition_sub;
class render_handler;
class stream;

/// A straight edge has its control point on its anchor. Twips.
struct edge {
    float control_x = 0, control_y = 0;
    float anchor_x = 0, anchor_y = 0;

    bool is_straight() const { return control_x == anchor_x && control_y == anchor_y; }
};

/// A run of edges under one set of styles.
struct path {
    /// 1-based indices into the shape's styles; 0 for none, -1 after the styles were replaced.
    int fill0 = 0;
    int fill1 = 0;
    int line = 0;
    float start_x = 0, start_y = 0;
    array<edge> edges;
    /// An empty separator: what follows is tessellated apart and drawn above.
    bool new_shape = false;

    bool is_empty() const { return edges.empty(); }
    void reset(float x, float y, int fill_0, int fill_1, int line_style);
    /// Whether the path, filled even-odd, covers the point.
    bool point_test(float x, float y) const;
    /// How many times a ray from the point towards +x crosses edge `index`.
    int crossings_of_edge(float x, float y, int index) const;
};

struct shape_point_index;

/// A vector shape: the body of the shape tags, a font glyph's outline, or an end of a morph.
///
/// It draws through a cache of meshes, one for each accuracy that was needed.
class shape_character_def : public character_def, public tesselate::tesselating_shape {
public:
    explicit shape_character_def(player* owner);
    ~shape_character_def() override;
    /// Copies everything but the cache.
    shape_character_def& operator=(const shape_character_def& other);

    /// Glyphs pass `with_style` false: they have neither bound nor styles. Stops at the end of the tag, whatever
    /// the records say.
    void read(stream* in, int tag_type, bool with_style, movie_definition_sub* movie);

    void display(character* instance) override;
    /// `pixel_scale` is how many screen pixels a pixel of the parent's space covers. The shape is tessellated for the
    /// place even without a `handler`, which draws it.
    void display(render_handler* handler, const matrix& m, const cxform& cx, float pixel_scale,
                 const array<fill_style>& fills, const array<line_style>& lines);
    bool point_test_local(float x, float y) override;
    void get_bound(rect* bound) override { *bound = m_bound; }
    /// Of the start points and anchors; control points are left out.
    void compute_bound(rect* bound) const;

    void output_cached_data(qb_file* out, const cache_options& options) override;
    void input_cached_data(qb_file* in) override;

    void tesselate(tesselate::tessellator& work, float tolerance,
                   tesselate::trapezoid_accepter* accepter) const override;
    void tesselate_new(float tolerance, tesselate_new::mesh_accepter* accepter) const override;

    void flush_cache();
    void sort_and_clean_meshes();

    const array<fill_style>& get_fill_styles() const { return m_fill_styles; }
    const array<line_style>& get_line_styles() const { return m_line_styles; }
    const array<path>& get_paths() const { return m_paths; }
    const array<mesh_set*>& get_cached_meshes() const { return m_cached_meshes; }

    /// For the drawing canvas, which builds its shape itself.
    array<fill_style>& fill_styles() { return m_fill_styles; }
    array<line_style>& line_styles() { return m_line_styles; }
    /// The index of its edges for point tests goes with any change.
    array<path>& paths();
    void set_bound(const rect& bound) { m_bound = bound; }
    const rect& get_bound_value() const { return m_bound; }

private:
    array<fill_style> m_fill_styles;
    array<line_style> m_line_styles;
    array<path> m_paths;
    rect m_bound;
    rect m_edge_bound;
    bool m_uses_non_scaling_strokes = false;
    bool m_uses_scaling_strokes = false;
    /// By decreasing error tolerance.
    array<mesh_set*> m_cached_meshes;
    /// Made at the first point test of a shape of many edges, until the shape changes.
    std::unique_ptr<shape_point_index> m_point_index;
};

/// The allowed deviation of a tessellated curve, in screen pixels; kept within 1e-6 and 1e6.
void set_curve_max_pixel_error(float pixels);
float get_curve_max_pixel_error();

/// DefineShape, DefineShape2, DefineShape3 and DefineShape4.
void define_shape_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
