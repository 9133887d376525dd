#include "game/menus/field/DialogText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dialog::Line;

/// Ten units a byte, so that 41 ASCII characters fill a line; a "#" alone is wider than a line.
int width(std::string_view text) {
    int units = 0;
    for (const char c : text) units += c == '#' ? 500 : 10;
    return units;
}

std::vector<std::string> texts(const std::vector<Line>& lines) {
    std::vector<std::string> result;
    for (const Line& line : lines) result.push_back(line.text);
    return result;
}

using Texts = std::vector<std::string>;

TEST(DialogText, BreaksAtMarksThenBeforeALineGrowsTooWideKeepingEveryCharacter) {
    const std::string words = "one two three four five six seven eight nine ten";  // 48 characters
    const struct {
        std::string text;
        Texts lines;
    } cases[] = {
        {"Hello|World", {"Hello", "World"}},
        {"Hello\nWorld", {"Hello", "World"}},
        {"Hello|X", {"Hello", "X"}},
        {"X", {"X"}},
        {words, {"one two three four five six seven eight ", "nine ten"}},
        // A mark too wide for the line ends it, and the spaces after it go with it, not to the next line's start.
        {std::string(41, 'a') + ".  b", {std::string(41, 'a') + ".  ", "b"}},
        {std::string(41, 'a') + ".", {std::string(41, 'a') + "."}},
        {std::string(45, 'a'), {std::string(41, 'a'), "aaaa"}},
        {"a#b", {"a", "#", "b"}},
        {"##", {"#", "#"}},
    };
    for (const auto& c : cases) EXPECT_EQ(texts(dialog::splitLines(c.text, width, false)), c.lines) << c.text;
}

TEST(DialogText, EveryCharacterDividesInJapanese) {
    // Three bytes a character: 13 fit in 410 units, the 14th makes the line too wide and ends it.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "\xE3\x81\x82";
    const auto lines = dialog::splitLines(text, width, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.size(), 14u * 3);
    EXPECT_EQ(lines[1].text.size(), 6u * 3);
}

TEST(DialogText, PagesHoldTwoLinesUnlessALineEndsItsPage) {
    const auto pages = dialog::paginate(dialog::splitLines("a\nb\nc|d|e\nf", width, false));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].first, "a");
    EXPECT_EQ(pages[0].second, "b");
    EXPECT_EQ(pages[1].first, "c");
    EXPECT_EQ(pages[1].second, "");
    EXPECT_EQ(pages[2].first, "d");
    EXPECT_EQ(pages[2].second, "");
    EXPECT_EQ(pages[3].first, "e");
    EXPECT_EQ(pages[3].second, "f");
}

TEST(DialogText, TypingShowsWholeCharactersOnly) {
    const std::string line = "a\xC3\xB1\xE3\x81\x82z";  // a, n with tilde (2 bytes), a kana (3 bytes), z
    std::vector<std::size_t> lengths;
    for (std::size_t typed = 0; typed < line.size();) lengths.push_back(typed = dialog::nextTypedLength(line, typed));
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 3, 6, 7}));
    EXPECT_EQ(dialog::nextTypedLength(line, 7), 7u);
    EXPECT_EQ(dialog::nextTypedLength("\xE3\x81", 0), 2u);  // a cut character never reads past the end
}

TEST(DialogText, ColourMarkupBecomesFontSpans) {
    EXPECT_EQ(dialog::convertHtmlText2("Go ::north:: now"), "Go <font color='#00ffff'>north</font> now");
    EXPECT_EQ(dialog::convertHtmlText2("~~open"), "<font color='#00ff00'>open</font>");
    EXPECT_EQ(dialog::convertHtmlText2("Time: 10, Score: 5"), "Time: 10, Score: 5");
    EXPECT_EQ(dialog::convertHtmlText2(";;red``"), "<font color='#ff0000'>red</font>");
    EXPECT_EQ(dialog::convertHtmlText2(""), "");
}

}  // namespace
