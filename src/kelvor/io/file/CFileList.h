/*
 * Holds a directory listing in memory and answers queries on it by index; an index past the end
 * gives null or false. A full name is joined from the list's path and the entry's name when it is
 * first asked for, then kept in the entry, which is why that getter is not const.
 */
#pragma once

#include "kelvor/io/IFileList.h"

#include <string>
#include <vector>

namespace kelvor::io {

class CFileList final : public IFileList {
public:
    struct FileEntry {
        std::string name;
        std::string fullName;  ///< Built on first use.
        int32_t size = 0;
        bool isDirectory = false;
    };

    explicit CFileList(std::string path = {}, std::vector<FileEntry> entries = {})
        : m_path(std::move(path)), m_entries(std::move(entries)) {}

    uint32_t getFileCount() const override { return static_cast<uint32_t>(m_entries.size()); }

    const char* getFileName(uint32_t index) const override {
        return index < m_entries.size() ? m_entries[index].name.c_str() : nullptr;
    }

    const char* getFullFileName(uint32_t index) override {
        if (index >= m_entries.size()) return nullptr;
        // A path this short is taken for a root, such as "/" or "C:/", which brings its own separator.
        constexpr size_t LongestRoot = 3;
        FileEntry& entry = m_entries[index];
        // With the path "data" the entry "a.txt" becomes "data/a.txt"; with "/" it becomes
        // "/a.txt".
        if (entry.fullName.empty()) entry.fullName = m_path + (m_path.size() > LongestRoot ? "/" : "") + entry.name;
        return entry.fullName.c_str();
    }

    bool isDirectory(uint32_t index) const override { return index < m_entries.size() && m_entries[index].isDirectory; }

private:
    std::string m_path;
    std::vector<FileEntry> m_entries;
};

}  // namespace kelvor::io
