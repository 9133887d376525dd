#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/text/texture_cache.h"

#include <gtest/gtest.h>

namespace {

using qbswf::texture_cache;

struct AtlasTest : testing::Test {
    support::RecordingRenderer renderer;
    texture_cache atlas{&renderer, 256, 128, 1};

    struct Cells {
        int column, row, width, height;
        bool operator==(const Cells&) const = default;
    };
    Cells cells(const texture_cache::region* r) const {
        qbswf::rect bounds;
        atlas.get_region_bounds(r, &bounds);
        return {int(bounds.x_min) / 16, int(bounds.y_min) / 16, r->width, r->height};
    }
    texture_cache::region* fill(int code, int w, int h) {
        texture_cache::get_region_size_requirement(&w, &h);
        texture_cache::region* r = atlas.find_available_region(w, h);
        if (!r) r = atlas.find_used_region(w, h);
        if (r) atlas.add_used_region({this, code}, r);
        return r;
    }
};

TEST_F(AtlasTest, RoundsSizesUpToWholeCells) {
    const int cases[][2] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {-5, 16}, {33, 48}};
    for (const auto& [size, expected] : cases) {
        int w = size, h = size;
        texture_cache::get_region_size_requirement(&w, &h);
        EXPECT_EQ(w, expected) << size;
        EXPECT_EQ(h, expected) << size;
    }
}

TEST_F(AtlasTest, SplitsTheFreeSpaceByGuillotineCuts) {
    ASSERT_EQ(atlas.get_free_region_count(), 1);
    EXPECT_EQ(cells(atlas.get_free_region(0)), (Cells{0, 0, 16, 8}));
    EXPECT_EQ(atlas.get_generation(), atlas.get_use_counter());

    const texture_cache::region* r = atlas.find_available_region(32, 32);
    ASSERT_TRUE(r);
    EXPECT_EQ(cells(r), (Cells{0, 0, 2, 2}));
    ASSERT_EQ(atlas.get_free_region_count(), 2);
    EXPECT_EQ(cells(atlas.get_free_region(0)), (Cells{2, 0, 14, 2}));
    EXPECT_EQ(cells(atlas.get_free_region(1)), (Cells{0, 2, 16, 6}));
    atlas.add_used_region({this, 1}, const_cast<texture_cache::region*>(r));
    EXPECT_TRUE(atlas.verify_integrity());

    EXPECT_EQ(atlas.find_available_region(16 * 17, 16), nullptr);
    EXPECT_EQ(atlas.find_used_region(16 * 17, 16), nullptr);
}

TEST_F(AtlasTest, EvictsTheImageFilledLongestAgo) {
    // Eight 64 x 64 images fill the atlas exactly.
    for (int code = 0; code < 8; ++code) ASSERT_TRUE(fill(code, 64, 64)) << code;
    EXPECT_TRUE(atlas.verify_integrity());
    const std::uint64_t generation = atlas.get_generation();
    ASSERT_EQ(atlas.find_available_region(16, 16), nullptr);

    texture_cache::region* reused = fill(100, 60, 60);
    ASSERT_TRUE(reused);
    EXPECT_EQ(cells(reused), (Cells{0, 0, 4, 4}));
    EXPECT_EQ(atlas.get_used_region({this, 0}), nullptr);
    EXPECT_NE(atlas.get_used_region({this, 1}), nullptr);
    EXPECT_NE(atlas.get_generation(), generation);
    // The next eviction takes the second oldest.
    fill(101, 64, 64);
    EXPECT_EQ(atlas.get_used_region({this, 1}), nullptr);
    EXPECT_TRUE(atlas.verify_integrity());
}

TEST_F(AtlasTest, ResetFreesEverythingAndClearsLockedPixels) {
    struct Locking : support::RecordingRenderer {
        struct Texture : Bitmap {
            using Bitmap::Bitmap;
            uint8_t* lock() override { return pixels.data(); }
        };
        bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t*) override {
            auto* t = new Texture(w, h);
            t->pixels.assign(size_t(w) * h, 7);
            return t;
        }
    } locking;
    texture_cache cache(&locking, 32, 32, 1);
    uint8_t* pixels = cache.lock();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels[0], 0);
    texture_cache::region* r = cache.find_available_region(16, 16);
    cache.add_used_region({this, 1}, r);
    pixels[5] = 9;
    cache.reset();
    EXPECT_EQ(pixels[5], 0);
    EXPECT_EQ(cache.get_used_region({this, 1}), nullptr);
    EXPECT_EQ(cache.get_free_region_count(), 1);
}

}  // namespace
