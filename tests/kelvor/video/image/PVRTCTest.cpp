/*
 * Decodes hand-made PVRTC blocks with pixel_format::convert and compares single pixels or rows of
 * reds. Decoded converts to R8G8B8A8 while it is constructed, and a test then reads from its
 * bytes; the last test calls convert itself to reach another target format. fourBit and twoBit
 * repeat one block four times, so that blending between neighbouring blocks changes nothing and
 * the modulation bits alone decide between the two colours.
 */
#include "kelvor/video/image/PixelConversion.h"
#include "support/RecordedLog.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kelvor::video {
namespace {

using enum E_PIXEL_FORMAT;
using Pixel = std::array<int, 4>;

// Reaches the decoder as raw memory through blocks.data(), so the order and widths of the three
// members are the data format: 8 bytes a block.
struct Block {
    uint32_t modulation = 0;
    uint16_t a = Black;  ///< Its lowest bit is the mode.
    uint16_t b = White;

    static constexpr uint16_t Black = 0x8000, White = 0xFFFF, Red = 0xFC00, Mode = 1;
};

class Decoded {
public:
    Decoded(E_PIXEL_FORMAT format, const std::vector<Block>& blocks, int width, int height)
        : m_width(width), m_bytes(4 * width * height) {
        // EXPECT_TRUE because ASSERT_TRUE returns from its function and does not compile in a
        // constructor.
        EXPECT_TRUE(pixel_format::convert(format, blocks.data(), 0, R8G8B8A8, m_bytes.data(), 0, width, height));
    }

    Pixel at(int x, int y) const {
        const uint8_t* const pixel = &m_bytes[4 * (y * m_width + x)];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    std::vector<int> redsOfRow(int y) const {
        std::vector<int> reds;
        for (int x = 0; x < m_width; ++x) reds.push_back(at(x, y)[0]);
        return reds;
    }

private:
    int m_width;
    std::vector<uint8_t> m_bytes;
};

Decoded fourBit(Block block) {
    return {COMPRESSED_RGBA_PVRTC_4BPP, std::vector(4, block), 4, 4};
}
Decoded twoBit(Block block) {
    return {COMPRESSED_RGBA_PVRTC_2BPP, std::vector(4, block), 8, 4};
}

// From black to white, 3/8 is 95, 4/8 is 127 and 5/8 is 159.

TEST(PVRTC, ModulatesInEighthsAndPunchesThrough) {
    // The lowest two bits belong to the leftmost pixel, so a row reads 0, 1, 2, 3. A row takes
    // eight bits, and the shift by 8 below selects row 1.
    constexpr uint32_t Ramp = 0b11'10'01'00;
    EXPECT_EQ(fourBit({Ramp << 8}).redsOfRow(1), (std::vector{0, 95, 159, 255}));

    const Decoded punched = fourBit({Ramp, Block::Black | Block::Mode});
    EXPECT_EQ(punched.redsOfRow(0), (std::vector{0, 127, 127, 255}));
    EXPECT_EQ(punched.at(1, 0)[3], 255);
    EXPECT_EQ(punched.at(2, 0)[3], 0);
}

TEST(PVRTC, WidensTranslucentColours) {
    // Alpha 101 becomes 1010 and then 0xAA; 1000 becomes 10001 and 140; A's three bits of blue 011 become 01101 and
    // 107.
    const Decoded image = fourBit({0b11'00, 0b0'101'1000'1111'011'0, 0b0'111'0000'0001'1000});
    EXPECT_EQ(image.at(0, 0), (Pixel{140, 255, 107, 0xAA}));
    EXPECT_EQ(image.at(1, 0), (Pixel{0, 16, 140, 0xEE}));
}

TEST(PVRTC, SpreadsABlocksColourFromItsCentreInMortonOrderAndWrapsAround) {
    // A quarter of 31 widens to 63, a half to 127, three quarters to 191.
    std::vector<Block> blocks(8);
    blocks[6].a = Block::Red;  // Column 3, row 0 of four by two.
    const Decoded image(COMPRESSED_RGB_PVRTC_4BPP, blocks, 16, 8);
    EXPECT_EQ(image.redsOfRow(2), (std::vector{127, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63, 127, 191, 255, 191}));
    // Row 6 runs through the centres of the lower blocks, where no red arrives. Row 7 is a quarter
    // of the way on to the upper blocks, across the bottom edge.
    EXPECT_EQ(image.at(14, 6)[0], 0);
    EXPECT_EQ(image.at(14, 7)[0], 63);

    blocks.assign(4, {});
    // Blocks are eight pixels wide here, so red falls off in eighths from column 12.
    blocks[2].a = Block::Red;  // Column 1, row 0.
    EXPECT_EQ(Decoded(COMPRESSED_RGB_PVRTC_2BPP, blocks, 16, 8).redsOfRow(2),
              (std::vector{127, 95, 63, 31, 0, 31, 63, 95, 127, 159, 191, 223, 255, 223, 191, 159}));
}

TEST(PVRTC, TwoBitModeHasOneBitAPixelOrAveragesAChequerboard) {
    EXPECT_EQ(twoBit({0b1000'0101u << 8}).redsOfRow(1), (std::vector{255, 0, 255, 0, 0, 0, 0, 255}));

    // The stored pixels of rows 1 and 3 are white and those of rows 0 and 2 black; pixel (3, 2) lies between them.
    constexpr uint32_t Stripes = 0xFF00FF00, OneDirection = 1, Down = 1 << 20;
    const auto between = [](uint32_t modulation) { return twoBit({modulation, Block::Black | Block::Mode}); };
    // White above and below and black on both sides average to 4/8.
    EXPECT_EQ(between(Stripes).at(3, 2)[0], 127);
    // Bit 0 limits the average to one direction, left and right unless bit 20 asks for above and
    // below. Both bits are borrowed from stored pixels, (0, 0) and (4, 2), which then go by their
    // upper bit alone and stay black here.
    EXPECT_EQ(between(Stripes | OneDirection).redsOfRow(0), std::vector(8, 0));
    EXPECT_EQ(between(Stripes | OneDirection | Down).redsOfRow(2), (std::vector{0, 255, 0, 255, 0, 255, 0, 255}));
    EXPECT_EQ(between(0b01'10).redsOfRow(0)[0], 255) << "a value that lends a bit is all or nothing";
    EXPECT_EQ(between(0b01'10).redsOfRow(0)[2], 95);
}

TEST(PVRTC, DecodesIntoOtherFormatsWithAWarning) {
    support::RecordedLog log;
    const std::vector<Block> blocks(4, {0b11});
    std::array<uint16_t, 4> pixels{};
    ASSERT_TRUE(
        pixel_format::convert(COMPRESSED_RGB_PVRTC_4BPP, blocks.data(), 0, R5G6B5, pixels.data(), 0, 2, 2, true));
    // Only pixel (0, 0) is white, and flipping moves it to the start of the second row, index 2.
    EXPECT_EQ(pixels, (std::array<uint16_t, 4>{0, 0, 0xFFFF, 0}));
    EXPECT_TRUE(log.contains("slow path decompression"));
}

}  // namespace
}  // namespace kelvor::video
