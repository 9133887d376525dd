#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ByteReader;
}

/// A loaded table. Number columns and string columns are each counted from 0; read it through KResource.
struct XMLData_ {
    int rowCount = 0;
    int numberColumnCount = 0;
    int stringColumnCount = 0;
    std::string path;

    /// Row by row. One of the two ends early when the file's sections differ in length.
    std::vector<uint32_t> numbers;
    std::vector<std::string> strings;

    /// The number columns that a row holds: none for a row past the end of the number section, so that a walk over
    /// a row's columns costs what the file holds and not what its header promises.
    int numberColumnsOf(int row) const {
        const bool held = row >= 0 && numberColumnCount > 0 &&
                          (static_cast<size_t>(row) + 1) * static_cast<size_t>(numberColumnCount) <= numbers.size();
        return held ? numberColumnCount : 0;
    }

    /// Set once a cell outside the table was asked for and logged. Rows may hold no cells at all, so a file of a few
    /// bytes can promise thousands of them: a caller that reads each would log a line for every one.
    mutable bool reportedOutside = false;
};

/// The reader of pack files and of binary tables (".she").
class KResource {
public:
    /// There is no object: every operation is static.
    static KResource* getInstance() { return nullptr; }

    /// A member of a pack, whatever the case of its name, followed by a space and a zero byte.
    /// Empty, with a message, when the pack or the member is missing or damaged.
    static std::vector<char> getResource(const char* packPath, std::string_view name);
    /// The same with the name's case as given, and without descrambling.
    static std::vector<char> getODSData(const char* packPath, std::string_view name);

    /// Whether the game can go on without a table: a language's own names fall back to those in force.
    enum class Need { Needed, Optional };
    /// Null when the table is missing or damaged; the file's name is logged. A needed table that is missing counts as
    /// data that the game lacks (platform::noteMissingData); an optional one that is missing is passed over quietly.
    [[nodiscard]] static std::unique_ptr<XMLData_> getXmlFile(const char* path, Need need = Need::Needed);
    static void freeXMLfile(std::unique_ptr<XMLData_>& table) { table.reset(); }

    /// A cell outside the table reads as 0 or as the empty text; the first that is asked for is logged, with the
    /// table's name. A text lives as long as its table.
    static int32_t readInt(const XMLData_& table, int row, int column);
    static float readFloat(const XMLData_& table, int row, int column);
    static const char* readStr(const XMLData_& table, int row, int column);

    /// Changes ASCII letters only.
    static std::string lowerCase(std::string_view text);
    static int32_t ComputeHash(std::string_view text);

    /// One value of a GameCommon::CellType, widened to a cell. An unknown code gives -1 and reads nothing.
    static int32_t readTypeData(uint8_t typeCode, platform::ByteReader& stream, size_t skip = 0);
    static int8_t readByte(platform::ByteReader& stream, size_t skip = 0);
    static int16_t readShort(platform::ByteReader& stream, size_t skip = 0);
    static int32_t readInt(platform::ByteReader& stream, size_t skip = 0);
    static uint8_t readUByte(platform::ByteReader& stream, size_t skip = 0);
    static uint16_t readUShort(platform::ByteReader& stream, size_t skip = 0);
    static uint32_t readUInt(platform::ByteReader& stream, size_t skip = 0);
    static float readFlotBig(platform::ByteReader& stream, size_t skip = 0);

    /// In packed mode, descrambles bytes that were read from the start of a file.
    static void ReInterpretBuffer(std::span<std::byte> bytes, size_t filePosition);
};
