#pragma once

#include <cstddef>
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

/// A whole regular file. Missing only when nothing at all can stand at its name (it, or a folder on its way, is
/// missing, or a file stands where a folder should); a folder, a link that leads nowhere, a file without permission to
/// read it or one whose reading fails is there and unreadable. Nothing is logged.
[[nodiscard]] FileRead inspectFile(const std::filesystem::path& path);

/// A whole regular file; nothing when it is missing or cannot be read. Nothing is logged.
[[nodiscard]] std::optional<std::vector<std::byte>> readFile(const std::filesystem::path& path);

/// Replaces a file so that a crash leaves either its old contents or the new ones. Its folder is made when missing.
/// A temporary that an interrupted replacement left behind is removed first, and never written through.
/// False when nothing was replaced; the reason is logged.
[[nodiscard]] bool replaceFile(const std::filesystem::path& path, std::span<const std::byte> contents);

/// Removes what a replacement of `path` left beside it when it was cut short (the game was killed, the power went):
/// a temporary that nothing reads. True when there was one; its removal is logged.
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

}  // namespace platform
