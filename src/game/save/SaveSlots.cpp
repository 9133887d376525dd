#include "game/save/SaveSlots.h"

#include "game/data/GameLog.h"
#include "platform/Files.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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
    return GetSaveFilePath("VQSave_" + std::to_string(slot) + ".sav");
}

bool writeSlot(int slot, const SlotContents& contents) {
    const std::string path = slotPath(slot);
    if (path.empty()) {
        gameError("save slot %d does not exist", slot);
        return false;
    }
    return platform::replaceFile(path, encodeSlot(contents));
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
    std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / kHour, seconds % kHour / kMinute, seconds % kMinute);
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
    if (const auto file = platform::readFile(path)) header = decodeHeader(*file);
}

bool VQ_ClearSaveFile(int slot) {
    const std::string path = slotPath(slot);
    if (path.empty()) return false;
    const std::vector<std::byte> zeroes(kHeaderSize);
    return platform::replaceFile(path, zeroes);
}

bool VQ_IsSaveSlotUsed(int slot) {
    const std::string path = slotPath(slot);
    return !path.empty() && platform::readFile(path).has_value();
}

void VQ_GetSaveFileLen(std::array<bool, kSlotCount>& used) {
    for (int slot = 0; slot < kSlotCount; ++slot) used[slot] = VQ_IsSaveSlotUsed(slot);
}

}  // namespace save
