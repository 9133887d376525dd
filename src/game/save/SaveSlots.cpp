#include "game/save/SaveSlots.h"

#include "game/data/GameLog.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace save {

std::string GetSaveFilePath(std::string_view fileName) {
    std::string path = platform::saveFolder();
    path += '/';
    path += fileName;
    return path;
}

std::string slotPath(int slot) {
    if (slot < 0 || slot >= kSlotCount) return {};
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "VQSave_%u.sav", static_cast<unsigned>(slot));
    return GetSaveFilePath(fileName);
}

namespace {

/// A slot file that is there but does not read: not missing, not cleared by the game, and refused by the reader.
bool isDamaged(const std::vector<std::byte>& file, std::string* why) {
    return !isClearedSlot(file) && !decodeSlot(file, why);
}

constexpr int kKeptCopies = 9;

/// The name of the n-th copy of a damaged slot, from 1.
std::string keptCopy(const std::string& path, int copy) {
    return copy == 1 ? path + ".damaged" : path + ".damaged." + std::to_string(copy);
}

/// Whether anything stands at a name, even a link that leads nowhere. A name that cannot be looked at counts as
/// taken: nothing is written over what cannot be seen.
bool nameTaken(const std::string& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 || errno != ENOENT;
}

/// A damaged slot is kept beside its file, as "<file>.damaged" (or ".damaged.2" and on when that is taken), before
/// anything replaces it: what a player had is never gone without a trace. One that cannot be read cannot be kept, nor
/// one that finds every copy's name taken, so it is replaced only when the player asked for it. False, with nothing
/// replaced, when the slot must stay.
bool keepDamaged(const std::string& path, Replacing who) {
    const platform::FileRead file = platform::inspectFile(path, kLargestSlotSize, platform::Beyond::Refused);
    if (file.outcome == platform::FileRead::Outcome::Unreadable) {
        if (who == Replacing::ByThePlayer) {
            gameError("%s: cannot be read (%s); it is replaced, as the player asked", path.c_str(), file.why.c_str());
            return true;
        }
        gameError("%s: cannot be read (%s); it is not replaced", path.c_str(), file.why.c_str());
        return false;
    }
    std::string why;
    if (file.outcome == platform::FileRead::Outcome::Missing || !isDamaged(file.bytes, &why)) return true;
    int copy = 1;
    while (copy <= kKeptCopies && nameTaken(keptCopy(path, copy))) ++copy;
    if (copy > kKeptCopies) {
        if (who == Replacing::ByThePlayer) {
            gameError(
                "%s: does not read (%s), and %d damaged copies are kept already; it is replaced, as the player "
                "asked",
                path.c_str(), why.c_str(), kKeptCopies);
            return true;
        }
        gameError("%s: does not read (%s), and %d damaged copies are kept already; it is not replaced", path.c_str(),
                  why.c_str(), kKeptCopies);
        return false;
    }
    const std::string kept = keptCopy(path, copy);
    if (!platform::replaceFile(kept, file.bytes)) {
        gameError("%s: does not read (%s) and cannot be kept; it is not replaced", path.c_str(), why.c_str());
        return false;
    }
    gameError("%s: does not read (%s); kept as %s before it is replaced", path.c_str(), why.c_str(), kept.c_str());
    return true;
}

bool replaceSlot(int slot, std::span<const std::byte> bytes, Replacing who) {
    const std::string path = slotPath(slot);
    if (path.empty()) {
        gameError("save slot %d does not exist", slot);
        return false;
    }
    return keepDamaged(path, who) && platform::replaceFile(path, bytes);
}

}  // namespace

std::vector<std::string> slotFiles(int slot) {
    const std::string path = slotPath(slot);
    if (path.empty()) return {};
    std::vector<std::string> files = {path};
    for (int copy = 1; copy <= kKeptCopies; ++copy) files.push_back(keptCopy(path, copy));
    return files;
}

bool writeSlot(int slot, const SlotContents& contents, Replacing who) {
    return replaceSlot(slot, encodeSlot(contents), who);
}

SlotState readSlotFile(int slot, std::vector<std::byte>& bytes) {
    bytes.clear();
    const std::string path = slotPath(slot);
    if (path.empty()) return SlotState::Empty;
    platform::FileRead file = platform::inspectFile(path, kLargestSlotSize, platform::Beyond::Refused);
    switch (file.outcome) {
    case platform::FileRead::Outcome::Missing: return SlotState::Empty;
    case platform::FileRead::Outcome::Unreadable:
        gameError("%s: cannot be read: %s", path.c_str(), file.why.c_str());
        return SlotState::Unreadable;
    case platform::FileRead::Outcome::Read: break;
    }
    bytes = std::move(file.bytes);
    return isClearedSlot(bytes) ? SlotState::Empty : SlotState::Saved;
}

std::optional<SlotContents> readSlot(int slot) {
    std::vector<std::byte> file;
    if (readSlotFile(slot, file) != SlotState::Saved) return std::nullopt;
    std::string why;
    std::optional<SlotContents> contents = decodeSlot(file, &why);
    if (!contents) gameError("%s: refused: %s", slotPath(slot).c_str(), why.c_str());
    return contents;
}

SlotSummary summarize(const _VQSaveHeader& header) {
    SlotSummary summary;
    if (header.version != _VQSaveHeader::kVersion) return summary;
    summary.state = SlotState::Saved;
    summary.levelName.assign(header.levelName.data(), strnlen(header.levelName.data(), header.levelName.size()));
    summary.chapter = header.chapter;
    constexpr std::uint32_t kSecond = 1000, kMinute = 60, kHour = 3600;
    const std::uint32_t seconds = header.playTime / kSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / kHour),
                  static_cast<int>(seconds % kHour / kMinute), static_cast<int>(seconds % kMinute));
    summary.playTime = text;
    summary.level = header.party[0].level;
    if (summary.level == 0)
        for (std::size_t i = 1; i < header.party.size(); ++i)
            summary.level = std::max<int>(summary.level, header.party[i].level);
    return summary;
}

void VQ_LoadHeader(int slot, _VQSaveHeader& header) {
    std::vector<std::byte> file;
    switch (readSlotFile(slot, file)) {
    case SlotState::Unreadable: header.version = 0; return;
    case SlotState::Empty:
        // A missing file leaves the header as it was; the cleared one reads as the zero header that it is.
        if (!file.empty()) header = decodeHeader(file);
        return;
    default: break;
    }
    std::string why;
    header = decodeHeader(file, &why);
    // A player's file all the same: say so, since the next save there keeps it aside.
    if (header.version == 0) gameError("%s: does not read: %s", slotPath(slot).c_str(), why.c_str());
}

bool VQ_ClearSaveFile(int slot) {
    if (slotPath(slot).empty()) return false;
    const std::vector<std::byte> zeroes(kHeaderSize);
    return replaceSlot(slot, zeroes, Replacing::ByTheGame);
}

bool VQ_IsSaveSlotUsed(int slot) {
    const std::string path = slotPath(slot);
    // Opening is all it takes: nothing of the file is read.
    return !path.empty() && platform::readFile(path, 0, platform::Beyond::Cut).has_value();
}

void VQ_GetSaveFileLen(std::array<bool, kSlotCount>& used) {
    for (int slot = 0; slot < kSlotCount; ++slot) used[slot] = VQ_IsSaveSlotUsed(slot);
}

}  // namespace save
