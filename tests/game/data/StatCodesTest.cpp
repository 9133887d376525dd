#include "game/data/CCharacterInfo.h"
#include "game/data/KResource.h"
#include "game/data/StatCodes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>

namespace {

constexpr int kColumns = 54;

/// The float columns of the character table.
bool isFloatColumn(int column) {
    return (column >= 40 && column <= 42) || (column >= 50 && column <= 53);
}
/// The columns that land in 16-bit stats.
bool isWordColumn(int column) {
    return (column >= 5 && column <= 8) || (column >= 35 && column <= 39);
}

/// One row of the character table laid out by hand. Each column holds a value of its own: a float column its number
/// and a quarter, a 16-bit one a number past 32767 (negative as a short), the rest 1000 and the column's number;
/// immunity 30 is off, and columns 43, 44 and 49 hold negative numbers.
XMLData_ handRow() {
    XMLData_ table;
    table.rowCount = 1;
    table.numberColumnCount = kColumns;
    table.path = "hand-made row";
    for (int column = 0; column < kColumns; ++column) {
        std::int32_t cell = 1000 + column;
        if (isWordColumn(column)) cell = 40000 + column;
        if (column == 30) cell = 0;
        if (column == 43) cell = -1;
        if (column == 44) cell = -3;
        if (column == 49) cell = -2;
        table.numbers.push_back(isFloatColumn(column) ? std::bit_cast<std::uint32_t>(column + 0.25f)
                                                      : static_cast<std::uint32_t>(cell));
    }
    return table;
}

TEST(StatCodes, EachCodeReadsTheColumnOfItsNumberAsTheBattleScriptsSeeIt) {
    const XMLData_ table = handRow();
    CCharacterInfo info;
    StatCodes::LoadRow(info, table, 0);
    // As the stat-code table gives them: the level is the record's own, a 16-bit stat reads unsigned, an immunity
    // reads as present or not, columns 43 and 49 read unsigned.
    std::map<int, double> expected;
    for (int code = 1; code < kColumns; ++code) {
        if (isFloatColumn(code))
            expected[code] = code + 0.25;
        else if (isWordColumn(code))
            expected[code] = 40000 + code;
        else if (code >= 29 && code <= 34)
            expected[code] = code == 30 ? 0 : 1;
        else
            expected[code] = 1000 + code;
    }
    expected[0] = 1;
    expected[43] = 4294967295.0;
    expected[44] = -3;
    expected[49] = 4294967294.0;
    for (const auto& [code, value] : expected) EXPECT_EQ(StatCodes::Get(info, code), value) << "code " << code;
    for (const int unknown : {-1, 54, 1000}) EXPECT_EQ(StatCodes::Get(info, unknown), -1.0) << unknown;

    // The element columns come in the order Fire, Water, Wind, Earth, Void, Life; 9 and 10 are the nameless entries.
    using GameCommon::Element;
    EXPECT_EQ(info.m_Stat.elements[Element::Void].resistance, 1015);
    EXPECT_EQ(info.m_Stat.elements[Element::Life].damageUp, 1022);
    EXPECT_EQ(info.m_Stat.elements[8].resistance, 1010);
    EXPECT_TRUE(info.m_Stat.statuses.IsImmune("Curse"));
    EXPECT_FALSE(info.m_Stat.statuses.IsImmune("Berserk"));
}

TEST(StatCodes, ScriptsWriteAllButTheMagicElementAndImmunityCodes) {
    const XMLData_ table = handRow();
    CCharacterInfo info;
    StatCodes::LoadRow(info, table, 0);
    const CCharacterInfo before = info;
    for (int code = -1; code <= kColumns; ++code) StatCodes::Set(info, code, 7.75);
    for (int code = 0; code < kColumns; ++code) {
        const bool readOnly = code >= 7 && code <= 34;
        const double written = isFloatColumn(code) ? 7.75 : 7;  // a whole-number stat takes the truncated value
        EXPECT_EQ(StatCodes::Get(info, code), readOnly ? StatCodes::Get(before, code) : written) << "code " << code;
    }
    StatCodes::Set(info, 5, -1);
    EXPECT_EQ(StatCodes::Get(info, 5), 65535) << "a 16-bit stat keeps the low 16 bits and reads unsigned";
}

}  // namespace
