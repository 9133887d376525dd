/*
 * Turns fills, bitmaps, lines and recorded glyph quads into vertices for the video driver. The
 * setters only store state; a draw call then fills m_scratch from index 0, offers the result to
 * process_mask_intersection() and, if that declines it, queues it in m_batcher. Lines are the
 * exception: they flush the batcher and go straight to the driver. Drawing belongs between
 * begin_display(), which installs the twips-to-clip transforms, and end_display(), which flushes
 * under them and puts the saved ones back. Without a driver m_scratch_streams stays null, and the
 * draw calls test it before they touch m_scratch or m_driver.
 */
#include "qbswf/render/render_handler_kelvor.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/IEffectLibrary.h"
#include "kelvor/video/texture/ITexture.h"
#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/render/bitmap_info_ogl.h"
#include "qbswf/render/render_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qbswf {

using namespace kelvor::video;
using kelvor::core::matrix4;

namespace {

constexpr int INITIAL_SCRATCH_CAPACITY = 256;
// One alpha byte for each pixel of the 4 by 4 white bitmap that the constructor makes, so a change
// of either size must change both. Plain fills and lines are drawn with this bitmap, which lets
// them share the textured path.
constexpr std::uint8_t s_no_bitmap_data[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                               255, 255, 255, 255, 255, 255, 255, 255};
// Expects corners in the order (min, min), (max, min), (min, max), (max, max). The two triangles
// then share the diagonal from corner 1 to corner 2.
constexpr std::uint16_t QUAD_INDICES[6] = {0, 1, 2, 1, 2, 3};

// Pairs a blend mode, or one of the batcher's own extra modes, with the technique of the effect
// that draws it.
struct blend_technique {
    int blend;
    const char* technique;
};
// The constructor builds one material for each row, so a mode without a row gets none there.
// Several modes may name the same technique and still have materials of their own.
constexpr blend_technique BLEND_TECHNIQUES[] = {
    {blend_mode::NONE, "default"},
    {blend_mode::NORMAL, "default"},
    {blend_mode::MULTIPLY, "multiply"},
    {blend_mode::SCREEN, "screen"},
    {blend_mode::OVERLAY, "overlay"},
    {BufferedRenderer::MASK_BLEND, "default"},
    {BufferedRenderer::WIRE_FRAME_BLEND, "default"},
};

// Clamps before converting, since a value such as 300 would not fit in a byte. 300 gives 255 and
// -5 gives 0.
std::uint8_t to_byte(float value) {
    return platform::toInt<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

/// Rounds a twips coordinate to a whole pixel, truncating towards zero as the movies were made for.
float snap(float twips) {
    // Adds half a pixel, then the integer division drops the remainder: 29 gives 39 / 20 * 20 = 20
    // and 30 gives 40. Below zero the division also goes towards zero, so -29 gives -19 / 20 = 0
    // and -30 gives -20.
    return static_cast<float>((platform::toInt(twips) + 10) / 20 * 20);
}

}  // namespace

render_handler* create_render_handler_kelvor(IVideoDriver* driver) {
    return new render_handler_kelvor(driver);
}

// A null driver is accepted and leaves a handler that draws nothing. If the effect cannot be
// built, the handler still exists with its scratch buffer and white bitmap, but no blend materials
// are created.
render_handler_kelvor::render_handler_kelvor(IVideoDriver* driver) : m_driver(driver), m_batcher(driver) {
    snap_to_pixels = true;
    if (driver) {
        // Created empty; ensure_scratch_capacity() supplies the storage. It does nothing without a
        // buffer, so the buffer has to exist before the call below.
        m_scratch_buffer = driver->createBuffer(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly, 0, nullptr, true);
        m_scratch_streams = BufferedRenderer::makeStreams(m_scratch_buffer);
    }
    ensure_scratch_capacity(INITIAL_SCRATCH_CAPACITY);
    m_white_bitmap = new bitmap_info_ogl(driver, 4, 4, s_no_bitmap_data);

    const auto file = EffectLibrary && driver ? EffectLibrary->open(driver, FLASH_EFFECTS_FILE, nullptr) : nullptr;
    const auto renderer = file ? file->constructEffect(*driver, FLASH_EFFECT) : nullptr;
    if (!renderer) {
        log_error("cannot build the effect %s of %s\n", FLASH_EFFECT, FLASH_EFFECTS_FILE);
        return;
    }
    for (const blend_technique& each : BLEND_TECHNIQUES) {
        m_batcher.createBlendModeMaterial(renderer, each.blend, each.technique);
    }
}

// Defined here, where bitmap_info_ogl is a complete type; the header only forward-declares it, yet
// m_white_bitmap holds one.
render_handler_kelvor::~render_handler_kelvor() = default;

// Only ever grows, to exactly `count` vertices. The new block is zeroed and the old vertices are
// not copied, so call this before writing to m_scratch and don't keep a pointer into it across the
// call.
void render_handler_kelvor::ensure_scratch_capacity(int count) {
    if (count <= m_scratch_capacity || !m_scratch_buffer) return;
    auto* bytes = new std::uint8_t[static_cast<std::size_t>(count) * sizeof(Vertex)]();
    // A view into the bytes that the buffer is given on the next line; this class never deletes
    // them itself.
    m_scratch = reinterpret_cast<Vertex*>(bytes);
    m_scratch_buffer->reset(static_cast<std::uint32_t>(count * sizeof(Vertex)), bytes, true);
    m_scratch_capacity = count;
}

void render_handler_kelvor::reset() {
    if (m_driver) m_driver->setMaterial(nullptr, IVideoDriver::NoTechnique, nullptr);
    m_batcher.clearTextures();
}

bitmap_info* render_handler_kelvor::create_bitmap_info_empty() {
    return new bitmap_info_ogl(m_driver.get());
}

bitmap_info* render_handler_kelvor::create_bitmap_info_alpha(int width, int height, const std::uint8_t* alpha) {
    return new bitmap_info_ogl(m_driver.get(), width, height, alpha);
}

bitmap_info* render_handler_kelvor::create_bitmap_info_rgb(const image_rgb* image) {
    return new bitmap_info_ogl(m_driver.get(), image);
}

bitmap_info* render_handler_kelvor::create_bitmap_info_rgba(const image_rgba* image) {
    return new bitmap_info_ogl(m_driver.get(), image);
}

bitmap_info* render_handler_kelvor::create_bitmap_info_texture(ITexture* texture) {
    return new bitmap_info_ogl(m_driver.get(), texture);
}

bitmap_info* render_handler_kelvor::create_bitmap_info_native(int width, int height, const membuf* file,
                                                              bitmap_budget* budget) {
    return new bitmap_info_ogl(m_driver.get(), width, height, file, budget);
}

bitmap_info* render_handler_kelvor::create_bitmap_info_target(int width, int height) {
    return bitmap_info_ogl::create_target(m_driver.get(), width, height);
}

void render_handler_kelvor::set_transforms(const TransformState& transforms) {
    m_driver->setTransform(E_TRANSFORMATION_STATE::Projection, transforms.projection);
    m_driver->setTransform(E_TRANSFORMATION_STATE::View, transforms.view);
    m_driver->setTransform(E_TRANSFORMATION_STATE::World, transforms.world);
}

void render_handler_kelvor::begin_display(rgba /*background*/, int viewport_x, int viewport_y, int viewport_width,
                                          int viewport_height, float x0, float x1, float y0, float y1) {
    // Set even without a driver, because is_visible() depends on them.
    m_logical_width = std::fabs(x1 - x0);
    m_logical_height = std::fabs(y1 - y0);
    if (!m_driver) return;

    // Everything that end_display() gives back must be read before the changes below.
    m_saved.projection = m_driver->getTransform(E_TRANSFORMATION_STATE::Projection);
    m_saved.view = m_driver->getTransform(E_TRANSFORMATION_STATE::View);
    m_saved.world = m_driver->getTransform(E_TRANSFORMATION_STATE::World);
    m_saved_batching = m_driver->hasOption(DriverOption::Batching);
    m_driver->getRenderState(m_saved_state);

    if (IRenderTarget* target = m_driver->getCurrentRenderTarget()) {
        // The rectangle takes edges, not a size: x 10 with width 100 gives 10 to 110.
        target->setViewport({viewport_x, viewport_y, viewport_x + viewport_width, viewport_y + viewport_height});
    }
    m_batcher.reset();
    m_driver->setOption(DriverOption::Batching, false);
    // Masks live in the depth buffer, so those of an earlier frame must not survive into this one.
    // The level, depth and lists below start afresh for the same reason.
    m_driver->clearBuffers(ClearBuffer::Depth);

    m_mask_level = 0;
    m_mask_depth = 0;
    // Empties the point lists but keeps the lists themselves.
    for (auto& list : m_mask_lists) list.truncate(0);

    // Upside down, with depth from [-1, 1] to [0, 1].
    matrix4 projection;
    projection.pointer()[0] = 1;
    projection[5] = -1;
    projection[10] = 0.5f;
    projection[14] = 0.5f;
    projection[15] = 1;
    // Maps x0..x1 and y0..y1 to -1..1. For x from 0 to 11000 the scale is 2 / 11000 and the offset
    // -1, so 5500 lands on 0. The projection then flips y, which puts y0 at the top. As z is
    // negated here and halved and shifted there, a vertex at z 0 gets depth 0.5.
    matrix4 view;
    std::fill_n(view.pointer(), 16, 0.0f);
    view[0] = 2 / (x1 - x0);
    view[5] = 2 / (y1 - y0);
    view[10] = -1;
    view[12] = -(x1 + x0) / (x1 - x0);
    view[13] = -(y1 + y0) / (y1 - y0);
    view[15] = 1;
    // An empty range divides by zero: x0 = x1 = 0 gives an infinite scale and a NaN offset. Both
    // become 0, so no such value reaches the driver.
    for (int i = 0; i < 16; ++i) view[i] = finite_or_zero(view[i]);
    // The world matrix is the identity because vertices arrive already transformed. The set is
    // kept so that end_display_callback() can install it again.
    m_own = {projection, view, kelvor::core::IdentityMatrix};
    set_transforms(m_own);
}

void render_handler_kelvor::end_display() {
    // Must come before the transforms are given back, as the queued vertices are still in twips.
    m_batcher.flush();
    if (!m_driver) return;
    set_transforms(m_saved);
    m_driver->setOption(DriverOption::Batching, m_saved_batching);
    m_driver->setRenderState(m_saved_state);
}

// The game's drawing may have replaced the transforms. What was queued under ours has already been
// flushed by begin_display_callback().
void render_handler_kelvor::end_display_callback() {
    if (m_driver) set_transforms(m_own);
}

void render_handler_kelvor::set_context(player_context* context) {
    m_context = context;
    m_batcher.setContext(context);
}

void render_handler_kelvor::set_target(bitmap_info* target) {
    if (!m_driver) return;
    // What is queued belongs to the target that is current until now.
    m_batcher.flush();
    if (target) {
        // The cast relies on the bitmap coming from this handler, whose create functions all make
        // bitmap_info_ogl objects.
        auto* bitmap = static_cast<bitmap_info_ogl*>(target);
        if (IRenderTarget* render_target = bitmap->get_render_target()) m_driver->pushRenderTarget(render_target);
    } else {
        m_driver->popRenderTarget();
    }
}

void render_handler_kelvor::set_buffer_capacity(buffer_mode mode, int vertex_count) {
    m_batcher.setBufferMode(mode);
    m_batcher.ensureBufferCapacity(vertex_count);
}

void render_handler_kelvor::fill_style_disable(int side) {
    // Only the mode changes, so the style goes on holding its bitmap until another one replaces
    // it.
    if (side == 0 || side == 1) m_fill_styles[side].mode = fill_style::OFF;
}

void render_handler_kelvor::fill_style_bitmap(int side, bitmap_info* bitmap, const matrix& texture_matrix,
                                              bitmap_wrap_mode wrap) {
    if (side != 0 && side != 1) return;
    fill_style& s = m_fill_styles[side];
    s.mode = wrap == WRAP_REPEAT ? fill_style::BITMAP_REPEAT : fill_style::BITMAP_CLAMP;
    s.bitmap = bitmap;
    s.texture_matrix = texture_matrix;
    // The colour transform is taken now, so a later set_cxform() does not affect a style already
    // set. Its multipliers become the vertex colour that tints the texture: 1 gives 255 and 0
    // gives 0, and a zero alpha makes draw_primitive() skip the shape.
    s.color_transform = m_cxform;
    s.color_transform.clamp();
    s.r = to_byte(s.color_transform.r_mult * 255);
    s.g = to_byte(s.color_transform.g_mult * 255);
    s.b = to_byte(s.color_transform.b_mult * 255);
    s.a = to_byte(s.color_transform.a_mult * 255);
}

void render_handler_kelvor::fill_style_color(int side, const rgba& color) {
    if (side != 0 && side != 1) return;
    // The order matters: this call sets a repeat mode and a colour made from the multipliers, and
    // set_color() then replaces both. Reversed, the fill would lose its own colour.
    fill_style_bitmap(side, m_white_bitmap.get_ptr(), matrix::identity, WRAP_REPEAT);
    m_fill_styles[side].set_color(m_cxform.transform(color));
}

void render_handler_kelvor::line_style_color(rgba color) {
    m_line_style.set_color(m_cxform.transform(color));
}

bool render_handler_kelvor::is_visible(const rect& bound) {
    // `bound` is compared as given, without m_matrix, against a frame that starts at 0. Touching
    // an edge counts as visible: with a width of 11000, an x_min of 11000 passes and 11001 does
    // not.
    return !(bound.x_min > m_logical_width || bound.x_max < 0 || bound.y_max < 0 || bound.y_min > m_logical_height);
}

ITexture* render_handler_kelvor::texture_of(bitmap_info* bitmap) {
    if (!bitmap) return nullptr;
    bitmap->layout();
    return static_cast<bitmap_info_ogl*>(bitmap)->get_texture();
}

// Must run before transform_scratch(), because the texture matrix applies to the shape's own
// coordinates and not to the transformed ones.
void render_handler_kelvor::apply_style(const fill_style& s, int count) {
    if (s.mode == fill_style::COLOR) {
        m_batcher.setTexture(texture_of(s.bitmap.get_ptr()));
        for (int i = 0; i < count; ++i) m_scratch[i].u = m_scratch[i].v = 0;
    } else if (s.mode == fill_style::BITMAP_REPEAT || s.mode == fill_style::BITMAP_CLAMP) {
        m_batcher.setTexture(texture_of(s.bitmap.get_ptr()), s.mode == fill_style::BITMAP_REPEAT
                                                                 ? E_TEXTURE_CLAMP::Repeat
                                                                 : E_TEXTURE_CLAMP::ClampToEdge);
        const float width = s.bitmap ? static_cast<float>(s.bitmap->get_width()) : 1.0f;
        const float height = s.bitmap ? static_cast<float>(s.bitmap->get_height()) : 1.0f;
        const matrix& m = s.texture_matrix;
        for (int i = 0; i < count; ++i) {
            Vertex& v = m_scratch[i];
            // The matrix yields bitmap pixels and the division makes them a fraction of the size:
            // with the identity matrix and a bitmap 64 wide, x 32 gives u 0.5. A zero size gives 0
            // instead of infinity or NaN.
            v.u = finite_or_zero((m.m00 * v.x + m.m01 * v.y + m.m02) / width);
            v.v = finite_or_zero((m.m10 * v.x + m.m11 * v.y + m.m12) / height);
        }
    }
    for (int i = 0; i < count; ++i) {
        m_scratch[i].r = s.r;
        m_scratch[i].g = s.g;
        m_scratch[i].b = s.b;
        m_scratch[i].a = s.a;
    }
}

void render_handler_kelvor::transform_scratch(int count) {
    const matrix& m = m_matrix;
    for (int i = 0; i < count; ++i) {
        Vertex& v = m_scratch[i];
        // Both are copied first, since v.x is overwritten before v.y is worked out from the old x.
        const float x = v.x, y = v.y;
        v.x = m.m00 * x + m.m01 * y + m.m02;
        v.y = m.m10 * x + m.m11 * y + m.m12;
    }
}

void render_handler_kelvor::draw_primitive(E_PRIMITIVE_TYPE primitive, const float* coords, int count,
                                           const std::uint16_t* indices, int index_count) {
    // A side that is off has no texture to draw with: a style that configured nothing draws nothing.
    const fill_style& style = m_fill_styles[0];
    if (style.mode == fill_style::OFF || style.a == 0 || count <= 0 || !m_scratch_streams) return;
    ensure_scratch_capacity(count + 2);
    for (int i = 0; i < count; ++i) {
        m_scratch[i].x = coords[2 * i];
        m_scratch[i].y = coords[2 * i + 1];
        // Depth is what ties a fill to the current mask; transform_scratch() leaves it alone.
        m_scratch[i].z = m_mask_depth;
    }
    apply_style(style, count);
    transform_scratch(count);
    m_scratch_streams->setVertexCount(static_cast<std::uint32_t>(count));
    // True means that a nested mask's list took the triangles, so queueing them as well would draw
    // them uncut.
    if (process_mask_intersection(count, indices, index_count, primitive)) return;
    if (indices && index_count > 0) {
        m_batcher.queueIndexedTriangles(m_scratch, count, indices, index_count);
    } else {
        m_batcher.queueBuffer(m_scratch, count, primitive);
    }
}

void render_handler_kelvor::draw_mesh_strip(const void* coords, int vertex_count) {
    draw_primitive(E_PRIMITIVE_TYPE::TriangleStrip, static_cast<const float*>(coords), vertex_count, nullptr, 0);
}

void render_handler_kelvor::draw_triangle_list(const void* coords, int vertex_count, const std::uint16_t* indices,
                                               int index_count) {
    draw_primitive(E_PRIMITIVE_TYPE::Triangles, static_cast<const float*>(coords), vertex_count, indices, index_count);
}

void render_handler_kelvor::draw_line_strip(const void* coords, int vertex_count) {
    if (vertex_count <= 0 || !m_scratch_streams) return;
    // The line bypasses the batcher, so shapes queued earlier must be drawn first to stay beneath
    // it.
    m_batcher.flush();
    const matrix& m = m_matrix;
    // The sum of both axis scales, halved on the next line, is their average. With the identity
    // matrix a width of 40 twips gives 2 * 40 * 0.5 / 20 = 2 pixels.
    const float scale = std::sqrt(m.m00 * m.m00 + m.m01 * m.m01) + std::sqrt(m.m10 * m.m10 + m.m11 * m.m11);
    float width = scale * m_line_style.width * 0.5f / TWIPS_PER_PIXEL;
    // Written as a negation so that NaN also ends up as 1, like widths below one pixel.
    if (!(width > 1)) width = 1;

    // A line has the white bitmap for its texture and the diffuse colour of one, whatever was drawn before it.
    ITexture* white = texture_of(m_white_bitmap.get_ptr());
    m_batcher.setTexture(white);
    BufferedRenderer::MaterialData& material = m_batcher.currentMaterial();
    if (!material.material) return;
    m_batcher.setLineWidth(width);
    if (material.textureParameter != 0xFFFF) {
        material.material->setParameter(material.textureParameter, 0, boost::intrusive_ptr<ITexture>(white));
    }
    if (material.diffuseParameter != 0xFFFF) {
        material.material->setParameterCvt(material.diffuseParameter, 0, SColorf{1, 1, 1, 0});
    }
    m_driver->setMaterial(material.material, material.material->getTechnique(), nullptr);

    ensure_scratch_capacity(vertex_count);
    const auto* points = static_cast<const float*>(coords);
    for (int i = 0; i < vertex_count; ++i) {
        Vertex& v = m_scratch[i];
        v = {0,
             0,
             m_line_style.r,
             m_line_style.g,
             m_line_style.b,
             m_line_style.a,
             points[2 * i],
             points[2 * i + 1],
             m_mask_depth};
    }
    transform_scratch(vertex_count);
    m_scratch_streams->setVertexCount(static_cast<std::uint32_t>(vertex_count));
    // Lines are not passed to process_mask_intersection(), so only their depth relates them to a
    // mask.
    m_driver->draw(*m_scratch_streams, CPrimitiveStream::unindexed(E_PRIMITIVE_TYPE::LineStrip, 0,
                                                                   static_cast<std::uint32_t>(vertex_count)));
}

// Uses the matrix and colour it is given and applies neither m_matrix nor m_cxform, so the caller
// must pass final ones.
void render_handler_kelvor::draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                                        rgba color) {
    if (color.a == 0 || !m_scratch_streams) return;
    const point p0 = m.transform(point{coords.x_min, coords.y_min});
    const point p1 = m.transform(point{coords.x_max, coords.y_min});
    const point p2 = m.transform(point{coords.x_min, coords.y_max});
    // The image of a rectangle is a parallelogram, so the last corner follows from the others: (0,
    // 0), (100, 0) and (0, 50) give (100, 50).
    const point p3{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y};

    m_batcher.setTexture(texture_of(bitmap), E_TEXTURE_CLAMP::Clamp);

    ensure_scratch_capacity(4);
    const point corners[4] = {p0, p1, p2, p3};
    const point uvs[4] = {{uv.x_min, uv.y_min}, {uv.x_max, uv.y_min}, {uv.x_min, uv.y_max}, {uv.x_max, uv.y_max}};
    for (int i = 0; i < 4; ++i) {
        float x = corners[i].x, y = corners[i].y;
        if (snap_to_pixels) {
            x = snap(x);
            y = snap(y);
        }
        m_scratch[i] = {uvs[i].x, uvs[i].y, color.r, color.g, color.b, color.a, x, y, m_mask_depth};
    }
    m_scratch_streams->setVertexCount(4);
    // Recorded before the mask test, so the quad enters the recording even if a nested mask takes
    // it. Positions are stored after snapping, and fully transparent quads never get this far.
    if (m_render_cache) record_quad(bitmap, color, QUAD_INDICES);
    if (process_mask_intersection(4, QUAD_INDICES, 6, E_PRIMITIVE_TYPE::Triangles)) return;
    m_batcher.queueIndexedTriangles(m_scratch, 4, QUAD_INDICES, 6);
}

// Copies the four vertices just placed in m_scratch, so it must follow their filling, and needs
// m_render_cache to be set. Only the last entry can grow, which keeps each entry's vertices and
// indices contiguous and preserves the drawing order. The entry stores a plain bitmap pointer and
// takes no reference.
void render_handler_kelvor::record_quad(bitmap_info* bitmap, rgba color, const std::uint16_t* indices) {
    render_cache& cache = *m_render_cache;
    // An entry's indices are 16 bits, counted from its first vertex.
    const bool extends = !cache.entries.empty() && cache.entries.back().bitmap == bitmap &&
                         cache.entries.back().color == color &&
                         cache.entries.back().vertex_count + 4 <= BufferedRenderer::MAX_BATCH_VERTICES;
    if (!extends) {
        // The sizes are read before anything is pushed, so they are where this entry's first
        // vertex and first index will go.
        cache.entries.push_back({bitmap, color, cache.positions.size(), 0, cache.indices.size(), 0});
    }
    render_cache::entry& entry = cache.entries.back();
    const auto base = static_cast<std::uint16_t>(entry.vertex_count);
    for (int i = 0; i < 4; ++i) {
        cache.positions.push_back({m_scratch[i].x, m_scratch[i].y, m_scratch[i].z});
        cache.uvs.push_back({m_scratch[i].u, m_scratch[i].v});
    }
    // Shifts the quad past those already in the entry: the second one has base 4 and gets 4, 5, 6,
    // 5, 6, 7.
    for (int i = 0; i < 6; ++i) cache.indices.push_back(static_cast<std::uint16_t>(indices[i] + base));
    entry.vertex_count += 4;
    entry.index_count += 6;
}

// Positions and colours were final when recorded, so the current matrix and colour transform have
// no effect here; text that moves or changes colour needs a new recording. Masks are applied
// afresh: the current mask depth replaces the recorded z, and nested masks cut the triangles
// again.
void render_handler_kelvor::draw(render_cache* cache) {
    if (!cache || !m_scratch_streams) return;
    for (const render_cache::entry& entry : cache->entries) {
        if (entry.color.a == 0 || entry.vertex_count <= 0) continue;
        m_batcher.setTexture(texture_of(entry.bitmap), E_TEXTURE_CLAMP::Clamp);
        ensure_scratch_capacity(entry.vertex_count);
        for (int i = 0; i < entry.vertex_count; ++i) {
            const render_cache::position& p = cache->positions[entry.first_vertex + i];
            const point& uv = cache->uvs[entry.first_vertex + i];
            m_scratch[i] = {uv.x,          uv.y, entry.color.r, entry.color.g, entry.color.b,
                            entry.color.a, p.x,  p.y,           m_mask_depth};
        }
        // Usable unchanged, because the entry's vertices were copied to the start of m_scratch and
        // its indices count from its own first vertex.
        const std::uint16_t* indices = cache->indices.data() + entry.first_index;
        m_scratch_streams->setVertexCount(static_cast<std::uint32_t>(entry.vertex_count));
        if (process_mask_intersection(entry.vertex_count, indices, entry.index_count, E_PRIMITIVE_TYPE::Triangles)) {
            continue;
        }
        m_batcher.queueIndexedTriangles(m_scratch, entry.vertex_count, indices, entry.index_count);
    }
}

}  // namespace qbswf
