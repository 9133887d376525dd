#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Folders.h"
#include "platform/Log.h"

namespace platform {
namespace {

constexpr const char* kLogTag = "Files";

struct FaultState {
    std::optional<ReplacementFault> fault;
    bool happened = false;
};
FaultState s_fault;

/// Whether this step of a replacement is to fail: then errno is set as the system sets it for a failed write. A fault
/// that ends the process ends it here, before the step, with no unwinding and no flushing of anything.
bool failsHere(ReplacementStep step) {
    if (!s_fault.fault || s_fault.happened || s_fault.fault->step != step) return false;
    if (--s_fault.fault->count > 0) return false;
    s_fault.happened = true;
    constexpr int kKilled = 137;
    if (s_fault.fault->endProcess) ::_exit(kKilled);
    errno = EIO;
    return true;
}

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

/// Repeats a read or a write until all the bytes have been moved. A file that ends early fails with errno 0.
template <typename Byte, typename Transfer>
bool transferAll(const Descriptor& file, std::span<Byte> bytes, Transfer transfer,
                 std::optional<ReplacementStep> step = std::nullopt) {
    while (!bytes.empty()) {
        errno = 0;
        if (step && failsHere(*step)) return false;
        const ssize_t moved = transfer(file.number(), bytes.data(), bytes.size());
        if (moved < 0 && errno == EINTR) continue;
        if (moved <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(moved));
    }
    return true;
}

/// A new file, written and synced; an existing one, or a link, at its name fails it. The reason is in errno. As the
/// temporary of a replacement, its steps count for a test's fault.
bool writeNewFileDurably(const std::filesystem::path& path, std::span<const std::byte> contents, bool replacing) {
    const Descriptor file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    const auto step = [replacing](ReplacementStep kind) { return replacing ? std::optional(kind) : std::nullopt; };
    if (!file.isOpen() || !transferAll(file, contents, ::write, step(ReplacementStep::Write)) ||
        (replacing && failsHere(ReplacementStep::Flush)) || ::fsync(file.number()) != 0) {
        const int error = errno != 0 ? errno : EIO;
        errno = error;
        return false;
    }
    return true;
}

std::filesystem::path temporaryFor(const std::filesystem::path& path) {
    return path.string() + ".tmp";
}

/// A temporary at the name means a replacement that was cut short (the game was killed, the power went): nothing
/// reads it, and writing through it could follow a link out of the folder. False, with errno, when it stays.
bool removeStaleTemporary(const std::filesystem::path& temporary) {
    if (::unlink(temporary.c_str()) == 0) {
        log(LogPriority::Info, kLogTag, "removed %s, left by a replacement that was cut short", temporary.c_str());
        return true;
    }
    return errno == ENOENT;
}

/// The folder that this process holds, with the descriptor that carries its lock.
struct HeldFolder {
    std::string folder;
    int descriptor = -1;
};
HeldFolder s_held;

std::string normalFolder(const std::filesystem::path& folder) {
    std::string text = folder.lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/')) text.pop_back();
    return text;
}

/// Whether a file in this folder may be written or removed by this process: everywhere but in a save folder that
/// another copy of the game holds.
bool oursToChange(const std::filesystem::path& folder) {
    const std::string saves = saveFolder();
    return normalFolder(folder.empty() ? "." : folder) != normalFolder(saves) ||
           holdFolder(saves) != FolderHold::HeldElsewhere;
}

}  // namespace

FolderHold holdFolder(const std::filesystem::path& folder, std::string* why) {
    const std::string wanted = normalFolder(folder);
    if (s_held.descriptor >= 0 && s_held.folder == wanted) return FolderHold::Held;
    releaseFolder();
    std::error_code ignored;  // A folder that cannot be made fails the open below.
    std::filesystem::create_directories(wanted, ignored);
    const std::string lock = wanted + "/" + kFolderLockName;
    int descriptor = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    // A folder that takes no new file may still hold the lock file of a copy that made it.
    if (descriptor < 0) descriptor = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        if (why) *why = std::strerror(errno);
        return FolderHold::Unheld;
    }
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) return FolderHold::HeldElsewhere;
        if (why) *why = std::strerror(error);
        return FolderHold::Unheld;
    }
    s_held = {wanted, descriptor};
    return FolderHold::Held;
}

void releaseFolder() {
    if (s_held.descriptor >= 0) ::close(s_held.descriptor);
    s_held = {};
}

void setReplacementFault(std::optional<ReplacementFault> fault) {
    s_fault = {fault, false};
}

bool replacementFaultHappened() {
    return s_fault.happened;
}

bool removeInterruptedReplacement(const std::filesystem::path& path) {
    if (!oursToChange(path.parent_path())) return false;
    const std::filesystem::path temporary = temporaryFor(path);
    std::error_code missing;
    const bool there =
        std::filesystem::symlink_status(temporary, missing).type() != std::filesystem::file_type::not_found;
    return there && !missing && removeStaleTemporary(temporary);
}

FileRead inspectFile(const std::filesystem::path& path, std::uint64_t largest, Beyond beyond) {
    FileRead result;
    // Not blocking, so that a pipe at the name is found out rather than waited on.
    const Descriptor file(path, O_RDONLY | O_NONBLOCK);
    if (!file.isOpen()) {
        const int error = errno;
        struct stat entry {};
        // A folder on the way that is missing, or a file where one should be: nothing can stand at the name.
        if (error == ENOTDIR || (error == ENOENT && ::lstat(path.c_str(), &entry) != 0)) return result;
        result.outcome = FileRead::Outcome::Unreadable;
        result.why = error == ENOENT ? "it is a link that leads nowhere" : std::strerror(error);
        return result;
    }
    result.outcome = FileRead::Outcome::Unreadable;
    struct stat status {};
    if (::fstat(file.number(), &status) != 0) {
        result.why = std::strerror(errno);
        return result;
    }
    if (S_ISDIR(status.st_mode)) {
        result.why = "a folder stands in its place";
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.why = "it is not a regular file";
        return result;
    }
    // The size on the disk is only told, never trusted: a sparse file can claim a terabyte.
    // size bound: what is allocated is held to the largest that the reader's format allows.
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    if (size > largest && beyond == Beyond::Refused) {
        result.why = "it is " + std::to_string(size) + " bytes, more than such a file can hold (" +
                     std::to_string(largest) + ")";
        return result;
    }
    std::vector<std::byte> contents(static_cast<size_t>(std::min(size, largest)));
    if (!transferAll(file, std::span(contents), ::read)) {
        result.why = errno != 0 ? std::strerror(errno) : "it ended before its size";
        return result;
    }
    result.outcome = FileRead::Outcome::Read;
    result.bytes = std::move(contents);
    return result;
}

std::optional<std::vector<std::byte>> readFile(const std::filesystem::path& path, std::uint64_t largest,
                                               Beyond beyond) {
    FileRead file = inspectFile(path, largest, beyond);
    if (file.outcome != FileRead::Outcome::Read) return std::nullopt;
    return std::move(file.bytes);
}

bool replaceFile(const std::filesystem::path& path, std::span<const std::byte> contents) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (!oursToChange(folder)) {
        log(LogPriority::Error, kLogTag, "cannot write %s: another copy of the game is running on %s", path.c_str(),
            folder.c_str());
        return false;
    }
    std::error_code ignored;  // A folder that cannot be made fails the write below.
    std::filesystem::create_directories(folder, ignored);

    const std::filesystem::path temporary = temporaryFor(path);
    if (!removeStaleTemporary(temporary)) {
        log(LogPriority::Error, kLogTag, "cannot write %s: %s stays in the way: %s", path.c_str(), temporary.c_str(),
            std::strerror(errno));
        return false;
    }
    if (!writeNewFileDurably(temporary, contents, true) || failsHere(ReplacementStep::Rename) ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        log(LogPriority::Error, kLogTag, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }

    // The file is replaced by now; only the rename's surviving a power cut is still in doubt.
    const Descriptor folderFile(folder, O_RDONLY | O_DIRECTORY);
    if (!folderFile.isOpen() || failsHere(ReplacementStep::FolderFlush) || ::fsync(folderFile.number()) != 0) {
        log(LogPriority::Warning, kLogTag, "cannot sync %s: %s", folder.c_str(), std::strerror(errno));
    }
    return true;
}

bool folderWritable(const std::filesystem::path& folder, std::string* why) {
    std::error_code ignored;  // A folder that cannot be made fails the write below.
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path probe = folder / (".writable." + std::to_string(::getpid()));
    ::unlink(probe.c_str());
    const std::byte one[] = {std::byte{1}};
    const bool written = writeNewFileDurably(probe, one, false);
    const int error = errno;
    ::unlink(probe.c_str());
    if (!written && why) *why = std::strerror(error);
    return written;
}

}  // namespace platform
