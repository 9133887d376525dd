#include "qbswf/render/filter_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace qbswf::filter_engine {
namespace {

constexpr int KERNEL_SIZE = 2 * MAX_BLUR_RADIUS + 1;

/// One pass along rows (`horizontal`) or columns.
void blur_pass(const raster& in, const raster& out, float size, bool horizontal) {
    if (static_cast<int>(2 * size) < 1) return;
    // A radius beyond the kernel would read past its weights.
    const int radius = std::min(static_cast<int>(size), MAX_BLUR_RADIUS);
    float weights[KERNEL_SIZE];
    gaussian_kernel(weights, radius);
    const int bpp = in.bytes_per_pixel;
    const int length = horizontal ? in.width : in.height;
    const int across = horizontal ? in.height : in.width;
    const int in_step = horizontal ? bpp : in.pitch;
    const int out_step = horizontal ? bpp : out.pitch;
    for (int line = 0; line < across; ++line) {
        const std::uint8_t* in_line = in.start() + (horizontal ? line * in.pitch : line * bpp);
        std::uint8_t* out_line = out.start() + (horizontal ? line * out.pitch : line * bpp);
        for (int position = 0; position < length; ++position) {
            const int from = std::max(-position, -radius);
            const int to = std::min(radius, length - 1 - position);
            if (bpp == 1) {
                float sum = 0;
                for (int i = from; i <= to; ++i) sum += weights[i + radius] * in_line[(position + i) * in_step];
                out_line[position * out_step] = static_cast<std::uint8_t>(std::min(sum, 255.0f));
            } else {
                float alpha = 0, c[3] = {0, 0, 0};
                for (int i = from; i <= to; ++i) {
                    const std::uint8_t* pixel = in_line + (position + i) * in_step;
                    const float w = weights[i + radius] * pixel[3];
                    alpha += w;
                    for (int k = 0; k < 3; ++k) c[k] += pixel[k] * w / 255;
                }
                std::uint8_t* pixel = out_line + position * out_step;
                for (int k = 0; k < 3; ++k) pixel[k] = static_cast<std::uint8_t>(std::min(c[k], 255.0f));
                pixel[3] = static_cast<std::uint8_t>(std::min(alpha, 255.0f));
            }
        }
    }
}

}  // namespace

void gaussian_kernel(float* values, int radius) {
    radius = std::clamp(radius, 0, MAX_BLUR_RADIUS);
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
    for (int i = 0; i < 2 * radius + 1; ++i) values[i] = static_cast<float>(values[i] / sum);
}

void apply(params& p) {
    if (!p.applied) return;
    switch (p.applied->type) {
    case filter::DROP_SHADOW: copy(p.source, p.destination); break;
    case filter::BLUR:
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
    case filter::GLOW:
        // The glow of bitmaps is not computed: text draws its glow from the glyph atlas instead.
        std::swap(p.source, p.destination);
        clear(p.destination);
        break;
    default: break;
    }
}

void copy(const raster& source, const raster& destination) {
    const int bytes = source.width * source.bytes_per_pixel;
    for (int row = 0; row < source.height; ++row) {
        std::memmove(destination.start() + row * destination.pitch, source.start() + row * source.pitch,
                     static_cast<std::size_t>(bytes));
    }
}

void clear(const raster& target) {
    if (target.data) std::memset(target.data, 0, static_cast<std::size_t>(target.height) * target.pitch);
}

void blend(const raster& source, const raster& destination) {
    for (int row = 0; row < source.height; ++row) {
        const std::uint8_t* in = source.data + row * source.width * 4;
        std::uint8_t* out = destination.data + row * destination.pitch;
        for (int column = 0; column < source.width; ++column, in += 4, out += 4) {
            const int a = in[3];
            if (a == 0) continue;
            for (int k = 0; k < 4; ++k)
                out[k] = static_cast<std::uint8_t>(std::min(255, in[k] + out[k] * (255 - a) / 255));
        }
    }
}

void apply_shadow(const params& p) {
    const filter& f = *p.applied;
    raster out = p.destination;
    out.x += static_cast<int>(f.distance * std::cos(f.angle)) * out.bytes_per_pixel;
    out.y += static_cast<int>(f.distance * std::sin(f.angle));
    const std::uint8_t blue = static_cast<std::uint8_t>(f.color), green = static_cast<std::uint8_t>(f.color >> 8),
                       red = static_cast<std::uint8_t>(f.color >> 16), alpha = static_cast<std::uint8_t>(f.color >> 24);
    for (int row = 0; row < p.source.height; ++row) {
        const int target_row = out.y + row;
        if (target_row < 0 || target_row >= p.destination.height + p.destination.y) continue;
        for (int column = 0; column < p.source.width; ++column) {
            const std::uint8_t* in = p.source.start() + row * p.source.pitch + column * 4;
            if (in[3] == 0) continue;
            const int target_x = out.x + column * 4;
            if (target_x < 0 || target_x + 4 > p.destination.pitch) continue;
            std::uint8_t* pixel = out.data + target_row * out.pitch + target_x;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            pixel[3] = static_cast<std::uint8_t>(in[3] * alpha / 255);
        }
    }
    if (f.flags & 0x20) blend(p.source, p.destination);
}

void prepare(params& p) {
    const filter& f = *p.applied;
    raster& out = p.destination;
    out.x = out.y = 0;
    out.width = p.source.width;
    out.height = p.source.height;
    if (f.type == filter::DROP_SHADOW) {
        const int dx = static_cast<int>(std::cos(f.angle) * f.distance + 0.5f);
        const int dy = static_cast<int>(std::sin(f.angle) * f.distance + 0.5f);
        out.x = dx;
        out.y = dy;
        out.width += std::abs(dx);
        out.height += std::abs(dy);
    } else if (f.type == filter::GLOW) {
        out.width += 2;
        out.height += 2;
    }
    out.width += static_cast<int>(f.blur_x + 0.5f);
    out.height += static_cast<int>(f.blur_y + 0.5f);
    out.x -= static_cast<int>(f.blur_x * 0.5f);
    out.y -= static_cast<int>(f.blur_y * 0.5f);
}

}  // namespace qbswf::filter_engine
