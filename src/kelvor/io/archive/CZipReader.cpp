#include "kelvor/io/archive/CZipReader.h"

#include "kelvor/io/file/CLimitReadFile.h"
#include "kelvor/os/Printer.h"

#include <zlib.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvor::io {
namespace {

constexpr const char* DamagedMember = "Error decompressing";
/// A member that fails the comparison is still given, and named in the log: checksums were never compared before, so
/// an archive whose writer left one wrong has always been read, and the reader of the member's format judges it.
constexpr const char* MismatchedChecksum = "Zip archive member does not match its checksum";

/// No deflate stream expands further, so a header that claims more is refused before anything is allocated.
constexpr uint64_t MaxDeflateRatio = 1032;

/// The records that may follow the last member. A scan that meets one has read every member.
bool endsTheMembers(uint32_t signature) {
    constexpr uint32_t Zip64EndRecord = 0x06064B50, Zip64EndLocator = 0x07064B50, ArchiveExtraData = 0x08064B50,
                       DigitalSignature = 0x05054B50;
    for (const uint32_t known : {zip::CentralRecordSignature, zip::EndRecordSignature, Zip64EndRecord, Zip64EndLocator,
                                 ArchiveExtraData, DigitalSignature}) {
        if (signature == known) return true;
    }
    return false;
}

template <class Field>
Field fieldAt(const char* bytes, size_t size) {
    Field value = 0;
    std::memcpy(&value, bytes, size);
    return value;
}

/// A size that stands in the record of 64-bit sizes instead.
constexpr uint32_t SizeInZip64Record = 0xFFFFFFFF;

/// What a data descriptor says. It may begin with its signature or not, and its sizes take 4 bytes, or 8 in a member
/// with 64-bit sizes.
struct SDescriptor {
    uint32_t crc32;
    uint64_t compressedSize;
    uint64_t uncompressedSize;
    int32_t length;
};

/// What a streamed member's data is known to be before its descriptor is read: its length, and where it could be
/// unpacked, its checksum and unpacked size.
struct SStreamedData {
    uint64_t compressedSize;
    std::optional<uint32_t> crc32;
    std::optional<uint64_t> uncompressedSize;
};

/// The descriptor that lies right after the data, in whichever form fits what is known of the data and is followed
/// by another record or by the end of the file. The signature is optional in the format, so both forms are tried,
/// the signed one first.
std::optional<SDescriptor> descriptorAt(IReadFile& file, int64_t dataPosition, size_t sizeBytes,
                                        const SStreamedData& data) {
    const int64_t at = dataPosition + static_cast<int64_t>(data.compressedSize);
    if (at > file.getSize() || !file.seek(static_cast<long>(at))) return std::nullopt;
    char bytes[4 + 4 + 2 * 8 + 4] = {};
    const int32_t got = file.read(bytes, sizeof bytes);
    for (const bool signed_ : {true, false}) {
        const size_t fields = signed_ ? 4 : 0;
        const auto length = static_cast<int32_t>(fields + 4 + 2 * sizeBytes);
        if (got < length) continue;
        if (signed_ && fieldAt<uint32_t>(bytes, 4) != zip::DataDescriptorSignature) continue;
        const SDescriptor found{fieldAt<uint32_t>(bytes + fields, 4), fieldAt<uint64_t>(bytes + fields + 4, sizeBytes),
                                fieldAt<uint64_t>(bytes + fields + 4 + sizeBytes, sizeBytes), length};
        if (found.compressedSize != data.compressedSize) continue;
        if (data.crc32 && found.crc32 != *data.crc32) continue;
        if (data.uncompressedSize && found.uncompressedSize != *data.uncompressedSize) continue;
        const bool atTheEnd = at + length == file.getSize();
        const auto next = fieldAt<uint32_t>(bytes + length, std::min<size_t>(4, got - length));
        if (atTheEnd || next == zip::LocalHeaderSignature || endsTheMembers(next)) return found;
    }
    return std::nullopt;
}

/// A deflate stream ends by itself: unpacking it tells its length, its checksum and its unpacked size.
std::optional<SStreamedData> measureDeflated(IReadFile& file, int32_t dataPosition) {
    if (!file.seek(dataPosition)) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    std::vector<char> packed(1 << 16), unpacked(1 << 16);
    uint32_t crc = crc32(0, nullptr, 0);
    uint64_t consumed = 0, produced = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.avail_in == 0) {
            const int32_t got = file.read(packed.data(), static_cast<int32_t>(packed.size()));
            if (got <= 0) break;
            stream.next_in = reinterpret_cast<Bytef*>(packed.data());
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = reinterpret_cast<Bytef*>(unpacked.data());
        stream.avail_out = static_cast<uInt>(unpacked.size());
        const uInt before = stream.avail_in;
        result = inflate(&stream, Z_NO_FLUSH);
        consumed += before - stream.avail_in;
        const uInt made = static_cast<uInt>(unpacked.size()) - stream.avail_out;
        produced += made;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(unpacked.data()), made);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) result = Z_OK;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return SStreamedData{consumed, crc, produced};
}

/// Data of another kind gives no sign of its end but its descriptor: the first place from which one would fit the
/// data before it and be followed by another record. Stored data is its own unpacked form, so there the checksum and
/// both sizes must fit too.
std::optional<SDescriptor> searchDescriptor(IReadFile& file, int32_t dataPosition, size_t sizeBytes, bool stored) {
    constexpr int32_t Step = 4096, Overlap = 4 + 4 + 2 * 8;
    char chunk[Step + Overlap];
    uint32_t crc = crc32(0, nullptr, 0);
    for (int64_t base = 0; base <= INT32_MAX && file.seek(static_cast<long>(dataPosition + base)); base += Step) {
        const int32_t got = file.read(chunk, sizeof chunk);
        if (got < static_cast<int32_t>(4 + 2 * sizeBytes)) break;
        int32_t crcAt = 0;
        for (int32_t i = 0; i < std::min(got, Step); ++i) {
            const auto distance = static_cast<uint64_t>(base + i);
            const int32_t left = got - i;
            const bool unsignedFits = left >= static_cast<int32_t>(4 + 2 * sizeBytes) &&
                                      fieldAt<uint64_t>(chunk + i + 4, sizeBytes) == distance;
            const bool signedFits = left >= static_cast<int32_t>(8 + 2 * sizeBytes) &&
                                    fieldAt<uint32_t>(chunk + i, 4) == zip::DataDescriptorSignature &&
                                    fieldAt<uint64_t>(chunk + i + 8, sizeBytes) == distance;
            if (!unsignedFits && !signedFits) continue;
            SStreamedData data{distance, std::nullopt, std::nullopt};
            if (stored) {
                crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk + crcAt), static_cast<uInt>(i - crcAt));
                crcAt = i;
                data = {distance, crc, distance};
            }
            if (const auto found = descriptorAt(file, dataPosition, sizeBytes, data)) return found;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk + crcAt), static_cast<uInt>(std::min(got, Step) - crcAt));
    }
    return std::nullopt;
}

/// What the central directory says of the members whose sizes follow their data, found by where their local headers
/// lie. The directory is read once, when the scan first meets such a member; an archive whose directory cannot be
/// found or read whole gives nothing, and its members' ends are searched for.
class CCentralSizes {
public:
    std::optional<SStreamedData> find(IReadFile& file, int64_t localHeader) {
        if (!m_read) {
            m_read = true;
            const int32_t position = file.getPos();
            read(file);
            file.seek(position);
        }
        const auto at = std::lower_bound(m_sizes.begin(), m_sizes.end(), localHeader,
                                         [](const auto& entry, int64_t offset) { return entry.first < offset; });
        if (at == m_sizes.end() || at->first != localHeader) return std::nullopt;
        return SStreamedData{at->second.compressedSize, at->second.crc32, at->second.uncompressedSize};
    }

private:
    /// The end record lies in the last 22 bytes, or before a comment of up to 65,535 bytes. What follows it is not
    /// held against it, as readers that read such archives whole do not: a comment longer or shorter than its length
    /// says, or bytes that a tool appended to the file. The last record in that reach whose directory lies before it
    /// and begins as a directory does is the one.
    static std::optional<zip::SEndRecord> findEndRecord(IReadFile& file, int64_t& at) {
        constexpr int64_t Longest = sizeof(zip::SEndRecord) + 0xFFFF;
        const int64_t size = file.getSize();
        const int64_t tail = std::min(size, Longest);
        if (tail < static_cast<int64_t>(sizeof(zip::SEndRecord)) || !file.seek(static_cast<long>(size - tail)))
            return std::nullopt;
        std::vector<char> bytes(static_cast<size_t>(tail));
        if (!file.readExactly(bytes.data(), bytes.size())) return std::nullopt;
        for (int64_t i = tail - static_cast<int64_t>(sizeof(zip::SEndRecord)); i >= 0; --i) {
            zip::SEndRecord record;
            std::memcpy(&record, &bytes[static_cast<size_t>(i)], sizeof record);
            const int64_t recordAt = size - tail + i;
            if (record.signature != zip::EndRecordSignature || !directoryBefore(file, record, recordAt)) continue;
            at = recordAt;
            return record;
        }
        return std::nullopt;
    }

    /// Whether the record's directory lies before it and is empty or starts with a central record: four bytes of a
    /// comment or of appended data that look like an end record seldom point at one.
    static bool directoryBefore(IReadFile& file, const zip::SEndRecord& record, int64_t recordAt) {
        if (int64_t{record.directoryOffset} + record.directorySize > recordAt) return false;
        if (record.directorySize == 0) return record.entries == 0;
        uint32_t signature = 0;
        return file.seek(static_cast<long>(record.directoryOffset)) && file.readExactly(&signature, sizeof signature) &&
               signature == zip::CentralRecordSignature;
    }

    void read(IReadFile& file) {
        int64_t endAt = 0;
        const auto end = findEndRecord(file, endAt);
        if (!end || int64_t{end->directoryOffset} + end->directorySize > endAt ||
            !file.seek(static_cast<long>(end->directoryOffset)))
            return;
        std::vector<char> directory(end->directorySize);
        if (!file.readExactly(directory.data(), directory.size())) return;
        size_t at = 0;
        for (uint32_t n = 0; n < end->entries && at + sizeof(zip::SCentralRecord) <= directory.size(); ++n) {
            zip::SCentralRecord record;
            std::memcpy(&record, &directory[at], sizeof record);
            if (record.signature != zip::CentralRecordSignature) break;
            at += sizeof record + record.member.nameLength + record.member.extraLength + record.commentLength;
            // Copied out of the packed record, whose fields are not aligned.
            const zip::SDataDescriptor data = record.member.data;
            const int64_t localHeader = record.localHeaderOffset;
            // Sizes that stand in a record of 64-bit sizes belong to members that are passed over.
            if ((record.member.flags & zip::FlagDataDescriptor) && data.compressedSize != SizeInZip64Record &&
                data.uncompressedSize != SizeInZip64Record) {
                m_sizes.emplace_back(localHeader, data);
            }
        }
        std::sort(m_sizes.begin(), m_sizes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    bool m_read = false;
    std::vector<std::pair<int64_t, zip::SDataDescriptor>> m_sizes;
};

/// The descriptor of a member whose sizes follow its data. Where the central directory gives them, the descriptor
/// must say the same; a search is made only where it does not.
std::optional<SDescriptor> findDataDescriptor(IReadFile& file, uint16_t method, int32_t dataPosition, size_t sizeBytes,
                                              const std::optional<SStreamedData>& central) {
    if (central) {
        if (const auto found = descriptorAt(file, dataPosition, sizeBytes, *central)) return found;
    }
    if (method == zip::MethodDeflated) {
        // Damaged data is passed over as data of an unknown kind would be, so that the members after it stay.
        if (const auto data = measureDeflated(file, dataPosition)) {
            if (const auto found = descriptorAt(file, dataPosition, sizeBytes, *data)) return found;
        }
    }
    return searchDescriptor(file, dataPosition, sizeBytes, method == zip::MethodStored);
}

/// The extra field's record of 64-bit sizes. A member that has one is written for sizes that this reader does not
/// take; it is passed over.
constexpr uint16_t Zip64ExtraId = 0x0001;

/// The record of 64-bit sizes in an extra field ({u16 id, u16 size, data} records), or nothing.
std::optional<std::string_view> findZip64Sizes(std::string_view extra) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        uint16_t id, size;
        std::memcpy(&id, &extra[at], sizeof id);
        std::memcpy(&size, &extra[at + 2], sizeof size);
        if (id == Zip64ExtraId) return extra.substr(at + 4, size);
        at += 4 + size;
    }
    return std::nullopt;
}

/// Where the data of a member with 64-bit sizes ends, with its descriptor; nothing when that cannot be told.
std::optional<int64_t> endOfZip64Member(IReadFile& file, const zip::SLocalHeader& header, std::string_view sizes,
                                        int32_t dataPosition) {
    if (header.member.flags & zip::FlagDataDescriptor) {
        const auto descriptor = findDataDescriptor(file, header.member.method, dataPosition, 8, std::nullopt);
        if (!descriptor) return std::nullopt;
        return dataPosition + static_cast<int64_t>(descriptor->compressedSize) + descriptor->length;
    }
    // The record holds the uncompressed and then the compressed size, each only where the header gives way to it.
    uint64_t packed = header.member.data.compressedSize;
    if (packed == SizeInZip64Record) {
        const size_t at = header.member.data.uncompressedSize == SizeInZip64Record ? 8 : 0;
        if (sizes.size() < at + 8) return std::nullopt;
        std::memcpy(&packed, sizes.data() + at, sizeof packed);
    }
    if (packed > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
    return dataPosition + static_cast<int64_t>(packed);
}

/// What one step of the scan found: a member; a member with 64-bit sizes, passed over; one of the records that
/// follow the members; or something that ends the scan before them.
enum class Scanned { Member, Zip64, Finished, Stopped };

struct SScanStep {
    Scanned scanned;
    /// Why the scan stopped early.
    const char* reason = nullptr;
};

constexpr const char* NoDirectory = "Zip archive ends without its central directory";
constexpr const char* NoHeader = "Zip archive holds something other than a member where one should begin";
constexpr const char* CutHeader = "Zip archive ends inside a member's header";
constexpr const char* NoEnd = "Zip archive has a member whose end cannot be found";
constexpr const char* CutMember = "Zip archive ends inside a member";

/// Reads the member at the file's position into `entry` and moves behind it.
SScanStep scanMember(IReadFile& file, SNameRules rules, CCentralSizes& central, std::optional<SZipFileEntry>& entry) {
    const int64_t headerAt = file.getPos();
    zip::SLocalHeader header;
    const int32_t got = file.getPos() < file.getSize() ? file.read(&header, sizeof header) : 0;
    if (got == 0) return {Scanned::Stopped, NoDirectory};
    if (got >= 4 && header.signature != zip::LocalHeaderSignature) {
        return endsTheMembers(header.signature) ? SScanStep{Scanned::Finished} : SScanStep{Scanned::Stopped, NoHeader};
    }
    if (got != sizeof header) return {Scanned::Stopped, CutHeader};

    std::string name(header.member.nameLength, '\0');
    if (!file.readExactly(name.data(), name.size())) return {Scanned::Stopped, CutHeader};
    if (header.member.extraLength > file.getSize() - file.getPos()) return {Scanned::Stopped, CutHeader};
    const int32_t dataPosition = file.getPos() + header.member.extraLength;
    std::string extra(header.member.extraLength, '\0');
    if (!file.readExactly(extra.data(), extra.size())) return {Scanned::Stopped, CutHeader};

    int64_t end = dataPosition;
    Scanned scanned = Scanned::Member;
    if (const auto sizes = findZip64Sizes(extra)) {
        const auto after = endOfZip64Member(file, header, *sizes, dataPosition);
        if (!after) return {Scanned::Stopped, NoEnd};
        end = *after;
        scanned = Scanned::Zip64;
    } else if (header.member.flags & zip::FlagDataDescriptor) {
        const auto descriptor =
            findDataDescriptor(file, header.member.method, dataPosition, 4, central.find(file, headerAt));
        if (!descriptor) return {Scanned::Stopped, NoEnd};
        header.member.data = {descriptor->crc32, static_cast<uint32_t>(descriptor->compressedSize),
                              static_cast<uint32_t>(descriptor->uncompressedSize)};
        end += static_cast<int64_t>(descriptor->compressedSize) + descriptor->length;
    } else {
        end += header.member.data.compressedSize;
    }
    if (end > file.getSize() || !file.seek(static_cast<long>(end))) return {Scanned::Stopped, CutMember};
    if (scanned == Scanned::Member) entry = SZipFileEntry{rules.split(name), dataPosition, header};
    return {scanned};
}

/// `reported` tells whether the archive has been named in the log as damaged.
MemberTable<SZipFileEntry> scanMembers(IReadFile* file, SNameRules rules, bool& reported) {
    std::vector<SZipFileEntry> entries;
    bool passedOver = false;
    bool damaged = false;
    CCentralSizes central;
    if (file && file->seek(0)) {
        for (SScanStep step{Scanned::Member}; step.scanned == Scanned::Member || step.scanned == Scanned::Zip64;) {
            std::optional<SZipFileEntry> entry;
            step = scanMember(*file, rules, central, entry);
            if (entry) entries.push_back(std::move(*entry));
            if (step.scanned == Scanned::Zip64) passedOver = true;
            if (step.reason) {
                os::Printer::log(step.reason, file->getFileName(), ELL_ERROR);
                damaged = true;
            }
        }
    }
    // The damage is told once, above; the members before it are still read.
    if (passedOver) os::Printer::log("Zip64 members are not read", file->getFileName(), ELL_ERROR);
    reported = passedOver || damaged;
    return {std::move(entries), rules};
}

/// True only for a complete stream that fills the output exactly.
bool inflateRaw(char* packed, uint32_t packedSize, char* output, uint32_t outputSize) {
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(packed);
    stream.avail_in = packedSize;
    stream.next_out = reinterpret_cast<Bytef*>(output);
    stream.avail_out = outputSize;
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    const bool complete = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return complete;
}

/// A member of an archive that has been named as damaged fails without a line of its own: the damage is told once.
std::nullptr_t fail(const char* reason, const SZipFileEntry& entry, bool reported) {
    if (!reported) os::Printer::log(reason, entry.simpleName.c_str(), ELL_ERROR);
    return nullptr;
}

}  // namespace

CZipReader::CZipReader(boost::intrusive_ptr<IReadFile> file, bool ignoreCase, bool ignorePaths)
    : m_file(std::move(file)),
      m_members(scanMembers(m_file.get(), {ignoreCase, ignorePaths}, m_reported)),
      m_verified(static_cast<size_t>(m_members.size())) {}

CZipReader::CZipReader(const char* path, bool ignoreCase, bool ignorePaths)
    : CZipReader(createReadFile(path), ignoreCase, ignorePaths) {}

bool CZipReader::isValid(IReadFile* file) {
    if (!file) return false;
    const int32_t position = file->getPos();
    uint32_t signature = 0;
    const bool wasRead = file->seek(0) && file->readExactly(&signature, sizeof signature);
    file->seek(position);
    return wasRead && signature == zip::LocalHeaderSignature;
}

bool CZipReader::isValid(const char* path) {
    return isValid(createReadFile(path).get());
}

boost::intrusive_ptr<IReadFile> CZipReader::openFile(int32_t index) {
    const SZipFileEntry* entry = m_members.at(index);
    if (!entry) return nullptr;
    switch (entry->header.member.method) {
    case zip::MethodStored: return openStored(index, *entry);
    case zip::MethodDeflated: return openDeflated(index, *entry);
    default: return fail("file has unsupported compression method.", *entry, m_reported);
    }
}

template <class Checksum>
void CZipReader::verifyOnce(int32_t index, const SZipFileEntry& entry, Checksum&& checksumOfData) {
    // The first opening claims the comparison; any other goes on without waiting for it.
    if (m_verified[static_cast<size_t>(index)].exchange(true)) return;
    if (checksumOfData() == entry.header.member.data.crc32) return;
    const std::string member = std::string(getArchiveName()) + "/" + entry.fullName;
    os::Printer::log(MismatchedChecksum, member.c_str(), ELL_ERROR);
}

boost::intrusive_ptr<IReadFile> CZipReader::openStored(int32_t index, const SZipFileEntry& entry) {
    const zip::SDataDescriptor sizes = entry.header.member.data;
    if (sizes.uncompressedSize != sizes.compressedSize) return fail(DamagedMember, entry, m_reported);
    boost::intrusive_ptr<IReadFile> window;
    {
        // The window takes a file of its own where the archive's stands: only placing it needs the archive.
        const std::scoped_lock lock(m_opening);
        if (!m_file->seek(entry.dataPosition)) return fail(DamagedMember, entry, m_reported);
        window = CLimitReadFile::create(*m_file, static_cast<int32_t>(sizes.uncompressedSize), entry.simpleName,
                                        m_mounted ? std::optional(entry.simpleName) : std::nullopt);
    }
    if (!window) return nullptr;
    verifyOnce(index, entry, [&] {
        // Read through the window, on its own file and outside the lock, so that a large member holds up no other
        // opening; it is put back at its start for the caller.
        uint32_t crc = crc32(0, nullptr, 0);
        std::vector<char> chunk(1 << 16);
        for (int32_t got; (got = window->read(chunk.data(), static_cast<int32_t>(chunk.size()))) > 0;)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(got));
        window->seek(0);
        return crc;
    });
    return window;
}

boost::intrusive_ptr<IReadFile> CZipReader::openDeflated(int32_t index, const SZipFileEntry& entry) {
    const uint32_t packedSize = entry.header.member.data.compressedSize;
    const uint32_t size = entry.header.member.data.uncompressedSize;
    if (size > std::min<uint64_t>(packedSize * MaxDeflateRatio, std::numeric_limits<int32_t>::max())) {
        return fail(DamagedMember, entry, m_reported);
    }

    std::unique_ptr<char[]> contents(new (std::nothrow) char[size]);
    const std::unique_ptr<char[]> packed(new (std::nothrow) char[packedSize]);
    if (!contents || !packed) return fail("Not enough memory for decompressing", entry, false);

    bool read = false;
    {
        // Only the reading of the packed bytes needs the archive's file; unpacking and the checksum do not.
        const std::scoped_lock lock(m_opening);
        read = m_file->seek(entry.dataPosition) && m_file->readExactly(packed.get(), packedSize);
    }
    if (!read || !inflateRaw(packed.get(), packedSize, contents.get(), size)) {
        return fail(DamagedMember, entry, m_reported);
    }
    verifyOnce(index, entry, [&] {
        return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(contents.get()), static_cast<uInt>(size)));
    });
    return createMemoryReadFile(contents.release(), static_cast<int32_t>(size), entry.fullName.c_str(), true);
}

}  // namespace kelvor::io
