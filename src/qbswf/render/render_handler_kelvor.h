#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/vector2d.h"
#include "kelvor/video/driver/IRenderStates.h"
#include "qbswf/base/array.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/BufferedRenderer.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/render/triangle_intersector.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace kelvor::video {
class IVideoDriver;
}

namespace qbswf {

class bitmap_info_ogl;

/// The name of the scene file that holds the player's effect, and of the effect in it.
inline constexpr const char* FLASH_EFFECTS_FILE = "qbswf_effects.zozi";
inline constexpr const char* FLASH_EFFECT = "_1_-_Default-fx";

/// Draws the movies with the engine's video driver.
///
/// Every vertex is transformed on the CPU, coloured and texture-mapped by the current style, given the current mask
/// depth as z and queued in the batcher, so that one world transform serves the whole frame. Masks are drawn into the
/// depth buffer, and nested masks are first cut to the enclosing ones on the CPU. Around a frame it saves and gives
/// back the driver's transforms, render state and batching option.
class render_handler_kelvor final : public render_handler {
public:
    /// Builds the effect's materials from FLASH_EFFECTS_FILE; without it nothing is drawn, and that is logged.
    explicit render_handler_kelvor(kelvor::video::IVideoDriver* driver);
    ~render_handler_kelvor() override;

    void open() override {}
    void reset() override;

    bitmap_info* create_bitmap_info_empty() override;
    bitmap_info* create_bitmap_info_alpha(int width, int height, const std::uint8_t* alpha) override;
    bitmap_info* create_bitmap_info_rgb(const image_rgb* image) override;
    bitmap_info* create_bitmap_info_rgba(const image_rgba* image) override;
    bitmap_info* create_bitmap_info_texture(kelvor::video::ITexture* texture) override;
    bitmap_info* create_bitmap_info_native(int width, int height, const membuf* file, bitmap_budget* budget) override;
    bitmap_info* create_bitmap_info_target(int width, int height) override;
    video_handler* create_video_handler() override { return nullptr; }

    void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width, int viewport_height,
                       float x0, float x1, float y0, float y1) override;
    void end_display() override;
    void flush() override { m_batcher.flush(); }
    void begin_display_callback() override { m_batcher.flush(); }
    void end_display_callback() override;

    void set_context(player_context* context) override;
    void set_target(bitmap_info* target) override;
    void set_render_cache(render_cache* cache) override { m_render_cache = cache; }

    void clear_frame_buffer() override {}
    void read_frame_buffer(int, int, int, int, std::uint8_t*) override {}

    void set_blend_mode(blend_mode::id mode) override;
    void set_wire_frame(bool on) override { m_batcher.setWireFrame(on); }
    void set_antialiased(bool) override {}
    void set_buffer_capacity(buffer_mode mode, int vertex_count) override;

    void set_matrix(const matrix& m) override { m_matrix = m; }
    void set_cxform(const cxform& cx) override { m_cxform = cx; }
    void fill_style_disable(int side) override;
    void fill_style_color(int side, const rgba& color) override;
    void fill_style_bitmap(int side, bitmap_info* bitmap, const matrix& texture_matrix, bitmap_wrap_mode wrap) override;
    void line_style_disable() override { m_line_style.mode = fill_style::OFF; }
    void line_style_color(rgba color) override;
    void line_style_width(float width) override { m_line_style.width = width; }

    bool is_visible(const rect& bound) override;
    void draw_mesh_strip(const void* coords, int vertex_count) override;
    void draw_triangle_list(const void* coords, int vertex_count, const std::uint16_t* indices,
                            int index_count) override;
    void draw_line_strip(const void* coords, int vertex_count) override;
    void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv, rgba color) override;
    void draw(render_cache* cache) override;

    void begin_submit_mask() override;
    void end_submit_mask() override;
    void disable_mask() override;

    BufferedRenderer& get_batcher() { return m_batcher; }
    float get_mask_depth() const { return m_mask_depth; }
    int get_mask_level() const { return m_mask_level; }
    /// The intersected triangles of the mask at `level` (from 1), three points each.
    const array<kelvor::core::vector2df>& get_mask_list(int level) const { return m_mask_lists[level - 1]; }
    const kelvor::core::matrix4& get_view_matrix() const { return m_own.view; }
    float get_logical_height() const { return m_logical_height; }

    /// How far each mask submitted in a frame lies behind the one before.
    static constexpr float MASK_DEPTH_STEP = 0.001f;

private:
    struct fill_style {
        enum mode_type { OFF = 0, COLOR = 1, BITMAP_REPEAT = 2, BITMAP_CLAMP = 3 };
        int mode = OFF;
        std::uint8_t r = 255, g = 255, b = 255, a = 255;
        /// Held, so that a movie unloaded after its last frame cannot leave the handler with a freed bitmap.
        smart_ptr<bitmap_info> bitmap;
        matrix texture_matrix;
        cxform color_transform;
        float width = 0;

        /// A plain colour, already transformed.
        void set_color(const rgba& c) {
            r = c.r;
            g = c.g;
            b = c.b;
            a = c.a;
            mode = COLOR;
        }
    };

    struct TransformState {
        kelvor::core::matrix4 projection;
        kelvor::core::matrix4 view;
        kelvor::core::matrix4 world;
    };

    void ensure_scratch_capacity(int count);
    void draw_primitive(kelvor::video::E_PRIMITIVE_TYPE primitive, const float* coords, int count,
                        const std::uint16_t* indices, int index_count);
    void apply_style(const fill_style& s, int count);
    void transform_scratch(int count);
    void set_transforms(const TransformState& transforms);
    /// True when the vertices went into a nested mask's list instead of the batch.
    bool process_mask_intersection(int count, const std::uint16_t* indices, int index_count,
                                   kelvor::video::E_PRIMITIVE_TYPE primitive);
    void render_mask_intersection(int level);
    void record_quad(bitmap_info* bitmap, rgba color, const std::uint16_t* indices);
    kelvor::video::ITexture* texture_of(bitmap_info* bitmap);

    player_context* m_context = nullptr;
    render_cache* m_render_cache = nullptr;
    boost::intrusive_ptr<kelvor::video::IVideoDriver> m_driver;
    kelvor::video::detail::driver::SRenderState m_saved_state;
    TransformState m_saved;
    TransformState m_own;
    BufferedRenderer m_batcher;
    bool m_saved_batching = false;
    float m_logical_width = 0;
    float m_logical_height = 0;
    matrix m_matrix;
    cxform m_cxform;

    int m_mask_level = 0;
    float m_mask_depth = 0;
    array<array<kelvor::core::vector2df>> m_mask_lists;
    array<kelvor::core::vector2df> m_scratch_points;
    triangle_intersector m_intersector;
    array<point> m_intersection;

    int m_scratch_capacity = 0;
    boost::intrusive_ptr<kelvor::video::IBuffer> m_scratch_buffer;
    boost::intrusive_ptr<kelvor::video::CVertexStreams> m_scratch_streams;
    Vertex* m_scratch = nullptr;

    smart_ptr<bitmap_info_ogl> m_white_bitmap;
    fill_style m_fill_styles[2];
    fill_style m_line_style;
};

/// The handler that the menu layer installs.
render_handler* create_render_handler_kelvor(kelvor::video::IVideoDriver* driver);

}  // namespace qbswf
