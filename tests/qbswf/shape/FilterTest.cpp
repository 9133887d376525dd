/*
 * Checks the Gaussian kernel, whole filter runs over one-byte-per-pixel rasters, texture cell
 * rounding and frame-buffer readback. The blur cases light one pixel, run the filter and look at
 * how that pixel has spread. Their raster helper owns both images and the parameters, so a test
 * sets its input, applies the filter once and then reads the output.
 */
#include "qbswf/render/filter_engine.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

using fe = qbswf::filter_engine;

TEST(Filters, KernelsAreNormalisedGaussians) {
    float one[1];
    fe::gaussian_kernel(one, 0);
    EXPECT_FLOAT_EQ(one[0], 1);
    for (int radius : {1, 4, 128}) {
        std::vector<float> weights(2 * radius + 1);
        fe::gaussian_kernel(weights.data(), radius);
        EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0), 1.0, 1e-5) << radius;
        const double sigma = radius * 0.5;
        // The ratio of two weights is the Gaussian's, whatever the normalisation.
        EXPECT_NEAR(weights[radius + 1] / weights[radius], std::exp(-1 / (2 * sigma * sigma)), 1e-5) << radius;
    }
}

struct Rasters {
    int width, height;
    std::vector<uint8_t> bytes;
    fe::params p;
    qbswf::filter f;

    // The source is the first w * h bytes and the destination the second. The parameters point at
    // this object's own f and buffer, so a copy would still refer to the original; use the object
    // where it was made.
    Rasters(int w, int h, float blur_x, float blur_y) : width(w), height(h), bytes(2 * w * h, 0) {
        f.type = qbswf::filter::BLUR;
        f.blur_x = blur_x;
        f.blur_y = blur_y;
        p.applied = &f;
        p.source = {bytes.data(), 0, 0, w, h, w, 1};
        p.destination = {bytes.data() + w * h, 0, 0, w, h, w, 1};
    }
    uint8_t& in(int x, int y) { return bytes[y * width + x]; }
    uint8_t out(int x, int y) const { return p.destination.data[y * width + x]; }
};

TEST(Filters, BlursOnlyAlongTheAxesThatHaveASize) {
    Rasters r(9, 9, 0, 4);
    r.in(4, 4) = 255;
    fe::apply(r.p);
    std::vector<float> weights(9);
    fe::gaussian_kernel(weights.data(), 4);
    for (int y = 0; y < 9; ++y) {
        // With radius 4 the lit row 4 reaches rows 0 to 8, so row y receives weight y. The product
        // is truncated: the centre weight is about 0.2042, and times 255 that is 52.06, giving 52.
        EXPECT_EQ(r.out(4, y), static_cast<uint8_t>(weights[y] * 255)) << y;
        EXPECT_EQ(r.out(3, y), 0) << y;
    }
}

TEST(Filters, ARadiusBeyondTheKernelIsTakenAsItsLargest) {
    Rasters wide(40, 1, 300, 0), largest(40, 1, 128, 0);
    for (Rasters* r : {&wide, &largest}) {
        r->in(20, 0) = 255;
        fe::apply(r->p);
    }
    for (int x = 0; x < 40; ++x) EXPECT_EQ(wide.out(x, 0), largest.out(x, 0)) << x;
}

TEST(Filters, AGlowOfABitmapLeavesAClearedDestination) {
    Rasters r(4, 4, 2, 2);
    r.f.type = qbswf::filter::GLOW;
    // The 9s fill both halves of the buffer, so zeros can only come from the filter writing the
    // destination.
    for (auto& b : r.bytes) b = 9;
    fe::apply(r.p);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(r.p.destination.data[y * 4 + x], 0);
    }
}

}  // namespace

#include "qbswf/support/RecordingRenderer.h"

namespace {

TEST(Filters, RoundsCacheCellsAndUnpremultipliesTheFrameBuffer) {
    int w = 1, h = 17;
    qbswf::filter_texture_cache::get_region_size_requirement_cellsize(&w, &h);
    EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{16, 32}));

    struct Screen : support::RecordingRenderer {
        void read_frame_buffer(int, int, int, int, uint8_t* out) override {
            const uint8_t pixels[] = {10, 20, 30, 0, 10, 20, 30, 255, 16, 32, 48, 64};
            std::copy(std::begin(pixels), std::end(pixels), out);
        }
    } screen;
    fe engine(&screen);
    // For alpha 64, isqrt(255 * 64) = 127, so 48 becomes 48 * 255 / 127 = 96 and alpha becomes
    // 128. The pixel with alpha 0, where the divisor would be 0, keeps its colour.
    engine.read_frame_buffer(0, 0, 3, 1);
    // Red and blue change places; a partly transparent pixel is scaled by 255 / isqrt(255 a).
    const std::vector<int> expected = {30, 20, 10, 0, 30, 20, 10, 255, 96, 64, 32, 128};
    EXPECT_EQ(std::vector<int>(engine.get_pixels().begin(), engine.get_pixels().begin() + 12), expected);
}

}  // namespace
