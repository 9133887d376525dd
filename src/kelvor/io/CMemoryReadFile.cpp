/*
 * Serves reads and seeks over a block of memory, with a cursor for each file. Clones start at the
 * same place but then move on their own, while the shared pointer keeps an owned block alive until
 * the last of them is gone.
 */
#include "kelvor/io/CMemoryReadFile.h"

#include <algorithm>
#include <cstring>

namespace kelvor::io {
namespace {

std::shared_ptr<const void> share(const void* memory, bool takeOver) {
    // The array form frees with `delete[]`, so a block handed over must come from `new char[]`.
    if (takeOver) return std::shared_ptr<const char[]>(static_cast<const char*>(memory));
    // Aliasing an empty owner gives a usable pointer that frees nothing; the caller must outlive
    // every clone.
    return {std::shared_ptr<void>(), memory};
}

}  // namespace

CMemoryReadFile::CMemoryReadFile(const void* memory, int32_t size, const char* name, bool deleteMemoryWhenDropped)
    : CMemoryReadFile(share(memory, deleteMemoryWhenDropped), size, name ? name : "") {}

CMemoryReadFile::CMemoryReadFile(std::shared_ptr<const void> memory, int32_t size, std::string name)
    : m_memory(std::move(memory)), m_size(size), m_name(std::move(name)) {}

int32_t CMemoryReadFile::read(void* buffer, int32_t size) {
    const int32_t count = std::min(size, m_size - m_position);
    if (count < 1 || !m_memory) return 0;
    std::memcpy(buffer, static_cast<const char*>(m_memory.get()) + m_position, count);
    m_position += count;
    return count;
}

bool CMemoryReadFile::seek(long position, bool relative) {
    const long origin = relative ? m_position : 0;
    // Compares without adding, so a huge offset cannot overflow.
    if (position < -origin || position > m_size - origin) return false;
    m_position = static_cast<int32_t>(origin + position);
    return true;
}

boost::intrusive_ptr<IReadFile> CMemoryReadFile::clone() const {
    auto copy = makeRef<CMemoryReadFile>(m_memory, m_size, m_name);
    copy->m_position = m_position;
    return copy;
}

const void* CMemoryReadFile::getBuffer(long* position) const {
    if (position) *position = m_position;
    return m_memory.get();
}

}  // namespace kelvor::io
