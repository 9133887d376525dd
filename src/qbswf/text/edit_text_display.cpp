// How a text field draws itself: the text that its variable holds now, its border, its glyphs once for each filter of
// its effect and once plainly, replayed from its render cache while the atlases keep their glyphs, and the cursor while
// it has the focus.

#include "platform/Numbers.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/texture_cache.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qbswf {
namespace {

constexpr float CURSOR_WIDTH = 40;

}  // namespace

void edit_text_character::show_cursor(render_handler* handler) {
    handler->set_matrix(get_world_matrix());
    handler->line_style_color({255, 0, 0, 255});
    handler->line_style_width(CURSOR_WIDTH);
    const float line[] = {m_cursor_x, m_cursor_y, m_cursor_x, m_cursor_y + m_text_size};
    handler->draw_line_strip(line, 2);
}

void edit_text_character::display() {
    render_handler* handler = render_handler_of(get_player());
    if (!handler) return;
    // A script may have changed the bound variable since the movie last advanced (a screen's call between two frames
    // of a movie slower than the game): what is drawn is what the variable holds now, never the text of before.
    to_string();
    player* owner = get_player();
    root* movie_root = owner ? owner->get_root() : nullptr;
    if (movie_root && movie_root->get_text_buffering() && !movie_root->is_flushing_text()) {
        movie_root->add_buffered_text(this);
        return;
    }
    settle_layout();
    const rect& b = m_definition->bounds;
    if (m_definition->border) {
        handler->set_matrix(get_world_matrix());
        handler->fill_style_color(0, m_background_color);
        const float box[] = {b.x_min, b.y_min, b.x_max, b.y_min, b.x_min, b.y_max, b.x_max, b.y_max};
        handler->draw_mesh_strip(box, 4);
        handler->line_style_color({0, 0, 0, 255});
        handler->line_style_width(0);
        const float outline[] = {b.x_min, b.y_min, b.x_max, b.y_min, b.x_max,
                                 b.y_max, b.x_min, b.y_max, b.x_min, b.y_min};
        handler->draw_line_strip(outline, 5);
    }
    handler->snap_to_pixels = m_definition->grid_fit != 0 && provider_scale(owner) == 1.0f;

    // With caching, the quads of the last display are replayed while the atlases keep their glyphs.
    const bool caching = owner && owner->get_render_caching();
    if (caching) {
        const player_context* context = owner->get_context();
        std::optional<std::uint64_t> glyphs, bitmap_glyphs;
        if (context && context->glyph_texture_cache) glyphs = context->glyph_texture_cache->get_generation();
        if (context && context->bitmap_glyph_texture_cache) {
            bitmap_glyphs = context->bitmap_glyph_texture_cache->get_generation();
        }
        if (m_render_cache.is_valid(glyphs, bitmap_glyphs)) {
            handler->draw(&m_render_cache);
            if (m_has_focus) show_cursor(handler);
            return;
        }
        m_render_cache.restart();
        handler->set_render_cache(&m_render_cache);
    }

    // Filters come from the nearest character up the tree that has any.
    const array<filter>* filters = nullptr;
    for (character* c = this; c && !filters; c = c->get_parent()) {
        if (!c->get_effect().filters.empty()) filters = &c->get_effect().filters;
    }
    bool plain = true;
    movie_definition_sub* movie = m_definition->movie;
    for (int i = filters ? filters->size() - 1 : -1; i >= 0; --i) {
        const filter& f = (*filters)[i];
        const rgba filter_color{static_cast<std::uint8_t>(f.color >> 16), static_cast<std::uint8_t>(f.color >> 8),
                                static_cast<std::uint8_t>(f.color), static_cast<std::uint8_t>(f.color >> 24)};
        matrix m;
        if (f.type == filter::GLOW) {
            rgba c = filter_color;
            const int alpha = platform::toInt(c.a * (f.passes / 10.0f));
            c.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
            if (c.a == 0) continue;
            const int g = platform::toInt(std::max(f.blur_x, f.blur_y));
            m.set_translation(-platform::toInt(f.blur_x) * TWIPS_PER_PIXEL,
                              -platform::toInt(f.blur_y) * TWIPS_PER_PIXEL);
            display_glyph_records(&m, this, m_records, movie, &c, g, 0, 0);
        } else if (f.type == filter::DROP_SHADOW) {
            const float dx = -platform::toInt(f.blur_x) + f.distance * std::cos(f.angle);
            const float dy = -platform::toInt(f.blur_y) + f.distance * std::sin(f.angle);
            m.set_translation(dx * TWIPS_PER_PIXEL, dy * TWIPS_PER_PIXEL);
            display_glyph_records(&m, this, m_records, movie, &filter_color, 0, platform::toInt(f.blur_x),
                                  platform::toInt(f.blur_y));
        } else if (f.type == filter::BLUR) {
            const int bx = static_cast<std::uint8_t>(platform::toInt(f.blur_x));
            const int by = static_cast<std::uint8_t>(platform::toInt(f.blur_y));
            if (bx == 0 && by == 0) continue;
            m.set_translation(-bx * TWIPS_PER_PIXEL, -by * TWIPS_PER_PIXEL);
            display_glyph_records(&m, this, m_records, movie, nullptr, 0, bx, by);
            plain = false;
        }
    }
    if (plain && !m_records.empty()) display_glyph_records(nullptr, this, m_records, movie, nullptr, 0, 0, 0);
    if (caching) handler->set_render_cache(nullptr);
    if (m_has_focus) show_cursor(handler);
}

}  // namespace qbswf
