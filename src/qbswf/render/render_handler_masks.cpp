// Masks are drawn into the depth buffer: each one at a depth of its own, with colour writes off, and what it masks at
// the same depth with an Equal test. A nested mask's triangles are first cut to those of the enclosing mask.

#include "kelvor/video/driver/IVideoDriver.h"
#include "qbswf/render/bitmap_info_ogl.h"
#include "qbswf/render/render_handler_kelvor.h"

namespace qbswf {

using namespace kelvor::video;
using kelvor::core::vector2df;

namespace {

/// Mask lists are drawn in chunks of this many vertices, a whole number of triangles.
constexpr int MASK_CHUNK = 255;

}  // namespace

void render_handler_kelvor::begin_submit_mask() {
    m_batcher.flush();
    m_batcher.setBlend(BufferedRenderer::MASK_BLEND);
    ++m_mask_level;
    m_mask_depth += MASK_DEPTH_STEP;
    while (m_mask_lists.size() < m_mask_level) m_mask_lists.emplace_back();
    m_batcher.applyMaskState(BufferedRenderer::MASK_SUBMIT);
}

void render_handler_kelvor::end_submit_mask() {
    if (m_mask_level > 1) render_mask_intersection(m_mask_level);
    m_batcher.flush();
    m_batcher.setBlend(blend_mode::NONE);
    m_batcher.applyMaskState(BufferedRenderer::MASK_DRAW);
}

void render_handler_kelvor::set_blend_mode(blend_mode::id mode) {
    if (m_batcher.getBlend() == BufferedRenderer::MASK_BLEND) return;
    if (m_mask_level > 0) {
        m_batcher.flush();
        m_batcher.applyMaskState(BufferedRenderer::MASK_OFF);
    }
    m_batcher.setBlend(mode);
    if (m_mask_level > 0) m_batcher.applyMaskState(BufferedRenderer::MASK_DRAW);
}

void render_handler_kelvor::disable_mask() {
    // An unbalanced call has no mask to end.
    if (m_mask_level <= 0) return;
    m_batcher.flush();
    --m_mask_level;
    m_batcher.applyMaskState(BufferedRenderer::MASK_OFF);
    m_mask_lists[m_mask_level].truncate(0);
    if (m_mask_level < 1) return;

    // What follows is drawn at the present depth, so the enclosing mask is written again at it.
    m_batcher.setMaterialStates(true, E_COMPARE_FUNC::LessOrEqual, true, false, false);
    render_mask_intersection(m_mask_level);
    m_batcher.setMaterialStates(true, E_COMPARE_FUNC::Equal, false, true, true);
}

bool render_handler_kelvor::process_mask_intersection(int count, const std::uint16_t* indices, int index_count,
                                                      E_PRIMITIVE_TYPE primitive) {
    if (m_mask_level <= 0 || m_batcher.getBlend() != BufferedRenderer::MASK_BLEND || count < 3) return false;

    m_scratch_points.truncate(0);
    auto add = [&](int i) { m_scratch_points.push_back(vector2df{m_scratch[i].x, m_scratch[i].y}); };
    if (primitive == E_PRIMITIVE_TYPE::TriangleStrip) {
        for (int i = 0; i + 2 < count; ++i) {
            add(i);
            add(i + 1);
            add(i + 2);
        }
    } else if (indices && index_count > 0) {
        for (int i = 0; i + 2 < index_count; i += 3) {
            if (indices[i] >= count || indices[i + 1] >= count || indices[i + 2] >= count) continue;
            add(indices[i]);
            add(indices[i + 1]);
            add(indices[i + 2]);
        }
    } else {
        for (int i = 0; i + 2 < count; i += 3) {
            add(i);
            add(i + 1);
            add(i + 2);
        }
    }

    array<vector2df>& list = m_mask_lists[m_mask_level - 1];
    if (m_mask_level == 1) {
        for (const vector2df& p : m_scratch_points) list.push_back(p);
        return false;
    }

    const array<vector2df>& enclosing = m_mask_lists[m_mask_level - 2];
    for (int t = 0; t + 2 < m_scratch_points.size(); t += 3) {
        const point a[3] = {{m_scratch_points[t].x, m_scratch_points[t].y},
                            {m_scratch_points[t + 1].x, m_scratch_points[t + 1].y},
                            {m_scratch_points[t + 2].x, m_scratch_points[t + 2].y}};
        for (int u = 0; u + 2 < enclosing.size(); u += 3) {
            const point b[3] = {{enclosing[u].x, enclosing[u].y},
                                {enclosing[u + 1].x, enclosing[u + 1].y},
                                {enclosing[u + 2].x, enclosing[u + 2].y}};
            m_intersector.process(a, b, &m_intersection);
            for (int r = 0; r + 2 < m_intersection.size(); ++r) {
                for (int k = 0; k < 3; ++k) list.push_back(vector2df{m_intersection[r + k].x, m_intersection[r + k].y});
            }
        }
    }
    return true;
}

void render_handler_kelvor::render_mask_intersection(int level) {
    const array<vector2df>& list = m_mask_lists[level - 1];
    m_batcher.setTexture(texture_of(m_white_bitmap.get_ptr()));
    ensure_scratch_capacity(MASK_CHUNK);
    // Chunks hold whole triangles, so that no triangle is split between two draws.
    int written = 0;
    for (int i = 0; i < list.size(); ++i) {
        m_scratch[written++] = {0, 0, 255, 255, 255, 255, list[i].x, list[i].y, m_mask_depth};
        if (written == MASK_CHUNK || i + 1 == list.size()) {
            m_batcher.queueBuffer(m_scratch, written - written % 3, E_PRIMITIVE_TYPE::Triangles);
            written = 0;
        }
    }
    m_batcher.flush();
}

}  // namespace qbswf
