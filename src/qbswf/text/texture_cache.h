#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/hash.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/render/bitmap_info.h"

#include <cstdint>

namespace qbswf {

class player_context;
class render_handler;
struct rect;

/// Packs many small images into one writable texture divided into cells of 16 x 16 pixels.
///
/// An image takes a rectangle of whole cells, cut from a free region, or else from the region that was filled longest
/// ago. The owner writes pixels straight into the locked texture; the batcher unlocks, and so uploads, every atlas
/// before it draws.
class texture_cache : public swf_allocated {
public:
    static constexpr int CELL_SIZE = 16;

    struct region {
        /// The use counter when the region was last filled; 0 while it is free.
        std::uint64_t stamp = 0;
        int width = 0;
        int height = 0;
    };

    /// What the owners file their images under.
    struct key {
        /// A face, a bitmap font or a character; only compared.
        const void* owner = nullptr;
        /// code | (size & 0xFF) << 16.
        int code_and_size = 0;
        /// blur x << 16 | blur y << 8 | glow.
        int filter_sizes = 0;
        int unused = 0;

        bool operator==(const key&) const = default;
    };

    struct key_hash {
        std::uint32_t operator()(const key& k) const {
            return hash_fields(k.owner, k.code_and_size, k.filter_sizes, k.unused);
        }
    };

    /// Sizes are rounded up to whole cells. One byte a pixel makes an alpha texture, four an RGBA one;
    /// `render_target` makes a texture that can be drawn into. The texture is `handler`'s, which draws it (a
    /// placeholder without one); the handler is not owned and outlives the atlas.
    texture_cache(render_handler* handler, int width, int height, int bytes_per_pixel, bool render_target = false);

    /// Rounds each up to a multiple of the cell size, at least one cell.
    static void get_region_size_requirement(int* width, int* height);

    /// Frees every region; clears the pixels when they are locked.
    void reset();
    /// The texture's pixels, locked until the next unlock_all(); cleared when no region is in use.
    std::uint8_t* lock();
    void unlock();
    bool is_locked() const { return m_locked_pixels != nullptr; }
    /// Unlocks, and so uploads, the context's glyph atlases.
    static void unlock_all(player_context* context);

    /// Sizes in pixels, already rounded. Null when no free region is large enough.
    region* find_available_region(int width, int height);
    /// Evicts the region filled longest ago that is large enough; null when none is.
    region* find_used_region(int width, int height);
    void subdivide_region(region* r, int width_cells, int height_cells);
    /// In pixels; returns y max.
    float get_region_bounds(const region* r, rect* bounds) const;
    /// Checks the free and used regions against the texture; true when they all lie inside and cover no cell twice.
    bool verify_integrity() const;

    /// The owner's part of filling a region: stamps it and files it under `k`.
    void add_used_region(const key& k, region* r);
    /// Null when `k` has no image, or lost it to an eviction.
    region* get_used_region(const key& k) const;

    bitmap_info* get_bitmap_info() const { return m_texture.get_ptr(); }
    /// The handler that made the texture and draws it; null when it is a placeholder.
    render_handler* get_handler() const { return m_handler; }
    std::uint64_t get_generation() const { return m_generation; }
    std::uint64_t get_use_counter() const { return m_use_counter; }
    int get_bytes_per_pixel() const { return m_bytes_per_pixel; }
    int get_width() const { return m_width; }
    int get_height() const { return m_height; }
    int get_free_region_count() const { return m_free_regions.size(); }
    const region* get_free_region(int index) const { return m_free_regions[index]; }
    int get_used_region_count() const { return m_used_regions.size(); }
    /// The grid index of a region's top-left cell.
    int get_region_index(const region* r) const { return static_cast<int>(r - m_regions.data()); }

private:
    int cells_per_row() const { return m_width / CELL_SIZE; }
    int cell_rows() const { return m_height / CELL_SIZE; }
    void clear_pixels();

    std::uint64_t m_use_counter = 0;
    std::uint64_t m_generation = 0;
    array<region> m_regions;
    array<region*> m_free_regions;
    hash<key, region*, key_hash> m_used_regions;
    render_handler* m_handler;
    smart_ptr<bitmap_info> m_texture;
    int m_bytes_per_pixel = 1;
    int m_width = 0;
    int m_height = 0;
    std::uint8_t* m_locked_pixels = nullptr;
};

}  // namespace qbswf
