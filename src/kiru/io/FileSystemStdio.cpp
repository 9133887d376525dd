/*
 * Carries out the file callbacks with the C library's stdio functions, the handle being a FILE
 * pointer. Constructing a FileSystemStdio writes all six into the shared m_IOFunc over what was
 * there, and KiruNewFileSystem makes the object that GetInstance keeps.
 */
#include "kiru/io/FileSystemStdio.h"

#include <climits>
#include <cstdio>
#include <iterator>

#include "platform/Folders.h"

namespace kiru {
namespace {

FILE* AsFile(void* handle) {
    return static_cast<FILE*>(handle);
}

int readStdIO(void* buffer, int size, int count, void* handle) {
    return static_cast<int>(std::fread(buffer, size, count, AsFile(handle)));
}

int writeStdIO(const void* buffer, int size, int count, void* handle) {
    return static_cast<int>(std::fwrite(buffer, size, count, AsFile(handle)));
}

int seekStdIO(void* handle, int offset, KiruFileSeekOrigin origin) {
    switch (origin) {
    // size bound: a seek tells no size; tellStdIO holds a position to an int.
    case KiruFileSeekOrigin::End: return std::fseek(AsFile(handle), offset, SEEK_END);
    case KiruFileSeekOrigin::Current: return std::fseek(AsFile(handle), offset, SEEK_CUR);
    default: return std::fseek(AsFile(handle), offset, SEEK_SET);
    }
}

int tellStdIO(void* handle) {
    const long position = std::ftell(AsFile(handle));
    // ftell's own -1 passes through, and a position of 2147483647 or more becomes -1 too instead
    // of wrapping in the cast.
    return position < INT_MAX ? static_cast<int>(position) : -1;
}

void* openStdIO(const char* path, KiruFileAccessMode mode) {
    // Indexed by KiruFileAccessMode, so the order must match it: ReadBinary is 6, which gives
    // "rb".
    static constexpr const char* kModes[] = {"r", "w", "a", "r+", "w+", "a+", "rb", "wb", "ab", "r+b", "w+b", "a+b"};
    const auto index = static_cast<size_t>(mode);
    if (index >= std::size(kModes)) return nullptr;
    // The joined path is a temporary that lives until fopen has returned.
    return std::fopen(*path == '/' ? path : (platform::dataFolder() + path).c_str(), kModes[index]);
}

void closeStdIO(void* handle) {
    std::fclose(AsFile(handle));
}

}  // namespace

FileSystemStdio::FileSystemStdio() {
    m_IOFunc = {readStdIO, writeStdIO, seekStdIO, tellStdIO, openStdIO, closeStdIO};
}

FileSystemInterface* KiruNewFileSystem() {
    return new FileSystemStdio;
}

}  // namespace kiru
