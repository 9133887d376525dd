/*
 * Compares convert, swapBytes, unpackPalettized and the size functions with results worked out
 * separately. Reference takes bit positions from a format's name and converts one pixel at a time;
 * EveryValue fills whole images that way and expects the same bytes from convert, straight,
 * flipped and, where pixel sizes match, in place. What Reference cannot predict, such as weighted
 * luminance, is covered by literal cases. Words are copied to and from bytes with memcpy, so the
 * expected values assume a little-endian machine.
 */
#include "kelvor/video/image/PixelConversion.h"
#include "support/RecordedLog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace kelvor::video::pixel_format {
namespace {

using enum E_PIXEL_FORMAT;
using Bytes = std::vector<uint8_t>;

/// A format's fields worked out from its name alone: "R5G6B5" is five bits of red above six of green and so on.
struct Reference {
    struct Field {
        char letter;
        int bits;
        int shift;
    };
    std::vector<Field> fields;
    int size = 0;

    // Fields are first laid out from bit 0 upwards in the order of the name. Formats made of whole
    // bytes stay like that, their first letter being the first byte in memory. Packed ones are
    // turned round: in R5G6B5 red moves from shift 0 to 16 - 0 - 5 = 11, and blue from 11 to 0.
    explicit Reference(E_PIXEL_FORMAT format) {
        int total = 0;
        for (const char* at = getName(format); *at;) {
            char* end = nullptr;
            const int bits = static_cast<int>(std::strtol(at + 1, &end, 10));
            fields.push_back({*at, bits, total});
            total += bits;
            at = end;
        }
        size = total / 8;
        if (fields[0].bits % 8 == 0) return;
        for (Field& field : fields) field.shift = total - field.shift - field.bits;
    }

    // Luminance also answers for red, green and blue, so grey spreads to all three, but not for
    // alpha. A colour format has no answer to 'L', which is how the test below recognises
    // conversions that would have to weigh colours.
    const Field* find(char letter) const {
        for (const Field& field : fields) {
            if (field.letter == letter || (field.letter == 'L' && letter != 'A')) return &field;
        }
        return nullptr;
    }

    /// Bit by bit, from the top, starting over when the source field runs out.
    uint32_t from(const Reference& source, uint32_t word) const {
        uint32_t result = 0;
        for (const Field& to : fields) {
            const Field* const field = source.find(to.letter);
            // Five bits 10110 widened to eight give 10110101, as i % 5 returns to the top bit. A
            // narrower target stops early, which truncates.
            for (int i = 0; i < to.bits; ++i) {
                // A missing alpha reads as all ones, a missing colour as zero.
                const uint32_t bit =
                    field ? word >> (field->shift + field->bits - 1 - i % field->bits) & 1 : to.letter == 'A';
                result |= bit << (to.shift + to.bits - 1 - i);
            }
        }
        return result;
    }
};

uint32_t convertWord(E_PIXEL_FORMAT from, uint32_t word, E_PIXEL_FORMAT to) {
    // Has to start at zero: bytes beyond the target format's size are not written but still take
    // part in the comparison.
    uint32_t result = 0;
    EXPECT_TRUE(convert(from, &word, 0, to, &result, 0, 1, 1));
    return result;
}

Bytes flipped(const Bytes& pixels, size_t pitch) {
    Bytes result;
    // The pitch must divide the size, or end would pass below zero and wrap around.
    for (size_t end = pixels.size(); end > 0; end -= pitch) {
        result.insert(result.end(), pixels.begin() + (end - pitch), pixels.begin() + end);
    }
    return result;
}

class EveryValue : public testing::TestWithParam<E_PIXEL_FORMAT> {};

TEST_P(EveryValue, ConvertsAsTheReferenceDoesAlsoFlippedAndInPlace) {
    const E_PIXEL_FORMAT from = GetParam();
    const Reference source(from);
    // Odd both ways: a middle row, and a last batch that is not full. Wider pixels get a random sample.
    const uint32_t width = 257, height = source.size == 2 ? 257 : 5;
    // 257 by 257 is 66049 pixels, more than the 65536 values of 16 bits. For one-byte formats the
    // low bytes of 0 to 1284 cover every value.
    std::vector<uint32_t> words(width * height);
    std::iota(words.begin(), words.end(), 0);
    if (source.size > 2) std::generate(words.begin(), words.end(), std::mt19937());
    Bytes input(words.size() * source.size);
    for (size_t i = 0; i < words.size(); ++i) std::memcpy(&input[i * source.size], &words[i], source.size);

    for (auto to = L8; to <= A2B10G10R10; to = E_PIXEL_FORMAT(static_cast<int>(to) + 1)) {
        const Reference target(to);
        const bool makesGrey = target.find('L') && !source.find('L');
        // Weighted luminance has its own test with literal values, and A8L8 to L8 is among the
        // conversions expected to be refused.
        if (makesGrey || (to == L8 && (from == A8L8 || from == L8A8))) continue;
        SCOPED_TRACE(getName(to));

        Bytes expected(words.size() * target.size), output(expected.size());
        for (size_t i = 0; i < words.size(); ++i) {
            const uint32_t word = target.from(source, words[i]);
            std::memcpy(&expected[i * target.size], &word, target.size);
        }
        for (const bool flip : {false, true}) {
            // Turned over once, for the second round, so false has to come first.
            if (flip) expected = flipped(expected, width * target.size);
            ASSERT_TRUE(convert(from, input.data(), 0, to, output.data(), 0, width, height, flip));
            ASSERT_TRUE(output == expected) << "flip " << flip;
            // In place conversion needs pixels of equal size; convert refuses it otherwise.
            if (source.size != target.size) continue;
            output = input;
            ASSERT_TRUE(convert(from, output.data(), 0, to, output.data(), 0, width, height, flip));
            ASSERT_TRUE(output == expected) << "in place, flip " << flip;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PixelConversion, EveryValue,
                         testing::Values(L8, L16, A8, A8L8, L8A8, R5G6B5, A4R4G4B4, R4G4B4A4, A1R5G5B5, R5G5B5A1,
                                         R8G8B8, B8G8R8, A8R8G8B8, B8G8R8A8, R8G8B8A8, A8B8G8R8, A2B10G10R10),
                         [](const auto& test) { return std::string(getName(test.param)); });

TEST(PixelConversion, WeighsColoursIntoTruncatedLuminance) {
    // Red, green and blue alone give 76, 150 and 28, together 254, yet white gives 255: the
    // fraction is dropped after adding and not per channel. Grey 128 becoming 127 would show a
    // change to rounding.
    const struct {
        E_PIXEL_FORMAT from;
        uint32_t word;
        E_PIXEL_FORMAT to;
        uint32_t expected;
    } cases[] = {{R5G6B5, 0xF800, L8, 76},        {R5G6B5, 0x07E0, L8, 150},     {R5G6B5, 0x001F, L8, 28},
                 {R5G6B5, 0xFFFF, L16, 0xFFFF},   {R8G8B8, 0xFFFFFF, L8, 255},   {A8R8G8B8, 0x80808000, L8, 127},
                 {A8R8G8B8, 0x64646400, L8, 99},  {A8R8G8B8, 0x01010100, L8, 0}, {R5G6B5, 0xF800, L8A8, 0xFF00 | 76},
                 {A4R4G4B4, 0x8FFF, A8L8, 0xFF88}};
    for (const auto& [from, word, to, expected] : cases) EXPECT_EQ(convertWord(from, word, to), expected) << word;
}

TEST(PixelConversion, StepsByPitchesAndSwizzlesWideComponents) {
    // Pitches count bytes. 10 is five values, so 99 is padding to skip; 8 is four, which leaves
    // the zero between the target rows untouched. Flipping puts 5, 6, 7 first, and the alphas 4
    // and 8 are dropped.
    const uint16_t source[] = {1, 2, 3, 4, 99, 5, 6, 7, 8};
    std::array<uint16_t, 7> target{};
    ASSERT_TRUE(convert(RGBA16F, source, 10, RGB16F, target.data(), 8, 1, 2, true));
    EXPECT_EQ(target, (std::array<uint16_t, 7>{5, 6, 7, 0, 1, 2, 3}));
}

TEST(PixelConversion, CopiesAllFourBlocksOfTheSmallestPvrtcLevel) {
    // Even 2 by 2 pixels take two by two blocks of 8 bytes. The bytes all differ, so a block left
    // out or misplaced is noticed.
    Bytes source(32), target(32);
    std::iota(source.begin(), source.end(), 1);
    ASSERT_TRUE(
        convert(COMPRESSED_RGB_PVRTC_4BPP, source.data(), 0, COMPRESSED_RGB_PVRTC_4BPP, target.data(), 0, 2, 2));
    EXPECT_EQ(target, source);
}

TEST(PixelConversion, RefusesWhatItCannotDoAndWritesNothing) {
    // A null message means that the refusal must log nothing. The target is filled with 7 and must
    // still hold it afterwards, also when it serves as its own source.
    const struct {
        E_PIXEL_FORMAT from, to;
        const char* message;
        bool flip = false, inPlace = false;
    } cases[] = {{R5G6B5, A8R8G8B8, "in place conversion with different format pitches", false, true},
                 {R8G8B8, COMPRESSED_ATC_RGB, "Compressed destination format not supported: COMPRESSED_ATC_RGB"},
                 {RGB32F, RGBA32F, "handling floating point conversion"},
                 {COMPRESSED_ATC_RGB, COMPRESSED_ATC_RGB, "flipping compressed pixel format", true},
                 {COMPRESSED_RGBA_S3TC_DXT5, R8G8B8A8, "decompression of DXT formats not implemented"},
                 {COMPRESSED_ATC_ALPHA_INTERP, R8G8B8A8, "decompressing ATC formats not supported"},
                 {A8, L8, "conversion to luminance from float format"},
                 {A8L8, L8, nullptr},
                 {STENCIL4, R5G6B5, nullptr}};
    for (const auto& [from, to, message, flip, inPlace] : cases) {
        support::RecordedLog log;
        Bytes source(64, 1), target(64, 7);
        EXPECT_FALSE(convert(from, inPlace ? target.data() : source.data(), 0, to, target.data(), 0, 2, 2, flip));
        EXPECT_EQ(target, Bytes(64, 7));
        EXPECT_TRUE(message ? log.contains(message) : log.lines().empty()) << getName(from);
    }
}

TEST(PixelConversion, StaysInsideItsBuffersForEveryPairOfFormats) {
    for (unsigned from = 0; from <= PixelFormatCount; ++from) {
        for (unsigned to = 0; to <= PixelFormatCount; ++to) {
            // Both buffers have exactly the computed size, so a memory checker can see an access
            // past the end; the test itself asserts only that a format converts to itself
            // unchanged. Nine by three leaves partial blocks both ways.
            const Bytes source(computeSizeInBytes(E_PIXEL_FORMAT(from), 9, 3), 0xFF);
            Bytes target(computeSizeInBytes(E_PIXEL_FORMAT(to), 9, 3));
            const bool done =
                convert(E_PIXEL_FORMAT(from), source.data(), 0, E_PIXEL_FORMAT(to), target.data(), 0, 9, 3);
            EXPECT_TRUE(from != to || (done && target == source)) << from;
        }
    }
}

TEST(PixelConversion, SwapsWholeComponentsOfBigEndianData) {
    const auto swapped = [](E_PIXEL_FORMAT format, bool littleEndian) {
        // Seven bytes leave a remainder shorter than a component, which must stay as it is. An
        // empty result stands for swapBytes returning false, as it does for one-byte components
        // and little-endian data.
        Bytes bytes{1, 2, 3, 4, 5, 6, 7};
        return swapBytes(format, bytes.data(), 7, littleEndian, bytes.data()) ? bytes : Bytes{};
    };
    EXPECT_EQ(swapped(R5G6B5, false), (Bytes{2, 1, 4, 3, 6, 5, 7}));
    EXPECT_EQ(swapped(A2B10G10R10, false), (Bytes{4, 3, 2, 1, 5, 6, 7}));
    EXPECT_EQ(swapped(R8G8B8, false), Bytes{});
    EXPECT_EQ(swapped(R5G6B5, true), Bytes{});
}

TEST(PixelConversion, UnpacksPaletteIndicesFromTheTopBits) {
    const uint16_t palette[] = {100, 101, 102, 103, 104, 105, 106};
    const auto unpack = [&](Bytes indices, uint8_t bits, uint32_t width, uint32_t height,
                            E_PIXEL_FORMAT format = R5G6B5) {
        std::vector<uint16_t> pixels(width * height);
        const bool done = unpackPalettized(indices.data(), indices.size() / height, bits, format, palette,
                                           pixels.data(), 2 * width, width, height, true);
        return done ? pixels : std::vector<uint16_t>{};
    };
    EXPECT_EQ(unpack({0xA0}, 1, 4, 1), (std::vector<uint16_t>{101, 100, 101, 100}));
    EXPECT_EQ(unpack({0x1B}, 2, 4, 1), (std::vector<uint16_t>{100, 101, 102, 103}));
    // Each row of indices starts on a new byte, so three 4-bit indices take two bytes and the last
    // nibble is padding. The lambda flips, which puts 4, 5, 6 first.
    EXPECT_EQ(unpack({0x12, 0x30, 0x45, 0x60}, 4, 3, 2), (std::vector<uint16_t>{104, 105, 106, 101, 102, 103}));
    EXPECT_TRUE(unpack({0}, 3, 1, 1).empty());
    EXPECT_TRUE(unpack({0}, 8, 1, 1, R8G8B8).empty());
}

TEST(PixelFormat, SizesCountPartialBlocksAndMinimums) {
    EXPECT_EQ(computePitch(STENCIL1, 12), 1u);
    EXPECT_EQ(computePitch(COMPRESSED_RGB_PVRTC_2BPP, 17), 24u);
    EXPECT_EQ(computeSizeInBytes(COMPRESSED_RGB_S3TC_DXT1, 5, 5), 32u);
    EXPECT_EQ(computeSizeInBytes(R5G6B5, 256, 256, 9, false), 174762u);
    // Levels smaller than a block still take a whole one: 4096 + 1024 + 256 + 64 + 16 + 4 + 1 + 1
    // + 1 = 5463 blocks of 8 bytes. PVRTC takes at least four blocks a level, so its last three
    // levels add 9 more, 5472 in all.
    EXPECT_EQ(computeSizeInBytes(COMPRESSED_RGB_S3TC_DXT1, 256, 256, 9, false), 43704u);
    EXPECT_EQ(computeSizeInBytes(COMPRESSED_RGB_PVRTC_4BPP, 256, 256, 9, false), 43776u);
    EXPECT_EQ(computeSizeInBytes(R8G8B8A8, 8, 8, 8, 4, false), 2340u);
    EXPECT_EQ(computeMipmapSizeInBytes(R8G8B8A8, 64, 64, 3, true), 2048u);
    // Level 40 lies far past the 1 by 1 level and still counts one pixel of three 16-bit
    // components.
    EXPECT_EQ(computeMipmapSizeInBytes(RGB16F, 64, 64, 40, false), 6u);
    EXPECT_FALSE(isSizeSupported(L8, 65535, 65535));
}

TEST(PixelFormat, IsFoundByItsMasks) {
    // The masks come as red, green, blue, alpha, while the name starts at the lowest byte: blue at
    // 0xFF puts B first.
    EXPECT_EQ(getFormat(0xFF0000, 0xFF00, 0xFF, 0xFF000000), B8G8R8A8);
    EXPECT_EQ(getFormat(0xFF0000, 0xFF00, 0xFF, 0), B8G8R8);
    EXPECT_EQ(getFormat(0xFFFFFF00, 0xFF, 0, 0), DEPTH24_STENCIL8);
    EXPECT_EQ(getFormat(0xFF, 0, 0, 0), Unknown);
}

}  // namespace
}  // namespace kelvor::video::pixel_format
