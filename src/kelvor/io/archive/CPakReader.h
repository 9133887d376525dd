#pragma once

#include "kelvor/io/archive/IFileArchive.h"
#include "kelvor/io/archive/MemberTable.h"

#include <mutex>

namespace kelvor::io {

struct SPakFileEntry : SMemberName {
    int32_t offset;
    int32_t length;
};

/// Reads a PAK archive: uncompressed members and a directory of fixed-size records. The format has no checksums; a
/// directory or a member that lies outside the file is named in the log, once, as the archive is read.
class CPakReader final : public IFileArchive {
public:
    /// Keeps the file. A null file, a wrong identifier or a directory outside the file gives no members.
    CPakReader(boost::intrusive_ptr<IReadFile> file, bool ignoreCase, bool ignorePaths);

    int32_t getFileCount() const { return m_members.size(); }
    /// Null for an index out of range.
    const SPakFileEntry* getFileInfo(int32_t index) const { return m_members.at(index); }
    int32_t findFile(const char* name) const override { return m_members.find(name); }

    /// A window onto the archive; null, with nothing more in the log, when the member does not lie inside it. Any
    /// thread may open members.
    boost::intrusive_ptr<IReadFile> openFile(int32_t index);
    boost::intrusive_ptr<IReadFile> openFile(const char* name) override { return openFile(findFile(name)); }
    const char* getArchiveName() const override { return m_file ? m_file->getFileName() : ""; }

private:
    /// Opening positions the archive's file, where the window takes its start; one opening at a time.
    std::mutex m_opening;
    boost::intrusive_ptr<IReadFile> m_file;
    MemberTable<SPakFileEntry> m_members;
};

}  // namespace kelvor::io
