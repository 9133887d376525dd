#include "kelvor/io/file/CReadFile.h"

#include "kelvor/io/CFileSystem.h"

#include <limits>

namespace kelvor::io {

CReadFile::CReadFile(const char* name) : CReadFile(CFileSystem::open(name, "rb"), name ? name : "") {}

CReadFile::CReadFile(boost::intrusive_ptr<CFile> file, std::string name)
    : m_file(std::move(file)), m_name(std::move(name)) {
    if (!m_file) return;

    std::FILE* stream = m_file->getStream();
    // size bound: an engine file is at most 2 GiB (its size is an int32_t); its readers bound it by their formats.
    const long size = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    std::rewind(stream);
    if (size < 0 || size > std::numeric_limits<int32_t>::max()) {
        m_file.reset();
        return;
    }
    m_size = static_cast<int32_t>(size);
    m_scrambled = m_file->isMapped() && m_size >= ScrambledByteCount;
}

int32_t CReadFile::read(void* buffer, int32_t size) {
    if (!m_file || size <= 0) return 0;
    const int32_t start = m_scrambled ? getPos() : 0;
    const size_t count = std::fread(buffer, 1, size, m_file->getStream());
    if (m_scrambled && start < ScrambledByteCount) {
        descrambleLeadingBytes({static_cast<std::byte*>(buffer), count}, start);
    }
    return static_cast<int32_t>(count);
}

bool CReadFile::seek(long position, bool relative) {
    // stdio allows any position past the end, but getPos() must be able to report it.
    if (!m_file || position > std::numeric_limits<int32_t>::max() - (relative ? getPos() : 0)) return false;
    return std::fseek(m_file->getStream(), position, relative ? SEEK_CUR : SEEK_SET) == 0;
}

boost::intrusive_ptr<IReadFile> CReadFile::clone() const {
    if (!m_file) return nullptr;
    const std::string& path = m_file->getPath();
    auto copy = makeRef<CReadFile>(CFile::openPath(path, "rb", m_file->isMapped()), path);
    if (!copy->seek(getPos())) return nullptr;
    return copy;
}

int32_t CReadFile::getPos() const {
    return m_file ? static_cast<int32_t>(std::ftell(m_file->getStream())) : 0;
}

}  // namespace kelvor::io
