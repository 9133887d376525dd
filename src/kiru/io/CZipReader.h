#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "kiru/io/FileInterface.h"

namespace kiru {

struct SZipFileEntry {
    std::string fullName;
    std::string simpleName;  ///< The name that the member is looked up by.
    std::string path;        ///< Empty, or ending in '/'.
    int dataOffset = 0;
    uint16_t compressionMethod = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
};

/// Orders keys byte by byte, a key before every longer one that it begins.
struct StringComp {
    bool operator()(const std::string& left, const std::string& right) const { return left < right; }
};

/// The table of contents of a zip archive, read once from its local headers. Only stored members can be found.
class CZipReader final : public Allocated {
public:
    CZipReader(const char* path, bool ignoreCase, bool ignorePaths);

    /// False when the archive could not be opened.
    bool isOpen() const { return !m_path.empty(); }
    const std::string& getPath() const { return m_path; }
    int getFileCount() const { return static_cast<int>(m_entries.size()); }

    /// Where a member's bytes lie in the archive; false when it is missing or compressed.
    bool getFileInfo(const char* name, int& offset, int& size) const;

private:
    bool scanLocalHeader(FileInterface& archive, int archiveSize);
    void addEntry(std::string name, SZipFileEntry entry);

    std::string m_path;
    bool m_ignoreCase;
    bool m_ignorePaths;
    std::map<std::string, SZipFileEntry, StringComp> m_entries;
};

}  // namespace kiru
