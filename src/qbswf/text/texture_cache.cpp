/*
 * Shares one texture among many small images by handing out rectangles measured in whole cells. A
 * caller asks find_available_region for free space, falls back on find_used_region to evict an
 * older entry, and then files the region under its key with add_used_region. Regions are only ever
 * split, never merged; reset alone makes the texture one free piece again. The free list and the
 * used map both point into m_regions, where a region's index gives its top left cell. Pixels are
 * written between lock and unlock.
 */
#include "qbswf/text/texture_cache.h"

#include "qbswf/base/image.h"
#include "qbswf/render/render.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/timeline/player_context.h"

#include <cstring>
#include <vector>

namespace qbswf {
namespace {

// Zero and negative sizes still take one cell; CELL + 1 pixels take two.
int round_up_to_cells(int pixels) {
    constexpr int CELL = texture_cache::CELL_SIZE;
    if (pixels <= CELL) return CELL;
    return (pixels + CELL - 1) / CELL * CELL;
}

}  // namespace

// A pixel depth other than 1 is treated as 4, and `render_target` matters only at that depth.
texture_cache::texture_cache(render_handler* handler, int width, int height, int bytes_per_pixel, bool render_target)
    : m_handler(handler), m_bytes_per_pixel(bytes_per_pixel == 1 ? 1 : 4) {
    // Rounded before the texture is made, so that its sides are whole numbers of cells.
    get_region_size_requirement(&width, &height);
    m_width = width;
    m_height = height;
    if (m_bytes_per_pixel == 1) {
        m_texture = render::create_bitmap_info_alpha(handler, width, height, nullptr);
    } else if (!render_target) {
        image_rgba blank(width, height);
        std::memset(blank.data(), 0, static_cast<std::size_t>(blank.pitch()) * height);
        m_texture = render::create_bitmap_info_rgba(handler, &blank);
    } else if (handler) {
        m_texture = handler->create_bitmap_info_target(width, height);
    } else {
        // Without a handler there is nothing to make a target with, but m_texture must not be null
        // for the calls below.
        m_texture = new render::bogus_bi;
    }
    m_texture->set_writable();
    reset();
}

void texture_cache::get_region_size_requirement(int* width, int* height) {
    *width = round_up_to_cells(*width);
    *height = round_up_to_cells(*height);
}

// Does nothing while the texture is unlocked; lock makes up for it as long as no region is in use.
void texture_cache::clear_pixels() {
    if (!m_locked_pixels) return;
    std::memset(m_locked_pixels, 0, static_cast<std::size_t>(m_width) * m_height * m_bytes_per_pixel);
}

void texture_cache::reset() {
    m_used_regions.clear();
    m_free_regions.truncate(0);
    // Moves on first, so that the generation differs from the one before even if no region was
    // added since.
    ++m_use_counter;
    m_generation = m_use_counter;
    clear_pixels();
    // The size must be settled before pointers into the array are taken; growing it later would
    // leave both lists dangling.
    m_regions.resize(cells_per_row() * cell_rows());
    for (region& each : m_regions) each = region{};
    // One free region at cell 0 covers the whole texture.
    m_regions[0] = {0, cells_per_row(), cell_rows()};
    m_free_regions.push_back(&m_regions[0]);
}

std::uint8_t* texture_cache::lock() {
    // Repeated calls share one lock of the texture, and a single unlock ends it.
    if (m_locked_pixels) return m_locked_pixels;
    m_locked_pixels = m_texture->lock();
    // With no region in use nothing is worth keeping, so this also clears after a reset that found
    // the texture unlocked.
    if (m_used_regions.size() == 0) clear_pixels();
    return m_locked_pixels;
}

void texture_cache::unlock() {
    if (!m_locked_pixels) return;
    m_texture->unlock();
    m_locked_pixels = nullptr;
}

void texture_cache::unlock_all(player_context* context) {
    if (!context) return;
    for (texture_cache* atlas : {context->glyph_texture_cache, context->bitmap_glyph_texture_cache}) {
        if (atlas) atlas->unlock();
    }
}

// Takes sizes in pixels that are already multiples of CELL_SIZE, since the division rounds down.
// The region returned is on neither list until add_used_region files it; if that is left out, its
// cells are lost until the next reset.
texture_cache::region* texture_cache::find_available_region(int width, int height) {
    const int a = width / CELL_SIZE;
    const int b = height / CELL_SIZE;
    int choice = -1;
    for (int i = 0; i < m_free_regions.size(); ++i) {
        const region* candidate = m_free_regions[i];
        if (candidate->width < a || candidate->height < b) continue;
        // A later candidate wins by being narrower or shorter, even if it is larger the other way:
        // 2 by 9 cells replaces 4 by 4.
        if (choice < 0 || candidate->width < m_free_regions[choice]->width ||
            candidate->height < m_free_regions[choice]->height) {
            choice = i;
        }
    }
    if (choice < 0) return nullptr;
    region* chosen = m_free_regions[choice];
    m_free_regions.remove(choice);
    if (chosen->width > a || chosen->height > b) subdivide_region(chosen, a, b);
    return chosen;
}

// Evicts the entry with the lowest stamp among those large enough on their own; small neighbours
// are not joined. Null means that no single entry would do.
texture_cache::region* texture_cache::find_used_region(int width, int height) {
    const int a = width / CELL_SIZE;
    const int b = height / CELL_SIZE;
    const key* choice_key = nullptr;
    region* choice = nullptr;
    for (const auto& entry : m_used_regions) {
        region* candidate = entry.second;
        if (candidate->width < a || candidate->height < b) continue;
        if (!choice || candidate->stamp < choice->stamp) {
            choice = candidate;
            choice_key = &entry.first;
        }
    }
    if (!choice) return nullptr;
    m_used_regions.erase(*choice_key);
    if (choice->width > a || choice->height > b) subdivide_region(choice, a, b);
    // Marks that a region handed out earlier now belongs to someone else.
    m_generation = m_use_counter;
    return choice;
}

// Cuts the wanted cells from the top left corner and frees the rest as up to two pieces. Taking 2
// by 3 cells from 8 by 8 frees 6 by 3 on the right and 8 by 5 below, which together with the 6
// cells kept make 64.
void texture_cache::subdivide_region(region* r, int width_cells, int height_cells) {
    const int index = get_region_index(r);
    const int c = r->width;
    const int d = r->height;
    if (c > width_cells) {
        region& right = m_regions[index + width_cells];
        right = {0, c - width_cells, height_cells};
        m_free_regions.push_back(&right);
    }
    if (d > height_cells) {
        region& below = m_regions[index + height_cells * cells_per_row()];
        below = {0, c, d - height_cells};
        m_free_regions.push_back(&below);
    }
    r->width = width_cells;
    r->height = height_cells;
}

// Bounds are in pixels. With 8 cells to a row, index 10 is column 2, row 1, so a region 3 cells
// wide spans cells 2 to 5 across.
float texture_cache::get_region_bounds(const region* r, rect* bounds) const {
    const int index = get_region_index(r);
    const int column = index % cells_per_row();
    const int row = index / cells_per_row();
    bounds->x_min = static_cast<float>(column * CELL_SIZE);
    bounds->y_min = static_cast<float>(row * CELL_SIZE);
    bounds->x_max = bounds->x_min + static_cast<float>(r->width * CELL_SIZE);
    bounds->y_max = bounds->y_min + static_cast<float>(r->height * CELL_SIZE);
    return bounds->y_max;
}

// Checks that free and used regions lie inside the texture and do not overlap. Cells that no
// region claims are not reported.
bool texture_cache::verify_integrity() const {
    std::vector<bool> covered(m_regions.size(), false);
    auto claim = [&](const region* r) {
        const int index = get_region_index(r);
        if (index < 0 || index >= m_regions.size()) return false;
        const int column = index % cells_per_row();
        const int row = index / cells_per_row();
        if (r->width <= 0 || r->height <= 0 || column + r->width > cells_per_row() || row + r->height > cell_rows()) {
            return false;
        }
        for (int y = row; y < row + r->height; ++y) {
            for (int x = column; x < column + r->width; ++x) {
                if (covered[y * cells_per_row() + x]) return false;
                covered[y * cells_per_row() + x] = true;
            }
        }
        return true;
    };
    for (const region* r : m_free_regions) {
        if (!claim(r)) return false;
    }
    for (const auto& entry : m_used_regions) {
        if (!claim(entry.second)) return false;
    }
    return true;
}

void texture_cache::add_used_region(const key& k, region* r) {
    // The counter rises with each entry added, so a lower stamp means an older one.
    r->stamp = m_use_counter++;
    m_used_regions.set(k, r);
}

// Leaves the stamp alone, so looking an entry up does not delay its eviction.
texture_cache::region* texture_cache::get_used_region(const key& k) const {
    region* found = nullptr;
    return m_used_regions.get(k, &found) ? found : nullptr;
}

}  // namespace qbswf
