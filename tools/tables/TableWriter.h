#pragma once

#include "game/data/DataFormats.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Writes binary tables (".she", docs/data-formats.md).
namespace tables {

/// A table as the game reads it. Every row has one cell for each column of its kind.
struct TableData {
    std::vector<GameCommon::CellType> numberTypes;
    /// How each string column stores its lengths.
    std::vector<GameCommon::CellType> stringTypes;
    /// Signed cells hold the value, unsigned ones its bits; a BigFloat cell holds the float's bits.
    std::vector<std::vector<int64_t>> numbers;
    std::vector<std::vector<std::string>> strings;
};

struct Written {
    std::vector<std::byte> bytes;
    std::string error;  ///< Empty on success; then `bytes` is the file.

    explicit operator bool() const { return error.empty(); }
};

/// Refuses a value or a length that its column's type cannot hold, and more than 65,535 rows or columns.
Written writeTable(const TableData& table);

/// The bits of a float, for a BigFloat cell.
int64_t floatCell(float value);

}  // namespace tables
