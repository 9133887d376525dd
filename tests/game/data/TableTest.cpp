/*
 * Checks the binary table format from both ends: tables put together byte by byte are read through
 * KResource, and tables written as text go through the parser and the writer before the same
 * reader takes them. Most tests pass their bytes through load, which stores them in a temporary
 * data folder under one fixed path, so log lines name T.she. Damaged input must give a null table,
 * while a cell outside a good table must give a neutral value. Further tests cover how paths are
 * chosen in packed and loose mode.
 */
#include "game/data/KResource.h"
#include "platform/Bytes.h"
#include "support/TempFolder.h"
#include "tests/game/data/DataFixtures.h"
#include "tools/tables/TableText.h"

#include <gtest/gtest.h>

namespace {

/// Two rows with one column of each type code, and two string columns with byte and short lengths. Written byte by
/// byte from the format's description, not by our writer.
std::string handTable() {
    std::string bytes;
    const auto put = [&bytes](std::initializer_list<int> values) {
        for (const int value : values) bytes += static_cast<char>(value);
    };
    // The counts are 16-bit numbers with the low byte first, so the bytes 2, 0 mean 2.
    put({2, 0, 2, 0, 7, 0, 2, 0});  // 2 string columns, 2 string rows, 7 number columns, 2 number rows
    // One length code per string column, then the marker that ends the codes: 8 means one-byte
    // lengths and 16 two-byte ones.
    put({8, 16, 'H'});
    // Lengths go row by row, so one-byte and two-byte entries alternate: 3, then 2 0, then 0, then
    // 4 0. They add up to the nine characters that follow, which have no terminators between them.
    put({3, 2, 0, 0, 4, 0});  // lengths: "abc", "de", "", "fghi"
    bytes += "abcdefghi";
    put({1, 2, 4, 8, 16, 32, 128, 'H'});
    // The row takes 18 bytes: 1, 2 and 4 for the signed columns, 1, 2 and 4 for the unsigned ones,
    // and 4 for the float. Integers have the low byte first, but the float has the high byte
    // first: 3F 80 00 00 is 1.0.
    put({0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0x80, 0, 0});
    put({0x7F, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x80, 0x00, 0x80, 1, 0, 0, 0x80, 0xC0, 0x49, 0x0F, 0xDB});
    return bytes;
}

std::unique_ptr<XMLData_> load(const support::TempDataFolder& folder, std::string_view bytes) {
    folder.write("data/odsbinary/T.she", bytes);
    return KResource::getXmlFile("data/odsbinary/T.she");
}

}  // namespace

TEST(BinaryTable, ReadsEveryTypeCode) {
    const support::TempDataFolder folder;
    const auto table = load(folder, handTable());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount, 2);
    // The sixth column is unsigned 32-bit, and readInt returns its bits as a signed number:
    // 0xFFFFFFFF gives -1 and 0x80000001 gives INT32_MIN + 1.
    const int32_t expected[2][6] = {{-1, -2, -3, 255, 65534, -1}, {127, 0x1234, 0x12345678, 128, 32768, INT32_MIN + 1}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(KResource::readInt(*table, row, column), expected[row][column]) << row << ", " << column;
        }
    }
    EXPECT_EQ(KResource::readFloat(*table, 0, 6), 1.0f);
    EXPECT_FLOAT_EQ(KResource::readFloat(*table, 1, 6), -3.14159274f);
    EXPECT_STREQ(KResource::readStr(*table, 0, 0), "abc");
    EXPECT_STREQ(KResource::readStr(*table, 0, 1), "de");
    EXPECT_STREQ(KResource::readStr(*table, 1, 0), "");
    EXPECT_STREQ(KResource::readStr(*table, 1, 1), "fghi");
}

TEST(BinaryTable, LogsTheFirstCellOutsideTheTableOnly) {
    const support::TempDataFolder folder;
    const auto table = load(folder, handTable());
    ASSERT_TRUE(table);
    const gametest::LogLines log;
    // Valid rows are 0 and 1, number columns 0 to 6 and string columns 0 and 1, so each of these
    // four reads misses on one index. They share one log line because a table reports only its
    // first miss.
    EXPECT_EQ(KResource::readInt(*table, 2, 0), 0);
    EXPECT_EQ(KResource::readFloat(*table, 0, 7), 0.0f);
    EXPECT_STREQ(KResource::readStr(*table, -1, 0), "");
    EXPECT_STREQ(KResource::readStr(*table, 0, 2), "");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("T.she"));
}

TEST(BinaryTable, RowsWithoutColumnsAreNoRows) {
    // Ten bytes may promise thousands of rows of no cell, which no byte of the file backs: a reader of every row
    // would make an entry for each. Such a section adds no row; the other section keeps its own.
    const support::TempDataFolder folder;
    const gametest::LogLines log;
    // The explicit lengths keep the zero bytes, at which a plain literal would end. In the second
    // case the low byte comes first, so the header promises 51277 string rows of no column and
    // 18432 number columns of no row.
    const std::pair<std::string, int> cases[] = {
        {std::string("\0\0\xFF\xFF\0\0\xFF\xFFHH", 10), 0},
        {std::string("\0\0\x4D\xC8\0\x48\0\0HH", 10), 0},   // number columns without number rows
        {std::string("\1\0\1\0\0\0\5\0\x08H\1aH", 13), 1},  // one string row, five number rows of no cell
    };
    for (const auto& [bytes, rows] : cases) {
        const auto table = load(folder, bytes);
        ASSERT_TRUE(table) << rows;
        EXPECT_EQ(table->rowCount, rows);
        EXPECT_TRUE(table->numbers.empty());
        for (int row = 0; row < 3; ++row) EXPECT_EQ(KResource::readInt(*table, row, 0), 0) << row;
    }
    // This loads the third case once more but reads a cell inside it, so it adds no line to the
    // count below.
    EXPECT_STREQ(KResource::readStr(*load(folder, cases[2].first), 0, 0), "a");
    EXPECT_EQ(log.lines().size(), 3u) << "the first cell asked for outside each table";
}

TEST(BinaryTable, RefusesEveryTruncatedCopyAndDamagedSection) {
    const support::TempDataFolder folder;
    const std::string whole = handTable();
    const gametest::LogLines log;
    // The loop stops one byte short of the whole table, so even the loss of the last float byte
    // must be noticed. Length 0 covers the empty file.
    for (size_t length = 0; length < whole.size(); ++length) {
        EXPECT_EQ(load(folder, whole.substr(0, length)), nullptr) << length;
    }
    // A type code that does not exist, a marker that is not "H", and a string longer than the file.
    for (const auto& [position, value] : {std::pair<size_t, char>{8, 3}, {10, 'h'}, {11, 100}, {26, 0}}) {
        // Offset 8 is the first string length code, 10 the marker after the codes, 11 the first
        // string's length and 26 the first number type code. A length of 100 is more than the 70
        // bytes of the whole file.
        std::string damaged = whole;
        damaged[position] = value;
        EXPECT_EQ(load(folder, damaged), nullptr) << position;
    }
    EXPECT_TRUE(log.contains("data/odsbinary/T.she"));
    EXPECT_EQ(KResource::getXmlFile("data/odsbinary/None.she"), nullptr);
    EXPECT_TRUE(log.contains("None.she"));
}

TEST(BinaryTable, WithoutRowsIsEmpty) {
    const support::TempDataFolder folder;
    // Two string columns and three number columns, but no rows: the eight header bytes are enough,
    // with no codes or markers after them.
    const auto table = load(folder, std::string("\x02\0\0\0\x03\0\0\0", 8));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount, 0);
}

TEST(BinaryTable, LooseModeOpensTablesByTheirBaseName) {
    const support::TempDataFolder folder;
    folder.write("CHAR_EXP.she", handTable());
    // The file lies at the top of the folder, while the request below names the full path. Only
    // loose mode, switched on by false, cuts the directory off.
    const gametest::DataMode mode(false);
    EXPECT_TRUE(KResource::getXmlFile("data/odsbinary/CHAR_EXP.she"));
}

TEST(DataFiles, ChoosesTheNameThatTheModeOpens) {
    struct Case {
        bool packed;
        const char* path;
        const char* expected;
    };
    // Packed mode keeps the directory of a table but cuts it from a font's path. Loose mode cuts
    // it in both kinds of name, and a name without a directory passes unchanged.
    const Case cases[] = {{true, "data/odsbinary/CHAR.she", "data/odsbinary/CHAR.she"},
                          {true, "fonts/main.ttf", "main.ttf"},
                          {true, "fonts/MAIN.TTF", "MAIN.TTF"},
                          {false, "data/odsbinary/CHAR.she", "CHAR.she"},
                          {false, "plain", "plain"}};
    for (const Case& c : cases) {
        const gametest::DataMode mode(c.packed);
        EXPECT_STREQ(GameCommon::getFileName(c.path), c.expected) << c.path;
    }
    EXPECT_EQ(GameCommon::getFileName(""), nullptr);
    EXPECT_EQ(GameCommon::getFileName(nullptr), nullptr);
    EXPECT_EQ(GameCommon::getTablePath("ITEM_TEXT", 5), "data/odsbinary/ITEM_TEXT_JP.she");
    EXPECT_EQ(GameCommon::getTablePath("ITEM_TEXT", 40), "data/odsbinary/ITEM_TEXT.she");
}

TEST(TableText, WritesWhatTheReaderReadsBack) {
    const std::string csv =
        "# a comment line\n"
        "id, name:text, price:u32, weight:float, note:text, delta:i8\n"
        "3, \"Ether, blue\", 120, 0.25, , -5\n"
        "\n"
        "1, Potion, 50, 0.5, \"say \"\"hi\"\"\", 7  # a comment\n";
    const tables::Parsed parsed = tables::parseTableText(csv, tables::Separator::Comma, "items.csv");
    ASSERT_TRUE(parsed) << parsed.error;
    const tables::Written written = tables::writeTable(parsed.table);
    ASSERT_TRUE(written) << written.error;

    const support::TempDataFolder folder;
    const auto table = load(folder, platform::asText(written.bytes));
    ASSERT_TRUE(table);
    // The largest id is 3, so there are rows 0 to 3. Text and number columns are counted apart:
    // name and note are strings 0 and 1, and price, weight and delta are numbers 0, 1 and 2.
    ASSERT_EQ(table->rowCount, 4);
    EXPECT_STREQ(KResource::readStr(*table, 3, 0), "Ether, blue");
    EXPECT_STREQ(KResource::readStr(*table, 3, 1), "npt");
    EXPECT_STREQ(KResource::readStr(*table, 1, 1), "say \"hi\"");
    EXPECT_EQ(KResource::readInt(*table, 1, 0), 50);
    EXPECT_EQ(KResource::readFloat(*table, 3, 1), 0.25f);
    EXPECT_EQ(KResource::readInt(*table, 3, 2), -5);
    // Ids 0 and 2 do not occur in the text. Their rows exist all the same, with "npt" as text, as
    // in an empty text cell, and 0 as number.
    for (const int gap : {0, 2}) {
        EXPECT_STREQ(KResource::readStr(*table, gap, 0), "npt");
        EXPECT_EQ(KResource::readInt(*table, gap, 0), 0);
    }

    const auto tsv = tables::parseTableText("id\ta:u8\tb:text\n0\t9\tx y\n", tables::Separator::Tab, "t.tsv");
    ASSERT_TRUE(tsv) << tsv.error;
    EXPECT_EQ(tsv.table.strings[0][0], "x y");
    EXPECT_EQ(tsv.table.numbers[0][0], 9);
}

TEST(TableText, NamesTheLineOfEachMistake) {
    const std::pair<const char*, const char*> cases[] = {
        {"name:text\n", "t.csv:1: the first column must be \"id\""},
        {"id, a\n", "t.csv:1: column \"a\" needs a type"},
        {"id, a:u8\n1, 1\n1, 2\n", "t.csv:3: row 1 comes twice"},
        {"id, a:u8\nx, 1\n", "t.csv:2: the id is no row number"},
        {"id, a:u8\n0, 1, 2\n", "t.csv:2: the row has more cells"},
        {"id, a:u8\n0, \"1\n", "t.csv:2: a quote is not closed"},
        {"id, a:i16\n\n0, 1.5\n", "t.csv:3: a: no integer"},
        {"id, a:float\n0, 1e99x\n", "t.csv:2: a: no number"},
        {"", "t.csv:0: the table has no header line"},
    };
    for (const auto& [text, error] : cases) {
        const tables::Parsed parsed = tables::parseTableText(text, tables::Separator::Comma, "t.csv");
        EXPECT_TRUE(parsed.error.starts_with(error)) << text << " gave " << parsed.error;
    }
    // The parser accepts 256 in a u8 column, whose largest value is 255; the range is checked when
    // the table is written.
    const auto big = tables::parseTableText("id, a:u8\n0, 256\n", tables::Separator::Comma, "t.csv");
    ASSERT_TRUE(big);
    EXPECT_FALSE(tables::writeTable(big.table));
}

TEST(BinaryTable, RefusesCountsThatTheFileCannotHoldAndReadsUnevenSectionsSafely) {
    const support::TempDataFolder folder;
    const gametest::LogLines log;
    // 65,535 × 65,535 numbers promised by a file of a dozen bytes, and 65,535 rows of one column by one of eleven.
    EXPECT_EQ(load(folder, std::string("\0\0\0\0\xFF\xFF\xFF\xFF\x01\x01\x01H", 12)), nullptr);
    EXPECT_EQ(load(folder, std::string("\0\0\0\0\x01\0\xFF\xFF\x01H\x05", 11)), nullptr);
    EXPECT_TRUE(log.contains("too short"));

    // One string row of one column, and three number rows: the string cells of rows 1 and 2 are empty.
    const std::string uneven("\x01\0\x01\0\x01\0\x03\0\x08H\x02hi\x08H\x07\x08\x09", 19);
    const auto table = load(folder, uneven);
    ASSERT_TRUE(table);
    // The row count is that of the longer section, here three number rows against one string row.
    EXPECT_EQ(table->rowCount, 3);
    EXPECT_STREQ(KResource::readStr(*table, 0, 0), "hi");
    EXPECT_STREQ(KResource::readStr(*table, 2, 0), "");
    EXPECT_EQ(KResource::readInt(*table, 2, 0), 9);
}
