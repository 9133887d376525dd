/*
 * Checks rectangles, colours, string conversions and a heap sort against small tables worked out
 * by hand or, for the sort, against the standard library.
 */
#include "kelvor/core/SColor.h"
#include "kelvor/core/heapsort.h"
#include "kelvor/core/math/rect.h"
#include "kelvor/core/strings/Strings.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <random>
#include <vector>

namespace kelvor::core {
namespace {

using video::SColor;
using video::SColorf;

TEST(Rect, ClipsAndSlidesIntoBounds) {
    const recti bounds(0, 0, 10, 10);
    // Clipping cuts while sliding keeps the size: (-2, 8, 3, 13) is cut to (0, 8, 3, 10) but moves
    // by 2 and -3 to (0, 5, 5, 10). The last rectangle is 13 wide, too much for 10, so its x
    // stays, its y still slides, and the answer is false.
    const struct {
        recti start, clipped, slid;
        bool fits;
    } cases[] = {
        {{2, 2, 4, 4}, {2, 2, 4, 4}, {2, 2, 4, 4}, true},
        {{-2, 8, 3, 13}, {0, 8, 3, 10}, {0, 5, 5, 10}, true},
        {{20, 1, 22, 2}, {10, 1, 10, 2}, {8, 1, 10, 2}, true},
        {{-1, -3, 12, 1}, {0, 0, 10, 1}, {-1, 0, 12, 4}, false},
    };
    for (const auto& [start, clipped, slid, fits] : cases) {
        recti a = start, b = start;
        a.clipAgainst(bounds);
        EXPECT_EQ(a, clipped);
        EXPECT_EQ(b.constrainTo(bounds), fits);
        EXPECT_EQ(b, slid);
    }
}

TEST(Color, MixesPacksAndConverts) {
    const SColor mine(200, 0, 255, 10), theirs(100, 255, 255, 20);
    // The factor is the share of mine, held between 0 and 1. Red is 0.25 * 200 + 0.75 * 100 = 125,
    // and alpha 17.5 is cut to 17.
    EXPECT_EQ(mine.getInterpolated(theirs, 0.25f), SColor(125, 191, 255, 17));
    EXPECT_EQ(mine.getInterpolated(theirs, 7), mine);
    EXPECT_EQ(mine.getInterpolated(theirs, -1), theirs);

    // Red sits in the lowest byte and alpha in the highest, where 0x96 is 150.
    EXPECT_EQ(SColor::fromPacked(0x96030201), SColor(1, 2, 3, 150));
    EXPECT_EQ(SColor(1, 2, 3, 150).toPacked(), 0x96030201u);
    EXPECT_EQ(SColorf(2, 0.5f, -1, 1).toSColor(), SColor(255, 127, 0, 255));
    EXPECT_TRUE(SColorf(SColor(255, 51, 0, 102)).equals({1, 0.2f, 0, 0.4f}));
}

TEST(Strings, ConvertByteByByte) {
    // Only the low byte survives: 0x0141 becomes 0x41, the letter A.
    EXPECT_EQ(stringw2stringc(L"a\x0141"), "aA");
    // The byte has to widen without its sign, or 0xE9 would turn into a character with all its
    // upper bits set.
    EXPECT_EQ(stringc2stringw("a\xE9"), L"a\x00E9");
    EXPECT_EQ(stringw2stringc(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(int2stringw(-2147483647 - 1), L"-2147483648");
    EXPECT_EQ(float2stringc(-1.5f), "-1.500000");
    // Written out, this is 39 digits, a point and 6 decimals, 46 characters, of which 32 are kept.
    EXPECT_EQ(float2stringc(3e38f).size(), 32u);
    EXPECT_THAT(randomString(14), testing::MatchesRegex("[0-9A-Za-z]{14}"));
}

TEST(Heapsort, SortsEveryLengthLikeTheStandardSort) {
    std::mt19937 random(1);
    for (std::size_t count = 0; count < 40; ++count) {
        std::vector<unsigned long> values(count);
        // Only 20 different values, so the longer lists are sure to hold duplicates.
        for (auto& value : values) value = random() % 20;
        auto expected = values;
        std::sort(expected.begin(), expected.end(), std::greater<>());
        heapsort(values.data(), count, std::greater<>());
        EXPECT_EQ(values, expected);
    }
}

}  // namespace
}  // namespace kelvor::core
