/*
 * Gives read files their default behaviour in terms of seeking, reading, position and size, and
 * creates the concrete kinds of file behind the common interface. A file class overrides a default
 * where it can do better.
 */
#include "kelvor/io/IReadFile.h"

#include "kelvor/io/CMemoryReadFile.h"
#include "kelvor/io/file/CLimitReadFile.h"
#include "kelvor/io/file/CReadFile.h"

#include <algorithm>
#include <limits>

namespace kelvor::io {

int32_t IReadFile::readAsync(void* buffer, int32_t size, ReadCallback callback, void* userData) {
    return readAsync(buffer, size, getPos(), callback, userData);
}

// Reads at once and runs the callback before returning. The result is 1 even when seeking fails;
// only the callback learns of it, through 0 bytes and a true second argument.
int32_t IReadFile::readAsync(void* buffer, int32_t size, long offset, ReadCallback callback, void* userData) {
    const int32_t bytesRead = seek(offset) ? read(buffer, size) : 0;
    if (callback) callback(bytesRead, bytesRead == 0, this, userData);
    return 1;
}

const void* IReadFile::getBuffer(long*) const {
    return nullptr;
}

const void* IReadFile::getExternalBuffer(const char*, long*) const {
    return nullptr;
}

bool IReadFile::readExactly(void* buffer, size_t size) {
    // Without this test the cast could shorten the size: 4294967300 would become 4, and a read of
    // 4 bytes would count as success.
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    return read(buffer, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
}

std::vector<std::byte> IReadFile::readRemaining() {
    // At position 30 of 100 this is 70; a position past the end gives 0.
    const int32_t remaining = std::max(getSize() - getPos(), 0);
    std::vector<std::byte> bytes(remaining);
    bytes.resize(read(bytes.data(), remaining));
    return bytes;
}

boost::intrusive_ptr<IReadFile> createReadFile(const char* name) {
    auto file = makeRef<CReadFile>(name);
    if (!file->isOpen()) return nullptr;
    return file;
}

boost::intrusive_ptr<IReadFile> createMemoryReadFile(const void* memory, int32_t size, const char* name,
                                                     bool deleteMemoryWhenDropped) {
    return makeRef<CMemoryReadFile>(memory, size, name, deleteMemoryWhenDropped);
}

boost::intrusive_ptr<IReadFile> createMemoryReadFile(std::vector<std::byte> contents, const char* name) {
    const auto owner = std::make_shared<std::vector<std::byte>>(std::move(contents));
    // The pointer addresses the bytes but shares ownership of the vector, which therefore lives as
    // long as the file holds it.
    return makeRef<CMemoryReadFile>(std::shared_ptr<const void>(owner, owner->data()),
                                    static_cast<int32_t>(owner->size()), name ? name : "");
}

boost::intrusive_ptr<IReadFile> createLimitReadFile(const char* name, IReadFile* file, int32_t size) {
    return file ? CLimitReadFile::create(*file, size, name ? name : "") : nullptr;
}

}  // namespace kelvor::io
