/*
 * Parses table text in two passes. The first splits each line into cells, takes the columns from
 * the header and collects the rows by id, with their line numbers. The second runs once the
 * highest id is known: it fills the whole table with defaults, then converts the cells by column
 * type. Integers are checked here only for their form; whether they fit the column's type is
 * decided when the table is written.
 */
#include "tools/tables/TableText.h"

#include "platform/Numbers.h"

#include <cmath>
#include <map>

namespace tables {

namespace {

using GameCommon::CellType;

struct ColumnType {
    std::string_view name;
    bool isText;
    CellType cell;
};

// The names are what a header may put after the colon. For text, the cell type is that of the
// stored length, not of the characters.
constexpr ColumnType ColumnTypes[] = {
    {"i8", false, CellType::Int8},        {"i16", false, CellType::Int16},  {"i32", false, CellType::Int32},
    {"u8", false, CellType::UInt8},       {"u16", false, CellType::UInt16}, {"u32", false, CellType::UInt32},
    {"float", false, CellType::BigFloat}, {"text", true, CellType::UInt16},
};

struct Column {
    std::string name;
    const ColumnType* type;
};

std::string_view trim(std::string_view text) {
    // Lines are split at "\n" alone, so the "\r" of a Windows line end is removed here.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

/// Splits one line into cells; false for an unclosed quote.
bool splitCells(std::string_view line, char separator, std::vector<std::string>& cells) {
    cells.clear();
    std::string cell;
    bool quoted = false;
    // Stays true after the closing quote until the next separator, so that the cell keeps its
    // blanks and anything between the quote and the separator is dropped.
    bool wasQuoted = false;
    for (size_t index = 0; index < line.size(); ++index) {
        const char letter = line[index];
        if (quoted) {
            if (letter != '"') {
                cell += letter;
            } else if (index + 1 < line.size() && line[index + 1] == '"') {
                // A doubled quote stands for one and skips its second half, so "a ""b""" in quotes
                // reads as a "b".
                cell += '"';
                ++index;
            } else {
                quoted = false;
            }
        } else if (letter == '"' && trim(cell).empty()) {
            // A quote opens a quoted cell only when nothing but blanks precede it; in 5" disk it
            // is an ordinary letter. The blanks before it are thrown away.
            quoted = wasQuoted = true;
            cell.clear();
        } else if (letter == separator) {
            cells.push_back(wasQuoted ? cell : std::string(trim(cell)));
            cell.clear();
            wasQuoted = false;
        } else if (letter == '#') {
            break;
        } else if (!wasQuoted) {
            cell += letter;
        }
    }
    if (quoted) return false;
    // The last cell has no separator behind it. Adding it here also means that a line yields at
    // least one cell, so callers may read the first without a check.
    cells.push_back(wasQuoted ? cell : std::string(trim(cell)));
    return true;
}

bool parseInteger(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    size_t index = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (index == text.size()) return false;
    value = 0;
    for (; index < text.size(); ++index) {
        // The limit is tested before the multiplication, so the value stays near 10 * 2^40 and
        // cannot overflow 64 bits. That is still far beyond every 32-bit type, so no number that a
        // column can hold is refused.
        if (text[index] < '0' || text[index] > '9' || value > (int64_t{1} << 40)) return false;
        value = value * 10 + (text[index] - '0');
    }
    if (text[0] == '-') value = -value;
    return true;
}

}  // namespace

Parsed parseTableText(std::string_view text, Separator separator, std::string_view fileName) {
    Parsed result;
    // Empties the table as well, so that a failed result never carries half of one.
    const auto fail = [&](size_t line, const std::string& message) {
        result.table = {};
        result.error =
            platform::format("%.*s:%zu: %s", static_cast<int>(fileName.size()), fileName.data(), line, message.c_str());
        return result;
    };

    std::vector<Column> columns;
    // The map sorts the ids, so rows may come in any order and the last key gives the size of the
    // table. The line numbers are kept for errors found in the second pass.
    std::map<int64_t, std::pair<size_t, std::vector<std::string>>> rows;  // by id: the line and the cells
    std::vector<std::string> cells;
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (!splitCells(line, static_cast<char>(separator), cells)) return fail(lineNumber, "a quote is not closed");
        // Blank lines and lines with only a comment give a single empty cell. A line of bare
        // separators gives several and fails further down.
        if (cells.size() == 1 && cells[0].empty()) continue;

        if (columns.empty()) {
            if (cells[0] != "id") return fail(lineNumber, "the first column must be \"id\"");
            for (size_t index = 1; index < cells.size(); ++index) {
                const size_t colon = cells[index].find(':');
                // Without a colon the type name is empty, which matches no type and so leads to
                // the error below.
                const std::string_view typeName = colon == std::string::npos
                                                      ? std::string_view()
                                                      : trim(std::string_view(cells[index]).substr(colon + 1));
                const ColumnType* type = nullptr;
                for (const ColumnType& candidate : ColumnTypes) {
                    if (candidate.name == typeName) type = &candidate;
                }
                if (!type) return fail(lineNumber, "column \"" + cells[index] + "\" needs a type, as in name:u16");
                columns.push_back({std::string(trim(std::string_view(cells[index]).substr(0, colon))), type});
            }
            continue;
        }

        int64_t id = 0;
        // The highest id is 65534, which makes 65535 rows, the most that the 16-bit row count of
        // the written table can hold.
        if (!parseInteger(cells[0], id) || id < 0 || id >= 65535) return fail(lineNumber, "the id is no row number");
        if (cells.size() > columns.size() + 1) return fail(lineNumber, "the row has more cells than columns");
        // A short row is padded with empty cells, which later take the defaults. Dropping the id
        // then lines up the cells with `columns`.
        cells.resize(columns.size() + 1);
        cells.erase(cells.begin());
        if (!rows.emplace(id, std::pair(lineNumber, cells)).second)
            return fail(lineNumber, "row " + std::to_string(id) + " comes twice");
    }
    if (columns.empty()) return fail(lineNumber, "the table has no header line");

    TableData& table = result.table;
    for (const Column& column : columns) {
        (column.type->isText ? table.stringTypes : table.numberTypes).push_back(column.type->cell);
    }
    // Ids 1 and 4 make five rows, since the ids are used as indexes and the gaps need rows too.
    const size_t rowCount = rows.empty() ? 0 : static_cast<size_t>(rows.rbegin()->first) + 1;
    table.numbers.assign(rowCount, std::vector<int64_t>(table.numberTypes.size(), 0));
    table.strings.assign(rowCount, std::vector<std::string>(table.stringTypes.size(), GameCommon::Placeholder));

    for (const auto& [id, entry] : rows) {
        const auto& [line, row] = entry;
        // Numbers and texts are stored apart, so each kind counts its own columns. Both counters
        // must advance even for an empty cell, or the later cells of the row would land in the
        // wrong column.
        size_t numberColumn = 0;
        size_t stringColumn = 0;
        for (size_t index = 0; index < columns.size(); ++index) {
            const std::string& cell = row[index];
            const ColumnType& type = *columns[index].type;
            if (type.isText) {
                if (!cell.empty()) table.strings[id][stringColumn] = cell;
                ++stringColumn;
                continue;
            }
            int64_t& value = table.numbers[id][numberColumn++];
            if (cell.empty()) continue;
            if (type.cell == CellType::BigFloat) {
                const char* end = nullptr;
                const double number = platform::parseDouble(cell.c_str(), &end);
                if (*end != '\0' || !std::isfinite(number)) {
                    return fail(line, columns[index].name + ": no number");
                }
                // Number cells are all integers, so a float travels as its bit pattern.
                value = floatCell(static_cast<float>(number));
            } else if (!parseInteger(cell, value)) {
                return fail(line, columns[index].name + ": no integer");
            }
        }
    }
    return result;
}

}  // namespace tables
