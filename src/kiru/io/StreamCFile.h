#pragma once

#include <string>

#include "kiru/io/FileSystemInterface.h"
#include "kiru/io/StreamInterface.h"

namespace kiru {

/// A named file. The stream only measures it; each cursor opens it for itself.
class StreamCFile final : public StreamInterface {
public:
    explicit StreamCFile(const char* name);

    void Init() override;
    int GetType() const override { return kStreamCFile; }
    StreamCursorInterface* CreateNewCursor() override;

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

/// A cursor whose file did not open reads nothing, is at its end and fails every seek.
class StreamCFileCursor final : public StreamCursorInterface {
public:
    explicit StreamCFileCursor(const StreamCFile& stream);

    void Init() override;
    void Shutdown() override { m_file.reset(); }
    int Seek(int offset, KiruFileSeekOrigin origin) override;
    int Tell() override;
    int Read(unsigned char* buffer, int count) override;
    /// Already true at the last byte, which can still be read.
    bool EndOfStream() override { return !m_file || Tell() >= StreamSize() - 1; }
    int StreamSize() override { return m_stream.Size(); }

private:
    static constexpr int kUnknown = -1;

    const StreamCFile& m_stream;
    UniqueFile m_file;
    int m_position = kUnknown;
};

/// The parameter is the file's name.
StreamInterface* StreamCFileFactory(const void* parameter);

}  // namespace kiru
