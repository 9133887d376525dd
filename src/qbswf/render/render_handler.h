#pragma once

#include "qbswf/render/bitmap_info.h"
#include "qbswf/swf/color.h"
#include "qbswf/swf/effect.h"
#include "qbswf/swf/geometry.h"

#include <cstdint>

namespace qbswf {

class bitmap_budget;
class image_rgb;
class image_rgba;
class membuf;
class player;
class player_context;
class video_handler;
struct render_cache;

/// Everything that the player draws goes through one of these. Nothing here reports an error.
///
/// Coordinates are pairs of floats in twips, taken through the current matrix. A new bitmap has no reference yet.
class render_handler : public swf_allocated {
public:
    enum bitmap_wrap_mode { WRAP_REPEAT = 0, WRAP_CLAMP = 1 };
    /// Whether the next batch of vertices overwrites the one just drawn or follows it.
    enum buffer_mode { BUFFER_RESTART = 0, BUFFER_CONTINUE = 1 };
    enum orientation_mode { ORIENTATION_0 = 0, ORIENTATION_90, ORIENTATION_180, ORIENTATION_270 };
    enum cursor_type { SYSTEM_CURSOR = 0, ACTIVE_CURSOR = 1 };
    enum fill_side { LEFT_FILL = 0, RIGHT_FILL = 1 };

    virtual ~render_handler() = default;

    virtual void open() = 0;
    virtual void reset() {}

    virtual bitmap_info* create_bitmap_info_empty() = 0;
    /// `alpha` may be null.
    virtual bitmap_info* create_bitmap_info_alpha(int width, int height, const std::uint8_t* alpha) = 0;
    virtual bitmap_info* create_bitmap_info_rgb(const image_rgb* image) = 0;
    virtual bitmap_info* create_bitmap_info_rgba(const image_rgba* image) = 0;
    virtual bitmap_info* create_bitmap_info_texture(kelvor::video::ITexture* texture) = 0;
    /// From the bytes of an image file, which may be decoded when first drawn into no more than what is left of
    /// `budget` (null: the loaders' own cap), and charged to it.
    virtual bitmap_info* create_bitmap_info_native(int width, int height, const membuf* file,
                                                   bitmap_budget* budget) = 0;
    virtual bitmap_info* create_bitmap_info_target(int width, int height) = 0;
    /// May be null.
    virtual video_handler* create_video_handler() = 0;

    /// Starts a frame in which x0..x1 and y0..y1, in twips, fill the viewport.
    virtual void begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width, int viewport_height,
                               float x0, float x1, float y0, float y1) = 0;
    virtual void end_display() = 0;
    /// Draws what is queued, before a bitmap that it may use is changed.
    virtual void flush() {}
    /// Around drawing that the game does in the middle of a frame.
    virtual void begin_display_callback() {}
    virtual void end_display_callback() {}

    /// Each of these three takes null for "none".
    virtual void set_context(player_context* context) = 0;
    virtual void set_target(bitmap_info* target) = 0;
    virtual void set_render_cache(render_cache* cache) = 0;

    virtual void clear_frame_buffer() = 0;
    /// Four bytes a pixel, with y counted from the bottom of the viewport.
    virtual void read_frame_buffer(int x, int y, int width, int height, std::uint8_t* out) = 0;

    virtual void set_blend_mode(blend_mode::id mode) = 0;
    virtual void set_wire_frame(bool on) = 0;
    virtual void set_antialiased(bool on) = 0;
    virtual void set_buffer_capacity(buffer_mode mode, int vertex_count) = 0;
    virtual void set_cursor(cursor_type /*cursor*/) {}
    virtual void set_orientation(orientation_mode /*orientation*/) {}
    virtual orientation_mode get_orientation() const { return ORIENTATION_0; }

    virtual void set_matrix(const matrix& m) = 0;
    virtual void set_cxform(const cxform& cx) = 0;
    virtual void fill_style_disable(int side) = 0;
    virtual void fill_style_color(int side, const rgba& color) = 0;
    virtual void fill_style_bitmap(int side, bitmap_info* bitmap, const matrix& texture_matrix,
                                   bitmap_wrap_mode wrap) = 0;
    virtual void line_style_disable() = 0;
    virtual void line_style_color(rgba color) = 0;
    virtual void line_style_width(float width) = 0;

    virtual bool is_visible(const rect& bound) = 0;
    virtual void draw_mesh_strip(const void* coords, int vertex_count) = 0;
    virtual void draw_triangle_list(const void* coords, int vertex_count, const std::uint16_t* indices,
                                    int index_count) = 0;
    virtual void draw_line_strip(const void* coords, int vertex_count) = 0;
    virtual void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv, rgba color) = 0;
    /// Replays a recording.
    virtual void draw(render_cache* cache) = 0;

    /// What is drawn between these two becomes a mask for what follows. Masks nest; disable_mask() ends the innermost.
    virtual void begin_submit_mask() = 0;
    virtual void end_submit_mask() = 0;
    virtual void disable_mask() = 0;

    /// Whether draw_bitmap() rounds its corners to whole pixels.
    bool snap_to_pixels = false;
};

/// The handler that the player's host lends it (its context's); null without a player, a context or a handler, and
/// while it is null nothing is drawn.
render_handler* render_handler_of(const player* owner);
render_handler* render_handler_of(const player_context* context);

}  // namespace qbswf
