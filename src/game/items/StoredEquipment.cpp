/*
 * Scans the stored pieces of a roster place in order and returns the first weapon's id; the index
 * is checked before anything is read.
 */
#include "game/items/StoredEquipment.h"

#include "game/data/GameStateFields.h"
#include "game/items/ItemKinds.h"

std::uint32_t storedWeapon(const flow::Progress& progress, std::size_t rosterIndex) {
    if (rosterIndex >= kSavedPartySlots || progress.saveHeader.party[rosterIndex].level == 0) return 0;
    for (const _SaveItem& piece : progress.storedEquipment[rosterIndex]) {
        if (item::classOf(piece.id) == item::Weapon) return piece.id;
    }
    return 0;
}
