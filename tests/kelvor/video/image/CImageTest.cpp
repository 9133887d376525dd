/*
 * Checks CImage on images small enough that the expected bytes can be written out by hand. Most
 * tests build an image from literal bytes or by filling, run one operation on it and compare the
 * raw bytes, so they pin down channel order and rounding as well as colours. Operations that clip
 * are also given rectangles, positions and line ends far outside the image, up to the limits of
 * int, where the result must be a clipped picture or a refusal.
 */
#include "kelvor/video/image/CImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace kelvor::video {
namespace {

using enum E_PIXEL_FORMAT;
using Bytes = std::vector<uint8_t>;
using Size = core::dimension2di;

// `bytes` ends with this call, so the image has to hold its own copy of the pixels: with the first
// flag false the constructor copies, with true it uses the caller's memory, as the chain test
// below shows.
CImage imageOf(E_PIXEL_FORMAT format, Size size, Bytes bytes) {
    return {format, size, bytes.data(), false, false};
}
Bytes bytesOf(const CImage& image) {
    return {image.getData(), image.getData() + image.getDataSize()};
}

TEST(CImage, FindsTheLevelsOfEveryKindOfChain) {
    const CImage generated(L8, Size(4, 4), true);
    // Below 4 x 4 come 2 x 2 and 1 x 1, so there are two further levels, and asking for a third
    // gives null.
    ASSERT_EQ(generated.getFurtherLevelCount(), 2u);
    EXPECT_EQ(generated.getData(1)[3], 0);
    EXPECT_EQ(generated.getData(2)[0], 15);
    EXPECT_EQ(generated.getData(3), nullptr);

    uint8_t chain[] = {0, 0, 0, 0, 1, 1, 2};
    // The levels of 4 x 1 take 4 + 2 + 1 = 7 bytes, which puts level 2 at offset 6. With one byte
    // less that level no longer fits and the count drops to 1.
    EXPECT_EQ(CImage(L8, Size(4, 1), chain, 7, 2, true, false).getData(2), &chain[6]);
    EXPECT_EQ(CImage(L8, Size(4, 1), chain, 6, 2, true, false).getFurtherLevelCount(), 1u);

    // Here the further levels come as separate pointers, ended by a null. Changing the source
    // afterwards must not reach the image, as it copied its levels.
    void* const levels[] = {&chain[4], &chain[6], nullptr};
    const CImage copied(L8, Size(4, 1), chain, levels, false, false);
    chain[6] = 9;
    EXPECT_EQ(*copied.getData(2), 2);
}

TEST(CImage, IsEmptyWhenItCannotBeMade) {
    // The three reasons are a compressed format that pixels cannot be converted to, a negative
    // side, and a size of 65535 x 65535 x 16 bytes, which is far more than 32 bits can count.
    const CImage images[] = {CImage(COMPRESSED_ATC_RGB, CImage(L8, Size(4, 4))), CImage(L8, Size(-1, 4)),
                             CImage(RGBA32F, Size(65535, 65535))};
    for (const CImage& image : images) {
        EXPECT_EQ(image.getPixelFormat(), Unknown);
        EXPECT_EQ(image.getDimension(), Size());
        EXPECT_EQ(image.getData(), nullptr);
    }
}

TEST(CImage, ReadsBackPixelsWithTheirBitsRepeated) {
    // A channel cut to fewer bits is widened by repeating its top bits: 0x82 keeps 100000 in six
    // bits and returns as 10000010, the same 0x82, but keeps 10000 in five bits and returns as
    // 10000100, or 0x84. The one-bit alpha of 0x7F is 0, and formats without alpha read as 255.
    const SColor color(0x84, 0x82, 0xFF, 0x7F);
    const std::pair<E_PIXEL_FORMAT, SColor> cases[] = {{A8, {0, 0, 0, 0x7F}},
                                                       {R5G6B5, {0x84, 0x82, 0xFF, 255}},
                                                       {A1R5G5B5, {0x84, 0x84, 0xFF, 0}},
                                                       {R8G8B8, {0x84, 0x82, 0xFF, 255}},
                                                       {A8R8G8B8, color}};
    for (const auto& [format, expected] : cases) {
        CImage image(format, Size(3, 2));
        image.setPixel(2, 1, color);
        // Both writes lie outside and must be ignored. Without a check on x, (-1, 2) would land on
        // index 2 * 3 - 1 = 5, which is the pixel (2, 1) that is read back next.
        image.setPixel(3, 1, {});
        image.setPixel(-1, 2, {});
        EXPECT_EQ(image.getPixel(2, 1), expected) << pixel_format::getName(format);
        EXPECT_EQ(image.getPixel(0, 2), SColor());
    }
}

TEST(CImage, FillsAnOddNumberOfPixelsInTheFormatsOrder) {
    // For R5G6B5 the colour 8, 9, 24 becomes 1, 2 and 3, packed as 1 << 11 | 2 << 5 | 3 = 0x0843,
    // low byte first.
    const std::pair<E_PIXEL_FORMAT, Bytes> cases[] = {{R5G6B5, {0x43, 0x08}},
                                                      {A1R5G5B5, {0x23, 0x84}},
                                                      {A8R8G8B8, {200, 8, 9, 24}},
                                                      {B8G8R8A8, {24, 9, 8, 200}},
                                                      {R8G8B8A8, {8, 9, 24, 200}}};
    for (const auto& [format, pixel] : cases) {
        CImage image(format, Size(3, 1));
        image.fill({8, 9, 24, 200});
        // The last of the three pixels is compared, since a fill that works in pairs would miss
        // that one.
        EXPECT_EQ(Bytes(image.getData() + 2 * pixel.size(), image.getData() + 3 * pixel.size()), pixel);
    }
}

TEST(CImage, CopiesOnlyWhatIsInsideSourceTargetAndClip) {
    const CImage source = imageOf(L8, {3, 2}, {1, 2, 3, 4, 5, 6});
    // Each call starts from a black target. A refused copy gives no bytes at all, which tells it
    // apart from a copy that changed nothing.
    const auto copy = [&](core::position2di position, core::recti from, core::recti clip = {-9, -9, 99, 99}) {
        CImage target = imageOf(L8, {3, 2}, Bytes(6));
        return source.copyTo(target, position, from, &clip) ? bytesOf(target) : Bytes{};
    };
    // Two columns fall off the left edge, so the source's last column, 3 and 6, arrives in column
    // 0.
    EXPECT_EQ(copy({-2, 0}, {0, 0, 3, 2}), (Bytes{3, 0, 0, 6, 0, 0}));
    EXPECT_EQ(copy({0, 0}, {1, 1, 50, 50}), (Bytes{5, 6, 0, 0, 0, 0}));
    // Cutting the source rectangle at its upper left must move the target by the same amount:
    // pixel 1 goes to (1, 1), not to (0, 0).
    EXPECT_EQ(copy({0, 0}, {-1, -1, 3, 2}), (Bytes{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(copy({0, 0}, {0, 0, 3, 2}, {1, 0, 2, 2}), (Bytes{0, 2, 0, 0, 5, 0}));
    // Shifting INT_MIN to INT_MAX does not fit an int, so the clipping has to cope with the
    // overflow and refuse.
    EXPECT_EQ(copy({INT_MAX, 0}, {INT_MIN, 0, 3, 2}), Bytes{});
    // The part cut out reaches one column past the source, and that column is zero.
    EXPECT_EQ(bytesOf(CImage(source, {2, 0}, {2, 2})), (Bytes{3, 0, 6, 0}));

    CImage chain(R8G8B8, Size(4, 2), true);
    // Level 1 of 4 x 2 is 2 x 1, so the copy is clipped to the level's size, not to the image's.
    // The chain ends at level 2, hence the refusal for 3.
    EXPECT_TRUE(source.copyTo(chain, {}, 1));
    EXPECT_EQ(Bytes(chain.getData(1), chain.getData(1) + 6), (Bytes{1, 1, 1, 2, 2, 2}));
    EXPECT_FALSE(source.copyTo(chain, {}, 3));
}

TEST(CImage, ScalesByArea) {
    CImage two(R8G8B8, Size(2, 1));
    // The columns average 30, 60 and 255, and each target pixel covers one and a half of them,
    // sharing the middle one.
    imageOf(L8, {3, 2}, {0, 90, 255, 60, 30, 255}).copyToScalingBoxFilter(two);
    EXPECT_EQ(bytesOf(two), (Bytes{40, 40, 40, 190, 190, 190}));  // (30 + 60 / 2) / 1.5 and (60 / 2 + 255) / 1.5

    // A single colour must survive any ratio exactly, so rounding in the weights may neither
    // darken 255 nor let it wrap.
    CImage flat(A8R8G8B8, Size(7, 11));
    flat.fill({255, 1, 2, 255});
    Bytes pixels(3 * 4);
    flat.copyToScaling(pixels.data(), 3, 1, B8G8R8A8);
    EXPECT_EQ(pixels, (Bytes{2, 1, 255, 255, 2, 1, 255, 255, 2, 1, 255, 255}));
    // The last argument is added to every channel, and 250 + 10 is held at 255.
    imageOf(R8G8B8A8, {1, 1}, {1, 2, 3, 250}).copyToScaling(pixels.data(), 1, 1, R8G8B8A8, 0, 10);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 4), (Bytes{11, 12, 13, 255}));
}

TEST(CImage, BlendsRectanglesAndImages) {
    CImage target = imageOf(A8R8G8B8, {3, 1}, {0, 200, 0, 0, 0, 200, 0, 0, 0, 200, 0, 0});
    EXPECT_TRUE(target.drawRectangle({-5, -5, 1, 5}, {1, 2, 3}));
    // An alpha of 64 is about a quarter: red goes from 200 to 150 and green from 0 to 25. A drawn
    // pixel ends up opaque, while the middle one, which neither rectangle touches, keeps its alpha
    // of 0.
    EXPECT_TRUE(target.drawRectangle({2, 0, 9, 1}, {0, 100, 0, 64}));
    EXPECT_EQ(bytesOf(target), (Bytes{255, 1, 2, 3, 0, 200, 0, 0, 255, 150, 25, 0}));

    const CImage sprite = imageOf(R8G8B8A8, {3, 1}, {200, 0, 0, 0, 200, 0, 0, 64, 200, 0, 0, 255});
    // The tint multiplies the sprite's colour and its alpha. With 128 for both, the opaque pixel's
    // 200 becomes about 100 and is then mixed in by half, giving 49. The target's alpha becomes
    // 255 even where the sprite is transparent.
    const auto blended = [&](SColor tint) {
        CImage under(R8G8B8A8, Size(3, 1));
        under.fill({0, 0, 100, 0});
        EXPECT_TRUE(sprite.copyToWithAlpha(under, {}, {0, 0, 3, 1}, tint));
        return bytesOf(under);
    };
    EXPECT_EQ(blended({255, 255, 255}), (Bytes{0, 0, 100, 255, 50, 0, 75, 255, 200, 0, 0, 255}));
    EXPECT_EQ(blended({128, 0, 0, 128}), (Bytes{0, 0, 100, 255, 12, 0, 87, 255, 49, 0, 50, 255}));
    EXPECT_FALSE(sprite.copyToWithAlpha(target, {}, {0, 0, 3, 1}, {})) << "formats differ";

    CImage small = imageOf(A1R5G5B5, {2, 1}, {0x10, 0x00, 0x10, 0x00});
    EXPECT_TRUE(imageOf(A1R5G5B5, {2, 1}, {1, 0x80, 1, 0}).copyToWithAlpha(small, {}, {0, 0, 2, 1}, {255, 255, 255}));
    EXPECT_EQ(bytesOf(small), (Bytes{1, 0x80, 0x11, 0}));
}

TEST(CImage, DrawsClippedLines) {
    // Gives the three rows of four pixels as text, each after a space, with '#' where red is the
    // full 255.
    const auto draw = [](core::position2di from, core::position2di to) {
        CImage image(A1R5G5B5, Size(4, 3));
        image.fill({});
        image.drawLine(from, to, {255, 255, 255});
        std::string picture;
        for (int i = 0; i < 12; ++i)
            picture += std::string(i % 4 == 0 ? " " : "") + ".#"[image.getPixel(i % 4, i / 4).r / 255];
        return picture;
    };
    EXPECT_EQ(draw({3, 1}, {0, 0}), " ##.. ..## ....");
    // The line is y = x - 1, and clipping must not shift it: it enters at (1, 0), not at a corner.
    EXPECT_EQ(draw({-5, -6}, {9, 8}), " .#.. ..#. ...#");
    EXPECT_EQ(draw({INT_MIN, 1}, {INT_MAX, 1}), " .... #### ....");
    // The box around this line overlaps the image, but with x + y = -2 along it no pixel is
    // touched.
    EXPECT_EQ(draw({-3, 1}, {1, -3}), " .... .... ....");
}

}  // namespace
}  // namespace kelvor::video
