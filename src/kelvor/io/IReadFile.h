#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvor::io {

/// Bytes with a name and a position: a file on disk, a block of memory or a member of an archive.
/// Nothing is logged; a read that fails or meets the end reports a short count.
class IReadFile : public IReferenceCounted {
public:
    /// `failed` is 1 when no byte was read.
    using ReadCallback = void (*)(int32_t bytesRead, int32_t failed, IReadFile* file, void* userData);

    /// The number of bytes read; 0 for a negative size.
    virtual int32_t read(void* buffer, int32_t size) = 0;

    /// Both forms read and call back before they return. 1 when the callback was called.
    virtual int32_t readAsync(void* buffer, int32_t size, ReadCallback callback, void* userData);
    virtual int32_t readAsync(void* buffer, int32_t size, long offset, ReadCallback callback, void* userData);

    virtual bool seek(long position, bool relative = false) = 0;

    /// Another file over the same bytes, starting at this one's position. Null when they cannot be reached again.
    virtual boost::intrusive_ptr<IReadFile> clone() const = 0;

    virtual int32_t getSize() const = 0;
    virtual int32_t getPos() const = 0;
    /// The name that the file was asked for under.
    virtual const char* getFileName() const = 0;
    virtual const char* getFullPath() const = 0;

    /// The whole content, valid while the file lives, or null when it is not held in memory.
    /// `position`, when given, receives the current position.
    virtual const void* getBuffer(long* position = nullptr) const;
    /// A named resource that travels with this file. None of the engine's own files carries any.
    virtual const void* getExternalBuffer(const char* name, long* size) const;
    virtual bool isAllInMemory() const { return false; }

    /// False when fewer than `size` bytes could be read.
    [[nodiscard]] bool readExactly(void* buffer, size_t size);
    /// Everything from the position to the end.
    std::vector<std::byte> readRemaining();
};

/// Opens a file under the base folder, without asking any archive. Null when it does not open.
boost::intrusive_ptr<IReadFile> createReadFile(const char* name);

/// With `deleteMemoryWhenDropped` the block must come from `new char[]` and goes with the last file that shares it;
/// without, the caller keeps it alive.
boost::intrusive_ptr<IReadFile> createMemoryReadFile(const void* memory, int32_t size, const char* name,
                                                     bool deleteMemoryWhenDropped);
boost::intrusive_ptr<IReadFile> createMemoryReadFile(std::vector<std::byte> contents, const char* name);

/// A window onto the next `size` bytes of `file`, whose own position is not disturbed.
/// Null when the file is null or cannot be cloned.
boost::intrusive_ptr<IReadFile> createLimitReadFile(const char* name, IReadFile* file, int32_t size);

}  // namespace kelvor::io
