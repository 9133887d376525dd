#include "game/data/KResource.h"

#include "game/data/DataFiles.h"
#include "game/data/GameLog.h"
#include "kelvor/io/NameMap.h"
#include "platform/Bytes.h"
#include "platform/MissingData.h"

#include <lzma.h>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

namespace {

using GameCommon::CellType;

/// No member of the game's packs comes near this; a larger size is taken for damage.
constexpr uint32_t MaxMemberSize = 1u << 28;
/// The properties byte holds (pb * 5 + lp) * 9 + lc, each below its limit.
constexpr uint8_t PropertyLimit = 9 * 5 * 5;
constexpr size_t MemberHeaderSize = 5;
/// The most that one byte of a raw LZMA stream can decode to. The likeliest decision the decoder makes still narrows
/// its range by 31/2048 (a fiftieth of a bit of the stream), and the cheapest output is a repeat of the last match at
/// its longest, 273 bytes for 14 decisions: about 7,090 bytes a byte of the stream. A size beyond this bound is one
/// that the stream cannot hold, and the member is damaged; the bound keeps a read's work within what the pack holds.
constexpr uint64_t MostBytesFromAStreamByte = 8192;
constexpr size_t IndexEntrySize = 8;
constexpr size_t PackHeaderSize = 8;

/// Decodes a raw LZMA stream of exactly `size` bytes into `output`, which has one byte more and also serves as the
/// dictionary. False when the stream is damaged, ends early or holds more.
bool decodeRawLzma(uint8_t properties, std::span<const std::byte> input, std::span<std::byte> output, size_t size) {
    lzma_options_lzma options{};
    options.lc = properties % 9;
    options.lp = properties % 45 / 9;
    options.pb = properties / 45;
    options.dict_size = std::max<uint32_t>(static_cast<uint32_t>(output.size()), LZMA_DICT_SIZE_MIN);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters) != LZMA_OK) return false;
    stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
    stream.avail_in = input.size();
    stream.next_out = reinterpret_cast<uint8_t*>(output.data());
    stream.avail_out = output.size();

    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK && stream.avail_out > 0) {
        const size_t before = stream.avail_in + stream.avail_out;
        result = lzma_code(&stream, LZMA_FINISH);
        if (result == LZMA_OK && stream.avail_in + stream.avail_out == before) break;
    }
    // A stream may end with its marker or simply where its input does.
    const bool ended =
        result == LZMA_STREAM_END || (stream.avail_in == 0 && (result == LZMA_OK || result == LZMA_BUF_ERROR));
    const bool complete = ended && stream.total_out == size;
    lzma_end(&stream);
    return complete;
}

/// The largest pack: as large as any file of the engine, whose sizes are 32-bit.
constexpr long kLargestPack = std::numeric_limits<std::int32_t>::max();

/// Exactly `size` bytes from `offset`, or nothing when the file does not hold them all.
std::vector<std::byte> readRange(std::FILE* stream, long fileSize, uint64_t offset, uint64_t size) {
    if (fileSize < 0 || offset > static_cast<uint64_t>(fileSize) || size > static_cast<uint64_t>(fileSize) - offset ||
        std::fseek(stream, static_cast<long>(offset), SEEK_SET) != 0) {
        return {};
    }
    std::vector<std::byte> bytes(size);
    if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) return {};
    return bytes;
}

std::vector<char> readPackMember(const char* packPath, std::string_view name, bool lowerTheName) {
    const char* pack = packPath ? packPath : "";
    const std::string fullName = "/" + (lowerTheName ? KResource::lowerCase(name) : std::string(name));

    const boost::intrusive_ptr<kelvor::io::CFile> file = GameCommon::openDataFile(pack);
    if (!file) {
        gameError("%s: the pack does not open, so [%.*s] is missing", pack, static_cast<int>(name.size()), name.data());
        platform::noteMissingData(name);
        return {};
    }
    std::FILE* stream = file->getStream();
    // size bound: nothing past the file is read (readRange), and a pack larger than kLargestPack is refused.
    const long measured = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    const long fileSize = measured > kLargestPack ? -1 : measured;
    const std::vector<std::byte> header = readRange(stream, fileSize, 0, PackHeaderSize);
    // The count is descrambled as if it began the file.
    std::array<std::byte, 4> countBytes{};
    if (!header.empty()) std::copy(header.begin() + 4, header.begin() + 8, countBytes.begin());
    KResource::ReInterpretBuffer(countBytes, 0);
    const uint32_t count = std::bit_cast<uint32_t>(countBytes);
    // The index has one more entry than members: its offset ends the last one.
    const uint64_t indexSize = (uint64_t{count} + 1) * IndexEntrySize;
    const std::vector<std::byte> index =
        header.empty() ? header : readRange(stream, fileSize, PackHeaderSize, indexSize);
    if (index.empty()) {
        gameError("%s: the pack's index is damaged", pack);
        return {};
    }
    platform::ByteReader reader(index);
    const uint32_t hash = static_cast<uint32_t>(KResource::ComputeHash(fullName));
    uint64_t begin = 0;
    uint64_t end = 0;
    for (uint32_t entry = 0; entry < count; ++entry) {
        const uint32_t entryHash = reader.read<uint32_t>();
        const uint32_t offset = reader.read<uint32_t>();
        if (entryHash != hash) continue;
        begin = offset;
        reader.skip(4);
        end = reader.read<uint32_t>();
        break;
    }
    if (begin == end) {
        gameError("%s: no member [%.*s], or it is empty; check the name", pack, static_cast<int>(name.size()),
                  name.data());
        return {};
    }
    const std::vector<std::byte> contents = begin < end && end - begin >= MemberHeaderSize
                                                ? readRange(stream, fileSize, begin, end - begin)
                                                : std::vector<std::byte>();
    if (contents.empty()) {
        gameError("%s: member [%.*s] lies outside the pack", pack, static_cast<int>(name.size()), name.data());
        return {};
    }

    platform::ByteReader member{contents};
    const uint32_t size = member.read<uint32_t>();
    const uint8_t properties = member.read<uint8_t>();
    if (size > MaxMemberSize || size > member.remaining() * MostBytesFromAStreamByte || properties >= PropertyLimit) {
        gameError("%s: member [%.*s] has a damaged header", pack, static_cast<int>(name.size()), name.data());
        return {};
    }
    std::vector<char> result(size_t{size} + 2);
    const std::span<std::byte> output = std::as_writable_bytes(std::span(result));
    if (!decodeRawLzma(properties, member.readBytes(member.remaining()), output.first(size + 1), size)) {
        gameError("%s: member [%.*s] does not decode", pack, static_cast<int>(name.size()), name.data());
        return {};
    }
    if (lowerTheName) KResource::ReInterpretBuffer(output.first(size), 0);
    result[size] = ' ';
    result[size + 1] = '\0';
    return result;
}

/// Reads one section of a table: its type codes and marker, then `rows` × `columns` values in that order.
bool readSectionCodes(platform::ByteReader& reader, unsigned columns, std::vector<uint8_t>& codes) {
    codes.resize(columns);
    for (uint8_t& code : codes) {
        code = KResource::readUByte(reader);
        switch (static_cast<CellType>(code)) {
        case CellType::Int8:
        case CellType::Int16:
        case CellType::Int32:
        case CellType::UInt8:
        case CellType::UInt16:
        case CellType::UInt32:
        case CellType::BigFloat: break;
        default: return false;
        }
    }
    return KResource::readUByte(reader) == GameCommon::TableMarker && reader.ok();
}

std::unique_ptr<XMLData_> parseTable(const char* path, std::span<const std::byte> contents) {
    platform::ByteReader reader(contents);
    const unsigned stringColumns = KResource::readUShort(reader);
    const unsigned stringRows = KResource::readUShort(reader);
    const unsigned numberColumns = KResource::readUShort(reader);
    const unsigned numberRows = KResource::readUShort(reader);
    if (!reader.ok()) {
        gameError("%s: the table has no whole header", path);
        return nullptr;
    }

    auto table = std::make_unique<XMLData_>();
    table->path = path;
    // A row of no cell reads as nothing, and no byte of the file backs it: a section counts its rows only where it has
    // columns, so that a header cannot promise thousands of rows that every reader of the table would walk.
    table->rowCount =
        static_cast<int>(std::max(stringColumns != 0 ? stringRows : 0, numberColumns != 0 ? numberRows : 0));
    table->numberColumnCount = static_cast<int>(numberColumns);
    table->stringColumnCount = static_cast<int>(stringColumns);
    // Every cell takes at least one byte of the file, so counts that the file cannot hold are refused before anything
    // is made for them.
    const size_t stringCells = size_t{stringRows} * stringColumns;
    const size_t numberCells = size_t{numberRows} * numberColumns;

    std::vector<uint8_t> codes;
    if (stringRows != 0) {
        if (!readSectionCodes(reader, stringColumns, codes)) {
            gameError("%s: the string section's types are damaged", path);
            return nullptr;
        }
        if (stringCells > reader.remaining()) {
            gameError("%s: the file is too short for %u string rows", path, stringRows);
            return nullptr;
        }
        table->strings.resize(stringCells);
        std::vector<uint32_t> lengths(stringCells);
        for (size_t cell = 0; cell < lengths.size(); ++cell) {
            const int32_t length = KResource::readTypeData(codes[cell % stringColumns], reader);
            if (length < 0 || static_cast<size_t>(length) > reader.remaining()) {
                gameError("%s: a string length is out of range", path);
                return nullptr;
            }
            lengths[cell] = static_cast<uint32_t>(length);
        }
        for (size_t cell = 0; cell < lengths.size(); ++cell) {
            table->strings[cell] = platform::asText(reader.readBytes(lengths[cell]));
        }
        if (!reader.ok()) {
            gameError("%s: the strings end early", path);
            return nullptr;
        }
    }
    if (numberRows != 0) {
        if (!readSectionCodes(reader, numberColumns, codes)) {
            gameError("%s: the number section's types are damaged", path);
            return nullptr;
        }
        if (numberCells > reader.remaining()) {
            gameError("%s: the file is too short for %u number rows", path, numberRows);
            return nullptr;
        }
        table->numbers.resize(numberCells);
        for (size_t cell = 0; cell < numberCells; ++cell) {
            table->numbers[cell] = static_cast<uint32_t>(KResource::readTypeData(codes[cell % numberColumns], reader));
        }
        if (!reader.ok()) {
            gameError("%s: the numbers end early", path);
            return nullptr;
        }
    }
    return table;
}

/// The cell's place in one of the two arrays, or none. The first cell outside the table is logged; one inside it, past
/// the end of a section that has fewer rows than the other, is simply empty.
std::optional<size_t> cellIndex(const XMLData_& table, int row, int column, int columns, size_t cells) {
    if (row < 0 || row >= table.rowCount || column < 0 || column >= columns) {
        if (!table.reportedOutside) {
            gameError("%s: no cell at row %d, column %d (further cells outside the table are not logged)",
                      table.path.c_str(), row, column);
            table.reportedOutside = true;
        }
        return std::nullopt;
    }
    const size_t index = static_cast<size_t>(row) * columns + column;
    if (index >= cells) return std::nullopt;
    return index;
}

template <class Value>
Value readValue(platform::ByteReader& stream, size_t skip) {
    stream.skip(skip);
    const size_t position = stream.position();
    std::array<std::byte, sizeof(Value)> bytes{};
    const std::span<const std::byte> source = stream.readBytes(sizeof(Value));
    if (!source.empty()) std::memcpy(bytes.data(), source.data(), sizeof(Value));
    KResource::ReInterpretBuffer(bytes, position);
    return std::bit_cast<Value>(bytes);
}

}  // namespace

std::vector<char> KResource::getResource(const char* packPath, std::string_view name) {
    return readPackMember(packPath, name, true);
}

std::vector<char> KResource::getODSData(const char* packPath, std::string_view name) {
    return readPackMember(packPath, name, false);
}

std::unique_ptr<XMLData_> KResource::getXmlFile(const char* path, Need need) {
    const boost::intrusive_ptr<kelvor::io::CFile> file = GameCommon::openDataFile(path);
    if (!file) {
        if (need == Need::Optional) return nullptr;
        gameError("%s: the table does not exist", path ? path : "");
        platform::noteMissingData(path ? path : "");
        return nullptr;
    }
    return parseTable(path, GameCommon::readRemaining(*file));
}

int32_t KResource::readInt(const XMLData_& table, int row, int column) {
    const auto index = cellIndex(table, row, column, table.numberColumnCount, table.numbers.size());
    return index ? static_cast<int32_t>(table.numbers[*index]) : 0;
}

float KResource::readFloat(const XMLData_& table, int row, int column) {
    const auto index = cellIndex(table, row, column, table.numberColumnCount, table.numbers.size());
    return index ? std::bit_cast<float>(table.numbers[*index]) : 0;
}

const char* KResource::readStr(const XMLData_& table, int row, int column) {
    const auto index = cellIndex(table, row, column, table.stringColumnCount, table.strings.size());
    return index ? table.strings[*index].c_str() : "";
}

std::string KResource::lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) letter = GameCommon::toLowerAscii(letter);
    return lower;
}

int32_t KResource::ComputeHash(std::string_view text) {
    return static_cast<int32_t>(GameCommon::hashPackName(text));
}

int32_t KResource::readTypeData(uint8_t typeCode, platform::ByteReader& stream, size_t skip) {
    switch (static_cast<CellType>(typeCode)) {
    case CellType::Int8: return readByte(stream, skip);
    case CellType::Int16: return readShort(stream, skip);
    case CellType::Int32: return readInt(stream, skip);
    case CellType::UInt8: return readUByte(stream, skip);
    case CellType::UInt16: return readUShort(stream, skip);
    case CellType::UInt32: return static_cast<int32_t>(readUInt(stream, skip));
    case CellType::BigFloat: return std::bit_cast<int32_t>(readFlotBig(stream, skip));
    }
    gameError("table type code %d is unknown", typeCode);
    return -1;
}

int8_t KResource::readByte(platform::ByteReader& stream, size_t skip) {
    return readValue<int8_t>(stream, skip);
}
int16_t KResource::readShort(platform::ByteReader& stream, size_t skip) {
    return readValue<int16_t>(stream, skip);
}
int32_t KResource::readInt(platform::ByteReader& stream, size_t skip) {
    return readValue<int32_t>(stream, skip);
}
uint8_t KResource::readUByte(platform::ByteReader& stream, size_t skip) {
    return readValue<uint8_t>(stream, skip);
}
uint16_t KResource::readUShort(platform::ByteReader& stream, size_t skip) {
    return readValue<uint16_t>(stream, skip);
}
uint32_t KResource::readUInt(platform::ByteReader& stream, size_t skip) {
    return readValue<uint32_t>(stream, skip);
}
float KResource::readFlotBig(platform::ByteReader& stream, size_t skip) {
    return std::bit_cast<float>(__builtin_bswap32(readValue<uint32_t>(stream, skip)));
}

void KResource::ReInterpretBuffer(std::span<std::byte> bytes, size_t filePosition) {
    if (!GameCommon::isPackedMode() || filePosition >= kelvor::io::ScrambledByteCount) return;
    kelvor::io::descrambleLeadingBytes(bytes, static_cast<long>(filePosition));
}
