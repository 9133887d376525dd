#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Log.h"

namespace platform {
namespace {

constexpr const char* kLogTag = "Files";

class Descriptor {
public:
    Descriptor(const std::filesystem::path& path, int flags)
        : m_number(::open(path.c_str(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH)) {}
    ~Descriptor() {
        if (isOpen()) ::close(m_number);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    bool isOpen() const { return m_number >= 0; }
    int number() const { return m_number; }

private:
    int m_number;
};

/// Repeats a read or a write until all the bytes have been moved.
template <typename Byte, typename Transfer>
bool transferAll(const Descriptor& file, std::span<Byte> bytes, Transfer transfer) {
    while (!bytes.empty()) {
        const ssize_t moved = transfer(file.number(), bytes.data(), bytes.size());
        if (moved < 0 && errno == EINTR) continue;
        if (moved <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(moved));
    }
    return true;
}

bool writeDurably(const std::filesystem::path& path, std::span<const std::byte> contents) {
    const Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC);
    return file.isOpen() && transferAll(file, contents, ::write) && ::fsync(file.number()) == 0;
}

}  // namespace

std::optional<std::vector<std::byte>> readFile(const std::filesystem::path& path) {
    const Descriptor file(path, O_RDONLY);
    struct stat status {};
    if (!file.isOpen() || ::fstat(file.number(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;

    std::vector<std::byte> contents(static_cast<size_t>(status.st_size));
    if (!transferAll(file, std::span(contents), ::read)) return std::nullopt;
    return contents;
}

bool replaceFile(const std::filesystem::path& path, std::span<const std::byte> contents) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ignored;  // A folder that cannot be made fails the write below.
    std::filesystem::create_directories(folder, ignored);

    const std::filesystem::path temporary = path.string() + ".tmp";
    if (!writeDurably(temporary, contents) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        log(LogPriority::Error, kLogTag, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }

    // The file is replaced by now; only the rename's surviving a power cut is still in doubt.
    const Descriptor folderFile(folder, O_RDONLY | O_DIRECTORY);
    if (!folderFile.isOpen() || ::fsync(folderFile.number()) != 0) {
        log(LogPriority::Warning, kLogTag, "cannot sync %s: %s", folder.c_str(), std::strerror(errno));
    }
    return true;
}

}  // namespace platform
