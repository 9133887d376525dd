/*
 * Builds a table of an archive's members by walking its local headers from the start, then answers
 * lookups from that table without touching the file again. The constructor calls scanLocalHeader
 * until it fails; a success records a member and leaves the file where the next header should
 * begin. addEntry and getFileInfo both shape names by the two ignore flags, and a change to one
 * needs a matching change to the other.
 */
#include "kiru/io/CZipReader.h"

#include "kiru/io/FileSystemInterface.h"

namespace kiru {
namespace {

#pragma pack(push, 1)
struct DataDescriptor {
    uint32_t crc32;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
};

// Filled straight from the file, so the packing matters: unpacked, `data` would move from offset
// 14 to 16 and the size would grow from 30 to 32.
struct LocalHeader {
    uint32_t signature;
    uint16_t versionNeeded;
    uint16_t flags;
    uint16_t compressionMethod;
    uint16_t modificationTime;
    uint16_t modificationDate;
    DataDescriptor data;
    uint16_t nameLength;
    uint16_t extraLength;
};
#pragma pack(pop)
static_assert(sizeof(LocalHeader) == 30);

constexpr uint32_t kSignature = 0x04034b50;
constexpr uint32_t kPackerSignature = 0x05044c51;
constexpr uint16_t kDescriptorFollows = 1 << 3;
constexpr uint16_t kStored = 0;
constexpr int kLongestName = 1023;

bool ReadExactly(FileInterface& file, void* buffer, int size) {
    return size == 0 || file.Read(buffer, 1, size) == size;
}

void LowerCase(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    }
}

}  // namespace

CZipReader::CZipReader(const char* path, bool ignoreCase, bool ignorePaths)
    : m_ignoreCase(ignoreCase), m_ignorePaths(ignorePaths) {
    const UniqueFile archive = OpenForReading(path);
    if (!archive) return;
    m_path = path;

    const int archiveSize = archive->MeasureSize();
    while (scanLocalHeader(*archive, archiveSize)) {
    }
}

bool CZipReader::getFileInfo(const char* name, int& offset, int& size) const {
    std::string key = name;
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so nothing is erased.
    if (m_ignorePaths) key.erase(0, key.find_last_of("/\\") + 1);
    if (m_ignoreCase) LowerCase(key);

    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.compressionMethod != kStored) return false;
    offset = found->second.dataOffset;
    size = static_cast<int>(found->second.uncompressedSize);
    return true;
}

bool CZipReader::scanLocalHeader(FileInterface& archive, int archiveSize) {
    LocalHeader header;
    if (!ReadExactly(archive, &header, sizeof header)) return false;
    if (header.signature != kSignature && header.signature != kPackerSignature) return false;
    if (header.nameLength > kLongestName) return false;

    char name[kLongestName + 1] = {};
    if (!ReadExactly(archive, name, header.nameLength)) return false;
    archive.Seek(header.extraLength, KiruFileSeekOrigin::Current);
    if ((header.flags & kDescriptorFollows) && !ReadExactly(archive, &header.data, sizeof header.data)) return false;

    const int dataOffset = archive.Tell();
    const int64_t bytesLeft = int64_t{archiveSize} - dataOffset;
    // This also keeps compressedSize within an int for the Seek at the end.
    if (dataOffset < 0 || header.data.compressedSize > bytesLeft) return false;
    // A stored member's uncompressed size is the length that getFileInfo gives out, so it must fit
    // in the archive too.
    if (header.compressionMethod == kStored && header.data.uncompressedSize > bytesLeft) return false;

    addEntry(name, {.dataOffset = dataOffset,
                    .compressionMethod = header.compressionMethod,
                    .compressedSize = header.data.compressedSize,
                    .uncompressedSize = header.data.uncompressedSize});
    // A failed seek ends the scan, but the entry just added stays.
    return archive.Seek(static_cast<int>(header.data.compressedSize), KiruFileSeekOrigin::Current) == 0;
}

// When paths are ignored, "sfx/ui/click.wav" gets the path "sfx/ui/" and is found as "click.wav".
// A later member with the same key replaces the earlier one.
void CZipReader::addEntry(std::string name, SZipFileEntry entry) {
    if (m_ignoreCase) LowerCase(name);
    const size_t nameStart = name.rfind('/') + 1;
    entry.path = name.substr(0, nameStart);
    entry.simpleName = m_ignorePaths ? name.substr(nameStart) : name;
    // Moved last, since the lines above still read the name.
    entry.fullName = std::move(name);
    m_entries[entry.simpleName] = entry;
}

}  // namespace kiru
