#pragma once

#include "kiru/base/Memory.h"

namespace kiru {

/// The C library's twelve modes, from "r" to "a+b".
enum class KiruFileAccessMode {
    Read,
    Write,
    Append,
    ReadUpdate,
    WriteUpdate,
    AppendUpdate,
    ReadBinary,
    WriteBinary,
    AppendBinary,
    ReadUpdateBinary,
    WriteUpdateBinary,
    AppendUpdateBinary,
};

enum class KiruFileSeekOrigin { Start, Current, End };

/// All that the library knows of the platform's files. A null entry makes its operation fail.
struct KiruIOFunctions {
    int (*read)(void* buffer, int size, int count, void* handle);         ///< Returns the whole items read.
    int (*write)(const void* buffer, int size, int count, void* handle);  ///< Returns the items written.
    int (*seek)(void* handle, int offset, KiruFileSeekOrigin origin);     ///< Returns 0 on success.
    int (*tell)(void* handle);
    void* (*open)(const char* path, KiruFileAccessMode mode);  ///< Returns null on failure.
    void (*close)(void* handle);
};

/// An open file, from FileSystemInterface::OpenFile until its CloseFile. Counts are 0 and positions -1 on failure.
class FileInterface : public Allocated {
public:
    explicit FileInterface(void* handle = nullptr) : m_filePtr(handle) {}
    virtual ~FileInterface() = default;

    virtual int Read(void* buffer, int size, int count);
    virtual int Seek(int offset, KiruFileSeekOrigin origin);
    virtual int Tell();
    virtual int Write(const void* buffer, int size, int count);

    void* GetFilePtr() const { return m_filePtr; }

    /// Measures the file and leaves it at its start; 0 or less when that fails.
    int MeasureSize();

private:
    void* m_filePtr;
};

/// A read-only window on a member of an archive.
class FileLimited final : public FileInterface {
public:
    FileLimited() = default;
    FileLimited(void* handle, int offset, int size);

    int Read(void* buffer, int size, int count) override;
    int Seek(int offset, KiruFileSeekOrigin origin) override;
    int Tell() override { return m_position; }
    int Write(const void*, int, int) override { return 0; }

private:
    int m_offset = 0;
    int m_size = 0;
    int m_position = 0;  ///< -1 after a seek to before the start.
};

}  // namespace kiru
