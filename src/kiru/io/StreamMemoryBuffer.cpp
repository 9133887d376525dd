/*
 * Serves a block of memory as a stream and hands out cursors that each keep their own position in
 * it. A cursor holds a bare pointer to the block, so a block the stream owns is gone for its
 * cursors once the stream is destroyed. Read is built on ReadRef, which limits the count and moves
 * the position.
 */
#include "kiru/io/StreamMemoryBuffer.h"

#include <algorithm>

namespace kiru {

StreamMemoryBuffer::StreamMemoryBuffer(const StreamMemoryBufferParams& params)
    : m_data(static_cast<unsigned char*>(params.buffer)), m_ownsData(params.copyBuffer || params.takeOwnership) {
    // Ownership wins over copying: with both flags set, the caller's block itself is kept and
    // later freed.
    if (params.copyBuffer && !params.takeOwnership) {
        Buffer<unsigned char> copy;
        if (m_data && params.size > 0 && copy.Reserve(params.size)) std::copy_n(m_data, params.size, copy.data());
        m_data = copy.Release();
    }
    // A null block or a negative size counts as empty, and CreateNewCursor then returns null.
    m_size = m_data ? std::max(params.size, 0) : 0;
}

StreamMemoryBuffer::~StreamMemoryBuffer() {
    if (m_ownsData) KiruFree(m_data);
}

StreamCursorInterface* StreamMemoryBuffer::CreateNewCursor() {
    return m_size > 0 ? new StreamMemoryBufferCursor(m_data, m_size) : nullptr;
}

int StreamMemoryBufferCursor::Seek(int offset, KiruFileSeekOrigin origin) {
    const std::optional<int> target = SeekTarget(offset, origin);
    if (!target) return -1;
    m_position = *target;
    return 0;
}

int StreamMemoryBufferCursor::Read(unsigned char* buffer, int count) {
    if (!buffer) return 0;
    // For a count below 1, ReadRef leaves this pointer alone and returns 0, so nothing is copied.
    unsigned char* source = m_data;
    count = ReadRef(source, count);
    std::copy_n(source, count, buffer);
    return count;
}

int StreamMemoryBufferCursor::ReadRef(unsigned char*& buffer, int count) {
    if (count < 1) return 0;
    buffer = m_data + m_position;
    count = std::min(count, m_size - m_position);
    m_position += count;
    return count;
}

StreamInterface* StreamMemoryBufferFactory(const void* parameter) {
    const auto* params = static_cast<const StreamMemoryBufferParams*>(parameter);
    return new StreamMemoryBuffer(params ? *params : StreamMemoryBufferParams{});
}

}  // namespace kiru
