#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/render_handler.h"

/// Bitmaps from the given handler, the host's that will draw them, or placeholders without one, so that a movie loads
/// without a renderer.
namespace qbswf::render {

/// A bitmap without size or pixels.
class bogus_bi final : public bitmap_info {};

/// Two by two texels, of which the first is opaque.
smart_ptr<bitmap_info> create_bitmap_info_empty(render_handler* handler);
smart_ptr<bitmap_info> create_bitmap_info_alpha(render_handler* handler, int width, int height,
                                                const std::uint8_t* alpha);
smart_ptr<bitmap_info> create_bitmap_info_rgb(render_handler* handler, const image_rgb* image);
smart_ptr<bitmap_info> create_bitmap_info_rgba(render_handler* handler, const image_rgba* image);
smart_ptr<bitmap_info> create_bitmap_info_texture(render_handler* handler, kelvor::video::ITexture* texture);
smart_ptr<bitmap_info> create_bitmap_info_native(render_handler* handler, int width, int height, const membuf* file,
                                                 bitmap_budget* budget = nullptr);
/// Null without a handler.
video_handler* create_video_handler(render_handler* handler);

}  // namespace qbswf::render
