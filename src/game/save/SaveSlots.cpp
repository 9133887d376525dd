#include "game/save/SaveSlots.h"

#include "game/data/GameLog.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

/// A damaged slot is kept beside its file, as "<file>.damaged" (or ".damaged.2" and on when that is taken), before
/// anything replaces it: what a player had is never gone without a trace. False, with nothing replaced, when the
/// copy could not be made.
bool keepDamaged(const std::string& path) {
    const std::optional<std::vector<std::byte>> file = platform::readFile(path);
    std::string why;
    if (!file || !isDamaged(*file, &why)) return true;
    constexpr int kCopies = 9;
    std::string kept = path + ".damaged";
    for (int copy = 2; copy <= kCopies && std::filesystem::exists(kept); ++copy)
        kept = path + ".damaged." + std::to_string(copy);
    if (!platform::replaceFile(kept, *file)) {
        gameError("%s: does not read (%s) and cannot be kept; it is not replaced", path.c_str(), why.c_str());
        return false;
    }
    gameError("%s: does not read (%s); kept as %s before it is replaced", path.c_str(), why.c_str(), kept.c_str());
    return true;
}

bool replaceSlot(int slot, std::span<const std::byte> bytes) {
    const std::string path = slotPath(slot);
    if (path.empty()) {
        gameError("save slot %d does not exist", slot);
        return false;
    }
    return keepDamaged(path) && platform::replaceFile(path, bytes);
}

}  // namespace

bool writeSlot(int slot, const SlotContents& contents) {
    return replaceSlot(slot, encodeSlot(contents));
}

std::optional<SlotContents> readSlot(int slot) {
    const std::string path = slotPath(slot);
    if (path.empty()) return std::nullopt;
    const std::optional<std::vector<std::byte>> file = platform::readFile(path);
    if (!file) return std::nullopt;
    std::string why;
    std::optional<SlotContents> contents = decodeSlot(*file, &why);
    if (!contents) gameError("%s: refused: %s", path.c_str(), why.c_str());
    return contents;
}

SlotSummary summarize(const _VQSaveHeader& header) {
    SlotSummary summary;
    if (header.version != _VQSaveHeader::kVersion) return summary;
    summary.used = true;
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
    const std::string path = slotPath(slot);
    if (path.empty()) return;
    const auto file = platform::readFile(path);
    if (!file) return;
    std::string why;
    header = decodeHeader(*file, &why);
    // Shown as empty, yet it is a player's file: say so, since the next save there keeps it aside.
    if (header.version == 0 && !isClearedSlot(*file)) gameError("%s: does not read: %s", path.c_str(), why.c_str());
}

bool VQ_ClearSaveFile(int slot) {
    if (slotPath(slot).empty()) return false;
    const std::vector<std::byte> zeroes(kHeaderSize);
    return replaceSlot(slot, zeroes);
}

bool VQ_IsSaveSlotUsed(int slot) {
    const std::string path = slotPath(slot);
    return !path.empty() && platform::readFile(path).has_value();
}

void VQ_GetSaveFileLen(std::array<bool, kSlotCount>& used) {
    for (int slot = 0; slot < kSlotCount; ++slot) used[slot] = VQ_IsSaveSlotUsed(slot);
}

}  // namespace save
