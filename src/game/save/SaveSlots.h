#pragma once

#include "game/save/SaveFile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The four save slot files in the player's folder, "VQSave_<slot>.sav". Slot 0 is also the automatic save.
/// Every write replaces its file whole, so a failed or interrupted write leaves the old slot as it was.
namespace save {

inline constexpr int kSlotCount = 4;
/// The slot of the automatic save, which the title's Continue loads.
inline constexpr int kAutosaveSlot = 0;

/// The save folder, a slash and the file name.
[[nodiscard]] std::string GetSaveFilePath(std::string_view fileName);
/// Empty for a slot outside 0 to 3.
[[nodiscard]] std::string slotPath(int slot);
/// Every file that saving the slot may replace: the slot's own and the copies that keep a damaged one beside it.
[[nodiscard]] std::vector<std::string> slotFiles(int slot);

/// What stands in a slot, as the save and load screens tell it.
enum class SlotState {
    Empty,       ///< No file, or the zero header that the game clears a slot with.
    Saved,       ///< A game that can be loaded.
    Damaged,     ///< A file that reads, but that the game refuses to load.
    Unreadable,  ///< Something at the slot's name that cannot be read: a folder, a file without permission to read it.
};

/// Who replaces a slot. A damaged slot is kept beside its file first, whoever replaces it; one that cannot be read
/// cannot be kept, so only the player replaces it.
enum class Replacing {
    ByTheGame,    ///< The automatic save, the clearing at the game's close.
    ByThePlayer,  ///< Having said yes to saving over what the slot holds.
};

/// Writes the slot; false, with a log line naming the file, when nothing was replaced (or the slot is out of range).
[[nodiscard]] bool writeSlot(int slot, const SlotContents& contents, Replacing who = Replacing::ByTheGame);
/// Nothing, with a log line naming the file, when the slot is missing, out of range, unreadable or not sound.
[[nodiscard]] std::optional<SlotContents> readSlot(int slot);
/// Empty, unreadable (with a log line naming the file) or read: the file's bytes, not yet checked.
[[nodiscard]] SlotState readSlotFile(int slot, std::vector<std::byte>& bytes);

/// What a save or load button shows of a slot.
struct SlotSummary {
    SlotState state = SlotState::Empty;
    std::string levelName;
    std::int32_t chapter = 0;
    std::string playTime;  ///< "h:mm:ss", the hours unbounded.
    int level = 0;         ///< The first party record's, or the highest of the others when it has none.

    bool used() const { return state == SlotState::Saved; }
};
[[nodiscard]] SlotSummary summarize(const _VQSaveHeader& header);

/// Reads only the header into `header`: a missing file leaves it as it was; a file of another version, or one too
/// short for a header, gives version 0.
void VQ_LoadHeader(int slot, _VQSaveHeader& header);
/// Replaces the slot with a zero header, so that it reads as empty; a slot that cannot be read stays as it is. False
/// when nothing was replaced.
bool VQ_ClearSaveFile(int slot);
/// The slot's file exists and can be read.
[[nodiscard]] bool VQ_IsSaveSlotUsed(int slot);
/// VQ_IsSaveSlotUsed for each of the four slots.
void VQ_GetSaveFileLen(std::array<bool, kSlotCount>& used);

}  // namespace save
