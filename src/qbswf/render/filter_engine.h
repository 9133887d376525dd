#pragma once

#include "qbswf/swf/effect.h"

#include <cstdint>

namespace qbswf {

/// The pixel toolkit of bitmap filters over rasters of 1 or 4 bytes a pixel: a separable Gaussian blur, a copy, a
/// clear, a shadow and a source-over blend. Glyph masks are blurred with it.
namespace filter_engine {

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
inline constexpr int MAX_BLUR_RADIUS = 128;

/// Fills 2 × radius + 1 weights that sum to 1.
void gaussian_kernel(float* values, int radius);
/// The result is in `destination`: blurred for a blur, a copy for a drop shadow, cleared for a glow.
void apply(params& p);
void copy(const raster& source, const raster& destination);
void clear(const raster& target);
/// A 4-byte source over the destination.
void blend(const raster& source, const raster& destination);
void apply_shadow(const params& p);
/// Sizes the destination for the filter.
void prepare(params& p);

}  // namespace filter_engine
}  // namespace qbswf
