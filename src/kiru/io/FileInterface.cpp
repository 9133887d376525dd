/*
 * Passes file operations to the installed callbacks, and confines a FileLimited to one stretch of
 * a larger file. FileLimited keeps a position relative to that stretch and moves the real handle
 * through the base class, so a successful read or seek must advance both together.
 */
#include "kiru/io/FileInterface.h"

#include <algorithm>

#include "kiru/io/FileSystemInterface.h"

namespace kiru {

int FileInterface::Read(void* buffer, int size, int count) {
    const auto read = FileSystemInterface::m_IOFunc.read;
    return buffer && m_filePtr && read ? read(buffer, size, count, m_filePtr) : 0;
}

int FileInterface::Seek(int offset, KiruFileSeekOrigin origin) {
    const auto seek = FileSystemInterface::m_IOFunc.seek;
    return m_filePtr && seek ? seek(m_filePtr, offset, origin) : -1;
}

int FileInterface::Tell() {
    const auto tell = FileSystemInterface::m_IOFunc.tell;
    return m_filePtr && tell ? tell(m_filePtr) : -1;
}

int FileInterface::Write(const void* buffer, int size, int count) {
    const auto write = FileSystemInterface::m_IOFunc.write;
    return buffer && m_filePtr && write ? write(buffer, size, count, m_filePtr) : 0;
}

// Seek and Tell are virtual, so for a FileLimited this gives the member's size, not the archive's.
int FileInterface::MeasureSize() {
    Seek(0, KiruFileSeekOrigin::End);
    const int size = Tell();
    Seek(0, KiruFileSeekOrigin::Start);
    return size;
}

FileLimited::FileLimited(void* handle, int offset, int size) : FileInterface(handle), m_offset(offset), m_size(size) {
    // Brings the handle to the member's first byte; without this the first read would start
    // wherever the handle stood.
    Seek(0, KiruFileSeekOrigin::Start);
}

int FileLimited::Read(void* buffer, int size, int count) {
    if (size < 1 || m_position < 0) return 0;
    // Only whole items that fit are read: with 10 bytes left and items of 4, a count of 5 becomes
    // 2.
    count = std::min(count, (m_size - m_position) / size);
    if (count < 1) return 0;

    const int items = FileInterface::Read(buffer, size, count);
    m_position += items * size;
    return items;
}

int FileLimited::Seek(int offset, KiruFileSeekOrigin origin) {
    int64_t target = offset;
    switch (origin) {
    case KiruFileSeekOrigin::Start: break;
    case KiruFileSeekOrigin::Current: target += m_position; break;
    case KiruFileSeekOrigin::End: target += m_size; break;
    default: return -1;
    }
    if (target < 0 || target > m_size) {
        // A target out of range still moves the position, to where Read gives nothing until a
        // later seek succeeds.
        m_position = target < 0 ? -1 : m_size;
        return -1;
    }

    const int result = FileInterface::Seek(m_offset + static_cast<int>(target), KiruFileSeekOrigin::Start);
    if (result == 0) m_position = static_cast<int>(target);
    return result;
}

}  // namespace kiru
