#pragma once

#include "game/data/SlotToLoad.h"
#include "game/save/SaveGame.h"

namespace flow {

/// Chooses a slot that has been read and checked.
void carry(SlotToLoad& slot, save::CheckedSlot checked);
/// The slot as read and checked, reading it now unless that was done. Only while a slot is chosen.
const save::CheckedSlot& checked(SlotToLoad& slot);

}  // namespace flow
