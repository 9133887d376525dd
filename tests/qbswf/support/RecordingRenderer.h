/*
 * Stands in for a real renderer and turns the drawing of a frame into a list of strings that a
 * test can compare. The constructor enters the object in a player context, through which players
 * find it, and the destructor takes it out again. Between the two, begin_display() starts a new
 * list, the blend, mask and callback calls add to it, and end_display() closes it; other code may
 * add its own notes to the public list. Bitmaps are bare records of size, alpha bytes and texture.
 */
#pragma once

#include "qbswf/render/render_handler.h"
#include "qbswf/timeline/player_context.h"

#include <string>
#include <vector>

namespace support {

/// The render handler of a host's players while it lives, when it is given their context. It draws nothing and notes
/// the calls that shape a frame; a test that needs others overrides them.
class RecordingRenderer : public qbswf::render_handler {
public:
    using bitmap_info = qbswf::bitmap_info;

    // The create functions for bitmaps return this type, so a test can cast a bitmap_info from
    // this renderer back to it and look inside.
    struct Bitmap : bitmap_info {
        Bitmap(int w, int h) : width(w), height(h) {}
        int get_width() const override { return width; }
        int get_height() const override { return height; }
        // Keeps the bare pointer and takes no ownership; the size stays as it was, whatever the
        // texture measures.
        void set_texture(kelvor::video::ITexture* replacement) override { texture = replacement; }

        int width, height;
        // Filled by create_bitmap_info_alpha() alone, with one byte to a pixel; empty for the
        // other kinds.
        std::vector<uint8_t> pixels;
        kelvor::video::ITexture* texture = nullptr;
    };

    RecordingRenderer() = default;
    // A null host is allowed and leaves the renderer unattached.
    explicit RecordingRenderer(qbswf::player_context* host) : m_host(host) {
        if (m_host) m_host->renderer = this;
    }
    ~RecordingRenderer() override {
        // If another renderer has taken the place in the meantime, it stays.
        if (m_host && m_host->renderer == this) m_host->renderer = nullptr;
    }
    // The context holds this object's address, which a copy would not share.
    RecordingRenderer(const RecordingRenderer&) = delete;
    RecordingRenderer& operator=(const RecordingRenderer&) = delete;

    std::vector<std::string> calls;
    /// The rectangle, in twips, that filled the viewport of the last frame.
    qbswf::rect projection;
    // A test sets this to choose what get_orientation() reports.
    orientation_mode orientation = ORIENTATION_0;

    void begin_display(qbswf::rgba, int, int, int, int, float x0, float x1, float y0, float y1) override {
        projection = {x0, x1, y0, y1};
        // Assigning, not appending, drops the notes of the frame before, so the list covers one
        // frame from its "begin".
        calls = {"begin"};
    }
    void end_display() override { calls.push_back("end"); }
    // The mode is noted as its number: multiply gives "blend 3".
    void set_blend_mode(qbswf::blend_mode::id mode) override { calls.push_back("blend " + std::to_string(mode)); }
    void begin_submit_mask() override { calls.push_back("mask{"); }
    // Masks and display callbacks close with the same "}", so the opening note tells which one
    // ends.
    void end_submit_mask() override { calls.push_back("}"); }
    void disable_mask() override { calls.push_back("unmask"); }
    void begin_display_callback() override { calls.push_back("callback{"); }
    void end_display_callback() override { calls.push_back("}"); }
    orientation_mode get_orientation() const override { return orientation; }

    bitmap_info* create_bitmap_info_alpha(int width, int height, const uint8_t* alpha) override {
        auto* bitmap = new Bitmap(width, height);
        // An 8 by 4 bitmap copies 32 bytes; with null alpha the size is kept and `pixels` stays
        // empty.
        if (alpha) bitmap->pixels.assign(alpha, alpha + width * height);
        return bitmap;
    }
    bitmap_info* create_bitmap_info_empty() override { return new Bitmap(0, 0); }
    // The image's own size is not taken over: this bitmap, like those from RGBA data or a texture,
    // reports 0 by 0.
    bitmap_info* create_bitmap_info_rgb(const qbswf::image_rgb*) override { return new Bitmap(0, 0); }
    bitmap_info* create_bitmap_info_rgba(const qbswf::image_rgba*) override { return new Bitmap(0, 0); }
    bitmap_info* create_bitmap_info_texture(kelvor::video::ITexture*) override { return new Bitmap(0, 0); }
    // Keeps the size but not the pixel data.
    bitmap_info* create_bitmap_info_native(int w, int h, const qbswf::membuf*, qbswf::bitmap_budget*) override {
        return new Bitmap(w, h);
    }
    bitmap_info* create_bitmap_info_target(int w, int h) override { return new Bitmap(w, h); }
    qbswf::video_handler* create_video_handler() override { return nullptr; }

    void open() override {}
    void set_context(qbswf::player_context*) override {}
    void set_target(bitmap_info*) override {}
    void set_render_cache(qbswf::render_cache*) override {}
    void clear_frame_buffer() override {}
    void read_frame_buffer(int, int, int, int, uint8_t*) override {}
    void set_wire_frame(bool) override {}
    void set_antialiased(bool) override {}
    void set_buffer_capacity(buffer_mode, int) override {}
    void set_matrix(const qbswf::matrix&) override {}
    void set_cxform(const qbswf::cxform&) override {}
    void fill_style_disable(int) override {}
    void fill_style_color(int, const qbswf::rgba&) override {}
    void fill_style_bitmap(int, bitmap_info*, const qbswf::matrix&, bitmap_wrap_mode) override {}
    void line_style_disable() override {}
    void line_style_color(qbswf::rgba) override {}
    void line_style_width(float) override {}
    // Reports each rectangle as visible, so a caller that asks first has no cause to leave a shape
    // out.
    bool is_visible(const qbswf::rect&) override { return true; }
    void draw_mesh_strip(const void*, int) override {}
    void draw_triangle_list(const void*, int, const uint16_t*, int) override {}
    void draw_line_strip(const void*, int) override {}
    void draw_bitmap(const qbswf::matrix&, bitmap_info*, const qbswf::rect&, const qbswf::rect&, qbswf::rgba) override {
    }
    void draw(qbswf::render_cache*) override {}

private:
    qbswf::player_context* m_host = nullptr;
};

}  // namespace support
