/*
 * Builds a shape's drawable meshes, draws them, and writes them to or restores them from a cache
 * file. During tessellation a collector sorts trapezoids into one stripper per fill style, while
 * line strips go straight into the mesh set. The collector has to be flushed once tessellation
 * ends, since only then do the strippers hand over their strips. Geometry is added to the last
 * layer, and layers own their meshes and strips through raw pointers.
 */
#include "qbswf/shape/mesh.h"

#include "qbswf/base/hash.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/shape/tesselate.h"
#include "qbswf/shape/tri_stripper.h"

#include <memory>

namespace qbswf {
namespace {

/// Receives the tessellator's output for one mesh set.
class collect_traps final : public tesselate::trapezoid_accepter {
public:
    explicit collect_traps(mesh_set* target) : m_target(target) {}
    // Frees strippers that were not flushed. After a flush the table is empty, so nothing is
    // deleted twice.
    ~collect_traps() override {
        for (auto& entry : m_strippers) delete entry.second;
    }

    void accept_trapezoid(int style, const tesselate::trapezoid& shape) override {
        // Trapezoids of one style come in runs: the table is asked only when the style changes.
        tri_stripper* stripper = m_last_stripper;
        // The null test matters at the start and after a flush, when the remembered style may
        // match although there is no stripper behind it.
        if (style != m_last_style || !stripper) {
            if (!m_strippers.get(style, &stripper)) {
                stripper = new tri_stripper;
                m_strippers.set(style, stripper);
                m_styles.push_back(style);
            }
            m_last_style = style;
            m_last_stripper = stripper;
        }
        stripper->add_trapezoid({shape.lx0, shape.y0}, {shape.rx0, shape.y0}, {shape.lx1, shape.y1},
                                {shape.rx1, shape.y1});
    }

    // Lines may reach the layer before the fills do; that does no harm, because display draws a
    // layer's fills first.
    void accept_line_strip(int style, const point* points, int count) override {
        ensure_layer();
        m_target->add_line_strip(style, points, count);
    }

    void flush() {
        // Called even without styles, so a shape with no geometry still ends up with one layer.
        ensure_layer();
        for (int style : m_styles) {
            tri_stripper* stripper = nullptr;
            m_strippers.get(style, &stripper);
            stripper->flush(m_target, style);
            delete stripper;
        }
        m_strippers.clear();
        m_styles.clear();
        // The stripper it pointed to has just been deleted; clearing it sends the next trapezoid
        // back to the table.
        m_last_stripper = nullptr;
    }

private:
    // Opens a layer on the first call and does nothing afterwards, so everything one collector
    // receives shares a single layer.
    void ensure_layer() {
        if (!m_new_layer_pending) return;
        m_target->new_layer();
        m_new_layer_pending = false;
    }

    mesh_set* m_target;
    bool m_new_layer_pending = true;
    hash<int, tri_stripper*> m_strippers;
    int m_last_style = -1;
    tri_stripper* m_last_stripper = nullptr;
    /// The styles in the order they first appeared, so that flushing does not depend on the table's order.
    array<int> m_styles;
};

void append_points(array<float>* coords, const point* points, int count) {
    coords->reserve(coords->size() + count * 2);
    for (int i = 0; i < count; ++i) {
        coords->push_back(points[i].x);
        coords->push_back(points[i].y);
    }
}

void write_coords(qb_file* out, const array<float>& coords) {
    // The count is in floats, not points: three points are written as 6, followed by their values.
    out->write<std::int32_t>(coords.size());
    for (float value : coords) out->write<float>(value);
}

/// More than any shape of a phone's menu holds; a larger count is a damaged file.
constexpr int MAX_CACHED_COUNT = 1 << 22;

template <class Number>
bool read_value(qb_file* in, Number* value) {
    // A value cut off by the end of the file counts as a failure, not as a partly filled number.
    return in->read_bytes(value, sizeof *value) == static_cast<int>(sizeof *value);
}

bool read_count(qb_file* in, int* count) {
    std::int32_t value = 0;
    if (!read_value(in, &value) || value < 0 || value > MAX_CACHED_COUNT) return false;
    *count = value;
    return true;
}

/// Grows with what the file really holds, so a count that lies allocates no more than the file's length.
bool read_coords(qb_file* in, array<float>* coords) {
    int count = 0;
    if (!read_count(in, &count)) return false;
    for (int i = 0; i < count; ++i) {
        float value = 0;
        if (!read_value(in, &value)) return false;
        coords->push_back(value);
    }
    return true;
}

}  // namespace

// `coord_count` is in points, so 4 points append 8 floats; `index_count` is the plain number of
// indices.
void mesh::set_triangles(const float* coords, int coord_count, const std::uint16_t* indices, int index_count) {
    for (int i = 0; i < coord_count * 2; ++i) triangle_coords.push_back(coords[i]);
    for (int i = 0; i < index_count; ++i) triangle_indices.push_back(indices[i]);
}

void mesh::add_triangle(float x0, float y0, float x1, float y1, float x2, float y2) {
    for (float value : {x0, y0, x1, y1, x2, y2}) triangle_coords.push_back(value);
}

void mesh::reserve_triangles(int count) {
    // Six floats to a triangle. `count` is the total to make room for, not the number still to be
    // added.
    triangle_coords.reserve(count * 6);
}

// A mesh may hold a strip, a list or both, and the style is applied anew before each draw. A list
// without indices is passed with a null index pointer and an index count of 0.
void mesh::display(render_handler& handler, const base_fill_style& style, float ratio) const {
    if (!strip_coords.empty()) {
        style.apply(handler, 0, ratio);
        handler.draw_mesh_strip(strip_coords.data(), strip_coords.size() / 2);
    }
    if (!triangle_coords.empty()) {
        style.apply(handler, 0, ratio);
        handler.draw_triangle_list(triangle_coords.data(), triangle_coords.size() / 2,
                                   triangle_indices.empty() ? nullptr : triangle_indices.data(),
                                   triangle_indices.size());
    }
}

void line_strip::display(render_handler& handler, const base_line_style& style, float ratio) const {
    style.apply(handler, ratio);
    handler.draw_line_strip(coords.data(), coords.size() / 2);
}

// The layer owns what its arrays point to. Empty style slots need no test, as deleting null does
// nothing.
mesh_set::layer::~layer() {
    for (mesh* each : meshes) delete each;
    for (line_strip* each : line_strips) delete each;
}

mesh_set::mesh_set(const tesselate::tesselating_shape* shape, float tolerance, const rect* window)
    : m_error_tolerance(tolerance) {
    collect_traps collector(this);
    tesselate::tessellator work;
    // The window has to be set before tessellating, and whether curves were cut at it is known
    // only afterwards.
    work.set_window(window);
    shape->tesselate(work, tolerance, &collector);
    m_cut_at_window = work.curves_cut_at_window();
    if (window) m_window = *window;
    collector.flush();
}

void mesh_set::display(render_handler* to, const matrix& m, const cxform& cx, const array<fill_style>& fills,
                       const array<line_style>& lines) const {
    if (!to) return;
    render_handler& handler = *to;
    handler.set_matrix(m);
    handler.set_cxform(cx);
    for (const layer& each : m_layers) {
        for (int style = 0; style < each.meshes.size(); ++style) {
            // A slot's index is its style number. Slots without geometry, and styles beyond the
            // array passed in, are skipped.
            if (each.meshes[style] && style < fills.size()) each.meshes[style]->display(handler, fills[style], 1.0f);
        }
        for (const line_strip* strip : each.line_strips) {
            if (strip->style >= 0 && strip->style < lines.size()) strip->display(handler, lines[strip->style], 1.0f);
        }
    }
}

void mesh_set::new_layer() {
    m_layers.emplace_back();
}

// Needs an existing layer and a style of at least 0. Asking for style 3 in an empty layer leaves
// slots 0 to 2 null and puts a new mesh in slot 3.
void mesh_set::expand_styles_to_include(int style) {
    array<mesh*>& meshes = m_layers.back().meshes;
    while (meshes.size() <= style) meshes.push_back(nullptr);
    if (!meshes[style]) meshes[style] = new mesh;
}

void mesh_set::set_tri_strip(int style, const point* points, int count) {
    mesh* target = get_mutable_mesh(style);
    // Emptied first, so a second call for the style replaces its strip; the mesh's triangle list
    // is left alone.
    target->strip_coords.truncate(0);
    append_points(&target->strip_coords, points, count);
}

// The pointer stays good when more styles are added, because growing the array moves the pointers
// and not the meshes.
mesh* mesh_set::get_mutable_mesh(int style) {
    if (m_layers.empty()) new_layer();
    expand_styles_to_include(style);
    return m_layers.back().meshes[style];
}

void mesh_set::add_line_strip(int style, const point* points, int count) {
    if (m_layers.empty()) new_layer();
    auto* strip = new line_strip;
    strip->style = style;
    append_points(&strip->coords, points, count);
    m_layers.back().line_strips.push_back(strip);
}

// Order of the data: tolerance, layer count, then per layer the fill slots and the line strips. A
// slot starts with a byte telling whether a mesh follows. input_cached_data reads in the same
// order, so the two must change together.
void mesh_set::output_cached_data(qb_file* out) const {
    out->write<float>(m_error_tolerance);
    out->write<std::int32_t>(m_layers.size());
    for (const layer& each : m_layers) {
        out->write<std::int32_t>(each.meshes.size());
        for (const mesh* slot : each.meshes) {
            out->write<std::uint8_t>(slot ? 1 : 0);
            if (!slot) continue;
            write_coords(out, slot->strip_coords);
            write_coords(out, slot->triangle_coords);
        }
        out->write<std::int32_t>(each.line_strips.size());
        for (const line_strip* strip : each.line_strips) {
            out->write<std::int32_t>(strip->style);
            write_coords(out, strip->coords);
        }
    }
}

// Meant for an empty set, since layers are appended. On failure the layers read so far remain, and
// the set should be discarded.
bool mesh_set::input_cached_data(qb_file* in) {
    if (!read_value(in, &m_error_tolerance)) return false;
    int layer_count = 0;
    if (!read_count(in, &layer_count)) return false;
    for (int l = 0; l < layer_count; ++l) {
        layer& each = m_layers.emplace_back();
        int slot_count = 0;
        if (!read_count(in, &slot_count)) return false;
        for (int s = 0; s < slot_count; ++s) {
            std::uint8_t present = 0;
            if (!read_value(in, &present)) return false;
            if (present == 0) {
                // The empty slot is kept, or later meshes would slide to a lower style number.
                each.meshes.push_back(nullptr);
                continue;
            }
            mesh* slot = new mesh;
            // Stored before its coordinates are read, so that the layer frees it if the read fails
            // halfway.
            each.meshes.push_back(slot);
            if (!read_coords(in, &slot->strip_coords) || !read_coords(in, &slot->triangle_coords)) return false;
        }
        int strip_count = 0;
        if (!read_count(in, &strip_count)) return false;
        for (int s = 0; s < strip_count; ++s) {
            auto* strip = new line_strip;
            each.line_strips.push_back(strip);
            if (!read_value(in, &strip->style) || !read_coords(in, &strip->coords)) return false;
        }
    }
    return true;
}

}  // namespace qbswf
