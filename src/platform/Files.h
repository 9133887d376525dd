#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// What reading a whole file found: its bytes, nothing at its name, or something there that cannot be read.
struct FileRead {
    enum class Outcome { Read, Missing, Unreadable };
    Outcome outcome = Outcome::Missing;
    std::vector<std::byte> bytes;  ///< When read.
    std::string why;               ///< When unreadable: the system's reason, or what stands there instead of a file.
};

/// What a reader does with a file longer than its format allows.
enum class Beyond {
    Refused,  ///< It is unreadable: no such file is that long.
    Cut,      ///< Its first bytes are read, as far as the format's record goes; the rest is no part of it.
};

/// A whole regular file, of at most `largest` bytes: each reader names the largest size that its format allows, so
/// that no size found on a disk decides how much is allocated. Missing only when nothing at all can stand at its name
/// (it, or a folder on its way, is missing, or a file stands where a folder should); a folder, a link that leads
/// nowhere, a file without permission to read it, one whose reading fails or one that is refused for its size is
/// there and unreadable. Nothing is logged.
[[nodiscard]] FileRead inspectFile(const std::filesystem::path& path, std::uint64_t largest, Beyond beyond);

/// The same; nothing when it is missing or cannot be read. Nothing is logged.
[[nodiscard]] std::optional<std::vector<std::byte>> readFile(const std::filesystem::path& path, std::uint64_t largest,
                                                             Beyond beyond);

/// Replaces a file so that a crash leaves either its old contents or the new ones. Its folder is made when missing.
/// A temporary that an interrupted replacement left behind is removed first, and never written through. Into the save
/// folder (Folders.h) it writes only while this process holds it (holdFolder, asked here).
/// False when nothing was replaced; the reason is logged.
[[nodiscard]] bool replaceFile(const std::filesystem::path& path, std::span<const std::byte> contents);

/// Removes what a replacement of `path` left beside it when it was cut short (the game was killed, the power went):
/// a temporary that nothing reads. True when there was one; its removal is logged. In a folder held by another process
/// the temporary may be that process's own replacement under way, and it stays.
bool removeInterruptedReplacement(const std::filesystem::path& path);

/// The steps of a replacement, in their order. A write is one call of the system's write; a large file takes several.
enum class ReplacementStep { Write, Flush, Rename, FolderFlush };

/// A failure that a test sets at one step of the replacements to come: the `count`-th step of that kind from now on
/// fails as the system would fail it (with EIO), or the process ends at once in its place, as a kill would end it.
struct ReplacementFault {
    ReplacementStep step = ReplacementStep::Write;
    int count = 1;
    bool endProcess = false;
};

/// Sets the failure, or clears it with nothing. One at a time, for the thread that replaces files.
void setReplacementFault(std::optional<ReplacementFault> fault);
/// Whether the failure set last has happened.
[[nodiscard]] bool replacementFaultHappened();

/// Whether files can be written into a folder, which is made when missing: a small file is written there, synced and
/// removed again. False, with the reason in `why`, when that fails. Nothing is logged.
[[nodiscard]] bool folderWritable(const std::filesystem::path& folder, std::string* why = nullptr);

/// What asking to hold a folder found.
enum class FolderHold {
    Held,           ///< This process holds it, until it ends or holds another folder.
    HeldElsewhere,  ///< Another process (another copy of the game) holds it: nothing here may write or remove in it.
    Unheld,         ///< No lock could be taken (the folder cannot be made, or written): nobody holds it.
};

/// Holds a folder for this process through an advisory lock on a file in it (`kFolderLockName`, made when missing),
/// which the system releases when the process ends however it ends. One folder at a time: holding another releases
/// the one held before, and asking for the one held changes nothing. While a folder is held elsewhere, replaceFile()
/// and removeInterruptedReplacement() refuse every file in it, and the holder is asked again at each of them. Nothing
/// is logged; `why` tells an unheld folder's reason.
FolderHold holdFolder(const std::filesystem::path& folder, std::string* why = nullptr);

/// Lets the held folder go; nothing when none is held.
void releaseFolder();

/// The file in a held folder that carries its lock.
inline constexpr const char* kFolderLockName = ".lock";

}  // namespace platform
