#include "qbswf/shape/shape_character_def.h"

#include "qbswf/render/render_handler.h"
#include "qbswf/shape/tesselate_new.h"

#include "platform/Numbers.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/script/script_budget.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace qbswf {
namespace {

float s_curve_max_pixel_error = 1.0f;

/// A cached mesh set serves any required error from just above its tolerance up to this many times it.
constexpr float CACHE_REACH = 3.0f;
/// New sets are made finer than asked, so that small changes of zoom keep hitting the cache.
constexpr float NEW_SET_REFINEMENT = 0.75f;

/// Curves are drawn to their full accuracy where the stage may show them: the stage and as much again on every side,
/// for a screen whose shape is not the stage's. A set is made for twice that, so that a shape that moves or scales by
/// less than a stage keeps its set.
constexpr float VISIBLE_MARGIN = 1.0f;
constexpr float WINDOW_MARGIN = 2.0f;
/// How many places of one shape keep a set of their own at one accuracy.
constexpr int MAX_PLACES = 4;
constexpr float FAR = std::numeric_limits<float>::infinity();
constexpr rect EVERYWHERE{-FAR, FAR, -FAR, FAR};

/// The stage, grown by `margin` times its size on every side, in the shape's units under `m`; false when there is no
/// stage to go by.
bool stage_in_shape(const character_def& shape, const matrix& m, float margin, float line_margin, rect* out) {
    const player* owner = shape.get_player();
    const root* stage_root = owner ? owner->get_root() : nullptr;
    if (!stage_root) return false;
    const float width = static_cast<float>(stage_root->get_movie_width()) * TWIPS_PER_PIXEL;
    const float height = static_cast<float>(stage_root->get_movie_height()) * TWIPS_PER_PIXEL;
    const rect stage{-margin * width, (1 + margin) * width, -margin * height, (1 + margin) * height};
    matrix inverse;
    inverse.set_inverse(m);
    out->enclose_transformed_rect(inverse, stage);
    out->x_min -= line_margin;
    out->x_max += line_margin;
    out->y_min -= line_margin;
    out->y_max += line_margin;
    return std::isfinite(out->x_min) && std::isfinite(out->x_max) && std::isfinite(out->y_min) &&
           std::isfinite(out->y_max);
}

bool sort_by_decreasing_error(const mesh_set* a, const mesh_set* b) {
    return a->get_error_tolerance() > b->get_error_tolerance();
}

/// The shape records of one tag, read into paths.
class shape_reader {
public:
    shape_reader(shape_character_def* shape, stream* in, int tag_type, movie_definition_sub* movie)
        : m_shape(shape), m_in(in), m_tag_type(tag_type), m_movie(movie) {}

    void read_records() {
        read_index_bits();
        m_current.reset(0, 0, 0, 0, 0);
        // The records carry no count; a record cut off by the end of the tag ends the shape as well.
        while (!m_in->overrun()) {
            if (m_in->read_uint(1) == 0) {
                if (!read_style_change()) break;
            } else {
                read_edge();
            }
        }
        if (m_in->overrun() && !m_current.is_empty()) push_current();
    }

private:
    enum state_flag : unsigned {
        STATE_MOVE_TO = 0x01,
        STATE_FILL_STYLE0 = 0x02,
        STATE_FILL_STYLE1 = 0x04,
        STATE_LINE_STYLE = 0x08,
        STATE_NEW_STYLES = 0x10,
    };

    void read_index_bits() {
        m_fill_bits = static_cast<int>(m_in->read_uint(4));
        m_line_bits = static_cast<int>(m_in->read_uint(4));
    }

    void push_current() { m_shape->paths().push_back(m_current); }

    /// Ends the current path at the pen, keeping its styles, when it has edges.
    void restart_at_pen() {
        if (m_current.is_empty()) return;
        push_current();
        m_current.edges.truncate(0);
        m_current.start_x = m_pen_x;
        m_current.start_y = m_pen_y;
    }

    int read_style_index(int bits, int base) {
        const int index = static_cast<int>(m_in->read_uint(bits));
        return index > 0 ? index + base : index;
    }

    /// False at the end record.
    bool read_style_change() {
        const unsigned flags = m_in->read_uint(5);
        if (flags == 0 || m_in->overrun()) {
            if (!m_current.is_empty()) push_current();
            return false;
        }
        if (flags & STATE_MOVE_TO) {
            if (!m_current.is_empty()) push_current();
            const int bits = static_cast<int>(m_in->read_uint(5));
            m_pen_x = static_cast<float>(m_in->read_sint(bits));
            m_pen_y = static_cast<float>(m_in->read_sint(bits));
            m_current.edges.truncate(0);
            m_current.start_x = m_pen_x;
            m_current.start_y = m_pen_y;
        }
        if ((flags & STATE_FILL_STYLE0) && m_fill_bits > 0) {
            restart_at_pen();
            m_current.fill0 = read_style_index(m_fill_bits, m_fill_base);
        }
        if ((flags & STATE_FILL_STYLE1) && m_fill_bits > 0) {
            restart_at_pen();
            m_current.fill1 = read_style_index(m_fill_bits, m_fill_base);
        }
        if ((flags & STATE_LINE_STYLE) && m_line_bits > 0) {
            restart_at_pen();
            m_current.line = read_style_index(m_line_bits, m_line_base);
        }
        if (flags & STATE_NEW_STYLES) {
            if (!m_current.is_empty()) {
                push_current();
                m_current.edges.truncate(0);
                m_current.fill0 = m_current.fill1 = m_current.line = -1;
            }
            path separator;
            separator.new_shape = true;
            m_shape->paths().push_back(separator);
            m_fill_base = m_shape->get_fill_styles().size();
            m_line_base = m_shape->get_line_styles().size();
            read_fill_styles(&m_shape->fill_styles(), m_in, m_tag_type, m_movie);
            read_line_styles(&m_shape->line_styles(), m_in, m_tag_type, m_movie);
            read_index_bits();
        }
        return true;
    }

    void read_edge() {
        const bool straight = m_in->read_bool();
        const int bits = static_cast<int>(m_in->read_uint(4)) + 2;
        if (straight) {
            float dx = 0, dy = 0;
            if (m_in->read_bool()) {
                dx = static_cast<float>(m_in->read_sint(bits));
                dy = static_cast<float>(m_in->read_sint(bits));
            } else if (m_in->read_bool()) {
                dy = static_cast<float>(m_in->read_sint(bits));
            } else {
                dx = static_cast<float>(m_in->read_sint(bits));
            }
            if (m_in->overrun()) return;
            m_pen_x += dx;
            m_pen_y += dy;
            m_current.edges.push_back(edge{m_pen_x, m_pen_y, m_pen_x, m_pen_y});
        } else {
            const float cx = m_pen_x + static_cast<float>(m_in->read_sint(bits));
            const float cy = m_pen_y + static_cast<float>(m_in->read_sint(bits));
            const float ax = cx + static_cast<float>(m_in->read_sint(bits));
            const float ay = cy + static_cast<float>(m_in->read_sint(bits));
            if (m_in->overrun()) return;
            m_current.edges.push_back(edge{cx, cy, ax, ay});
            m_pen_x = ax;
            m_pen_y = ay;
        }
    }

    shape_character_def* m_shape;
    stream* m_in;
    int m_tag_type;
    movie_definition_sub* m_movie;
    int m_fill_bits = 0;
    int m_line_bits = 0;
    int m_fill_base = 0;
    int m_line_base = 0;
    float m_pen_x = 0, m_pen_y = 0;
    path m_current;
};

int count_crossings_of_curve(float x, float y, float x0, float y0, float cx, float cy, float x1, float y1) {
    if ((y < y0 && y < cy && y < y1) || (y > y0 && y > cy && y > y1)) return 0;
    if (x > x0 && x > cx && x > x1) return 0;
    const float a = y0 - 2 * cy + y1;
    const float b = 2 * (cy - y0);
    const float c = y0 - y;
    const float discriminant = b * b - 4 * a * c;
    if (discriminant < 0) return 0;
    const float q = -0.5f * (b + (b >= 0 ? 1.0f : -1.0f) * std::sqrt(discriminant));
    int crossings = 0;
    auto count_root = [&](float t) {
        if (t < 0 || t >= 1) return;
        const float curve_x = x0 + 2 * (cx - x0) * t + (x0 - 2 * cx + x1) * t * t;
        if (curve_x > x) ++crossings;
    };
    if (a != 0) count_root(q / a);
    if (q != 0) count_root(c / q);
    return crossings;
}

}  // namespace

void path::reset(float x, float y, int fill_0, int fill_1, int line_style) {
    start_x = x;
    start_y = y;
    fill0 = fill_0;
    fill1 = fill_1;
    line = line_style;
    edges.truncate(0);
}

int path::crossings_of_edge(float x, float y, int index) const {
    const edge& e = edges[index];
    const float x0 = index > 0 ? edges[index - 1].anchor_x : start_x;
    const float y0 = index > 0 ? edges[index - 1].anchor_y : start_y;
    const float x1 = e.anchor_x, y1 = e.anchor_y;
    if (!e.is_straight()) return count_crossings_of_curve(x, y, x0, y0, e.control_x, e.control_y, x1, y1);
    if (y0 < y && y <= y1) return x0 * (y1 - y0) + (x1 - x0) * (y - y0) > x * (y1 - y0) ? 1 : 0;
    if (y1 <= y && y < y0) return x * (y1 - y0) > x0 * (y1 - y0) + (x1 - x0) * (y - y0) ? 1 : 0;
    return 0;
}

bool path::point_test(float x, float y) const {
    if (fill0 < 0 || edges.empty()) return false;
    int crossings = 0;
    for (int i = 0; i < edges.size(); ++i) crossings += crossings_of_edge(x, y, i);
    return crossings % 2 == 1;
}

/// The edges of a shape's tested paths by bands of height: a point test reads the edges that reach into the point's
/// band, not every edge of the shape. An edge is listed in every band between its lowest and highest point (its
/// control point counted), in the order of the paths and their edges.
struct shape_point_index {
    struct entry {
        int path;
        int edge;
    };
    float y_min = 0;
    float band_height = 1;
    int bands = 1;
    /// Where each band's entries start in `entries`, and where the last ends.
    std::vector<int> band_starts;
    std::vector<entry> entries;

    int band_of(float y) const {
        const float at = (y - y_min) / band_height;
        if (!(at > 0)) return 0;
        return at >= static_cast<float>(bands) ? bands - 1 : platform::toInt(at);
    }
};

namespace {

/// Shapes with fewer edges are tested edge by edge.
constexpr std::int64_t INDEXED_EDGES = 64;
/// About so many edges a band; an index may list at most so many times the edges before it takes fewer bands.
constexpr std::int64_t EDGES_PER_BAND = 4;
constexpr std::int64_t MOST_ENTRIES_PER_EDGE = 32;
constexpr int MOST_BANDS = 4096;

bool is_tested(const path& p) {
    return p.fill0 >= 0 && !p.edges.empty();
}

/// The heights that an edge reaches, its control point included.
std::pair<float, float> heights_of(const path& p, int index) {
    const edge& e = p.edges[index];
    const float y0 = index > 0 ? p.edges[index - 1].anchor_y : p.start_y;
    return {std::min({y0, e.anchor_y, e.control_y}), std::max({y0, e.anchor_y, e.control_y})};
}

std::unique_ptr<shape_point_index> make_point_index(const array<path>& paths, std::int64_t edges) {
    auto index = std::make_unique<shape_point_index>();
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (const path& p : paths) {
        if (!is_tested(p)) continue;
        for (int i = 0; i < p.edges.size(); ++i) {
            const auto [bottom, top] = heights_of(p, i);
            low = std::min(low, bottom);
            high = std::max(high, top);
        }
    }
    index->y_min = low;
    for (int bands = static_cast<int>(std::clamp<std::int64_t>(edges / EDGES_PER_BAND, 1, MOST_BANDS));; bands /= 4) {
        bands = std::max(bands, 1);
        index->bands = bands;
        index->band_height = std::max((high - low) / static_cast<float>(bands), std::numeric_limits<float>::min());
        if (!std::isfinite(index->band_height)) index->bands = bands = 1;
        // Counted first, so that the entries of each band go in one block.
        std::vector<int>& starts = index->band_starts;
        starts.assign(static_cast<std::size_t>(bands) + 1, 0);
        std::int64_t total = 0;
        for (const path& p : paths) {
            if (!is_tested(p)) continue;
            for (int i = 0; i < p.edges.size(); ++i) {
                const auto [bottom, top] = heights_of(p, i);
                const int first = index->band_of(bottom), last = index->band_of(top);
                for (int b = first; b <= last; ++b) ++starts[static_cast<std::size_t>(b) + 1];
                total += last - first + 1;
            }
        }
        if (bands > 1 && total > MOST_ENTRIES_PER_EDGE * edges) continue;
        for (int b = 0; b < bands; ++b) starts[static_cast<std::size_t>(b) + 1] += starts[static_cast<std::size_t>(b)];
        index->entries.resize(static_cast<std::size_t>(total));
        std::vector<int> next(starts.begin(), starts.end() - 1);
        for (int n = 0; n < paths.size(); ++n) {
            const path& p = paths[n];
            if (!is_tested(p)) continue;
            for (int i = 0; i < p.edges.size(); ++i) {
                const auto [bottom, top] = heights_of(p, i);
                for (int b = index->band_of(bottom); b <= index->band_of(top); ++b) {
                    index->entries[static_cast<std::size_t>(next[static_cast<std::size_t>(b)]++)] = {n, i};
                }
            }
        }
        return index;
    }
}

}  // namespace

shape_character_def::shape_character_def(player* owner) : character_def(owner) {}

shape_character_def::~shape_character_def() {
    flush_cache();
}

shape_character_def& shape_character_def::operator=(const shape_character_def& other) {
    if (this == &other) return *this;
    m_fill_styles = other.m_fill_styles;
    m_line_styles = other.m_line_styles;
    m_paths = other.m_paths;
    m_bound = other.m_bound;
    m_edge_bound = other.m_edge_bound;
    m_uses_non_scaling_strokes = other.m_uses_non_scaling_strokes;
    m_uses_scaling_strokes = other.m_uses_scaling_strokes;
    flush_cache();
    return *this;
}

void shape_character_def::read(stream* in, int tag_type, bool with_style, movie_definition_sub* movie) {
    if (with_style) {
        m_bound.read(in);
        if (tag_type == tag::DEFINE_SHAPE4) {
            m_edge_bound.read(in);
            const int flags = in->read_u8();
            m_uses_non_scaling_strokes = (flags & 0x02) != 0;
            m_uses_scaling_strokes = (flags & 0x01) != 0;
        }
        read_fill_styles(&m_fill_styles, in, tag_type, movie);
        read_line_styles(&m_line_styles, in, tag_type, movie);
    }
    shape_reader(this, in, tag_type, movie).read_records();
}

void shape_character_def::display(character* instance) {
    const character* parent = instance->get_parent();
    const float pixel_scale = parent ? parent->get_pixel_scale() : 1.0f;
    display(render_handler_of(instance->get_player()), instance->get_world_matrix(), instance->get_world_cxform(),
            pixel_scale, m_fill_styles, m_line_styles);
}

void shape_character_def::display(render_handler* handler, const matrix& m, const cxform& cx, float pixel_scale,
                                  const array<fill_style>& fills, const array<line_style>& lines) {
    const float scale = std::sqrt(std::max(m.m00 * m.m00 + m.m01 * m.m01, m.m10 * m.m10 + m.m11 * m.m11));
    if (!(std::fabs(scale) >= 1e-6f) || !(pixel_scale > 0)) return;
    const float max_error = TWIPS_PER_PIXEL / scale / pixel_scale * s_curve_max_pixel_error;

    // A stroke reaches half its width beyond its polyline, a stroke that does not scale more.
    float widest = 0;
    for (const line_style& style : lines) widest = std::max(widest, static_cast<float>(style.width));
    const float line_margin = (widest + 2 * TWIPS_PER_PIXEL) * std::max(1.0f, 1.0f / scale);
    rect visible, window;
    const bool on_stage = stage_in_shape(*this, m, VISIBLE_MARGIN, line_margin, &visible) &&
                          stage_in_shape(*this, m, WINDOW_MARGIN, line_margin, &window);

    for (const mesh_set* candidate : m_cached_meshes) {
        const float tolerance = candidate->get_error_tolerance();
        if (CACHE_REACH * tolerance < max_error) break;
        if (max_error > tolerance && candidate->serves(on_stage ? visible : EVERYWHERE)) {
            candidate->display(handler, m, cx, fills, lines);
            return;
        }
    }
    // Sets cut short for other places of the shape are kept for a few of them, as instances at those places need;
    // past that, one of them gives way to this one.
    int elsewhere = 0, oldest = -1;
    for (int i = 0; i < m_cached_meshes.size(); ++i) {
        const float tolerance = m_cached_meshes[i]->get_error_tolerance();
        if (CACHE_REACH * tolerance < max_error || max_error <= tolerance) continue;
        if (oldest < 0) oldest = i;
        ++elsewhere;
    }
    if (elsewhere >= MAX_PLACES) {
        delete m_cached_meshes[oldest];
        m_cached_meshes.remove(oldest);
    }
    auto* made = new mesh_set(this, max_error * NEW_SET_REFINEMENT, on_stage ? &window : nullptr);
    m_cached_meshes.push_back(made);
    made->display(handler, m, cx, fills, lines);
    sort_and_clean_meshes();
}

bool shape_character_def::point_test_local(float x, float y) {
    if (!m_bound.point_test(x, y)) return false;
    if (!m_point_index) {
        std::int64_t edges = 0;
        for (const path& each : m_paths) edges += is_tested(each) ? each.edges.size() : 0;
        if (edges <= INDEXED_EDGES) {
            for (const path& each : m_paths) {
                if (each.point_test(x, y)) return true;
            }
            return false;
        }
        // The index reads every edge once; a script that asks pays for that, and for what each test reads.
        script_budget::pay_for_reading(edges * static_cast<std::int64_t>(sizeof(edge)));
        m_point_index = make_point_index(m_paths, edges);
    }
    const shape_point_index& index = *m_point_index;
    const int band = index.band_of(y);
    const int first = index.band_starts[static_cast<std::size_t>(band)];
    const int end = index.band_starts[static_cast<std::size_t>(band) + 1];
    script_budget::pay_for_reading(std::int64_t{end - first} * static_cast<std::int64_t>(sizeof(edge)));
    // Each path's crossings, even-odd, as the entries of its edges come in order.
    int crossings = 0;
    for (int at = first; at < end; ++at) {
        const shape_point_index::entry& e = index.entries[static_cast<std::size_t>(at)];
        crossings += m_paths[e.path].crossings_of_edge(x, y, e.edge);
        const bool path_ends = at + 1 == end || index.entries[static_cast<std::size_t>(at) + 1].path != e.path;
        if (!path_ends) continue;
        if (crossings % 2 == 1) return true;
        crossings = 0;
    }
    return false;
}

void shape_character_def::compute_bound(rect* bound) const {
    *bound = {1e10f, -1e10f, 1e10f, -1e10f};
    for (const path& each : m_paths) {
        if (each.new_shape && each.is_empty()) continue;
        bound->expand_to_point({each.start_x, each.start_y});
        for (const edge& e : each.edges) bound->expand_to_point({e.anchor_x, e.anchor_y});
    }
}

void shape_character_def::output_cached_data(qb_file* out, const cache_options& /*options*/) {
    out->write<std::int32_t>(m_cached_meshes.size());
    for (const mesh_set* each : m_cached_meshes) each->output_cached_data(out);
}

void shape_character_def::input_cached_data(qb_file* in) {
    std::int32_t count = 0;
    if (in->read_bytes(&count, sizeof count) != sizeof count) return;
    for (int i = 0; i < count; ++i) {
        auto* read = new mesh_set;
        if (!read->input_cached_data(in)) {
            // A damaged cache costs a tessellation, not the shape.
            delete read;
            break;
        }
        m_cached_meshes.push_back(read);
    }
}

namespace {

/// Hands the paths over with 0-based styles, so that "none" arrives as -1 (or -2 after new styles).
/// The two tessellators take the same calls.
template <class Tessellator, class Accepter>
void walk_paths(const array<path>& paths, Tessellator& work, float tolerance, Accepter* accepter) {
    work.begin_shape(accepter, tolerance);
    for (const path& each : paths) {
        if (each.new_shape) {
            work.end_shape();
            work.begin_shape(accepter, tolerance);
            // A file's separators are empty; a drawing canvas opens its filled paths this way.
            if (each.is_empty()) continue;
        }
        work.begin_path(each.fill0 - 1, each.fill1 - 1, each.line - 1, each.start_x, each.start_y);
        for (const edge& e : each.edges) {
            work.add_curve_segment(e.control_x, e.control_y, e.anchor_x, e.anchor_y);
        }
        work.end_path();
    }
    work.end_shape();
}

}  // namespace

void shape_character_def::tesselate(tesselate::tessellator& work, float tolerance,
                                    tesselate::trapezoid_accepter* accepter) const {
    walk_paths(m_paths, work, tolerance, accepter);
}

void shape_character_def::tesselate_new(float tolerance, tesselate_new::mesh_accepter* accepter) const {
    tesselate_new::tessellator work;
    walk_paths(m_paths, work, tolerance, accepter);
}

array<path>& shape_character_def::paths() {
    m_point_index.reset();
    return m_paths;
}

void shape_character_def::flush_cache() {
    for (mesh_set* each : m_cached_meshes) delete each;
    m_cached_meshes.clear();
    m_point_index.reset();
}

void shape_character_def::sort_and_clean_meshes() {
    std::stable_sort(m_cached_meshes.begin(), m_cached_meshes.end(), sort_by_decreasing_error);
}

void set_curve_max_pixel_error(float pixels) {
    s_curve_max_pixel_error = std::clamp(finite_or_zero(pixels), 1e-6f, 1e6f);
}

float get_curve_max_pixel_error() {
    return s_curve_max_pixel_error;
}

void define_shape_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = in->read_u16();
    const smart_ptr<shape_character_def> shape = new shape_character_def(movie->get_player());
    shape->read(in, tag_type, true, movie);
    movie->add_character(id, shape);
}

}  // namespace qbswf
