#pragma once

#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/render_handler.h"

/// Bitmaps from the installed handler, or placeholders without one, so that a movie loads without a renderer.
namespace qbswf::render {

/// A bitmap without size or pixels.
class bogus_bi final : public bitmap_info {};

/// Two by two texels, of which the first is opaque.
smart_ptr<bitmap_info> create_bitmap_info_empty();
smart_ptr<bitmap_info> create_bitmap_info_alpha(int width, int height, const std::uint8_t* alpha);
smart_ptr<bitmap_info> create_bitmap_info_rgb(const image_rgb* image);
smart_ptr<bitmap_info> create_bitmap_info_rgba(const image_rgba* image);
smart_ptr<bitmap_info> create_bitmap_info_texture(kelvor::video::ITexture* texture);
smart_ptr<bitmap_info> create_bitmap_info_native(int width, int height, const membuf* file);
video_handler* create_video_handler();

void set_mask_bound(const rect& bound);
const rect* get_mask_bound();

}  // namespace qbswf::render
