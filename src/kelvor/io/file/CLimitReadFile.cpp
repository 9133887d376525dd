/*
 * Presents a stretch of another file as a file of its own, with positions counted from the start
 * of the stretch. create() takes the source's current position as that start and clones the
 * source. Clones of a window share one source but keep their own positions, so read() first puts
 * the source where this window needs it.
 */
#include "kelvor/io/file/CLimitReadFile.h"

#include <algorithm>
#include <limits>

namespace kelvor::io {

boost::intrusive_ptr<IReadFile> CLimitReadFile::create(const IReadFile& file, int32_t size, std::string name,
                                                       std::optional<std::string> fullPath) {
    const int32_t start = file.getPos();
    // Keeps start + size within int32_t, so that adding m_start and m_position later cannot
    // overflow.
    if (size < 0 || size > std::numeric_limits<int32_t>::max() - start) return nullptr;
    auto source = file.clone();
    if (!source) return nullptr;
    if (!fullPath) fullPath = std::string(file.getFullPath()) + '/' + name;
    return makeRef<CLimitReadFile>(std::move(source), start, size, std::move(name), std::move(*fullPath));
}

CLimitReadFile::CLimitReadFile(boost::intrusive_ptr<IReadFile> source, int32_t start, int32_t size, std::string name,
                               std::string fullPath)
    : m_source(std::move(source)),
      m_start(start),
      m_size(size),
      m_name(std::move(name)),
      m_fullPath(std::move(fullPath)) {}

int32_t CLimitReadFile::read(void* buffer, int32_t size) {
    const int32_t wanted = std::min(size, m_size - m_position);
    if (wanted <= 0) return 0;
    const int32_t sourcePosition = m_start + m_position;
    if (m_source->getPos() != sourcePosition && !m_source->seek(sourcePosition)) return 0;
    const int32_t count = m_source->read(buffer, wanted);
    m_position += count;
    return count;
}

int32_t CLimitReadFile::readAsync(void* buffer, int32_t size, long offset, ReadCallback callback, void* userData) {
    // An offset past the end is brought to the end, where the second test returns 0; seek()
    // refuses a negative one.
    if (!seek(std::min<long>(offset, m_size)) || m_position == m_size) return 0;
    const int32_t count = std::clamp(size, 0, m_size - m_position);
    const int32_t sourcePosition = m_start + m_position;
    m_position += count;
    return m_source->readAsync(buffer, count, sourcePosition, callback, userData);
}

bool CLimitReadFile::seek(long position, bool relative) {
    // With size 100 and position 90, a relative 50 is cut to 10 and lands on 100, while -95 gives
    // -5 and is refused.
    const long target = relative ? m_position + std::min<long>(position, m_size - m_position) : position;
    if (target < 0 || target > m_size) return false;
    m_position = static_cast<int32_t>(target);
    return true;
}

boost::intrusive_ptr<IReadFile> CLimitReadFile::clone() const {
    auto copy = makeRef<CLimitReadFile>(m_source, m_start, m_size, m_name, m_fullPath);
    copy->m_position = m_position;
    return copy;
}

}  // namespace kelvor::io
