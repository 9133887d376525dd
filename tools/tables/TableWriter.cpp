/*
 * Writes a table as bytes: four 16-bit counts, then the string part, then the number part. Each
 * part begins with its column types and a marker, and is left out when it has no rows. Cells
 * arrive as 64-bit integers and are checked against their column's type as they are written; the
 * first misfit gives up the bytes so far and returns only an error.
 */
#include "tools/tables/TableWriter.h"

#include "platform/Bytes.h"
#include "platform/Numbers.h"

#include <bit>
#include <limits>

namespace tables {

namespace {

using GameCommon::CellType;

constexpr size_t MaxCount = std::numeric_limits<uint16_t>::max();

template <class Value>
bool fits(int64_t cell) {
    // The types used here have at most 32 bits, so their limits convert to int64_t unchanged and
    // negative cells compare correctly with unsigned types.
    return cell >= std::numeric_limits<Value>::min() && cell <= std::numeric_limits<Value>::max();
}

/// False when the cell does not fit the type.
bool writeCell(platform::ByteWriter& out, CellType type, int64_t cell) {
    // In each case `&&` stops before the write when the cell does not fit, so a refused cell adds
    // no bytes.
    switch (type) {
    case CellType::Int8: return fits<int8_t>(cell) && (out.write<int8_t>(static_cast<int8_t>(cell)), true);
    case CellType::Int16: return fits<int16_t>(cell) && (out.write<int16_t>(static_cast<int16_t>(cell)), true);
    case CellType::Int32: return fits<int32_t>(cell) && (out.write<int32_t>(static_cast<int32_t>(cell)), true);
    case CellType::UInt8: return fits<uint8_t>(cell) && (out.write<uint8_t>(static_cast<uint8_t>(cell)), true);
    case CellType::UInt16: return fits<uint16_t>(cell) && (out.write<uint16_t>(static_cast<uint16_t>(cell)), true);
    case CellType::UInt32: return fits<uint32_t>(cell) && (out.write<uint32_t>(static_cast<uint32_t>(cell)), true);
    case CellType::BigFloat:
        // The bytes are swapped, so they come out in the opposite order to those of a UInt32 cell:
        // 0.5 is 0x3F000000 and is written as 0x0000003F.
        return fits<uint32_t>(cell) && (out.write<uint32_t>(__builtin_bswap32(static_cast<uint32_t>(cell))), true);
    }
    return false;
}

void writeCodes(platform::ByteWriter& out, const std::vector<CellType>& types) {
    for (const CellType type : types) out.write<uint8_t>(static_cast<uint8_t>(type));
    out.write<uint8_t>(GameCommon::TableMarker);
}

}  // namespace

int64_t floatCell(float value) {
    // Going through uint32_t keeps the cell from being negative, as BigFloat cells must fit that
    // type: -1 becomes 3212836864.
    return std::bit_cast<uint32_t>(value);
}

Written writeTable(const TableData& table) {
    // Rows without columns of a kind count as none. The text parser makes rows of both kinds even
    // when a table has only numbers, and these empty ones must not be announced.
    const size_t stringRows = table.stringTypes.empty() ? 0 : table.strings.size();
    const size_t numberRows = table.numberTypes.empty() ? 0 : table.numbers.size();
    if (table.stringTypes.size() > MaxCount || table.numberTypes.size() > MaxCount || stringRows > MaxCount ||
        numberRows > MaxCount) {
        return {{}, "a table holds at most 65535 rows and columns of each kind"};
    }

    platform::ByteWriter out;
    out.write<uint16_t>(static_cast<uint16_t>(table.stringTypes.size()));
    out.write<uint16_t>(static_cast<uint16_t>(stringRows));
    out.write<uint16_t>(static_cast<uint16_t>(table.numberTypes.size()));
    out.write<uint16_t>(static_cast<uint16_t>(numberRows));

    if (stringRows != 0) {
        writeCodes(out, table.stringTypes);
        for (size_t row = 0; row < stringRows; ++row) {
            if (table.strings[row].size() != table.stringTypes.size()) {
                return {{}, platform::format("string row %zu has the wrong number of cells", row)};
            }
            for (size_t column = 0; column < table.stringTypes.size(); ++column) {
                // A string cell holds only the length of its text in bytes, in the type of its
                // column, so a UInt16 column takes texts of up to 65535 bytes.
                const auto length = static_cast<int64_t>(table.strings[row][column].size());
                if (!writeCell(out, table.stringTypes[column], length)) {
                    return {{}, platform::format("row %zu: string column %zu is too long", row, column)};
                }
            }
        }
        // The texts follow after all the lengths, row by row and with nothing between them. They
        // can only be told apart by adding up the lengths in this same order.
        for (const auto& row : table.strings) {
            for (const std::string& text : row) out.writeText(text);
        }
    }
    if (numberRows != 0) {
        writeCodes(out, table.numberTypes);
        for (size_t row = 0; row < numberRows; ++row) {
            if (table.numbers[row].size() != table.numberTypes.size()) {
                return {{}, platform::format("number row %zu has the wrong number of cells", row)};
            }
            for (size_t column = 0; column < table.numberTypes.size(); ++column) {
                // This is where a number too large for its column is caught, such as 300 in an
                // Int8 column.
                if (!writeCell(out, table.numberTypes[column], table.numbers[row][column])) {
                    return {{},
                            platform::format("row %zu: number column %zu does not hold %lld", row, column,
                                             static_cast<long long>(table.numbers[row][column]))};
                }
            }
        }
    }
    return {out.take(), {}};
}

}  // namespace tables
