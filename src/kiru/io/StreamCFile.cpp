/*
 * Streams a named file: the stream opens it briefly to learn its size, and a cursor opens it again
 * to read. The cursor remembers its position so that reading on need not ask the file, and forgets
 * it when a seek fails.
 */
#include "kiru/io/StreamCFile.h"

#include <algorithm>

namespace kiru {

StreamCFile::StreamCFile(const char* name) : m_name(name ? name : "") {
    Init();
}

void StreamCFile::Init() {
    const UniqueFile file = m_name.empty() ? nullptr : OpenForReading(m_name.c_str());
    // Zero stands for a file that is missing, empty or not measurable, and CreateNewCursor then
    // gives null.
    m_size = file ? std::max(file->MeasureSize(), 0) : 0;
}

StreamCursorInterface* StreamCFile::CreateNewCursor() {
    return m_size > 0 ? new StreamCFileCursor(*this) : nullptr;
}

StreamCFileCursor::StreamCFileCursor(const StreamCFile& stream) : m_stream(stream) {
    Init();
}

void StreamCFileCursor::Init() {
    m_file = OpenForReading(m_stream.GetName().c_str());
    m_position = kUnknown;
}

int StreamCFileCursor::Seek(int offset, KiruFileSeekOrigin origin) {
    if (!m_file) return -1;
    // SeekTarget turns the stream's own meaning of End into an offset from the start, the one kind
    // of seek the file is given.
    const std::optional<int> target = SeekTarget(offset, origin);
    const int result = target ? m_file->Seek(*target, KiruFileSeekOrigin::Start) : -1;
    m_position = result == 0 ? *target : kUnknown;
    return result;
}

int StreamCFileCursor::Tell() {
    if (!m_file) return -1;
    if (m_position == kUnknown) m_position = m_file->Tell();
    return m_position;
}

int StreamCFileCursor::Read(unsigned char* buffer, int count) {
    if (count < 1 || !m_file) return 0;
    const int start = Tell();
    // A negative result from a callback must not wind the position back.
    const int bytesRead = std::max(m_file->Read(buffer, 1, count), 0);
    m_position = start + bytesRead;
    return bytesRead;
}

StreamInterface* StreamCFileFactory(const void* parameter) {
    return new StreamCFile(static_cast<const char*>(parameter));
}

}  // namespace kiru
