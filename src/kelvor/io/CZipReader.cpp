#include "kelvor/io/CZipReader.h"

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

struct SSignedDescriptor {
    uint32_t signature;
    zip::SDataDescriptor data;
};

/// Searches the data of a streamed member for its descriptor. The signature may also occur inside the data, but hardly
/// together with its own distance from the start.
std::optional<zip::SDataDescriptor> findDataDescriptor(IReadFile& file, int32_t dataPosition) {
    constexpr int32_t DescriptorSize = sizeof(SSignedDescriptor);
    char chunk[4096];
    for (int32_t distance = 0; file.seek(dataPosition + distance);) {
        const int32_t candidates = file.read(chunk, sizeof chunk) - DescriptorSize + 1;
        if (candidates <= 0) break;
        for (int32_t i = 0; i < candidates; ++i, ++distance) {
            SSignedDescriptor descriptor;
            std::memcpy(&descriptor, chunk + i, DescriptorSize);
            if (descriptor.signature == zip::DataDescriptorSignature &&
                descriptor.data.compressedSize == static_cast<uint32_t>(distance)) {
                return descriptor.data;
            }
        }
    }
    return std::nullopt;
}

/// The extra field's record of 64-bit sizes, whose members this reader does not read.
constexpr uint16_t Zip64ExtraId = 0x0001;

/// Whether the extra field holds a record of 64-bit sizes. Records are {u16 id, u16 size, data}.
bool hasZip64Sizes(const std::string& extra) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        uint16_t id, size;
        std::memcpy(&id, &extra[at], sizeof id);
        std::memcpy(&size, &extra[at + 2], sizeof size);
        if (id == Zip64ExtraId) return true;
        at += 4 + size;
    }
    return false;
}

/// Reads the member at the file's position and moves behind it. Nothing at the central directory or at damage, and
/// nothing at a member with 64-bit sizes, which `zip64` then tells.
std::optional<SZipFileEntry> scanMember(IReadFile& file, SNameRules rules, bool& zip64) {
    zip::SLocalHeader header;
    if (!file.readExactly(&header, sizeof header) || header.signature != zip::LocalHeaderSignature) return std::nullopt;

    std::string name(header.member.nameLength, '\0');
    if (!file.readExactly(name.data(), name.size())) return std::nullopt;
    if (header.member.extraLength > file.getSize() - file.getPos()) return std::nullopt;
    const int32_t dataPosition = file.getPos() + header.member.extraLength;
    std::string extra(header.member.extraLength, '\0');
    if (!file.readExactly(extra.data(), extra.size())) return std::nullopt;
    // Its sizes, and those of its data descriptor, are not the ones read here: what follows cannot be found.
    if (hasZip64Sizes(extra)) {
        zip64 = true;
        return std::nullopt;
    }

    int64_t end = dataPosition;
    if (header.member.flags & zip::FlagDataDescriptor) {
        const auto descriptor = findDataDescriptor(file, dataPosition);
        if (!descriptor) return std::nullopt;
        header.member.data = *descriptor;
        end += sizeof(SSignedDescriptor);
    }
    end += header.member.data.compressedSize;
    if (end > file.getSize() || !file.seek(static_cast<long>(end))) return std::nullopt;

    return SZipFileEntry{rules.split(name), dataPosition, header};
}

MemberTable<SZipFileEntry> scanMembers(IReadFile* file, SNameRules rules) {
    std::vector<SZipFileEntry> entries;
    bool zip64 = false;
    if (file && file->seek(0)) {
        while (auto entry = scanMember(*file, rules, zip64)) entries.push_back(std::move(*entry));
    }
    if (zip64)
        os::Printer::log("Zip64 members are not read; the archive ends before the first", file->getFileName(),
                         ELL_ERROR);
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

std::nullptr_t fail(const char* reason, const SZipFileEntry& entry) {
    os::Printer::log(reason, entry.simpleName.c_str(), ELL_ERROR);
    return nullptr;
}

}  // namespace

CZipReader::CZipReader(boost::intrusive_ptr<IReadFile> file, bool ignoreCase, bool ignorePaths)
    : m_file(std::move(file)), m_members(scanMembers(m_file.get(), {ignoreCase, ignorePaths})) {}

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
    case zip::MethodStored: return openStored(*entry);
    case zip::MethodDeflated: return openDeflated(*entry);
    default: return fail("file has unsupported compression method.", *entry);
    }
}

boost::intrusive_ptr<IReadFile> CZipReader::openStored(const SZipFileEntry& entry) {
    const zip::SDataDescriptor sizes = entry.header.member.data;
    if (sizes.uncompressedSize != sizes.compressedSize || !m_file->seek(entry.dataPosition)) {
        return fail(DamagedMember, entry);
    }
    return CLimitReadFile::create(*m_file, static_cast<int32_t>(sizes.uncompressedSize), entry.simpleName,
                                  m_mounted ? std::optional(entry.simpleName) : std::nullopt);
}

boost::intrusive_ptr<IReadFile> CZipReader::openDeflated(const SZipFileEntry& entry) {
    const uint32_t packedSize = entry.header.member.data.compressedSize;
    const uint32_t size = entry.header.member.data.uncompressedSize;
    if (size > std::min<uint64_t>(packedSize * MaxDeflateRatio, std::numeric_limits<int32_t>::max())) {
        return fail(DamagedMember, entry);
    }

    std::unique_ptr<char[]> contents(new (std::nothrow) char[size]);
    const std::unique_ptr<char[]> packed(new (std::nothrow) char[packedSize]);
    if (!contents || !packed) return fail("Not enough memory for decompressing", entry);

    if (!m_file->seek(entry.dataPosition) || !m_file->readExactly(packed.get(), packedSize) ||
        !inflateRaw(packed.get(), packedSize, contents.get(), size)) {
        return fail(DamagedMember, entry);
    }
    return createMemoryReadFile(contents.release(), static_cast<int32_t>(size), entry.fullName.c_str(), true);
}

}  // namespace kelvor::io
