/*
 * Collects written bytes in a vector that grows on demand and never shrinks, so writing in the
 * middle keeps the tail.
 */
#include "kelvor/io/CMemoryWriteFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelvor::io {
namespace {

constexpr int32_t MaxSize = std::numeric_limits<int32_t>::max();

void growTo(std::vector<std::byte>& data, size_t size) {
    if (size <= data.size()) return;
    if (size > data.capacity()) data.reserve(2 * size);
    data.resize(size);
}

}  // namespace

CMemoryWriteFile::CMemoryWriteFile(uint32_t initialCapacity) {
    m_data.reserve(initialCapacity);
}

int32_t CMemoryWriteFile::write(const void* buffer, int32_t size) {
    // Subtracting keeps the check itself from overflowing.
    if (size <= 0 || size > MaxSize - m_position) return 0;
    growTo(m_data, m_position + size);
    std::memcpy(m_data.data() + m_position, buffer, size);
    m_position += size;
    return size;
}

bool CMemoryWriteFile::seek(long position, bool relative) {
    const long origin = relative ? m_position : 0;
    // Equality is refused too, because the growth below needs the target plus one.
    if (position >= MaxSize - origin) return false;
    m_position = static_cast<int32_t>(std::max(origin + position, 0L));
    // Seeking to 10 in an empty file leaves 11 zero bytes.
    if (m_position > getBufferSize()) growTo(m_data, m_position + 1);
    return true;
}

}  // namespace kelvor::io
