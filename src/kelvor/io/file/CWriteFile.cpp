/*
 * Writes to a disk file through a stdio stream, and does nothing if that file did not open.
 * createWriteFile() returns null in that case, so its callers get only open files.
 */
#include "kelvor/io/file/CWriteFile.h"

#include "kelvor/io/CFileSystem.h"

namespace kelvor::io {

CWriteFile::CWriteFile(const char* name, bool append)
    : m_name(name ? name : ""), m_file(CFileSystem::open(name, append ? "ab" : "wb")) {
    // C libraries differ in where an appending stream starts.
    seek(0);
}

int32_t CWriteFile::write(const void* buffer, int32_t size) {
    // fwrite takes an unsigned count, so a negative size would turn into a huge one.
    if (!m_file || size <= 0) return 0;
    return static_cast<int32_t>(std::fwrite(buffer, 1, size, m_file->getStream()));
}

void CWriteFile::flush() {
    if (m_file) std::fflush(m_file->getStream());
}

bool CWriteFile::seek(long position, bool relative) {
    return m_file && std::fseek(m_file->getStream(), position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

int32_t CWriteFile::getPos() const {
    return m_file ? static_cast<int32_t>(std::ftell(m_file->getStream())) : 0;
}

boost::intrusive_ptr<IWriteFile> createWriteFile(const char* name, bool append) {
    auto file = makeRef<CWriteFile>(name, append);
    if (!file->isOpen()) return nullptr;
    return file;
}

}  // namespace kelvor::io
