#pragma once

#include "kiru/io/StreamInterface.h"

namespace kiru {

/// With neither flag the stream borrows the buffer for its whole life.
struct StreamMemoryBufferParams {
    void* buffer = nullptr;
    int size = 0;
    bool copyBuffer = false;     ///< The stream makes a copy, unless it takes ownership.
    bool takeOwnership = false;  ///< The buffer came from KiruAlloc, and the stream frees it.
};

/// A block of memory.
class StreamMemoryBuffer final : public StreamInterface {
public:
    explicit StreamMemoryBuffer(const StreamMemoryBufferParams& params);
    ~StreamMemoryBuffer() override;
    StreamMemoryBuffer(const StreamMemoryBuffer&) = delete;
    StreamMemoryBuffer& operator=(const StreamMemoryBuffer&) = delete;

    int GetType() const override { return kStreamMemoryBuffer; }
    StreamCursorInterface* CreateNewCursor() override;

private:
    unsigned char* m_data;
    bool m_ownsData;
};

class StreamMemoryBufferCursor final : public StreamCursorInterface {
public:
    StreamMemoryBufferCursor(unsigned char* data, int size) : m_data(data), m_size(size) {}

    int Seek(int offset, KiruFileSeekOrigin origin) override;
    int Tell() override { return m_position; }
    int Read(unsigned char* buffer, int count) override;
    int ReadRef(unsigned char*& buffer, int count) override;
    bool EndOfStream() override { return m_position == m_size; }
    bool AllowBufferReference() override { return true; }
    int StreamSize() override { return m_size; }

private:
    unsigned char* m_data;
    int m_size;
    int m_position = 0;
};

/// The parameter is a StreamMemoryBufferParams; null gives an empty stream.
StreamInterface* StreamMemoryBufferFactory(const void* parameter);

}  // namespace kiru
