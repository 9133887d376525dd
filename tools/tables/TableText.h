#pragma once

#include "tools/tables/TableWriter.h"

#include <string_view>

/// Tables as text, one row a line, cells split by commas (CSV) or tabs (TSV):
///
///     id, name:text, price:u32, weight:float    # the first line names the columns and their types
///     1,  Potion,    50,        0.5
///     4,  "Ether, blue", 120,   0.25            # rows 0, 2 and 3 are gaps
///
/// The first column is the row's id; the others are stored in their order, number columns and text columns each
/// counted from 0. Types: i8, i16, i32, u8, u16, u32, float and text. Rows may come in any order; a missing row has
/// "npt" in its texts and 0 in its numbers, as has an empty cell. A CSV cell may be quoted, with "" for a quote.
/// A "#" outside quotes starts a comment, and blank lines are skipped.
namespace tables {

enum class Separator : char { Comma = ',', Tab = '\t' };

struct Parsed {
    TableData table;
    std::string error;  ///< "file:line: message", or empty on success.

    explicit operator bool() const { return error.empty(); }
};

/// `fileName` only labels the error.
Parsed parseTableText(std::string_view text, Separator separator, std::string_view fileName);

}  // namespace tables
