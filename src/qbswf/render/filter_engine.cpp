/*
 * Filters pixel rasters with static functions that share no state and, as an instance, keeps
 * images of filtered characters in a texture atlas. run gathers the characters into m_filtered,
 * gives those without a finished image an atlas cell, draws them through the handler, reads the
 * frame buffer into m_pixels and copies that into the cell. display_cached draws from the cell
 * later, so it returns false for a character that run has not yet entered in m_cache. m_rendering
 * marks the character being drawn into the atlas, which must not be drawn from its own image.
 */
#include "qbswf/render/filter_engine.h"

#include "platform/Numbers.h"
#include "qbswf/base/log.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace qbswf {
namespace {

using raster = filter_engine::raster;
constexpr int MAX_BLUR_RADIUS = filter_engine::MAX_BLUR_RADIUS;
constexpr int KERNEL_SIZE = 2 * MAX_BLUR_RADIUS + 1;
constexpr int FILTER_CACHE_SIZE = 256;

/// One pass along rows (`horizontal`) or columns.
void blur_pass(const raster& in, const raster& out, float size, bool horizontal) {
    if (platform::toInt(2 * size) < 1) return;
    // A radius beyond the kernel would read past its weights.
    const int radius = std::min(platform::toInt(size), MAX_BLUR_RADIUS);
    float weights[KERNEL_SIZE];
    filter_engine::gaussian_kernel(weights, radius);
    const int bpp = in.bytes_per_pixel;
    // One loop serves both directions: a step is the bytes between neighbours on a line, bpp along
    // a row and pitch along a column. The extents come from `in` alone, so `out` must hold at
    // least as many rows and columns.
    const int length = horizontal ? in.width : in.height;
    const int across = horizontal ? in.height : in.width;
    const int in_step = horizontal ? bpp : in.pitch;
    const int out_step = horizontal ? bpp : out.pitch;
    for (int line = 0; line < across; ++line) {
        const std::uint8_t* in_line = in.start() + (horizontal ? line * in.pitch : line * bpp);
        std::uint8_t* out_line = out.start() + (horizontal ? line * out.pitch : line * bpp);
        for (int position = 0; position < length; ++position) {
            // Weights that fall outside the raster are dropped and not made up for, so edges fade:
            // with radius 1 an edge pixel loses about 0.11 of the total, and a flat 255 falls to
            // about 228.
            const int from = std::max(-position, -radius);
            const int to = std::min(radius, length - 1 - position);
            if (bpp == 1) {
                float sum = 0;
                for (int i = from; i <= to; ++i) sum += weights[i + radius] * in_line[(position + i) * in_step];
                out_line[position * out_step] = platform::toInt<std::uint8_t>(std::min(sum, 255.0f));
            } else {
                float alpha = 0, c[3] = {0, 0, 0};
                for (int i = from; i <= to; ++i) {
                    const std::uint8_t* pixel = in_line + (position + i) * in_step;
                    // Colour counts by its alpha, so clear pixels bleed none of theirs: a colour
                    // of 200 at alpha 128 adds about 100 times its weight.
                    const float w = weights[i + radius] * pixel[3];
                    alpha += w;
                    for (int k = 0; k < 3; ++k) c[k] += pixel[k] * w / 255;
                }
                std::uint8_t* pixel = out_line + position * out_step;
                for (int k = 0; k < 3; ++k) pixel[k] = platform::toInt<std::uint8_t>(std::min(c[k], 255.0f));
                pixel[3] = platform::toInt<std::uint8_t>(std::min(alpha, 255.0f));
            }
        }
    }
}

}  // namespace

// `values` must have room for 2 × radius + 1 floats after the clamp; the centre weight is at index
// radius.
void filter_engine::gaussian_kernel(float* values, int radius) {
    radius = std::clamp(radius, 0, MAX_BLUR_RADIUS);
    // Sigma would be 0 here and the exponent a division by zero; a single weight of 1 leaves
    // pixels as they are.
    if (radius == 0) {
        values[0] = 1;
        return;
    }
    const double sigma = radius * 0.5;
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma)) / (sigma * 2.5066283);
        values[i + radius] = static_cast<float>(w);
        sum += w;
    }
    // Dividing by the sum keeps flat areas at their brightness and cancels any constant factor
    // above. Radius 1 gives about 0.11, 0.79 and 0.11.
    for (int i = 0; i < 2 * radius + 1; ++i) values[i] = static_cast<float>(values[i] / sum);
}

void filter_engine::apply(params& p) {
    if (!p.applied) return;
    switch (p.applied->type) {
    case filter::DROP_SHADOW: copy(p.source, p.destination); break;
    case filter::BLUR:
        // Each pass swaps the rasters so that the next reads its output, and the last swap puts
        // the result back in destination. With both passes that is the buffer that came in as
        // source, so the input pixels are overwritten; with neither, destination becomes the
        // untouched input.
        if (p.applied->blur_x > 0) {
            blur_pass(p.source, p.destination, p.applied->blur_x, true);
            std::swap(p.source, p.destination);
        }
        if (p.applied->blur_y > 0) {
            blur_pass(p.source, p.destination, p.applied->blur_y, false);
            std::swap(p.source, p.destination);
        }
        std::swap(p.source, p.destination);
        break;
    case filter::GLOW: apply_glow(p); break;
    default: break;
    }
}

// The buffer cleared is the one that came in as source; the former destination becomes source with
// its pixels unchanged.
void filter_engine::apply_glow(params& p) {
    std::swap(p.source, p.destination);
    clear(p.destination);
}

void filter_engine::copy(const raster& source, const raster& destination) {
    const int bytes = source.width * source.bytes_per_pixel;
    // Goes row by row since pitch and offset may differ between the two. Both need the same bytes
    // per pixel, and the destination at least the source's size.
    for (int row = 0; row < source.height; ++row) {
        std::memmove(destination.start() + row * destination.pitch, source.start() + row * source.pitch,
                     static_cast<std::size_t>(bytes));
    }
}

void filter_engine::clear(const raster& target) {
    // Clears from data on, padding included and x and y ignored, so the buffer must hold height ×
    // pitch bytes.
    if (target.data) std::memset(target.data, 0, static_cast<std::size_t>(target.height) * target.pitch);
}

void filter_engine::blend(const raster& source, const raster& destination) {
    for (int row = 0; row < source.height; ++row) {
        // Source rows are taken as packed, width × 4 bytes apart from data on; its pitch and
        // offset play no part.
        const std::uint8_t* in = source.data + row * source.width * 4;
        std::uint8_t* out = destination.data + row * destination.pitch;
        for (int column = 0; column < source.width; ++column, in += 4, out += 4) {
            const int a = in[3];
            if (a == 0) continue;
            // Source colour is added as already multiplied by its alpha: 100 at alpha 128 over 200
            // gives 100 + 200 × 127 / 255 = 199. The cap stops brighter sums from wrapping round.
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<std::uint8_t>(std::min(255, in[k] + out[k] * (255 - a) / 255));
        }
    }
}

void filter_engine::apply_shadow(const params& p) {
    const filter& f = *p.applied;
    raster out = p.destination;
    // raster::x counts bytes, not pixels: a distance of 4 at angle 0 moves a 4-byte raster by 16.
    out.x += platform::toInt(f.distance * std::cos(f.angle)) * out.bytes_per_pixel;
    out.y += platform::toInt(f.distance * std::sin(f.angle));
    const std::uint8_t blue = static_cast<std::uint8_t>(f.color), green = static_cast<std::uint8_t>(f.color >> 8),
                       red = static_cast<std::uint8_t>(f.color >> 16), alpha = static_cast<std::uint8_t>(f.color >> 24);
    for (int row = 0; row < p.source.height; ++row) {
        const int target_row = out.y + row;
        // target_row counts from data, with the raster's y already in it, so the limit includes y
        // too.
        if (target_row < 0 || target_row >= p.destination.height + p.destination.y) continue;
        for (int column = 0; column < p.source.width; ++column) {
            const std::uint8_t* in = p.source.start() + row * p.source.pitch + column * 4;
            if (in[3] == 0) continue;
            const int target_x = out.x + column * 4;
            // A pixel past the pitch would land at the start of the next row.
            if (target_x < 0 || target_x + 4 > p.destination.pitch) continue;
            std::uint8_t* pixel = out.data + target_row * out.pitch + target_x;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            // The shadow takes the shape of the source's alpha, scaled by that of the colour: 128
            // and 128 give 64. It replaces what was there.
            pixel[3] = static_cast<std::uint8_t>(in[3] * alpha / 255);
        }
    }
    // Comes last so that the source lies on top of its shadow.
    if (f.flags & 0x20) blend(p.source, p.destination);
}

void filter_engine::prepare(params& p) {
    const filter& f = *p.applied;
    raster& out = p.destination;
    // Only offset and size are set; data, pitch and bytes_per_pixel stay the caller's.
    out.x = out.y = 0;
    out.width = p.source.width;
    out.height = p.source.height;
    if (f.type == filter::DROP_SHADOW) {
        const int dx = platform::toInt(std::cos(f.angle) * f.distance + 0.5f);
        const int dy = platform::toInt(std::sin(f.angle) * f.distance + 0.5f);
        out.x = dx;
        out.y = dy;
        out.width += std::abs(dx);
        out.height += std::abs(dy);
    } else if (f.type == filter::GLOW) {
        out.width += 2;
        out.height += 2;
    }
    out.width += platform::toInt(f.blur_x + 0.5f);
    out.height += platform::toInt(f.blur_y + 0.5f);
    // Half of the added room goes before the image: a blur_x of 8 moves x back by 4.
    out.x -= platform::toInt(f.blur_x * 0.5f);
    out.y -= platform::toInt(f.blur_y * 0.5f);
}

filter_texture_cache::filter_texture_cache(render_handler* handler)
    : texture_cache(handler, FILTER_CACHE_SIZE, FILTER_CACHE_SIZE, 4, false) {
    // A bitmap may put off making its texture until it is drawn, but run writes into the atlas
    // before that.
    if (bitmap_info* texture = get_bitmap_info()) texture->layout();
}

void filter_texture_cache::get_region_size_requirement_cellsize(int* width, int* height) {
    get_region_size_requirement(width, height);
}

texture_cache::region* filter_texture_cache::get_character_region(const character* c, int width, int height) {
    // The size asked for counts only when no region is recorded; it is then rounded up, 20 by 5 to
    // 32 by 16.
    if (region* known = get_used_region({c, 0, 0, 0})) return known;
    get_region_size_requirement_cellsize(&width, &height);
    return find_available_region(width, height);
}

void filter_engine::collect_filtered_characters(character* c) {
    // A hidden or fully transparent character hides its children as well, so the whole branch is
    // skipped.
    if (!c || !c->get_visible() || c->get_world_cxform().a_mult == 0) return;
    if (!c->get_effect().filters.empty()) m_filtered.push_back(c);
    if (!c->is(AS_SPRITE)) return;
    display_list& children = static_cast<sprite_instance*>(c)->get_display_list();
    for (int i = 0; i < children.size(); ++i) collect_filtered_characters(children.get_character(i));
}

void filter_engine::read_frame_buffer(int x, int y, int width, int height) {
    const int bytes = width * height * 4;
    // The buffer only grows, so after a smaller read old bytes remain beyond width × height × 4.
    if (m_pixels.size() < bytes) m_pixels.resize(bytes);
    if (render_handler* handler = get_handler()) handler->read_frame_buffer(x, y, width, height, m_pixels.data());
    static const auto sqrt_of = [] {
        std::array<std::uint8_t, 256> table{};
        // Undoes an alpha that was multiplied by itself: 64, which is 128 × 128 / 255, comes back
        // as about 127. Colours are scaled by the same factor below.
        for (int i = 0; i < 256; ++i) table[i] = platform::toInt<std::uint8_t>(std::sqrt(255.0 * i));
        return table;
    }();
    for (int i = 0; i < width * height; ++i) {
        std::uint8_t* pixel = &m_pixels[i * 4];
        std::swap(pixel[0], pixel[2]);
        const int a = pixel[3];
        // Alpha 0 would divide by zero, and 255 has a factor of 1. `a` is a copy because the loop
        // below overwrites pixel[3].
        if (a <= 0 || a >= 255 || sqrt_of[a] == 0) continue;
        for (int k = 0; k < 4; ++k) pixel[k] = static_cast<std::uint8_t>(std::min(255, pixel[k] * 255 / sqrt_of[a]));
    }
}

void filter_engine::run(root* movie_root) {
    if (!movie_root) return;
    m_filtered.truncate(0);
    collect_filtered_characters(movie_root->get_root_movie());

    auto size_of = [](const rect& b) {
        return std::pair{platform::toInt(b.width() / TWIPS_PER_PIXEL), platform::toInt(b.height() / TWIPS_PER_PIXEL)};
    };
    bool refused = false;
    for (character* c : m_filtered) {
        filter_cache_infos known;
        if (m_cache.get(c, &known) && !known.to_render) continue;
        filter_cache_infos infos;
        infos.owner = c;
        infos.bound = rect::empty;
        c->get_bound(&infos.bound);
        const auto [w, h] = size_of(infos.bound);
        infos.cell = get_character_region(c, w, h);
        // The loop goes on after a refusal, so that every character has an entry with its bound
        // for the second attempt.
        refused = refused || !infos.cell;
        m_cache.set(c, infos);
    }
    if (refused) {
        reset();
        for (auto& entry : m_cache) {
            const auto [w, h] = size_of(entry.second.bound);
            entry.second.cell = get_character_region(entry.first, w, h);
            // A null cell keeps the entry out of the rendering below and makes display_cached
            // return false.
            if (!entry.second.cell) log_error("filter texture cache allocation failed\n");
        }
    }

    render_handler* handler = get_handler();
    if (!handler) return;
    for (auto& entry : m_cache) {
        filter_cache_infos& infos = entry.second;
        if (!infos.cell || !infos.to_render) continue;
        character* c = infos.owner;
        rect cell;
        get_region_bounds(infos.cell, &cell);
        const auto [w, h] = size_of(infos.bound);
        handler->clear_frame_buffer();
        const matrix kept_matrix = c->get_matrix();
        const cxform kept_cxform = c->get_cxform();
        character* parent = c->get_parent();
        // Without parent and colour transform the image holds the character's own look;
        // display_cached applies the world transforms when drawing.
        c->set_parent(nullptr);
        c->set_cxform(cxform::identity);
        m_rendering = c;
        // The picture is drawn at its cell's position. y_max goes in before y_min, and the rows
        // are copied below without being reversed; the two belong together.
        handler->begin_display({255, 255, 255, 255}, platform::toInt(cell.x_min), platform::toInt(cell.y_min), w, h,
                               infos.bound.x_min, infos.bound.x_max, infos.bound.y_max, infos.bound.y_min);
        c->display();
        handler->end_display();
        c->set_parent(parent);
        c->set_matrix(kept_matrix);
        c->set_cxform(kept_cxform);
        m_rendering = nullptr;
        // y is turned to count from the opposite edge: a viewport of 600, a height of 40 and a
        // cell at 16 give 544.
        read_frame_buffer(platform::toInt(cell.x_min),
                          movie_root->get_display_viewport().height - h - platform::toInt(cell.y_min), w, h);
        if (std::uint8_t* texels = lock()) {
            for (int row = 0; row < h; ++row) {
                // Atlas rows are get_width() × 4 bytes apart, those read w × 4. In an atlas 256
                // wide, a cell at 32, 16 starts at byte 16512.
                std::memcpy(
                    texels + (platform::toInt(cell.y_min) + row) * get_width() * 4 + platform::toInt(cell.x_min) * 4,
                    &m_pixels[row * w * 4], static_cast<std::size_t>(w) * 4);
            }
            unlock();
        }
        // Written through the reference into m_cache; run never sets it back, so the image stays
        // as first rendered.
        infos.to_render = 0;
    }
}

bool filter_engine::display_cached(character* c) {
    if (c == m_rendering) return false;
    filter_cache_infos infos;
    render_handler* handler = get_handler();
    if (!m_cache.get(c, &infos) || !infos.cell || !handler) return false;
    rect cell;
    get_region_bounds(infos.cell, &cell);
    const float w = infos.bound.width(), h = infos.bound.height();
    const float tw = static_cast<float>(get_width()), th = static_cast<float>(get_height());
    // Spans the character's real size, not its rounded cell: 20 pixels at 32 in a 256 atlas run
    // from 0.125 to about 0.203.
    const rect uv{cell.x_min / tw, (cell.x_min + w / TWIPS_PER_PIXEL) / tw, cell.y_min / th,
                  (cell.y_min + h / TWIPS_PER_PIXEL) / th};
    const rgba tint = c->get_world_cxform().transform({255, 255, 255, 255});
    handler->draw_bitmap(c->get_world_matrix(), get_bitmap_info(), {0, w, 0, h}, uv, tint);
    return true;
}

}  // namespace qbswf
