#include "RenderFixture.h"
#include "kelvor/video/texture/ITexture.h"
#include "qbswf/base/image.h"
#include "qbswf/render/bitmap_info_ogl.h"
#include "qbswf/swf/bitmap_character.h"
#include "qbswf/swf/movie_definition.h"
#include "tools/swf/Bitmaps.h"
#include "tools/swf/Shapes.h"

#include <gtest/gtest.h>

namespace {

using qbswf::bitmap_character;
using qbswf::bitmap_info_ogl;

class BitmapTest : public support::RenderFixture {
protected:
    bitmap_character* loadBitmap(const swf::Tag& tag) {
        load({tag});
        auto* movie = qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
        return movie ? dynamic_cast<bitmap_character*>(movie->get_bitmap_character(1)) : nullptr;
    }
    qbswf::movie_definition_sub* movie() {
        return qbswf::cast_to<qbswf::movie_definition_sub>(root->get_movie_definition());
    }
    /// The bound of bitmap `id` in pixels, or -1 by -1 when the movie has none of that id.
    std::pair<float, float> sizeOf(int id) {
        auto* bitmap = dynamic_cast<bitmap_character*>(movie()->get_bitmap_character(id));
        if (!bitmap) return {-1, -1};
        qbswf::rect bound;
        bitmap->get_bound(&bound);
        return {bound.width() / swf::kTwipsPerPixel, bound.height() / swf::kTwipsPerPixel};
    }
    /// The bytes of pixels that the movie's bitmaps hold, four a pixel.
    uint64_t heldBytes() {
        uint64_t bytes = 0;
        for (int i = 0; i < movie()->get_bitmap_info_count(); ++i) {
            const qbswf::bitmap_info* info = movie()->get_bitmap_info(i);
            bytes += uint64_t{4} * info->get_internal_width() * info->get_internal_height();
        }
        return bytes;
    }
    /// The texture's texels as A, R, G, B, whichever of the two byte orders the engine keeps them in.
    std::vector<uint8_t> texels(bitmap_character* bitmap) {
        auto* info = static_cast<bitmap_info_ogl*>(bitmap->get_bitmap_info());
        const uint8_t* bytes = info->lock();
        std::vector<uint8_t> copy;
        if (bytes) copy.assign(bytes, bytes + info->get_texture()->getSizeInBytes());
        info->unlock();
        if (info->get_texture()->getPixelFormat() == kelvor::video::E_PIXEL_FORMAT::R8G8B8A8) {
            for (size_t i = 0; i + 3 < copy.size(); i += 4) std::rotate(&copy[i], &copy[i + 3], &copy[i + 4]);
        }
        return copy;
    }
};

TEST_F(BitmapTest, DecodesTheLosslessFormats) {
    struct Case {
        const char* name;
        bool withAlpha;
        int format, width, tableSize;
        swf::Bytes pixels;
        std::vector<uint8_t> expected;  // the first pixels as A, R, G, B
    };
    const Case cases[] = {
        // Two table entries, rows of 4 index bytes; index 7 lies past the table.
        {"colour map",
         false,
         3,
         3,
         1,
         {10, 20, 30, 40, 50, 60, 1, 0, 7, 99},
         {255, 40, 50, 60, 255, 10, 20, 30, 255, 0, 0, 0}},
        {"5-6-5", false, 4, 1, -1, {0x1F, 0xF8, 0, 0}, {255, 0xF8, 0x00, 0xF8}},
        {"premultiplied", true, 5, 2, -1, {128, 64, 32, 16, 0, 9, 9, 9}, {128, 127, 63, 31, 0, 0, 0, 0}},
        {"unknown format", true, 9, 1, -1, {1, 2, 3, 4}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        bitmap_character* bitmap =
            loadBitmap(swf::defineBitsLossless(1, c.withAlpha, c.format, c.width, 1, c.pixels, c.tableSize));
        ASSERT_TRUE(bitmap) << c.name;
        const auto bytes = texels(bitmap);
        ASSERT_GE(bytes.size(), c.expected.size()) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.expected.size()), c.expected) << c.name;
    }
}

TEST_F(BitmapTest, BoundsABitmapByItsPixels) {
    bitmap_character* bitmap = loadBitmap(swf::defineBitsLossless(1, true, 5, 10, 5, swf::Bytes(200, 255)));
    ASSERT_TRUE(bitmap);
    qbswf::rect bound;
    bitmap->get_bound(&bound);
    EXPECT_EQ(bound, (qbswf::rect{0, 200, 0, 100}));
    EXPECT_TRUE(bitmap->point_test_local(200, 100));
    EXPECT_FALSE(bitmap->point_test_local(201, 100));
}

TEST_F(BitmapTest, KeepsTheNativeImageFileAsTheTagStatesIt) {
    const swf::Bytes file(1000, 7);
    for (bool compressed : {false, true}) {
        bitmap_character* bitmap = loadBitmap(swf::defineNativeImage(1, 4, 4, file, compressed));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->get_bitmap_info()->get_width(), 4);
    }
    // A size beyond the tag is refused, not read past it.
    swf::Tag lying = swf::defineNativeImage(1, 4, 4, file, false);
    lying.body[7] = 0xFF;
    lying.body[8] = 0xFF;
    ASSERT_TRUE(loadBitmap(lying));
    EXPECT_NE(takeLog().find("does not fit"), std::string::npos);
}

TEST_F(BitmapTest, DrawsABitmapCharacterAndANewImageNeverShowsAnOldOne) {
    // Two bitmaps made one after the other: the second must show its own pixels, wherever it lives.
    for (uint8_t green : {uint8_t{255}, uint8_t{128}}) {
        swf::Bytes pixels;
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {255, 0, green, 0});
        // Movies show bitmaps as the fills of shapes; one texel is one pixel here.
        const int side = 16 * swf::kTwipsPerPixel;
        const swf::Shape shape{
            .bound = {0, side, 0, side},
            .fills = {{.type = swf::FillStyle::ClippedBitmap, .matrix = {.scaleX = 20, .scaleY = 20}, .bitmapId = 1}},
            .records = swf::polygon({{0, 0}, {side, 0}, {side, side}, {0, side}})};
        load(swf::Movie{.tags = {swf::defineBitsLossless(1, true, 5, 16, 16, pixels), swf::defineShape(2, shape),
                                 swf::place({.depth = 1, .id = 2}), swf::showFrame()},
                        .width = kWidth,
                        .height = kHeight});
        root->set_display_viewport(0, 0, kWidth, kHeight);
        device.beginFrame();
        root->display();
        const support::Picture picture = device.endFrame("flash_bitmap_character");
        EXPECT_EQ(picture.at(8, 8), (support::Pixel{0, green, 0})) << int(green);
        EXPECT_EQ(picture.at(20, 8), (support::Pixel{0, 0, 0})) << int(green);
        root = nullptr;
        player = nullptr;
        player = new qbswf::player(&context);
    }
}

TEST_F(BitmapTest, ABitmapOfAnUnknownFormatIsBlankAtItsSizeWithoutHoldingItsPixels) {
    // Five bitmaps of 2313 x 2313 in under 400 bytes of movie: opaque black without alpha, clear with it. Each fills
    // half of the screen, the clear one the left half.
    swf::Tags tags;
    for (int id = 1; id <= 5; ++id) tags.push_back(swf::defineBitsLossless(id, id != 1, 9, 2313, 2313, {1, 2, 3, 4}));
    const auto half = [](int id, int bitmap, int left) {
        const int x0 = left * swf::kTwipsPerPixel, x1 = x0 + 32 * swf::kTwipsPerPixel,
                  y1 = kHeight * swf::kTwipsPerPixel;
        return swf::defineShape(id, {.bound = {x0, x1, 0, y1},
                                     .fills = {{.type = swf::FillStyle::ClippedBitmap,
                                                .matrix = {.scaleX = 20, .scaleY = 20},
                                                .bitmapId = bitmap}},
                                     .records = swf::polygon({{x0, 0}, {x1, 0}, {x1, y1}, {x0, y1}})});
    };
    tags.insert(tags.end(), {half(10, 2, 0), half(11, 1, 32), swf::place({.depth = 1, .id = 10}),
                             swf::place({.depth = 2, .id = 11}), swf::showFrame()});
    load(swf::Movie{.tags = tags, .width = kWidth, .height = kHeight});
    for (int id = 1; id <= 5; ++id) EXPECT_EQ(sizeOf(id), std::make_pair(2313.0f, 2313.0f)) << id;
    EXPECT_LT(heldBytes(), 1024u);

    root->set_display_viewport(0, 0, kWidth, kHeight);
    device.beginFrame({0, 0, 255});
    root->display();
    const support::Picture picture = device.endFrame("flash_blank_bitmaps");
    EXPECT_EQ(picture.at(8, 8), (support::Pixel{0, 0, 255}));
    EXPECT_EQ(picture.at(40, 8), (support::Pixel{0, 0, 0}));
    EXPECT_EQ(picture.at(60, 40), (support::Pixel{0, 0, 0}));
}

TEST_F(BitmapTest, AMoviesBitmapsAndItsSpritesShareOneBudget) {
    // Four bitmaps of 2048 x 2048 take the whole budget, one of them in a sprite, which drops it.
    const auto big = [](int id) { return swf::defineBitsLossless(id, true, 5, 2048, 2048, swf::Bytes(16, 255)); };
    const swf::Bytes file(1000, 7);
    load(swf::Movie{.tags = {swf::defineSprite(10, {big(20), swf::showFrame()}), big(1), big(2), big(3),
                             swf::defineBitsLossless(4, true, 5, 1, 1, {255, 1, 2, 3}),
                             swf::defineNativeImage(5, 4, 4, file, true), swf::defineNativeImage(6, 4, 4, file, false),
                             swf::showFrame()}});
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(sizeOf(id), std::make_pair(2048.0f, 2048.0f)) << id;
    // What no longer fits is the placeholder.
    for (int id = 4; id <= 6; ++id) EXPECT_EQ(sizeOf(id), std::make_pair(2.0f, 2.0f)) << id;
    EXPECT_NE(takeLog().find("pass what the movie's bitmaps may hold"), std::string::npos);
    EXPECT_LE(heldBytes(), qbswf::bitmap_budget::BYTES);
}

TEST_F(BitmapTest, ACompressedImageFileIsChargedWhatItsTagCanInflateTo) {
    // Each file claims the most that a tag may inflate to, and three of those would spend the budget three times
    // over; what their few bytes can give is all that they take, and a bitmap of 2048 x 2048 still fits after them.
    const swf::Bytes file(1000, 7);
    swf::Tags tags;
    for (int id = 1; id <= 3; ++id) {
        swf::Tag claim = swf::defineNativeImage(id, 4, 4, file, true);
        claim.body[7] = 0;
        claim.body[8] = 0;
        claim.body[9] = 0;
        claim.body[10] = 4;  // 64 MiB
        tags.push_back(claim);
    }
    tags.push_back(swf::defineBitsLossless(4, true, 5, 2048, 2048, swf::Bytes(16, 255)));
    tags.push_back(swf::showFrame());
    load(swf::Movie{.tags = tags});
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(sizeOf(id), std::make_pair(4.0f, 4.0f)) << id;
    EXPECT_EQ(sizeOf(4), std::make_pair(2048.0f, 2048.0f));
}

/// A run-length BMP of 8 bits claiming `side` pixels a side, whose pixels end at once: 60 bytes for any size.
swf::Bytes runLengthBmpOf(uint32_t side) {
    const auto u16 = [](swf::Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    const auto u32 = [&](swf::Bytes& out, uint32_t v) { u16(out, v & 0xFFFF), u16(out, v >> 16); };
    constexpr uint32_t kHeaders = 14 + 40, kTable = 4, kPixels = 2;
    swf::Bytes file = {'B', 'M'};
    u32(file, kHeaders + kTable + kPixels), u32(file, 0), u32(file, kHeaders + kTable);
    u32(file, 40), u32(file, side), u32(file, side), u16(file, 1), u16(file, 8), u32(file, 1), u32(file, kPixels);
    u32(file, 0), u32(file, 0), u32(file, 1), u32(file, 0);
    file.insert(file.end(), {200, 100, 50, 0});  // the one colour of the table
    file.insert(file.end(), {0, 1});             // the end of the bitmap
    return file;
}

TEST_F(BitmapTest, AnImageFileDecodedAtItsFirstDrawIsChargedToTheMoviesBudget) {
    // Five image files of 60 bytes, each claiming 2048 x 2048 pixels (16 MB) in a tag that says 4 x 4, each drawn by a
    // shape: three fit what the movie's bitmaps may hold, and the files after them are refused at their headers.
    swf::Tags tags;
    const int side = 4 * swf::kTwipsPerPixel;
    for (int id = 1; id <= 5; ++id) {
        tags.push_back(swf::defineNativeImage(id, 4, 4, runLengthBmpOf(2048), false));
        tags.push_back(swf::defineShape(
            10 + id,
            {.bound = {0, side, 0, side},
             .fills = {{.type = swf::FillStyle::ClippedBitmap, .matrix = {.scaleX = 20, .scaleY = 20}, .bitmapId = id}},
             .records = swf::polygon({{0, 0}, {side, 0}, {side, side}, {0, side}})}));
        tags.push_back(swf::place({.depth = id, .id = 10 + id}));
    }
    tags.push_back(swf::showFrame());
    load(swf::Movie{.tags = tags, .width = kWidth, .height = kHeight});
    ASSERT_EQ(movie()->get_bitmap_info_count(), 5);
    root->set_display_viewport(0, 0, kWidth, kHeight);
    device.beginFrame();
    root->display();
    device.endFrame("flash_native_images_over_budget");

    int drawn = 0;
    for (int i = 0; i < movie()->get_bitmap_info_count(); ++i) drawn += movie()->get_bitmap_info(i)->is_layout();
    EXPECT_EQ(drawn, 3);
    EXPECT_LE(heldBytes(), qbswf::bitmap_budget::BYTES);
    EXPECT_TRUE(device.log.contains("size 2048x2048x1 not supported"));
}

}  // namespace
