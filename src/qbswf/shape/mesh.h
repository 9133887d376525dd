#pragma once

#include "qbswf/base/array.h"
#include "qbswf/shape/styles.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/geometry.h"

#include <cstdint>

namespace qbswf {

class qb_file;

namespace tesselate {
class tesselating_shape;
}

/// The triangles of one fill style: one strip, and optionally an indexed list.
struct mesh : swf_allocated {
    /// Pairs of x and y.
    array<float> strip_coords;
    array<float> triangle_coords;
    array<std::uint16_t> triangle_indices;

    /// Appends; the indices count from this call's first coordinate pair.
    void set_triangles(const float* coords, int coord_count, const std::uint16_t* indices, int index_count);
    void add_triangle(float x0, float y0, float x1, float y1, float x2, float y2);
    void reserve_triangles(int count);
    void display(render_handler& handler, const base_fill_style& style, float ratio) const;
};

struct line_strip : swf_allocated {
    /// 0-based line style.
    int style = -1;
    /// Pairs of x and y.
    array<float> coords;

    void display(render_handler& handler, const base_line_style& style, float ratio) const;
};

/// A shape in drawable form at one accuracy: in each layer the fills of every style, then the lines.
class mesh_set : public swf_allocated {
public:
    struct layer {
        layer() = default;
        layer(layer&& other) noexcept = default;
        layer& operator=(layer&& other) noexcept = default;
        ~layer();
        /// By 0-based fill style; null where a style has no geometry.
        array<mesh*> meshes;
        array<line_strip*> line_strips;
    };

    /// An empty set, for the cache reader.
    mesh_set() = default;
    /// Tessellates `shape` with curves kept within `tolerance` of their outline, in shape units. With a `window`,
    /// curves are that accurate inside it, and what lies outside may be cut short (tesselate::tessellator::set_window).
    mesh_set(const tesselate::tesselating_shape* shape, float tolerance, const rect* window = nullptr);
    mesh_set(const mesh_set&) = delete;
    mesh_set& operator=(const mesh_set&) = delete;

    float get_error_tolerance() const { return m_error_tolerance; }
    /// Whether the set shows the shape as it is wherever `area` (shape units) lies: always, unless curves were cut
    /// short outside the window that it was made for.
    bool serves(const rect& area) const {
        return !m_cut_at_window || (area.x_min >= m_window.x_min && area.x_max <= m_window.x_max &&
                                    area.y_min >= m_window.y_min && area.y_max <= m_window.y_max);
    }
    const array<layer>& get_layers() const { return m_layers; }

    /// Through `handler`; without one nothing is drawn.
    void display(render_handler* handler, const matrix& m, const cxform& cx, const array<fill_style>& fills,
                 const array<line_style>& lines) const;

    void new_layer();
    /// In the last layer; the points replace the style's strip.
    void set_tri_strip(int style, const point* points, int count);
    mesh* get_mutable_mesh(int style);
    void add_line_strip(int style, const point* points, int count);

    /// In the format of the definition cache files; counts are checked against the file's length on reading.
    void output_cached_data(qb_file* out) const;
    /// False when the file ends early or holds an impossible count.
    bool input_cached_data(qb_file* in);

private:
    void expand_styles_to_include(int style);

    float m_error_tolerance = 0;
    rect m_window;
    bool m_cut_at_window = false;
    array<layer> m_layers;
};

}  // namespace qbswf
