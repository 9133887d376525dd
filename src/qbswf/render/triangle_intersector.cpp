/*
 * Finds the common area of two triangles by giving both to the GLU tessellator as contours of one
 * polygon and keeping what is wound at least twice. GLU reports its result through static
 * callbacks, which gather one primitive at a time and append it to the accepter's output as a
 * joined strip or as points with indices. The order of calls is fixed: init(), begin_polygon(),
 * the contours with their points, then end_shape(), which hands over the output.
 */
#include "qbswf/render/triangle_intersector.h"

#include <GL/glu.h>

#include <deque>

namespace qbswf {
namespace {

constexpr std::size_t POOL_SIZE = 8192;

// The three coordinates must stay adjacent doubles in this order, since add_point() passes the
// address of x to GLU as an array of three.
struct vertex_record {
    GLdouble x, y, z;
};

// These equal OpenGL's own primitive enums, which GLU passes to the begin callback.
constexpr GLenum GL_LINE_LOOP_TYPE = 0x0002;
constexpr GLenum GL_LINE_STRIP_TYPE = 0x0003;
constexpr GLenum GL_TRIANGLES_TYPE = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP_TYPE = 0x0005;
constexpr GLenum GL_TRIANGLE_FAN_TYPE = 0x0006;

}  // namespace

/// GLU keeps pointers to its vertices' records until the polygon ends, so they live in the accepter's pool, which only
/// init() empties; a deque keeps them where they are as it grows.
struct tesselator_accepter::pool {
    std::deque<vertex_record> records;

    /// Past the end of the pool, the last record is reused: the polygon comes out wrong, but nothing is overrun. Two
    /// triangles never get there.
    vertex_record* take() {
        if (records.size() < POOL_SIZE) return &records.emplace_back();
        return &records.back();
    }
};

// GLU takes plain functions, so these are static and get their accepter back through `data`, the
// pointer given to gluTessBeginPolygon().
struct tesselator_accepter::callbacks {
    static void GLAPIENTRY begin(GLenum type, void* data) {
        auto* self = static_cast<tesselator_accepter*>(data);
        self->m_primitive_type = static_cast<int>(type);
        self->m_primitive.truncate(0);
    }
    static void GLAPIENTRY vertex(void* vertex_data, void* data) {
        auto* self = static_cast<tesselator_accepter*>(data);
        const auto* record = static_cast<const vertex_record*>(vertex_data);
        self->m_primitive.push_back(point{static_cast<float>(record->x), static_cast<float>(record->y)});
    }
    // Called where contours cross or points merge, which is how the corners of an overlap arise.
    // GLU hands the new record to the vertex callback later, so it has to come from the pool and
    // not from the stack.
    static void GLAPIENTRY combine(GLdouble coords[3], void* /*vertex_data*/[4], GLfloat /*weight*/[4], void** out,
                                   void* data) {
        vertex_record* record = static_cast<tesselator_accepter*>(data)->m_pool->take();
        *record = {coords[0], coords[1], coords[2]};
        *out = record;
    }
    static void GLAPIENTRY error(GLenum /*code*/, void* /*data*/) {}

    /// Appends the primitive that ended to the output points, with indices for its triangles.
    static void GLAPIENTRY end_list(void* data) {
        auto* self = static_cast<tesselator_accepter*>(data);
        const array<point>& q = self->m_primitive;
        array<point>& out = self->m_output_points;
        array<std::uint16_t>& indices = self->m_output_indices;
        // Indices count from the points already in the output: a strip of 4 points after 4 others
        // gives 4 5 6, 5 6 7. They are 16 bits wide, so one shape's points must stay within 65536.
        const int base = out.size();
        const int count = q.size();
        for (const point& p : q) out.push_back(p);
        const auto index = [&](int k) { indices.push_back(static_cast<std::uint16_t>(base + k)); };
        switch (static_cast<GLenum>(self->m_primitive_type)) {
        case GL_LINE_LOOP_TYPE:
            // The first point is repeated to close the loop. Lines get no indices.
            if (count > 0) out.push_back(q[0]);
            break;
        case GL_LINE_STRIP_TYPE: break;
        case GL_TRIANGLES_TYPE:
            for (int k = 0; k < count; ++k) index(k);
            break;
        case GL_TRIANGLE_STRIP_TYPE:
            for (int k = 0; k + 2 < count; ++k) {
                index(k);
                index(k + 1);
                index(k + 2);
            }
            break;
        case GL_TRIANGLE_FAN_TYPE:
            for (int k = 2; k < count; ++k) {
                index(0);
                index(k - 1);
                index(k);
            }
            break;
        default: break;
        }
    }

    /// Appends the primitive that ended to the output strip.
    static void GLAPIENTRY end_strip(void* data) {
        auto* self = static_cast<tesselator_accepter*>(data);
        const array<point>& q = self->m_primitive;
        array<point>& out = self->m_output_points;
        if (q.empty()) return;
        const bool joined = !out.empty();
        auto append = [&](const point& p) { out.push_back(p); };
        switch (static_cast<GLenum>(self->m_primitive_type)) {
        case GL_TRIANGLE_STRIP_TYPE:
            // Repeating the last output point and the first new one puts only triangles of zero
            // area between two primitives, so a single strip can hold both.
            if (joined) {
                append(out.back());
                append(q[0]);
            }
            for (const point& p : q) append(p);
            break;
        case GL_TRIANGLE_FAN_TYPE:
            if (q.size() < 3) break;
            if (joined) {
                append(out.back());
                append(q[1]);
            }
            // The hub q[0] is woven between the rim points, since a strip has no fixed centre: a
            // fan 0 1 2 3 becomes 1 0 2 3, with triangles 1 0 2 and 0 2 3.
            append(q[1]);
            append(q[0]);
            append(q[2]);
            if (q.size() > 3) {
                append(q[3]);
                for (int j = 4; j < q.size(); ++j) {
                    append(q[0]);
                    append(q[j]);
                }
            }
            break;
        case GL_TRIANGLES_TYPE:
            if (q.size() < 3) break;
            if (joined) {
                append(out.back());
                append(q[0]);
            }
            append(q[0]);
            append(q[1]);
            append(q[2]);
            // Separate triangles are bridged the same way: 0 to 5 become 0 1 2 2 3 3 4 5, where
            // the four triangles between 0 1 2 and 3 4 5 have no area.
            for (int k = 3; k + 2 < q.size(); k += 3) {
                append(q[k - 1]);
                append(q[k]);
                append(q[k]);
                append(q[k + 1]);
                append(q[k + 2]);
            }
            break;
        default: break;
        }
    }
};

tesselator_accepter::tesselator_accepter(bool strip_mode, bool boundary_only, bool abs_geq_two)
    : m_boundary_only(boundary_only),
      m_strip_mode(strip_mode),
      m_tesselator(gluNewTess()),
      m_pool(std::make_unique<pool>()) {
    auto* tess = static_cast<GLUtesselator*>(m_tesselator);
    // The odd rule keeps areas covered an odd number of times, so there an overlap of two contours
    // would be left out.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, abs_geq_two ? GLU_TESS_WINDING_ABS_GEQ_TWO : GLU_TESS_WINDING_ODD);
    gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, boundary_only ? 1.0 : 0.0);
    using callback = void(GLAPIENTRY*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<callback>(&callbacks::begin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<callback>(&callbacks::vertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<callback>(&callbacks::combine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<callback>(&callbacks::error));
    // The end callback is chosen once, so an accepter keeps its output form for life.
    gluTessCallback(tess, GLU_TESS_END_DATA,
                    reinterpret_cast<callback>(strip_mode ? &callbacks::end_strip : &callbacks::end_list));
}

tesselator_accepter::~tesselator_accepter() {
    gluDeleteTess(static_cast<GLUtesselator*>(m_tesselator));
}

// Must not run while a polygon is open, because GLU would still hold pointers to the records freed
// here.
void tesselator_accepter::init() {
    m_pool->records.clear();
    m_primitive.truncate(0);
    m_output_points.truncate(0);
    m_output_indices.truncate(0);
}

void tesselator_accepter::begin_polygon() {
    gluTessBeginPolygon(static_cast<GLUtesselator*>(m_tesselator), this);
}

void tesselator_accepter::begin_contour() {
    gluTessBeginContour(static_cast<GLUtesselator*>(m_tesselator));
}

void tesselator_accepter::add_point(const point& p) {
    vertex_record* record = m_pool->take();
    *record = {p.x, p.y, 0};
    if (m_boundary_only) {
        m_primitive.push_back(p);
        return;
    }
    // The record is passed twice: as the coordinates, and as the data that the vertex callback
    // receives.
    gluTessVertex(static_cast<GLUtesselator*>(m_tesselator), &record->x, record);
}

void tesselator_accepter::end_contour() {
    gluTessEndContour(static_cast<GLUtesselator*>(m_tesselator));
}

// The type set here makes end_list() append the points without indices.
void tesselator_accepter::start_line_strip() {
    m_primitive_type = static_cast<int>(GL_LINE_STRIP_TYPE);
    m_primitive.truncate(0);
}

void tesselator_accepter::end_shape(array<point>* points, array<std::uint16_t>* indices) {
    // The outline is collected here; the GLU tessellator never saw its points.
    if (m_boundary_only) callbacks::end_list(this);
    // GLU does its work inside this call, running the callbacks, so the output is complete only
    // after it. In strip mode `indices` is left untouched.
    gluTessEndPolygon(static_cast<GLUtesselator*>(m_tesselator));
    *points = m_output_points;
    if (!m_strip_mode && indices) *indices = m_output_indices;
    m_output_points.truncate(0);
    m_output_indices.truncate(0);
}

triangle_intersector::triangle_intersector() : m_accepter(new tesselator_accepter(true, false, true)) {}

namespace {

float orientation(const point* p) {
    return (p[2].y - p[0].y) * (p[0].x - p[1].x) + (p[1].y - p[0].y) * (p[2].x - p[0].x);
}

}  // namespace

void triangle_intersector::process(const point* t, const point* u, array<point>* out) {
    m_accepter->init();
    m_accepter->begin_polygon();
    m_accepter->begin_contour();
    for (int i = 0; i < 3; ++i) m_accepter->add_point(t[i]);
    m_accepter->end_contour();
    m_accepter->begin_contour();
    // Both contours must turn the same way for the overlap to be wound 2 or -2 times. Turning
    // opposite ways they would cancel to 0 there and nothing would be kept, so u is then fed
    // backwards, as points 2, 1, 0.
    const bool same_way = orientation(t) * orientation(u) >= 0;
    for (int i = 0; i < 3; ++i) m_accepter->add_point(u[same_way ? i : 2 - i]);
    m_accepter->end_contour();
    m_accepter->end_shape(out, &m_scratch_indices);
}

}  // namespace qbswf
