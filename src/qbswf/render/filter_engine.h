#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/hash.h"
#include "qbswf/swf/effect.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/text/texture_cache.h"

#include <cstdint>

namespace qbswf {

class character;
class render_handler;
class root;

/// An atlas of 4-byte pixels for characters rendered with their filters.
class filter_texture_cache : public texture_cache {
public:
    /// The atlas is `handler`'s, which draws it and what is rendered into it; not owned.
    explicit filter_texture_cache(render_handler* handler);
    /// The region recorded for the character, or else a free region of that size in pixels (not recorded).
    region* get_character_region(const character* c, int width, int height);
    /// Rounds each size up to a multiple of 16, at least 16.
    static void get_region_size_requirement_cellsize(int* width, int* height);
};

/// The pixel toolkit of bitmap filters over rasters of 1 or 4 bytes a pixel: a separable Gaussian blur, a copy, a
/// clear, a shadow and a source-over blend; glyph masks are blurred with it. An instance, which a host lends its
/// players (`player_context::filters`), also renders each filtered character into a texture once and draws that image
/// afterwards.
class filter_engine : public filter_texture_cache {
public:
    /// Renders through `handler`, the host's that draws its players; not owned.
    explicit filter_engine(render_handler* handler) : filter_texture_cache(handler) {}

    /// A view on pixels; the first one is at data + y × pitch + x.
    struct raster {
        std::uint8_t* data = nullptr;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int pitch = 0;
        int bytes_per_pixel = 1;

        std::uint8_t* start() const { return data + y * pitch + x; }
    };

    struct params {
        const filter* applied = nullptr;
        raster source;
        raster destination;
    };

    /// Radii above this are taken as this: the kernel holds 2 × 128 + 1 weights.
    static constexpr int MAX_BLUR_RADIUS = 128;

    /// Fills 2 × radius + 1 weights that sum to 1.
    static void gaussian_kernel(float* values, int radius);
    /// The result is in `destination`: blurred for a blur, a copy for a drop shadow, cleared for a glow.
    static void apply(params& p);
    static void copy(const raster& source, const raster& destination);
    static void clear(const raster& target);
    /// A 4-byte source over the destination.
    static void blend(const raster& source, const raster& destination);
    static void apply_shadow(const params& p);
    /// Computes no glow of bitmaps (text draws its glow from the glyph atlas): the result is a cleared destination.
    static void apply_glow(params& p);
    /// Sizes the destination for the filter.
    static void prepare(params& p);

    /// Renders every filtered character of the root's movie that has no image yet.
    void run(root* movie_root);
    /// Draws the character's image; false when it has none.
    bool display_cached(character* c);
    void read_frame_buffer(int x, int y, int width, int height);
    void collect_filtered_characters(character* c);

    const array<character*>& get_filtered_characters() const { return m_filtered; }
    /// The last frame-buffer read, 4 bytes a pixel.
    const array<std::uint8_t>& get_pixels() const { return m_pixels; }

private:
    struct filter_cache_infos {
        character* owner = nullptr;
        rect bound;
        region* cell = nullptr;
        std::uint8_t to_render = 1;
    };
    struct pointer_hash {
        std::uint32_t operator()(const character* c) const { return hash_fields(c); }
    };

    array<character*> m_filtered;
    array<std::uint8_t> m_pixels;
    hash<const character*, filter_cache_infos, pointer_hash> m_cache;
    character* m_rendering = nullptr;
};

}  // namespace qbswf
