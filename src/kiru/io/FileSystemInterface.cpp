/*
 * Finds the file behind a name and wraps its handle, working through the callbacks in m_IOFunc.
 * OpenFile adds the current directory, then tries the plain file and the archive in the order that
 * SetArchive chose; a member comes back as a FileLimited over a fresh handle. The callbacks start
 * out null and GetInstance installs them, so it is called before anything is opened.
 */
#include "kiru/io/FileSystemInterface.h"

#include <string_view>

#include "kiru/io/CZipReader.h"
#include "kiru/io/FileSystemStdio.h"

namespace kiru {
namespace {

void* OpenHandle(const std::string& path, KiruFileAccessMode mode) {
    const auto open = FileSystemInterface::m_IOFunc.open;
    return open ? open(path.c_str(), mode) : nullptr;
}

}  // namespace

KiruIOFunctions FileSystemInterface::m_IOFunc{};
FileSystemInterface* FileSystemInterface::m_instance = nullptr;

FileSystemInterface* FileSystemInterface::GetInstance() {
    if (!m_instance) m_instance = KiruNewFileSystem();
    return m_instance;
}

// The callbacks stay installed, but the next GetInstance makes a new file system, which puts the C
// library's over any others.
void FileSystemInterface::DestroyInstance() {
    delete m_instance;
    m_instance = nullptr;
}

int FileSystemInterface::GetDirectory(char* output, int outputSize, const char* path) {
    if (!output || !path || outputSize < 1) return -1;

    const std::string_view whole = path;
    const std::string_view directory = whole.substr(0, whole.rfind('/') + 1);
    // The terminator needs room too: "sfx/a.wav" gives "sfx/", 4 characters, which takes an
    // outputSize of 5.
    if (directory.size() >= static_cast<size_t>(outputSize)) return -1;
    output[directory.copy(output, directory.size())] = '\0';
    return directory.empty() ? -1 : 0;
}

FileSystemInterface::FileSystemInterface() = default;
// Defined here, where CZipReader is a complete type, because the unique_ptr member has to delete
// one.
FileSystemInterface::~FileSystemInterface() = default;

FileInterface* FileSystemInterface::OpenFile(const char* name, KiruFileAccessMode mode) {
    if (!name) return nullptr;
    // Only the last directory counts; those pushed before it are not joined to it.
    const std::string fullName = m_directories.empty() ? name : m_directories.back() + name;

    if (m_archiveFirst) {
        if (FileInterface* member = OpenFromArchive(fullName, mode)) return member;
    }
    if (void* handle = OpenHandle(fullName, mode)) return new FileInterface(handle);
    return m_archiveFirst ? nullptr : OpenFromArchive(fullName, mode);
}

FileInterface* FileSystemInterface::OpenFromArchive(const std::string& name, KiruFileAccessMode mode) {
    int offset = 0;
    int size = 0;
    if (!m_archive || !m_archive->getFileInfo(name.c_str(), offset, size)) return nullptr;
    // A member gets a handle of its own, so files open at the same time do not move each other's
    // position.
    void* handle = OpenHandle(m_archive->getPath(), mode);
    return handle ? new FileLimited(handle, offset, size) : nullptr;
}

int FileSystemInterface::CloseFile(FileInterface* file) {
    if (!file) return -1;
    // FileInterface's destructor does not close the handle, so a file that is merely deleted would
    // leave it open.
    if (file->GetFilePtr() && m_IOFunc.close) m_IOFunc.close(file->GetFilePtr());
    delete file;
    return 0;
}

int FileSystemInterface::SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool archiveFirst) {
    // Dropped first, since the new reader opens its path through the process-wide file system,
    // which must not look in the old archive. A failure below therefore leaves no archive at all.
    m_archive.reset();
    m_archiveFirst = false;

    auto archive = std::make_unique<CZipReader>(path, ignoreCase, ignorePaths);
    if (!archive->isOpen()) return -1;
    m_archive = std::move(archive);
    m_archiveFirst = archiveFirst;
    return 0;
}

int FileSystemInterface::PushDirectory(const char* directory) {
    if (!directory) return -1;
    m_directories.emplace_back(directory);
    return 0;
}

int FileSystemInterface::PopDirectory() {
    if (!m_directories.empty()) m_directories.pop_back();
    return -1;
}

void FileCloser::operator()(FileInterface* file) const {
    FileSystemInterface::GetInstance()->CloseFile(file);
}

UniqueFile OpenForReading(const char* name) {
    return UniqueFile(FileSystemInterface::GetInstance()->OpenFile(name, KiruFileAccessMode::ReadBinary));
}

}  // namespace kiru
