#pragma once

#include "kelvor/io/archive/IFileArchive.h"
#include "kelvor/io/archive/MemberTable.h"
#include "kelvor/io/archive/ZipFormat.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace kelvor::io {

struct SZipFileEntry : SMemberName {
    int32_t dataPosition;
    zip::SLocalHeader header;
};

/// Reads a zip archive by walking its local headers, so a damaged archive still gives the members before the damage;
/// an archive whose walk stops short of its directory is named in the log, once. A member's checksum is compared with
/// its data when it is first opened, and a mismatch is named in the log, archive and member, once; the member is
/// still given, for the reader of its own format to judge.
class CZipReader : public IFileArchive {
public:
    /// Keeps the file. A null file, or one that is no zip archive, gives no members.
    CZipReader(boost::intrusive_ptr<IReadFile> file, bool ignoreCase, bool ignorePaths);
    /// Over a disk file; mounted archives are not asked.
    CZipReader(const char* path, bool ignoreCase, bool ignorePaths);

    /// Whether the file starts like a zip archive. Its position is kept.
    static bool isValid(IReadFile* file);
    static bool isValid(const char* path);

    int32_t getFileCount() const { return m_members.size(); }
    /// Null for an index out of range.
    const SZipFileEntry* getFileInfo(int32_t index) const { return m_members.at(index); }
    int32_t findFile(const char* name) const override { return m_members.find(name); }

    /// A stored member is a window onto the archive, a deflated one is unpacked into memory.
    /// Null, with the reason logged, when the member cannot be unpacked or is packed in another way; one whose data
    /// does not match its checksum is given, with a line in the log at its first opening. Any thread may open members:
    /// the sound engine's threads open theirs while the game's thread opens its own.
    boost::intrusive_ptr<IReadFile> openFile(int32_t index);
    boost::intrusive_ptr<IReadFile> openFile(const char* name) override { return openFile(findFile(name)); }
    const char* getArchiveName() const override { return m_file ? m_file->getFileName() : ""; }

    /// The file system finds a mounted archive's members by name, so that name becomes their full path.
    void setMounted() { m_mounted = true; }

private:
    boost::intrusive_ptr<IReadFile> openStored(int32_t index, const SZipFileEntry& entry);
    boost::intrusive_ptr<IReadFile> openDeflated(int32_t index, const SZipFileEntry& entry);
    /// Compares the checksum of a member's data with the one that its header gives, the first time only.
    template <class Checksum>
    void verifyOnce(int32_t index, const SZipFileEntry& entry, Checksum&& checksumOfData);

    /// Placing a member's window, or reading a member's packed bytes, positions the archive's file: one at a time.
    /// Nothing else that an opening does holds it, so no opening waits on another's member.
    std::mutex m_opening;
    boost::intrusive_ptr<IReadFile> m_file;
    bool m_reported = false;  ///< The archive has been named in the log as damaged.
    MemberTable<SZipFileEntry> m_members;
    /// Whether each member's checksum has been compared with its data, or is being.
    std::vector<std::atomic<bool>> m_verified;
    bool m_mounted = false;
};

}  // namespace kelvor::io
