/*
 * Cuts closed contours, given as flat x, y lists, into triangles of six floats each by clipping
 * ears. `compute` hands the work to one `tristate`: `init` links each contour into a ring inside a
 * shared vertex array, sorts that array by x then y, and joins the rings with bridges;
 * `triangulate_plane` then clips one ear after another until a scan finds none. The sorting
 * carries much of the rest: coincident vertices become neighbours, and the search for a bridge can
 * walk left by index. Two grids keep the geometric tests local.
 */
#include "qbswf/shape/ear_clip_triangulate.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace qbswf::ear_clip_triangulate {
namespace {

// The state of a vertex that has left its ring; a live one has 0.
constexpr int CLIPPED = 2;
constexpr float MARKER_ARM = 200;

struct vec2 {
    float x = 0, y = 0;
    bool operator==(const vec2&) const = default;
};

// Twice the signed area of the triangle, positive when c lies left of a to b with y pointing up:
// (0,0), (1,0), (0,1) gives 1.
float cross(vec2 a, vec2 b, vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// An axis-aligned bounding box, empty until a point widens it.
struct index_box {
    // Starts inside out, so the first `expand` sets both corners to that point and an untouched
    // box contains nothing.
    vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    vec2 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};

    void expand(vec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

index_box box_of(vec2 a, vec2 b) {
    index_box box;
    box.expand(a);
    box.expand(b);
    return box;
}

/// Cells over a box; a point outside falls into the nearest one.
struct grid_frame {
    index_box bound;
    int cells_x = 1, cells_y = 1;

    // With x from 0 to 100 and 4 cells, 50 goes to cell 2, while 100 computes to 4 and is clamped
    // to 3. A box without width or height uses cell 0, which avoids a division by zero.
    void cell_of(vec2 p, int* cx, int* cy) const {
        const float w = bound.max.x - bound.min.x;
        const float h = bound.max.y - bound.min.y;
        const int x = w > 0 ? platform::toInt((p.x - bound.min.x) * static_cast<float>(cells_x) / w) : 0;
        const int y = h > 0 ? platform::toInt((p.y - bound.min.y) * static_cast<float>(cells_y) / h) : 0;
        *cx = std::clamp(x, 0, cells_x - 1);
        *cy = std::clamp(y, 0, cells_y - 1);
    }
};

class grid_index_point : grid_frame {
public:
    grid_index_point(const index_box& bound, int items) {
        this->bound = bound;
        grid_index_pick_good_grid_size(&cells_x, &cells_y, bound.max.x - bound.min.x, bound.max.y - bound.min.y, items);
        m_cells.resize(static_cast<std::size_t>(cells_x) * cells_y);
    }

    void insert(vec2 p) {
        int x, y;
        cell_of(p, &x, &y);
        auto& cell = m_cells[static_cast<std::size_t>(y) * cells_x + x];
        cell.insert(cell.begin(), p);
    }

    // Hands `test` every point of the cells that the query touches, including points outside the
    // query itself, so `test` has to do the exact check.
    template <class Test>
    bool any_in(const index_box& query, Test test) const {
        int x0, y0, x1, y1;
        cell_of(query.min, &x0, &y0);
        cell_of(query.max, &x1, &y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                for (const vec2& p : m_cells[static_cast<std::size_t>(y) * cells_x + x]) {
                    if (test(p)) return true;
                }
            }
        }
        return false;
    }

private:
    std::vector<std::vector<vec2>> m_cells;
};

/// Boxes that may span several cells; a query meets each box once.
class grid_index_box : grid_frame {
public:
    struct entry {
        index_box box;
        // Tells which diagonal of the box the edge runs along: true from min to max, false from
        // the top left to the bottom right in a y-up view.
        bool flag = false;
        int last_query = 0;
    };

    grid_index_box(const index_box& bound, int items) {
        this->bound = bound;
        grid_index_pick_good_grid_size(&cells_x, &cells_y, bound.max.x - bound.min.x, bound.max.y - bound.min.y, items);
        m_cells.resize(static_cast<std::size_t>(cells_x) * cells_y);
    }
    // The cells hold bare pointers to this object's own entries, so a copy would point into the
    // original.
    grid_index_box(const grid_index_box&) = delete;
    grid_index_box& operator=(const grid_index_box&) = delete;

    void insert(const index_box& box, bool flag) {
        // Each entry has its own allocation, because the cells keep its address while `m_entries`
        // grows.
        m_entries.push_back(std::make_unique<entry>(entry{box, flag, 0}));
        entry* added = m_entries.back().get();
        int x0, y0, x1, y1;
        cell_of(box.min, &x0, &y0);
        cell_of(box.max, &x1, &y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) m_cells[static_cast<std::size_t>(y) * cells_x + x].push_back(added);
        }
    }

    template <class Test>
    bool any_in(const index_box& query, Test test) {
        if (++m_query == -1 || m_query == 0) {
            for (auto& e : m_entries) e->last_query = 0;
            m_query = 1;
        }
        int x0, y0, x1, y1;
        cell_of(query.min, &x0, &y0);
        cell_of(query.max, &x1, &y1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                for (entry* e : m_cells[static_cast<std::size_t>(y) * cells_x + x]) {
                    if (e->last_query == m_query) continue;
                    // The stamp is set before the test, so a box that spans four cells is tested
                    // once per query. This is why the method isn't const.
                    e->last_query = m_query;
                    if (test(*e)) return true;
                }
            }
        }
        return false;
    }

private:
    std::vector<std::vector<entry*>> m_cells;
    std::vector<std::unique_ptr<entry>> m_entries;
    int m_query = 0;
};

// `next` and `prev` are indices into `m_verts`, not pointers, so they survive reallocation but
// must be remapped whenever the array is reordered.
struct poly_vert {
    vec2 p;
    int next = 0;
    int prev = 0;
    int state = 0;
};

// `begin` and `end` bound the contour half-open as `init` first lays it out. They mean nothing
// once the array is sorted; only `leftmost` is kept up to date.
struct path_info {
    int begin = 0;
    int end = 0;
    int leftmost = 0;
};

// Computes in double to lose less to rounding when the points are almost in line.
int side(double ax, double ay, double bx, double by, double px, double py) {
    const double turn = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return turn > 0 ? 1 : turn < 0 ? -1 : 0;
}

/// +1 when both ends of b lie on one side of a's line, -1 on opposite sides, 0 when one touches it.
int edges_intersect_sub(vec2 a0, vec2 a1, vec2 b0, vec2 b1) {
    const int s0 = side(a0.x, a0.y, a1.x, a1.y, b0.x, b0.y);
    const int s1 = side(a0.x, a0.y, a1.x, a1.y, b1.x, b1.y);
    if (s0 == 0 || s1 == 0) return 0;
    return s0 == s1 ? 1 : -1;
}

// The test is lopsided on purpose of its use: a must have its ends strictly on both sides of b's
// line, while b may just touch a's. A segment that starts at an end of b therefore doesn't cross
// it, but (0,0)-(4,0) does cross (2,0)-(2,3).
bool edges_intersect(vec2 a0, vec2 a1, vec2 b0, vec2 b1) {
    if (a0 == a1 && b0 == b1 && a0 == b0) return false;
    const int result1 = edges_intersect_sub(b0, b1, a0, a1);
    const int result2 = edges_intersect_sub(a0, a1, b0, b1);
    return result1 < 0 && result2 < 1;
}

// Whether p lies in the corner at c1, borders included. At a left turn p must be left of both
// edges; otherwise the corner is the wide side, and p is out only when it is right of both.
bool vertex_in_cone(vec2 p, vec2 c0, vec2 c1, vec2 c2) {
    const float turn = cross(c0, c1, c2);
    const float s1 = cross(c0, c1, p);
    const float s2 = cross(c1, c2, p);
    if (turn > 0) return s1 >= 0 && s2 >= 0;
    return !(s1 < 0 && s2 < 0);
}

class tristate {
public:
    tristate(array<float>* result, int debug_halt_step, array<float>* debug_output)
        : m_result(result), m_debug_halt_step(debug_halt_step), m_debug(debug_output) {}

    void init(int path_count, const array<float> paths[]) {
        int floats = 0;
        for (int i = 0; i < path_count; ++i) floats += paths[i].size();
        // Each join adds two vertices, so two contours of 4 points need 16 / 2 + 4 - 2 = 10. The
        // lower limit of 0 covers a call without paths, where the sum is -2.
        m_verts.reserve(std::max(0, floats / 2 + 2 * path_count - 2));
        for (int i = 0; i < path_count; ++i) {
            const array<float>& input = paths[i];
            const int points = input.size() / 2;
            if (points == 0) continue;
            path_info info;
            info.begin = static_cast<int>(m_verts.size());
            info.leftmost = info.begin;
            for (int k = 0; k < points; ++k) {
                const int index = static_cast<int>(m_verts.size());
                const vec2 p{input[2 * k], input[2 * k + 1]};
                m_verts.push_back({p, index + 1, index - 1, 0});
                m_bound.expand(p);
                const vec2 left = m_verts[info.leftmost].p;
                if (p.x < left.x || (p.x == left.x && p.y < left.y)) info.leftmost = index;
            }
            info.end = static_cast<int>(m_verts.size());
            // The loop linked the ends to indices outside the contour; these two lines close the
            // ring.
            m_verts[info.end - 1].next = info.begin;
            m_verts[info.begin].prev = info.end - 1;
            m_paths.push_back(info);
        }
        if (m_verts.empty()) return;

        m_reflex = std::make_unique<grid_index_point>(m_bound, static_cast<int>(m_verts.size()) / 2);
        for (const path_info& path : m_paths) {
            if (path.end - path.begin <= 2) continue;
            for (int b = path.begin; b < path.end; ++b) {
                const poly_vert& v = m_verts[b];
                // Keeps the corners that don't turn left, straight ones included, as the
                // candidates for blocking an ear. It stores positions rather than indices, so the
                // sorting below doesn't upset it, and a vertex stays in after it is clipped.
                if (cross(m_verts[v.prev].p, v.p, m_verts[v.next].p) <= 0) m_reflex->insert(v.p);
            }
        }
        sort_and_remap();
        if (m_paths.size() > 1) {
            join_paths();
            // The joins append their copies at the end of the array, which breaks the order that
            // the clipping relies on.
            sort_and_remap();
        }
        // A ring of n vertices gives n - 2 triangles of 6 floats: 10 vertices make 48.
        m_result->reserve(std::max(0, static_cast<int>(m_verts.size()) * 6 - 12));
    }

    void triangulate_plane() {
        if (m_verts.empty()) return;
        while (find_and_clip_ear()) {
            if (m_halted) break;
        }
    }

private:
    // `order` maps new to old and `remap` old to new. With `order` {2, 0, 1}, old vertex 2 becomes
    // 0, so links that said 2 now say 0.
    void sort_and_remap() {
        const int n = static_cast<int>(m_verts.size());
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const vec2 pa = m_verts[a].p, pb = m_verts[b].p;
            return pa.x < pb.x || (pa.x == pb.x && pa.y < pb.y);
        });
        std::vector<int> remap(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) remap[order[i]] = i;
        std::vector<poly_vert> sorted(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            poly_vert v = m_verts[order[i]];
            v.next = remap[v.next];
            v.prev = remap[v.prev];
            sorted[i] = v;
        }
        m_verts.swap(sorted);
        for (path_info& path : m_paths) path.leftmost = remap[path.leftmost];
    }

    // Rebuilds an edge from its box. (0,5)-(5,0) has a negative product and so no flag, which
    // picks the corners (0,5) and (5,0). A level or upright edge has no flag either, but there
    // both diagonals are the same segment. The direction is lost, which `edges_intersect` doesn't
    // mind.
    static void edge_of(const grid_index_box::entry& e, vec2* b0, vec2* b1) {
        *b0 = e.box.min;
        *b1 = e.box.max;
        if (!e.flag) {
            *b0 = {e.box.min.x, e.box.max.y};
            *b1 = {e.box.max.x, e.box.min.y};
        }
    }

    /// Whether the segment (a0, a1) crosses any edge in the grid.
    static bool any_edge_intersects(grid_index_box* edges, vec2 a0, vec2 a1) {
        return edges->any_in(box_of(a0, a1), [&](const grid_index_box::entry& e) {
            vec2 b0, b1;
            edge_of(e, &b0, &b1);
            return edges_intersect(a0, a1, b0, b1);
        });
    }

    static void insert_edge(grid_index_box* edges, vec2 a, vec2 b) {
        edges->insert(box_of(a, b), (b.x - a.x) * (b.y - a.y) > 0);
    }

    // Goes through the contours from left to right and ties each to a vertex left of its leftmost
    // one. A vertex with an index below l belongs to a contour whose own leftmost comes earlier,
    // so that contour is already joined and the result is a single ring.
    void join_paths() {
        std::stable_sort(m_paths.begin(), m_paths.end(),
                         [](const path_info& a, const path_info& b) { return a.leftmost < b.leftmost; });
        grid_index_box edges(m_bound, static_cast<int>(m_verts.size()));
        for (const poly_vert& v : m_verts) insert_edge(&edges, v.p, m_verts[v.next].p);

        for (std::size_t k = 1; k < m_paths.size(); ++k) {
            const int l = m_paths[k].leftmost;
            if (l == 0) continue;
            // Stands when each candidate crosses some edge.
            int bridge = l - 1;
            for (int i = l - 1; i >= 0; --i) {
                if (!any_edge_intersects(&edges, m_verts[l].p, m_verts[i].p)) {
                    bridge = i;
                    break;
                }
            }
            splice(l, bridge);
            // The bridge counts as an edge from now on, so that later bridges don't cross it.
            insert_edge(&edges, m_verts[l].p, m_verts[bridge].p);
        }
    }

    // Merges two rings by walking the bridge in both directions. With i to n in one ring and o to
    // l in the other, the result runs i, l, ..., o, l copy, i copy, n. The old neighbours are read
    // first, because the links are overwritten below. The originals keep their indices, so the
    // remaining `leftmost` values still hold.
    void splice(int l, int i) {
        const int l_copy = static_cast<int>(m_verts.size());
        const int i_copy = l_copy + 1;
        const int old_prev = m_verts[l].prev;
        const int old_next = m_verts[i].next;
        m_verts.push_back({m_verts[l].p, i_copy, old_prev, 0});
        m_verts.push_back({m_verts[i].p, old_next, l_copy, 0});
        m_verts[l].prev = i;
        m_verts[i].next = l;
        m_verts[old_prev].next = l_copy;
        m_verts[old_next].prev = i_copy;
    }

    bool same(int a, int b) const { return m_verts[a].p == m_verts[b].p; }

    // Draws why an ear was refused, around the middle of its triangle: a square for an edge coming
    // into the corner, a diagonal cross for edges that cancel out, an upright cross for a vertex
    // inside.
    void marker(vec2 a, vec2 b, vec2 c, int kind) {
        if (!m_debug) return;
        const vec2 centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        const float r = MARKER_ARM;
        const auto segment = [&](float x0, float y0, float x1, float y1) {
            for (const float f : {centre.x + x0, centre.y + y0, centre.x + x1, centre.y + y1}) m_debug->push_back(f);
        };
        if (kind == 0) {
            segment(-r, -r, r, -r);
            segment(r, -r, r, r);
            segment(r, r, -r, r);
            segment(-r, r, -r, -r);
        } else if (kind == 1) {
            segment(-r, -r, r, r);
            segment(-r, r, r, -r);
        } else {
            segment(-r, 0, r, 0);
            segment(0, -r, 0, r);
        }
    }

    bool any_reflex_vert_in_triangle(vec2 a, vec2 b, vec2 c) const {
        index_box box;
        box.expand(a);
        box.expand(b);
        box.expand(c);
        return m_reflex->any_in(box, [&](vec2 p) {
            // The corners themselves may be in the grid and must not block their own triangle.
            // Other points on its border do block it.
            if (p == a || p == b || p == c || !box.contains(p)) return false;
            return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
        });
    }

    // Finds the c that makes a, b, c an ear, or -1. It looks at all vertices at b's position,
    // since bridges and touching contours put several there, so c may follow a twin of b instead
    // of b itself.
    int find_ear_vertex(int b_index, int a_index) {
        const poly_vert& b_vert = m_verts[b_index];
        // An edge without length is clipped with whatever comes next, unless the ring is only this
        // pair.
        if (same(b_index, a_index)) return b_vert.next == a_index ? -1 : b_vert.next;
        int first = b_index, last = b_index + 1;
        while (first > 0 && same(first - 1, b_index)) --first;
        while (last < static_cast<int>(m_verts.size()) && same(last, b_index)) ++last;
        const vec2 a = m_verts[a_index].p, b = b_vert.p;

        int candidate = -1;
        for (int k = first; k < last; ++k) {
            const int c = m_verts[k].next;
            // A clipped vertex links to itself, so this also skips clipped twins of b.
            if (m_verts[c].state == CLIPPED || cross(a, b, m_verts[c].p) <= 0) continue;
            // Takes the narrowest corner: for a (0,0), b (2,0) and candidate (2,2), the point
            // (1,2) lies inside the corner and replaces it.
            if (candidate < 0 || vertex_in_cone(m_verts[c].p, a, b, m_verts[candidate].p)) candidate = c;
        }
        if (candidate < 0) return -1;
        const vec2 c = m_verts[candidate].p;

        for (int k = first; k < last; ++k) {
            const int p = m_verts[k].prev;
            if (m_verts[p].state == CLIPPED || same(p, a_index) || same(p, candidate)) continue;
            // Another edge arrives at b from within the corner, so the ear would cut across it.
            if (cross(a, b, m_verts[p].p) > 0 && vertex_in_cone(m_verts[p].p, a, b, c)) {
                marker(a, b, c, 0);
                return -1;
            }
        }

        // n nets the edges from b to c against those from c to b, and s does the same for a to b.
        // The two sides of a bridge give +1 and -1, hence 0; an ear needs at least one side that
        // doesn't cancel.
        int n = 0, s = 0;
        for (int k = first; k < last; ++k) {
            if (m_verts[k].state == CLIPPED) continue;
            const int p = m_verts[k].prev, q = m_verts[k].next;
            if (same(p, candidate)) --n;
            if (same(q, candidate)) ++n;
            if (same(p, a_index)) ++s;
            if (same(q, a_index)) --s;
        }
        if (n < 1 && s < 1) {
            marker(a, b, c, 1);
            return -1;
        }
        if (any_reflex_vert_in_triangle(a, b, c)) {
            marker(a, b, c, 2);
            return -1;
        }
        return candidate;
    }

    bool find_and_clip_ear() {
        const int n = static_cast<int>(m_verts.size());
        // Moving `m_next_start` along with i means that refused vertices aren't tried again until
        // `clip` sets it back.
        for (int i = m_next_start; i < n; ++i, m_next_start = i) {
            poly_vert& v = m_verts[i];
            if (v.state == CLIPPED || v.prev == i) continue;
            const int p = v.prev;
            const int c = find_ear_vertex(i, p);
            if (c < 0) continue;
            clip(p, i, c);
            return true;
        }
        return false;
    }

    void clip(int p, int i, int c) {
        // c follows a twin of i, so the two swap their successors. Both sit at the same point,
        // which keeps the outline as it was while the rings split or merge.
        if (m_verts[c].prev != i) {
            const int old_next = m_verts[i].next;
            const int old_prev = m_verts[c].prev;
            m_verts[i].next = c;
            m_verts[c].prev = i;
            m_verts[old_prev].next = old_next;
            m_verts[old_next].prev = old_prev;
        }
        m_verts[i].state = CLIPPED;
        m_verts[i].next = m_verts[i].prev = i;
        m_verts[p].next = c;
        m_verts[c].prev = p;

        // The corners at p and c have changed and may be ears now, so the scan goes back to the
        // lowest of them, and then to the first vertex at that same position.
        m_next_start = std::min({p, i, c, m_next_start});
        while (m_next_start > 0 && same(m_next_start - 1, m_next_start)) --m_next_start;

        // When p equals c the ring was down to two vertices, which enclose nothing.
        if (p != c && i != c) {
            for (const int k : {p, i, c}) {
                m_result->push_back(m_verts[k].p.x);
                m_result->push_back(m_verts[k].p.y);
            }
        }
        // A step count of 0 or less never halts. Otherwise the clip that brings it to 0 replaces
        // the debug output with the edges still left, each written twice, once from either end.
        if (m_debug_halt_step > 0) {
            if (--m_debug_halt_step == 0) {
                m_halted = true;
                if (m_debug) {
                    m_debug->resize(0);
                    for (int k = 0; k < static_cast<int>(m_verts.size()); ++k) {
                        const poly_vert& v = m_verts[k];
                        if (v.state == CLIPPED) continue;
                        for (const int other : {v.next, v.prev}) {
                            for (const float f : {v.p.x, v.p.y, m_verts[other].p.x, m_verts[other].p.y})
                                m_debug->push_back(f);
                        }
                    }
                }
                return;
            }
        }
        // An ear was found, so the marks of the refusals before it go. At the end, those since the
        // last ear remain.
        if (m_debug) m_debug->resize(0);
    }

    array<float>* m_result;
    std::vector<poly_vert> m_verts;
    std::vector<path_info> m_paths;
    index_box m_bound;
    int m_next_start = 0;
    int m_debug_halt_step;
    array<float>* m_debug;
    bool m_halted = false;
    std::unique_ptr<grid_index_point> m_reflex;
};

}  // namespace

// Aims for about one cell per two items, shaped like the box: 100 items over a square give 10 *
// 0.707, so 7 by 7. A box without area gets a single row or column of about half as many cells as
// items.
void grid_index_pick_good_grid_size(int* cells_x, int* cells_y, float width, float height, int items) {
    constexpr float SHRINK = 0.707f;
    constexpr float SHRINK_SQUARED = 0.49984902f;
    int x = 1, y = 1;
    if (items > 0) {
        const float n = static_cast<float>(items);
        if (width * height > 0) {
            const float area = width * height;
            x = platform::toInt(std::sqrt(n) * (width * width / area) * SHRINK);
            y = platform::toInt(std::sqrt(n) * (height * height / area) * SHRINK);
        } else if (width > 0) {
            x = platform::toInt(n * SHRINK_SQUARED);
        } else {
            y = platform::toInt(n * SHRINK_SQUARED);
        }
    }
    // At least one cell each way, which keeps the upper clamp in `cell_of` from going below 0.
    const auto limit = [](int count) { return count > 255 ? 256 : count <= 1 ? 1 : count; };
    *cells_x = limit(x);
    *cells_y = limit(y);
}

// An ear has to turn left by `cross`, so outer contours are expected in that direction and holes
// in the opposite one.
void compute(array<float>* result, int path_count, const array<float> paths[], int debug_halt_step,
             array<float>* debug_output) {
    tristate state(result, debug_halt_step, debug_output);
    state.init(path_count, paths);
    state.triangulate_plane();
}

}  // namespace qbswf::ear_clip_triangulate
