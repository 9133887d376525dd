#pragma once

#include "game/save/SaveFile.h"
#include "game/save/SaveSlots.h"

#include <optional>
#include <string>

class GameState;

/// A save slot and the running game: what a slot takes from the game, and the game that a slot gives back.
namespace save {

/// The game as a slot keeps it. `previous` (the save-header mirror, may be null) gives the party records of the
/// party slots that hold nobody now.
[[nodiscard]] SlotContents gatherSlot(const GameState& game, const _VQSaveHeader* previous);

/// Everything that must hold before a slot may replace the running game, beyond what decodeSlot checks: the level
/// is one that the game knows, and each party name is one of the roster's.
[[nodiscard]] bool mayLoad(const SlotContents& contents, std::string* why = nullptr);

/// Replaces the running game's progress, party and bag with the slot's; the level is built afterwards by level
/// loading from the save-header mirror. Call only with contents that mayLoad accepts.
void applySlot(GameState& game, const SlotContents& contents);

/// A slot's file read once, whole, and checked by decodeSlot and mayLoad, before anything of the running game is
/// touched. Whoever goes on to load it carries this, rather than reading the file again.
struct CheckedSlot {
    int number = -1;
    SlotState state = SlotState::Empty;    ///< As the file reads; Saved also for a file that is then refused.
    _VQSaveHeader header{};                ///< The file's header; version 0 when there is none, or it does not read.
    std::optional<SlotContents> contents;  ///< Nothing when the slot may not be loaded.
    std::string why;                       ///< Why, when there are no contents.
};

/// What is wrong with a slot that may not be loaded is logged, naming the file.
[[nodiscard]] CheckedSlot checkSlot(int slot);

/// checkSlot's contents alone.
[[nodiscard]] std::optional<SlotContents> loadableSlot(int slot);

/// What the save and load screens show of a slot: its file read whole and checked as loading checks it, so that a
/// slot that loading would refuse shows as damaged before the player picks it. What is wrong is logged, naming the
/// file.
[[nodiscard]] SlotSummary inspectSlot(int slot);

/// Writes the slot. False when nothing was written; the old slot then stays as it was.
[[nodiscard]] bool VQ_DoSave(int slot, const _VQSaveHeader* previous, Replacing who = Replacing::ByTheGame);
/// Restores the game from the slot. False, with the game untouched, when the slot is missing, out of range or
/// not sound.
[[nodiscard]] bool VQ_DoLoad(int slot);

}  // namespace save
