#include "qbswf/render/render.h"

namespace qbswf {

render_handler* s_render_handler = nullptr;

namespace render {
namespace {

rect s_mask_bound;

template <class Operation, class... Arguments>
smart_ptr<bitmap_info> create(Operation operation, Arguments... arguments) {
    return s_render_handler ? (s_render_handler->*operation)(arguments...) : new bogus_bi;
}

}  // namespace

smart_ptr<bitmap_info> create_bitmap_info_empty() {
    constexpr std::uint8_t TEXELS[] = {255, 0, 0, 0};
    return create_bitmap_info_alpha(2, 2, TEXELS);
}

smart_ptr<bitmap_info> create_bitmap_info_alpha(int width, int height, const std::uint8_t* alpha) {
    return create(&render_handler::create_bitmap_info_alpha, width, height, alpha);
}

smart_ptr<bitmap_info> create_bitmap_info_rgb(const image_rgb* image) {
    return create(&render_handler::create_bitmap_info_rgb, image);
}

smart_ptr<bitmap_info> create_bitmap_info_rgba(const image_rgba* image) {
    return create(&render_handler::create_bitmap_info_rgba, image);
}

smart_ptr<bitmap_info> create_bitmap_info_texture(kelvor::video::ITexture* texture) {
    return create(&render_handler::create_bitmap_info_texture, texture);
}

smart_ptr<bitmap_info> create_bitmap_info_native(int width, int height, const membuf* file) {
    return create(&render_handler::create_bitmap_info_native, width, height, file);
}

video_handler* create_video_handler() {
    return s_render_handler ? s_render_handler->create_video_handler() : nullptr;
}

void set_mask_bound(const rect& bound) {
    s_mask_bound = bound;
}

const rect* get_mask_bound() {
    return &s_mask_bound;
}

}  // namespace render
}  // namespace qbswf
