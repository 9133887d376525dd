/*
 * Checks that a screen's argument splits at the bars into a bounded count of fields, empty ones
 * kept, and that one malformed number refuses the whole.
 */
#include "game/menus/ScreenArguments.h"

#include <gtest/gtest.h>

namespace {

namespace args = screen_arguments;

TEST(ScreenArguments, FieldsAreBoundedAndNumbersAreWholeDecimals) {
    EXPECT_EQ(args::fields("a|b|", 3), (std::vector<std::string_view>{"a", "b", ""}));
    EXPECT_FALSE(args::fields("a|b|c|d", 3));
    EXPECT_FALSE(args::fields(nullptr, 3));
    EXPECT_EQ(args::numbers("12|-3", 2), (std::vector<int>{12, -3}));
    // Two numbers are asked for, so one or three are refused just like an empty part.
    for (const char* bad : {"12", "12|", "12|x", "1|2|3", "12|3x", "|3", "99999999999|1", " 1|2"})
        EXPECT_FALSE(args::numbers(bad, 2)) << bad;
}

TEST(ScreenArguments, ASlotIsOneNumberInItsRange) {
    EXPECT_EQ(args::numberIn("2", 0, 3), 2);
    for (const char* bad : {"4", "-1", "", "2|2", "%d", "0x1"}) EXPECT_FALSE(args::numberIn(bad, 0, 3)) << bad;
    EXPECT_FALSE(args::numberIn(nullptr, 0, 3));
}

}  // namespace
