#pragma once

#include <optional>

#include "kiru/io/FileInterface.h"

namespace kiru {

/// One reader's position in a stream.
class StreamCursorInterface : public Allocated {
public:
    virtual ~StreamCursorInterface() = default;
    virtual void Init() {}
    virtual void Shutdown() {}

    /// 0 on success, -1 for a position outside the stream. Unlike a file's, origin End counts backwards from the
    /// last byte: offset 0 is that byte.
    virtual int Seek(int offset, KiruFileSeekOrigin origin) = 0;
    virtual bool IsSeekable() { return true; }
    virtual int Tell() = 0;

    /// Returns the bytes read, at most `count`.
    virtual int Read(unsigned char* buffer, int count) = 0;
    /// Like Read, but a cursor that allows buffer reference points `buffer` into its own memory instead of copying.
    virtual int ReadRef(unsigned char*& buffer, int count) { return Read(buffer, count); }
    virtual bool EndOfStream() = 0;
    virtual bool AllowBufferReference() { return false; }

    /// The size of the whole stream in bytes.
    virtual int StreamSize() = 0;

    /// Reads from a position; 0 when that lies outside the stream.
    int ReadAt(int64_t position, void* buffer, int count);

    /// False when the stream ends inside the record.
    template <typename Record>
    bool ReadRecord(Record& record) {
        return Read(reinterpret_cast<unsigned char*>(&record), sizeof record) == sizeof record;
    }

protected:
    /// Where a Seek leads; nothing when that lies outside the stream.
    std::optional<int> SeekTarget(int offset, KiruFileSeekOrigin origin);
};

/// The bytes of one loaded sound. Each playing instance reads them through a cursor of its own.
class StreamInterface : public Allocated {
public:
    virtual ~StreamInterface() = default;
    virtual void Init() {}
    virtual void Shutdown() {}

    virtual int Size() const { return m_size; }
    virtual int GetType() const = 0;

    /// A cursor at byte 0, to be given back with DestroyCursor; null when the stream has no data.
    virtual StreamCursorInterface* CreateNewCursor() = 0;
    virtual void DestroyCursor(StreamCursorInterface* cursor) { delete cursor; }

protected:
    int m_size = 0;
};

using StreamFactory = StreamInterface* (*)(const void* parameter);

/// The built-in streams, in the order of their registration.
enum StreamType { kStreamMemoryBuffer = 0, kStreamCFile = 1 };

}  // namespace kiru
