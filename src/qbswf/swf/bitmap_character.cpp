/*
 * Shows a bitmap as a rectangle fixed in twips at construction. The same box serves for drawing
 * and for hit tests, whatever the number of texels.
 */
#include "qbswf/swf/bitmap_character.h"

#include "qbswf/render/render_handler.h"
#include "qbswf/timeline/character.h"

namespace qbswf {

// `bitmap` must not be null here, as its size is read.
bitmap_character::bitmap_character(player* owner, bitmap_info* bitmap)
    : bitmap_character(owner, bitmap, bitmap->get_width(), bitmap->get_height()) {}

bitmap_character::bitmap_character(player* owner, bitmap_info* bitmap, int width, int height)
    : bitmap_character_def(owner), m_bitmap(bitmap) {
    m_bound.x_max = static_cast<float>(width) * TWIPS_PER_PIXEL;
    m_bound.y_max = static_cast<float>(height) * TWIPS_PER_PIXEL;
}

void bitmap_character::display(character* instance) {
    render_handler* handler = render_handler_of(instance->get_player());
    if (!handler) return;
    const rect whole_texture = {0, 1, 0, 1};
    // White put through the colour transform leaves the transform's own effect, which serves as
    // the tint.
    const rgba tint = instance->get_world_cxform().transform({255, 255, 255, 255});
    handler->draw_bitmap(instance->get_world_matrix(), m_bitmap.get_ptr(), m_bound, whole_texture, tint);
}

}  // namespace qbswf
