/*
 * Checks how the options are saved and loaded, how UTF-8 text is measured and cut by character,
 * and how texts are looked up in a table. The option tests share the GameOption singleton and
 * write to a temporary save folder, where the file is compared byte for byte with one built by
 * optionFile. The UTF-8 tests use characters of one to four bytes and a sequence that breaks off.
 * The table test writes a small table, loads it from a loose file and asks for rows inside and
 * outside it.
 */
#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/menus/GameOption.h"
#include "game/menus/UTF8String.h"
#include "platform/Bytes.h"
#include "platform/Files.h"
#include "support/TempFolder.h"
#include "tools/tables/TableWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using GameCommon::CellType;

std::string bytesOf(const std::vector<std::byte>& bytes) {
    return std::string(platform::asText(bytes));
}

/// An option file as the game writes it, from its nine values.
std::string optionFile(std::uint32_t version, const std::array<std::int32_t, 9>& values) {
    // Four bytes of version and nine values of four bytes each make the 40 bytes of a whole file.
    platform::ByteWriter writer;
    writer.write<std::uint32_t>(version);
    for (std::int32_t value : values) writer.write<std::int32_t>(value);
    return bytesOf(writer.bytes());
}

class Options : public ::testing::Test {
protected:
    // The singleton is shared by all tests of the process, so it is reset on the way in as well as
    // on the way out.
    Options() { options.resetToDefaults(); }
    ~Options() override { options.resetToDefaults(); }

    support::TempSaveFolder saves;
    GameOption& options = *GameOption::GetInstance();
};

TEST_F(Options, RoundTripsTheNineValuesInFortyBytes) {
    options.setFXVolume(7);
    options.setVoiceEnable(0);
    options.setFullPartyControl(1);
    options.setGameTipEnable(1);
    options.setBattleSpeed(5);
    options.setJoystickSens(4);
    options.setLanguage(8);
    options.setCustomizeJoystic(1);
    ASSERT_TRUE(options.DoSaveOption());
    // The music volume was never set, so the leading 3 is its default. The 7 is the effects volume
    // and the 0 the voice; after the two switches come battle speed 5, joystick 4, language 8 and
    // the customised joystick.
    EXPECT_EQ(saves.read(GameOption::kFileName), optionFile(4, {3, 7, 0, 1, 1, 5, 4, 8, 1}));
    // Nothing but the file itself is left in the folder, beside the lock by which the game holds it.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(saves.path())) left.push_back(entry.path().filename());
    std::erase(left, platform::kFolderLockName);
    EXPECT_EQ(left, std::vector<std::string>{GameOption::kFileName});

    // Without this reset the checks below would pass even if loading did nothing.
    options.resetToDefaults();
    options.DoLoadOption();
    EXPECT_EQ(options.getFXVolume(), 7);
    EXPECT_EQ(options.getVoiceEnable(), 0);
    EXPECT_EQ(options.getBattleSpeed(), 5);
    EXPECT_EQ(options.getLanguage(), 8);
    EXPECT_EQ(options.getCustomizeJoystic(), 1);
}

TEST_F(Options, IgnoresFilesOfAnotherVersionOrTooShort) {
    // The second file has the right version but is one byte short of 40. Neither file may be
    // applied in part, so the volume stays 3 and does not become 9.
    const std::string files[] = {optionFile(3, {9, 9, 0, 1, 1, 9, 9, 5, 1}),
                                 optionFile(4, {9, 9, 0, 1, 1, 9, 9, 5, 1}).substr(0, 39)};
    for (const std::string& file : files) {
        saves.write(GameOption::kFileName, file);
        options.DoLoadOption();
        EXPECT_EQ(options.getMusicVolume(), 3);
        EXPECT_EQ(options.getLanguage(), 0);
        EXPECT_EQ(options.getCustomizeJoystic(), 0);
    }
}

TEST_F(Options, KeepsTheLanguageWhenTheStoredOneIsNotAGameLanguage) {
    options.setLanguage(2);
    // The round trip above stores 8 and gets it back, so 9 is the first number past the languages.
    for (std::int32_t stored : {9, -1, 1000}) {
        saves.write(GameOption::kFileName, optionFile(4, {5, 3, 1, 0, 0, 3, 2, stored, 0}));
        options.DoLoadOption();
        EXPECT_EQ(options.getLanguage(), 2) << stored;
        EXPECT_EQ(options.getMusicVolume(), 5) << "the other values still count";
    }
}

TEST_F(Options, LeavesTheOldFileWholeWhenTheFolderCannotBeWritten) {
    ASSERT_TRUE(options.DoSaveOption());
    const std::string before = saves.read(GameOption::kFileName);
    // Without write permission on the folder, no file can be created or renamed in it.
    std::filesystem::permissions(saves.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    options.setBattleSpeed(1);
    const bool saved = options.DoSaveOption();
    // Restored before the skip and the last check, so that the folder can be read and removed
    // whichever way the test ends.
    std::filesystem::permissions(saves.path(), std::filesystem::perms::owner_all);
    if (saved) GTEST_SKIP() << "this user may write anywhere";
    EXPECT_EQ(saves.read(GameOption::kFileName), before);
}

TEST(Utf8Text, CountsCharactersBySizeOfTheirFirstByte) {
    const struct {
        const char* character;
        // The size comes from the first byte alone. A stray continuation byte such as 80 counts as
        // two.
        int size;
    } cases[] = {{"A", 1}, {"\xC3\xA9", 2}, {"\xED\x95\x9C", 3}, {"\xF0\x9F\x98\x80", 4}, {"\x80", 2}};
    for (const auto& [character, size] : cases)
        EXPECT_EQ(UTF8String::getCharSize(static_cast<unsigned char>(character[0])), size) << character;

    // The characters start at bytes 0, 1 and 3, and the text ends at 6. An index past the last
    // character gives that end, as 10 does below.
    UTF8String text("a\xC3\xA9\xED\x95\x9C");
    EXPECT_EQ(text.getLength(), 3);
    EXPECT_EQ(text.getByteLength(), 6);
    EXPECT_STREQ(text.charAt(1), "\xC3\xA9");
    EXPECT_STREQ(text.charAt(3), "");
    EXPECT_EQ(text.getCharIndexPoint(2), 3);
    EXPECT_EQ(text.getCharIndexPoint(10), 6);
}

TEST(Utf8Text, CutsSubstringsByCharacter) {
    const UTF8String text("a\xC3\xA9\xED\x95\x9C");
    // The caller owns the returned array and must free it with delete[]. A count of zero gives a
    // single space, not an empty string, and a negative start gives null.
    const std::unique_ptr<char[]> middle(text.getSubString(1, 2));
    EXPECT_STREQ(middle.get(), "\xC3\xA9\xED\x95\x9C");
    const std::unique_ptr<char[]> none(text.getSubString(0, 0));
    EXPECT_STREQ(none.get(), " ");
    EXPECT_EQ(text.getSubString(-1, 2), nullptr);
}

TEST(Utf8Text, StopsAtTheEndOfACutSequence) {
    // The last character lacks two of its bytes: it ends with the text.
    UTF8String text("ab\xED");
    EXPECT_EQ(text.getLength(), 3);
    // The byte ED announces three bytes, which would lead from 2 to 5; the position stops at the
    // text's length, 3.
    EXPECT_EQ(text.getCharIndexPoint(3), 3);
    EXPECT_STREQ(text.charAt(2), "\xED");
    const std::unique_ptr<char[]> tail(text.getSubString(1, 5));
    EXPECT_STREQ(tail.get(), "b\xED");
}

TEST(TextTable, GivesTheThirdStringColumnByRowAndNothingOutside) {
    support::TempDataFolder data;
    tables::TableData table;
    table.stringTypes = {CellType::UInt8, CellType::UInt8, CellType::UInt16};
    table.strings = {{"k0", "x", "Hello"}, {"k1", "y", "Bonjour"}};
    const tables::Written written = tables::writeTable(table);
    ASSERT_TRUE(written) << written.error;
    data.write("TEXT_VALUE.she", bytesOf(written.bytes));

    const bool packed = GameCommon::isPackedMode();
    GameCommon::setPackedMode(false);
    CTextManager texts;
    texts.Set("data/odsbinary/TEXT_VALUE.she");
    // A file that cannot be found leaves the rows loaded before it in place.
    texts.Set("data/odsbinary/MISSING.she");
    // Put back before the first assertion, since a failing ASSERT returns from the test at once.
    GameCommon::setPackedMode(packed);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_STREQ(texts.GetStr(0), "Hello");
    EXPECT_STREQ(texts.GetStr(1), "Bonjour");
    // The last index would become 0 if it were narrowed to 32 bits, and would wrongly give
    // "Hello".
    for (std::int64_t outside : {std::int64_t{2}, std::int64_t{-1}, std::int64_t{1} << 40})
        EXPECT_STREQ(texts.GetStr(outside), "") << outside;
    texts.Clear();
    EXPECT_STREQ(texts.GetStr(0), "");
}

}  // namespace
