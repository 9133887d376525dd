#include "kelvor/io/archive/CZipReader.h"

#include "kelvor/io/file/CLimitReadFile.h"
#include "kelvor/os/Printer.h"

#include <zlib.h>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace kelvor::io {
namespace {

constexpr const char* DamagedMember = "Error decompressing";

/// No deflate stream expands further, so a header that claims more is refused before anything is allocated.
constexpr uint64_t MaxDeflateRatio = 1032;

/// Searches the data of a streamed member for its descriptor: the signature, the CRC and the two sizes, each of
/// `SizeBytes` bytes. The signature may also occur inside the data, but hardly together with its own distance from
/// the start. The descriptor's position from the data's start, and so the compressed size; nothing when none is found.
template <size_t SizeBytes>
std::optional<int64_t> findDataDescriptor(IReadFile& file, int32_t dataPosition, char* descriptor) {
    constexpr int32_t DescriptorSize = 8 + 2 * SizeBytes;
    char chunk[4096];
    for (int64_t distance = 0; distance <= INT32_MAX && file.seek(static_cast<long>(dataPosition + distance));) {
        const int32_t candidates = file.read(chunk, sizeof chunk) - DescriptorSize + 1;
        if (candidates <= 0) break;
        for (int32_t i = 0; i < candidates; ++i, ++distance) {
            uint32_t signature;
            std::memcpy(&signature, chunk + i, sizeof signature);
            uint64_t compressed = 0;
            std::memcpy(&compressed, chunk + i + 8, SizeBytes);
            if (signature == zip::DataDescriptorSignature && compressed == static_cast<uint64_t>(distance)) {
                std::memcpy(descriptor, chunk + i, DescriptorSize);
                return distance;
            }
        }
    }
    return std::nullopt;
}

/// The extra field's record of 64-bit sizes. A member that has one is written for sizes that this reader does not
/// take; it is passed over.
constexpr uint16_t Zip64ExtraId = 0x0001;
constexpr uint32_t SizeInZip64Record = 0xFFFFFFFF;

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
        char descriptor[24];
        const auto packed = findDataDescriptor<8>(file, dataPosition, descriptor);
        if (!packed) return std::nullopt;
        return dataPosition + *packed + static_cast<int64_t>(sizeof descriptor);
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

/// What one step of the scan found: a member; a member with 64-bit sizes, passed over, or one whose end cannot be
/// told, which ends the scan; or the central directory or damage.
enum class Scanned { Member, Zip64, Zip64End, End };

/// Reads the member at the file's position into `entry` and moves behind it.
Scanned scanMember(IReadFile& file, SNameRules rules, std::optional<SZipFileEntry>& entry) {
    zip::SLocalHeader header;
    if (!file.readExactly(&header, sizeof header) || header.signature != zip::LocalHeaderSignature) return Scanned::End;

    std::string name(header.member.nameLength, '\0');
    if (!file.readExactly(name.data(), name.size())) return Scanned::End;
    if (header.member.extraLength > file.getSize() - file.getPos()) return Scanned::End;
    const int32_t dataPosition = file.getPos() + header.member.extraLength;
    std::string extra(header.member.extraLength, '\0');
    if (!file.readExactly(extra.data(), extra.size())) return Scanned::End;

    int64_t end = dataPosition;
    Scanned scanned = Scanned::Member;
    if (const auto sizes = findZip64Sizes(extra)) {
        const auto after = endOfZip64Member(file, header, *sizes, dataPosition);
        if (!after) return Scanned::Zip64End;
        end = *after;
        scanned = Scanned::Zip64;
    } else if (header.member.flags & zip::FlagDataDescriptor) {
        char descriptor[16];
        const auto packed = findDataDescriptor<4>(file, dataPosition, descriptor);
        if (!packed) return Scanned::End;
        std::memcpy(&header.member.data, descriptor + 4, sizeof header.member.data);
        end += sizeof descriptor + header.member.data.compressedSize;
    } else {
        end += header.member.data.compressedSize;
    }
    if (end > file.getSize() || !file.seek(static_cast<long>(end)))
        return scanned == Scanned::Zip64 ? Scanned::Zip64End : Scanned::End;
    if (scanned == Scanned::Member) entry = SZipFileEntry{rules.split(name), dataPosition, header};
    return scanned;
}

/// Whether the scan stopped where an archive's directory begins, and not at damage or at a cut.
bool atDirectory(IReadFile& file, int32_t position) {
    uint32_t signature = 0;
    if (!file.seek(position) || !file.readExactly(&signature, sizeof signature)) return false;
    return signature == zip::CentralRecordSignature || signature == zip::EndRecordSignature;
}

/// `reported` tells whether the archive has been named in the log as damaged.
MemberTable<SZipFileEntry> scanMembers(IReadFile* file, SNameRules rules, bool& reported) {
    std::vector<SZipFileEntry> entries;
    bool passedOver = false;
    bool damaged = false;
    if (file && file->seek(0)) {
        for (Scanned scanned = Scanned::Member; scanned == Scanned::Member || scanned == Scanned::Zip64;) {
            const int32_t start = file->getPos();
            std::optional<SZipFileEntry> entry;
            scanned = scanMember(*file, rules, entry);
            if (entry) entries.push_back(std::move(*entry));
            if (scanned == Scanned::Zip64 || scanned == Scanned::Zip64End) passedOver = true;
            if (scanned == Scanned::End) damaged = !atDirectory(*file, start);
        }
    }
    // One line for the archive, whatever else it lacks: the members before the damage are still read.
    if (passedOver) {
        os::Printer::log("Zip64 members are not read", file->getFileName(), ELL_ERROR);
    } else if (damaged) {
        os::Printer::log("Zip archive damaged or cut short, its later members are missing", file->getFileName(),
                         ELL_ERROR);
    }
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
    : m_file(std::move(file)), m_members(scanMembers(m_file.get(), {ignoreCase, ignorePaths}, m_reported)) {}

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
    const std::scoped_lock lock(m_opening);
    switch (entry->header.member.method) {
    case zip::MethodStored: return openStored(*entry);
    case zip::MethodDeflated: return openDeflated(*entry);
    default: return fail("file has unsupported compression method.", *entry, m_reported);
    }
}

boost::intrusive_ptr<IReadFile> CZipReader::openStored(const SZipFileEntry& entry) {
    const zip::SDataDescriptor sizes = entry.header.member.data;
    if (sizes.uncompressedSize != sizes.compressedSize || !m_file->seek(entry.dataPosition)) {
        return fail(DamagedMember, entry, m_reported);
    }
    return CLimitReadFile::create(*m_file, static_cast<int32_t>(sizes.uncompressedSize), entry.simpleName,
                                  m_mounted ? std::optional(entry.simpleName) : std::nullopt);
}

boost::intrusive_ptr<IReadFile> CZipReader::openDeflated(const SZipFileEntry& entry) {
    const uint32_t packedSize = entry.header.member.data.compressedSize;
    const uint32_t size = entry.header.member.data.uncompressedSize;
    if (size > std::min<uint64_t>(packedSize * MaxDeflateRatio, std::numeric_limits<int32_t>::max())) {
        return fail(DamagedMember, entry, m_reported);
    }

    std::unique_ptr<char[]> contents(new (std::nothrow) char[size]);
    const std::unique_ptr<char[]> packed(new (std::nothrow) char[packedSize]);
    if (!contents || !packed) return fail("Not enough memory for decompressing", entry, false);

    if (!m_file->seek(entry.dataPosition) || !m_file->readExactly(packed.get(), packedSize) ||
        !inflateRaw(packed.get(), packedSize, contents.get(), size)) {
        return fail(DamagedMember, entry, m_reported);
    }
    return createMemoryReadFile(contents.release(), static_cast<int32_t>(size), entry.fullName.c_str(), true);
}

}  // namespace kelvor::io
