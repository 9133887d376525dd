#pragma once

#include "support/TempFolder.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace battletest {

/// A row of a battle table: number cells by column and text cells by column; absent cells are 0 and "".
struct Row {
    std::map<int, int64_t> numbers;
    std::map<int, std::string> texts;
};

/// A table of as many columns as named.
struct Table {
    int numberColumns = 0;
    int textColumns = 0;
    std::vector<Row> rows;
    /// Float columns are stored as floats; the others as 32-bit integers.
    std::vector<int> floatColumns;
};

/// Writes a table under data/odsbinary in the folder.
void writeTable(const support::TempFolder& folder, const std::string& name, const Table& table);

/// A character row with the columns a battle reads most.
struct Character {
    std::string name;
    int hp = 100;
    int mp = 50;
    int attack = 10;
    int defence = 5;
    float gaugeMax = 100;
    float gauge = 0;
    float gaugeSpeed = 50;
    float moveSpeed = 5;
    std::vector<std::vector<int>> drops;  ///< Item, count, top count, chance, steal chance.
};

Row characterRow(const Character& character);
Table characterTable(const std::vector<Character>& characters);
/// The number columns of the character table, with one drop entry.
inline constexpr int CharacterNumberColumns = 59;
inline constexpr int SkillNumberColumns = 53;

}  // namespace battletest
