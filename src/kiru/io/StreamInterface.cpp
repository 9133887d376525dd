/*
 * Holds the position arithmetic that stream cursors share, checking a target against the stream's
 * size before any move.
 */
#include "kiru/io/StreamInterface.h"

namespace kiru {

int StreamCursorInterface::ReadAt(int64_t position, void* buffer, int count) {
    if (position < 0 || position > StreamSize()) return 0;
    // Reading on from the current position needs no seek.
    if (position != Tell() && Seek(static_cast<int>(position), KiruFileSeekOrigin::Start) != 0) return 0;
    return Read(static_cast<unsigned char*>(buffer), count);
}

std::optional<int> StreamCursorInterface::SeekTarget(int offset, KiruFileSeekOrigin origin) {
    int64_t target = 0;
    switch (origin) {
    case KiruFileSeekOrigin::Start: target = offset; break;
    case KiruFileSeekOrigin::Current: target = int64_t{Tell()} + offset; break;
    // In a stream of 100 bytes, offset 0 leads to 99, 99 to 0, and -1 to 100, the end.
    case KiruFileSeekOrigin::End: target = int64_t{StreamSize()} - 1 - offset; break;
    default: target = Tell(); break;
    }
    if (target < 0 || target > StreamSize()) return std::nullopt;
    return static_cast<int>(target);
}

}  // namespace kiru
