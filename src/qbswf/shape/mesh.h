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
    void display(const base_fill_style& style, float ratio) const;
};

struct line_strip : swf_allocated {
    /// 0-based line style.
    int style = -1;
    /// Pairs of x and y.
    array<float> coords;

    void display(const base_line_style& style, float ratio) const;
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
    /// curves are that accurate inside it, and what lies outside may be cut short (tesselate::set_window).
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

    void display(const matrix& m, const cxform& cx, const array<fill_style>& fills,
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

/// Stitches trapezoids of one style, which arrive from top to bottom, into triangle strips.
class tri_stripper : public swf_allocated {
public:
    void add_trapezoid(const point& ul, const point& ur, const point& ll, const point& lr);
    /// Joins every strip into one and gives it to `style` of the set's last layer.
    void flush(mesh_set* target, int style) const;

    /// Each strip's points, in the order they were made.
    array<array<point>> get_strips() const;

private:
    /// The bits of a strip's last two points, by which the next trapezoid of its column finds it.
    struct strip_end {
        std::uint64_t left = 0;
        std::uint64_t right = 0;
        /// Of the two, for the table.
        std::size_t hash = 0;
        bool operator==(const strip_end& other) const { return left == other.left && right == other.right; }
    };
    static strip_end end_of(const point& left, const point& right);

    /// Two points of a strip: the left and right ends of one edge across it. The strips of a shape share one pool,
    /// each a chain through it, so that a trapezoid costs no allocation of its own.
    struct edge {
        point left, right;
        int next = -1;
    };
    struct strip {
        int first_edge = -1;
        int last_edge = -1;
        /// The next strip that ends in the same pair of points; -1 for none.
        int next_ending_alike = -1;
    };
    /// An open-addressed table from the pair of points where strips end to the first of them; a slot whose strip is
    /// -1 is free.
    struct end_slot {
        strip_end end;
        int strip = -1;
    };

    void add_edge(int strip_index, const point& left, const point& right);
    int slot_of(const strip_end& end) const;
    /// Adds the strip to those that end at `end`.
    void note_end(const strip_end& end, int strip_index);
    /// Takes from those that end at the slot's pair the strip after `previous` (-1 for the first).
    void forget_end(int slot, int previous, int strip_index);

    array<edge> m_edges;
    array<strip> m_strips;
    /// The table's size is a power of two, at least twice the strips it holds.
    array<end_slot> m_ends;
    int m_ends_used = 0;
    int m_last_strip_used = -1;
};

}  // namespace qbswf
