/*
 * Turns the sparse rows that battle tests write down into binary table files inside a test's
 * folder. Characters become rows, rows become a table, and writeTable fills the gaps and hands the
 * dense result to the table writer. Cell values travel as 64-bit integers, so a float must be
 * encoded with floatCell and its column also listed in floatColumns; the two have to agree.
 */
#include "tests/game/battle/BattleTables.h"

#include "tools/tables/TableWriter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

namespace battletest {

void writeTable(const support::TempFolder& folder, const std::string& name, const Table& table) {
    tables::TableData data;
    for (int column = 0; column < table.numberColumns; ++column) {
        const bool isFloat =
            std::find(table.floatColumns.begin(), table.floatColumns.end(), column) != table.floatColumns.end();
        data.numberTypes.push_back(isFloat ? GameCommon::CellType::BigFloat : GameCommon::CellType::Int32);
    }
    data.stringTypes.assign(static_cast<size_t>(table.textColumns), GameCommon::CellType::UInt16);
    for (const Row& row : table.rows) {
        std::vector<int64_t> numbers(static_cast<size_t>(table.numberColumns), 0);
        // The row starts full of zeros and only named cells are set. at() throws for a column
        // outside the table instead of writing past its end.
        for (const auto& [column, value] : row.numbers) numbers.at(static_cast<size_t>(column)) = value;
        std::vector<std::string> texts(static_cast<size_t>(table.textColumns));
        for (const auto& [column, text] : row.texts) texts.at(static_cast<size_t>(column)) = text;
        data.numbers.push_back(std::move(numbers));
        data.strings.push_back(std::move(texts));
    }
    const tables::Written written = tables::writeTable(data);
    // On failure this returns before any file is written, but the calling test continues.
    ASSERT_TRUE(written) << written.error;
    folder.write("data/odsbinary/" + name, written.bytes);
}

Row characterRow(const Character& character) {
    Row row;
    row.texts = {{0, character.name}, {1, "flesh"}, {2, "sword"}, {3, character.name}};
    const auto floatCell = [](float value) { return tables::floatCell(value); };
    // Hit points and magic points each fill two columns, 1 and 3, and 2 and 4.
    row.numbers = {{1, character.hp},
                   {2, character.mp},
                   {3, character.hp},
                   {4, character.mp},
                   {5, character.attack},
                   {6, character.defence},
                   {40, floatCell(character.moveSpeed)},
                   {41, floatCell(5)},
                   {42, floatCell(3)},
                   {47, 100},
                   {51, floatCell(character.gaugeMax)},
                   {52, floatCell(character.gauge)},
                   {53, floatCell(character.gaugeSpeed)}};
    if (!character.drops.empty()) {
        // Only the first drop entry is stored. Its five numbers go to columns 54 to 58, the last
        // of the 59, and a shorter entry throws.
        const std::vector<int>& drop = character.drops.front();
        for (int i = 0; i < 5; ++i) row.numbers[54 + i] = drop.at(static_cast<size_t>(i));
    }
    return row;
}

Table characterTable(const std::vector<Character>& characters) {
    Table table;
    table.numberColumns = CharacterNumberColumns;
    table.textColumns = 4;
    // Column 50 is typed as float although characterRow leaves it at zero.
    table.floatColumns = {40, 41, 42, 50, 51, 52, 53};
    for (const Character& character : characters) table.rows.push_back(characterRow(character));
    return table;
}

}  // namespace battletest
