/*
 * Finds the render handler of a player and creates bitmaps through it. The bitmap functions hand a
 * render_handler member pointer to create, which calls it or, with a null handler, returns a
 * bogus_bi, so they need no checks of their own. create_video_handler has no placeholder and gives
 * null instead.
 */
#include "qbswf/render/render.h"

#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"

namespace qbswf {

// A null result is valid input for the functions below.
render_handler* render_handler_of(const player_context* context) {
    return context ? context->renderer : nullptr;
}

render_handler* render_handler_of(const player* owner) {
    // A player without a context also ends in null, through the overload above.
    return owner ? render_handler_of(owner->get_context()) : nullptr;
}

namespace render {
namespace {

template <class Operation, class... Arguments>
smart_ptr<bitmap_info> create(render_handler* handler, Operation operation, Arguments... arguments) {
    // Each call makes a new placeholder, so no two owners share one.
    return handler ? (handler->*operation)(arguments...) : new bogus_bi;
}

}  // namespace

smart_ptr<bitmap_info> create_bitmap_info_empty(render_handler* handler) {
    // TEXELS is gone after the return, so the handler must use or copy it during the call.
    constexpr std::uint8_t TEXELS[] = {255, 0, 0, 0};
    return create_bitmap_info_alpha(handler, 2, 2, TEXELS);
}

smart_ptr<bitmap_info> create_bitmap_info_alpha(render_handler* handler, int width, int height,
                                                const std::uint8_t* alpha) {
    return create(handler, &render_handler::create_bitmap_info_alpha, width, height, alpha);
}

smart_ptr<bitmap_info> create_bitmap_info_rgb(render_handler* handler, const image_rgb* image) {
    return create(handler, &render_handler::create_bitmap_info_rgb, image);
}

smart_ptr<bitmap_info> create_bitmap_info_rgba(render_handler* handler, const image_rgba* image) {
    return create(handler, &render_handler::create_bitmap_info_rgba, image);
}

smart_ptr<bitmap_info> create_bitmap_info_texture(render_handler* handler, kelvor::video::ITexture* texture) {
    return create(handler, &render_handler::create_bitmap_info_texture, texture);
}

smart_ptr<bitmap_info> create_bitmap_info_native(render_handler* handler, int width, int height, const membuf* file,
                                                 bitmap_budget* budget) {
    return create(handler, &render_handler::create_bitmap_info_native, width, height, file, budget);
}

video_handler* create_video_handler(render_handler* handler) {
    return handler ? handler->create_video_handler() : nullptr;
}

}  // namespace render
}  // namespace qbswf
