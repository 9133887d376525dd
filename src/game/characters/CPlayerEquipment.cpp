/*
 * Moves equipment and shards between the bag, the worn places and the shard records, and keeps the
 * wearer's ability in step. A piece's serial is the key that ties it to its mounted shards.
 * Changes follow one pattern: check that everything has room, change the equipment or the record,
 * then settle the bag and the effects. Lasting effects are switched on and off in pairs by
 * ApplyShardOption and UseItemAccessoryOption, while flat and percent bonuses are recomputed by
 * UpdateAbility. An effect therefore has to be undone while it can still be read from the record.
 */
#include "game/characters/CPlayer.h"
#include "game/characters/PlayerShared.h"

#include "game/characters/CAbilityLevelManager.h"
#include "game/characters/PercentStats.h"
#include "game/data/DataFormats.h"
#include "game/data/StatusNames.h"
#include "game/items/CInventory.h"
#include "game/items/CItem.h"
#include "game/items/CItemEquipment.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShard.h"
#include "game/items/CItemShardManager.h"
#include "game/items/ItemKinds.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <cmath>
#include <cstring>

using kelvor::core::vector3df;
using namespace player_detail;

// A player's equipment and shards; the use of items and the bag are in CPlayerItems.cpp.

namespace {

/// An element value's whole part names the element, its fraction x 100 is the amount: 2.15 gives about 15 to water.
float elementAmount(float value) {
    return (value - static_cast<float>(platform::toInt(value))) * 100.0f;
}

}  // namespace

// Equipment.

bool CPlayer::MayWear(const CItem& piece) const {
    return piece.m_owner == item::AnyOwner || piece.m_owner == m_name;
}

CItem CPlayer::GetEquipmentItem(std::uint32_t equipmentClass) const {
    return m_equipment->GetPiece(equipmentClass);
}

std::vector<CItem> CPlayer::GetItemEquipList_Inven(std::uint32_t tab) const {
    return bag().GetItemTypeLIst_Inven(tab, m_name);
}

// Must follow Add_Equipment, because it reads the new piece back from m_equipment. The accessory
// worn before is no longer there, so its id is passed in, with 0 for none. Helmets and armor need
// nothing more.
void CPlayer::AfterPutOn(std::uint32_t equipmentClass, std::uint32_t previousAccessory) {
    if (equipmentClass == item::Weapon) {
        m_weaponName = m_equipment->GetPiece(item::Weapon).m_name;
        SetWeapon(m_name.c_str(), true, "");
    } else if (equipmentClass == item::Accessory) {
        UseItemAccessoryOption(previousAccessory);
    }
}

bool CPlayer::ChangeEquipment(std::uint32_t id, std::uint32_t classOrTab, bool tabGiven) {
    // A screen passes its own tab number, which is translated into an equipment class; other
    // callers pass the class itself.
    const std::uint32_t equipmentClass = tabGiven ? CInventory::GetItemType_UI(classOrTab) : classOrTab;
    // Found by id and not by serial, so among several pieces with the same id the bag's search
    // decides which one is put on.
    const std::uint32_t slot = bag().IsFindItemID(id);
    if (slot == CInventory::NotFound) return false;
    return EquipFromSlot(slot, equipmentClass);
}

bool CPlayer::EquipFromSlot(std::uint32_t slot, std::uint32_t equipmentClass) {
    // A copy, since the slot is emptied below while the piece's serial is still needed.
    const CItem piece = bag().GetInventoryItem(slot);
    if (piece.IsEmpty() || !MayWear(piece) || equipmentClass >= item::EquipmentClassCount) return false;
    const CItem old = m_equipment->GetPiece(equipmentClass);
    // The worn piece and its shards go back to the bag: a bag that cannot take them refuses the change, so that
    // nothing is lost. The new piece's own slot takes the old piece when it empties.
    const std::size_t oldShards = mountedShards(old.m_serial).size();
    // The slot of a single piece becomes free; one taken from a stack does not.
    const bool slotFrees = piece.m_count <= 1;
    // An old piece with two shards needs two empty slots when the new piece is single, because the
    // old piece takes its slot. From a stack of three it needs 2 + 1 = 3.
    const std::size_t needed = oldShards + (!old.IsEmpty() && !slotFrees ? 1 : 0);
    if (!old.IsEmpty() && bag().CountEmptySlots() < needed) return false;
    if (!m_equipment->Add_Equipment(equipmentClass, piece)) return false;
    // Comes before RemoveAllShard: the effects are undone by walking the shards still mounted, and
    // an emptied record would leave them acting. With no old piece, a serial of 0 makes both calls
    // do nothing.
    DeleteShardOption(old.m_serial);
    RemoveAllShard(old.m_serial);
    // Removed before the old piece is added, so that the slot can be free for it.
    bag().RemoveItem(slot, 1);
    if (!old.IsEmpty()) {
        // The rest of a stack still occupies the slot, and then the old piece goes wherever there
        // is room.
        const int into = bag().IsItemSlot(static_cast<int>(slot)) ? CInventory::AnySlot : static_cast<int>(slot);
        bag().AddItem(old, into, 1);
    }
    AfterPutOn(equipmentClass, old.m_id);
    // Needed besides the next call, which returns early for a piece without a shard record and
    // would leave the new piece's own values uncounted.
    UpdateAbility();
    UpdateShardOption(piece.m_serial);
    return true;
}

// True when any piece changed, so that the page can say when nothing in the bag was better.
bool CPlayer::AutoChangeEquipmentAll() {
    bool changed = false;
    for (const std::uint32_t equipmentClass : {item::Helmet, item::Armor, item::Weapon, item::Accessory}) {
        const std::vector<CItem> candidates = bag().GetItemEquipList(equipmentClass, m_name);
        const CItem worn = m_equipment->GetPiece(equipmentClass);
        // The worn piece is the first to beat, and each winner becomes the next one to beat. Since
        // a winner is lower in none of the compared values, the last one is also no step back from
        // the worn piece.
        CItem best = worn;
        bool won = false;
        for (const CItem& candidate : candidates) {
            if (ItemVsItem(equipmentClass, best, candidate)) {
                best = candidate;
                won = true;
            }
        }
        // A winner with the worn piece's id is passed over; the change below works by id and could
        // not tell the two apart.
        if (!won || best.m_id == worn.m_id) continue;
        // Nothing goes back to the bag for an empty place, so this branch needs no check for room.
        if (worn.IsEmpty()) {
            const std::uint32_t slot = bag().IsFindItemID(best.m_id);
            if (slot == CInventory::NotFound) continue;
            const CItem piece = bag().GetInventoryItem(slot);
            if (!m_equipment->Add_Equipment(equipmentClass, piece)) continue;
            bag().RemoveItem(slot, 1);
            AfterPutOn(equipmentClass, 0);
            UpdateShardOption(piece.m_serial);
            changed = true;
        } else if (ChangeEquipment(best.m_id, equipmentClass, false)) {
            changed = true;
        }
    }
    // Counts the pieces put on in the branch for empty places, where UpdateShardOption returns
    // early if the piece has no shard record.
    UpdateAbility();
    return changed;
}

// The candidate wins when none of the values compared for its class is lower and at least one is
// higher. A weapon with attack 60 against 50 but accuracy 9 against 10 loses, and equal pieces do
// not win either. Mounted shards count, except for accessories.
bool CPlayer::ItemVsItem(std::uint32_t equipmentClass, const CItem& worn, const CItem& candidate) {
    const GameCommon::SCharStat wornBonus = CItemShardManager::GetInstance()->GetShardAvility(worn.m_serial);
    const GameCommon::SCharStat candidateBonus = CItemShardManager::GetInstance()->GetShardAvility(candidate.m_serial);
    std::vector<std::pair<std::int64_t, std::int64_t>> values;
    const auto add = [&](std::int64_t w, std::int64_t c) { values.emplace_back(w, c); };
    const GameCommon::SCharStat& a = worn.m_ability;
    const GameCommon::SCharStat& b = candidate.m_ability;
    switch (equipmentClass) {
    case item::Helmet:
        add(a.defence + wornBonus.defence, b.defence + candidateBonus.defence);
        add(a.accuracy + wornBonus.accuracy, b.accuracy + candidateBonus.accuracy);
        add(a.magicDefence + wornBonus.magicDefence, b.magicDefence + candidateBonus.magicDefence);
        break;
    case item::Armor:
        add(a.defence + wornBonus.defence, b.defence + candidateBonus.defence);
        // The item keeps its HP bonus in hp, a float, while the shards' bonus is in maxHP, so the
        // two fields are added. The weapon's MP is handled the same way.
        add(wholeHP(a.hp) + wornBonus.maxHP, wholeHP(b.hp) + candidateBonus.maxHP);
        add(a.magicDefence + wornBonus.magicDefence, b.magicDefence + candidateBonus.magicDefence);
        break;
    case item::Weapon:
        add(a.magicAttack + wornBonus.magicAttack, b.magicAttack + candidateBonus.magicAttack);
        add(a.attack + wornBonus.attack, b.attack + candidateBonus.attack);
        add(a.accuracy + wornBonus.accuracy, b.accuracy + candidateBonus.accuracy);
        add(a.critical + wornBonus.critical, b.critical + candidateBonus.critical);
        add(wholeHP(a.mp) + wornBonus.maxMP, wholeHP(b.mp) + candidateBonus.maxMP);
        break;
    case item::Accessory:
        add(a.defence, b.defence);
        add(a.accuracy, b.accuracy);
        add(wholeHP(a.mp), wholeHP(b.mp));
        add(wholeHP(a.hp), wholeHP(b.hp));
        break;
    default: return false;
    }
    bool differs = false;
    for (const auto& [w, c] : values) {
        // One lower value settles it, whatever the others gain.
        if (c < w) return false;
        differs = differs || c != w;
    }
    return differs;
}

bool CPlayer::AddItemToEquipment(const char* name, bool) {
    // Without replacing, as with it: the only caller replaces.
    return PutOnNew(CItemManager::GetInstance()->GetItem(std::string_view(name ? name : "")));
}

bool CPlayer::AddItemToEquipment(std::uint32_t id) {
    return PutOnNew(CItemManager::GetInstance()->GetItem(id));
}

// Checks everything before the first change, like EquipFromSlot, but the piece comes from the item
// data, so there is no bag slot that the old piece could take over.
bool CPlayer::PutOnNew(CItem piece) {
    if (piece.IsEmpty() || !MayWear(piece)) return false;
    // The serial must be set before the piece is worn, since its shards will be kept under it.
    piece.MakeSerial();
    const std::uint32_t equipmentClass = item::classOf(piece.m_id);
    if (equipmentClass > item::Accessory) return false;
    const CItem old = m_equipment->GetPiece(equipmentClass);
    // One slot for the old piece and one for each of its shards: a piece with two shards needs
    // three.
    if (!old.IsEmpty() && bag().CountEmptySlots() < 1 + mountedShards(old.m_serial).size()) return false;
    if (!m_equipment->Add_Equipment(equipmentClass, piece)) return false;
    if (!old.IsEmpty()) {
        // The same order as in EquipFromSlot: undo the effects while the shards are mounted, then
        // take them out, then store the piece.
        DeleteShardOption(old.m_serial);
        RemoveAllShard(old.m_serial);
        bag().AddItem(old, CInventory::AnySlot, 1);
    }
    AfterPutOn(equipmentClass, old.m_id);
    UpdateAbility();
    UpdateShardOption(piece.m_serial);
    return true;
}

bool CPlayer::AddInitEquipment(const char* name) {
    CItem piece = CItemManager::GetInstance()->GetItem(std::string_view(name ? name : ""));
    if (piece.IsEmpty()) return false;
    piece.MakeSerial();
    const std::uint32_t equipmentClass = item::classOf(piece.m_id);
    if (!MayWear(piece) || equipmentClass > item::Accessory) return false;
    const bool putOn =
        !m_equipment->IsEquipmentItem(equipmentClass) && m_equipment->Add_Equipment(equipmentClass, piece);
    // The place was empty, so there is no earlier accessory to undo.
    if (putOn) AfterPutOn(equipmentClass, 0);
    UpdateAbility();
    // The new piece's shards start to act; a slot that was taken keeps its piece, whose shards act already.
    if (putOn) UpdateShardOption(piece.m_serial);
    // True says that the piece exists and may be worn, also when the place was taken and nothing
    // was put on.
    return true;
}

bool CPlayer::AddItemToEquipment_Load(std::uint32_t id, std::uint32_t serial) {
    CItem piece = CItemManager::GetInstance()->GetItem(id);
    if (piece.IsEmpty()) return false;
    // A given serial is kept, because the shard records are found by it; a new one would cut the
    // piece off from its shards. A serial of 0 stands for none and gets a fresh one.
    if (serial == 0) {
        piece.MakeSerial();
    } else {
        piece.m_serial = serial;
    }
    const std::uint32_t equipmentClass = item::classOf(piece.m_id);
    // The class is tested along with the category here, so an id from another category is refused.
    if (!MayWear(piece) || item::categoryOf(piece.m_id) != item::Equipment || equipmentClass > item::Accessory) {
        return false;
    }
    const bool putOn =
        !m_equipment->IsEquipmentItem(equipmentClass) && m_equipment->Add_Equipment(equipmentClass, piece);
    if (putOn) AfterPutOn(equipmentClass, 0);
    UpdateAbility();
    // The new piece's shards start to act; a slot that was taken keeps its piece, whose shards act already.
    if (putOn) UpdateShardOption(piece.m_serial);
    return true;
}

// Undoes the option of the accessory worn before, then applies the one now worn. The order matters
// when both grant the same thing: undoing last would take away the skill or immunity just given.
void CPlayer::UseItemAccessoryOption(std::uint32_t previousId) {
    if (previousId != 0) {
        const CItem previous = CItemManager::GetInstance()->GetItem(previousId);
        switch (item::optionOf(previousId)) {
        case item::ImmunityOption:
            m_ability.statuses.SetImmune(ConvertIDToString_DeBuff(static_cast<int>(previous.m_condition)), false);
            break;
        case item::ResistanceOption:
            // Resistance is cleared for the whole table and not just for the element that the old
            // accessory named; absorption below likewise.
            for (auto& row : m_ability.elements.rows) row.resistance = 0;
            break;
        case item::AbsorptionOption:
            for (auto& row : m_ability.elements.rows) row.absorption = 0;
            break;
        case item::SkillOption: RemoveSkill(previous.m_skill.c_str()); break;
        default: break;
        }
    }
    const CItem worn = m_equipment->GetPiece(item::Accessory);
    // With no accessory worn, the work ends once the old option is undone.
    if (worn.IsEmpty()) return;
    switch (const std::uint32_t digit = item::optionOf(worn.m_id)) {
    case item::ImmunityOption:
        m_ability.statuses.SetImmune(ConvertIDToString_DeBuff(static_cast<int>(worn.m_condition)), true);
        break;
    case item::ResistanceOption:
    case item::AbsorptionOption: {
        // For 2.15 the code is 2 and the amount about 15. The option digit less one chooses which
        // value SetElement writes, so resistance and absorption can share this case.
        const int code = platform::toInt(worn.m_element);
        m_ability.elements.SetElement(ConvertIDToString_Element(code), static_cast<int>(digit) - 1,
                                      elementAmount(worn.m_element));
        break;
    }
    case item::SkillOption: UpdateSkill(worn.m_skill.c_str()); break;
    default: break;
    }
}

// Gives a copy of the item in which percentages have become amounts for this player's level;
// neither the player nor the worn piece changes. The base is the level's record without equipment,
// as in UpdatePercentAbility.
CItem CPlayer::SetStatPercentItem(std::uint32_t id, std::uint32_t serial) const {
    CItem item = CItemManager::GetInstance()->GetItem(id);
    const GameCommon::SCharStat base = GetDefaultAbility();
    GameCommon::SCharStat& v = item.m_ability;
    if (item::classOf(id) == item::Accessory) {
        if (item::optionOf(id) != item::PercentOption) return item;
        // The accessory's own numbers are the percentages, so the amounts replace them. A piece
        // with shards has values of its own, and there the amounts are added.
        percentOfBase(base, percentsOf(v)).replace(v);
        return item;
    }
    const CItemShard* record = CItemShardManager::GetInstance()->GetItemShard(serial);
    // Without a record nothing is mounted, and the item is returned as the item data has it.
    if (!record) return item;
    for (std::uint32_t slot = 0; slot < CItemShard::MaxSlots; ++slot) {
        const ItemShard& shard = record->GetShard(slot);
        if (shard.id == 0) continue;
        if (item::classOf(shard.id) == item::PercentShard) {
            percentOfBase(base, percentsOf(shard)).addTo(v);
        } else if (item::classOf(shard.id) == item::RegenerationShard) {
            // The share is cut to a whole number: 15 percent of a base of 10 is 1.5 and adds 1.
            v.hpRegen += static_cast<float>(std::trunc(shard.hp * 0.01 * base.hpRegen));
            v.mpRegen += static_cast<float>(std::trunc(base.mpRegen * (shard.mp * 0.01)));
        }
    }
    return item;
}

// Shards.

void CPlayer::UpdateShardOption_Shard(std::uint32_t id) {
    ApplyShardOption(id, true);
}

void CPlayer::DeleteShardOption_Shard(std::uint32_t id) {
    ApplyShardOption(id, false);
}

// Switches one shard's lasting effect on or off, so calls have to come in pairs. Regeneration is a
// running sum that UpdateAbility does not assign afresh: a shard of 5 applied twice adds 10, and
// one removal leaves 5. Statuses are plain switches instead.
void CPlayer::ApplyShardOption(std::uint32_t id, bool worn) {
    const CItem shard = CItemManager::GetInstance()->GetItem(id);
    const float sign = worn ? 1.0f : -1.0f;
    switch (item::classOf(id)) {
    case item::SkillShard:
        if (worn) {
            // Goes through the extra skills, so taking the shard out cannot remove a base skill.
            UpdateSkill(shard.m_skill.c_str());
        } else {
            RemoveSkill(shard.m_skill.c_str());
        }
        break;
    case item::RegenerationShard:
        m_ability.hpRegen += sign * static_cast<float>(platform::toInt(shard.m_ability.hp));
        m_ability.mpRegen += sign * static_cast<float>(platform::toInt(shard.m_ability.mp));
        break;
    case item::StatusShard:
        // The placeholder means that the shard names no status, so there is nothing to switch.
        if (shard.m_skill != GameCommon::Placeholder) m_ability.statuses.SetDeBuff(shard.m_skill, worn);
        break;
    case item::ElementShard: {
        const int code = platform::toInt(shard.m_element);
        m_ability.elements.SetElement(ConvertIDToString_Element(code), 0, sign * elementAmount(shard.m_element));
        break;
    }
    case item::PassiveShard: m_ability.statuses.SetDeBuff(shard.m_skill, worn); break;
    case item::RewardShard:
        // Option and class together choose the effect; a reward shard with another option changes
        // nothing here.
        if (item::optionOf(id) == item::MoneyUp) m_ability.statuses.SetDeBuff(statuses::kMoneyUp, worn);
        if (item::optionOf(id) == item::ExperienceUp) m_ability.statuses.SetDeBuff(statuses::kExperienceUp, worn);
        break;
    default: break;
    }
}

void CPlayer::UpdateShardOption(std::uint32_t serial) {
    if (serial == 0 || !shards().GetItemShard(serial)) return;
    // Switches on what the record lists, so it may run only once for a piece put on. Callers that
    // found the place taken skip it for that reason.
    for (std::uint32_t id : mountedShards(serial)) UpdateShardOption_Shard(id);
    UpdateAbility();
}

void CPlayer::DeleteShardOption(std::uint32_t serial) {
    if (serial == 0) return;
    for (std::uint32_t id : mountedShards(serial)) DeleteShardOption_Shard(id);
    // The shards are still mounted at this point, so percent shards of a worn piece drop out of
    // the ability only at a later UpdateAbility, once the record or the equipment has changed.
    UpdateAbility();
}

// Mounts a shard from the bag in a worn piece, exchanging it for the one already in the slot if
// there is one. The incoming shard leaves the bag only after it is mounted, so a refusal does not
// lose it.
bool CPlayer::AddMountShardToEquipment_UI(std::uint32_t pieceSerial, std::uint32_t slot, std::uint32_t shardSerial) {
    if (!shards().GetItemShard(pieceSerial)) {
        // A piece gets its record with its first shard. It is looked up among the worn pieces
        // alone, so a piece in the bag without a record is refused here.
        const CItem piece = m_equipment->GetEquipmentItem_Serial(pieceSerial);
        if (piece.IsEmpty() || !shards().AddItem(piece)) return false;
    }
    const CItem incoming = bag().GetItem_Serial(shardSerial);
    if (incoming.IsEmpty()) return false;
    if (shards().IsShardSlot(pieceSerial, slot)) {
        // The shard taken out needs a place in the bag; the incoming one frees its own only once it is mounted.
        const int incomingSlot = bag().FindItemSlotFromSerial(shardSerial);
        // A full bag still allows the exchange when the incoming shard is single, as its slot
        // becomes free. From a stack of three nothing would be freed, and the exchange is refused.
        const bool freesSlot = incomingSlot != CInventory::AnySlot &&
                               bag().GetInventoryItem(static_cast<std::uint32_t>(incomingSlot)).m_count <= 1;
        if (bag().CountEmptySlots() == 0 && !freesSlot) return false;
        const CItem out = shards().RemoveShardToSlot(pieceSerial, slot);
        if (out.IsEmpty()) return false;
        // Needs the shard's id from the copy, since the record no longer holds it.
        DeleteShardOption_Shard(out.m_id);
        if (!shards().AddShardToSlot(pieceSerial, slot, incoming)) {
            // Put back what was there: nothing changes.
            shards().AddShardToSlot(pieceSerial, slot, out);
            UpdateShardOption_Shard(out.m_id);
            return false;
        }
        // Before the AddItem below: in a full bag this is what makes room for the shard taken out.
        bag().RemoveItemSerial(shardSerial, 1);
        bag().AddItem(out, CInventory::AnySlot, 1);
    } else {
        if (!shards().AddShardToSlot(pieceSerial, slot, incoming)) return false;
        bag().RemoveItemSerial(shardSerial, 1);
    }
    const CItemShard* record = shards().GetItemShard(pieceSerial);
    CItemShardManager::UI_AddShardPopup(record ? record->GetItemID() : 0, slot, incoming.m_id);
    UpdateShardOption_Shard(incoming.m_id);
    // The record now holds the new shard, so a percent shard is counted here.
    UpdateAbility();
    return true;
}

bool CPlayer::RemoveShardToEquipment_UI(std::uint32_t pieceSerial, std::uint32_t slot) {
    if (!shards().GetItemShard(pieceSerial) || !shards().IsShardSlot(pieceSerial, slot)) return false;
    // Nothing leaves the bag in this case, so one slot must already be empty.
    if (bag().CountEmptySlots() == 0) return false;
    const CItem out = shards().RemoveShardToSlot(pieceSerial, slot);
    if (out.IsEmpty()) return false;
    DeleteShardOption_Shard(out.m_id);
    // Follows the removal from the record, so that a percent shard is no longer counted.
    UpdateAbility();
    bag().AddItem(out, CInventory::AnySlot, 1);
    return true;
}

// Only moves shards to the bag. It neither undoes their effects nor checks for room, so
// EquipFromSlot and PutOnNew count the empty slots and call DeleteShardOption beforehand.
bool CPlayer::RemoveAllShard(std::uint32_t serial) {
    if (serial == 0 || !shards().GetItemShard(serial)) return false;
    for (std::uint32_t slot = 0; slot < CItemShard::MaxSlots; ++slot) {
        if (!shards().IsShardSlot(serial, slot)) continue;
        const CItem out = shards().RemoveShardToSlot(serial, slot);
        if (!out.IsEmpty()) bag().AddItem(out, CInventory::AnySlot, 1);
    }
    return true;
}

// The operations by bag slot and class.

bool CPlayer::AddEquipment(std::uint32_t bagSlot, std::uint32_t equipmentClass) {
    return EquipFromSlot(bagSlot, equipmentClass);
}

// Leaves UpdateAbility to the caller. The room is checked before the shard is taken out, so a full
// bag changes nothing.
bool CPlayer::TakeShardOut(std::uint32_t serial, std::uint32_t slot, int bagSlot) {
    if (!shards().GetItemShard(serial) || !shards().IsShardSlot(serial, slot)) return false;
    // The range is tested before the bag is asked about the slot. A slot that is taken or out of
    // range is no failure: the shard then goes to any free one.
    const bool slotFree =
        bagSlot >= 0 && static_cast<std::uint32_t>(bagSlot) < CInventory::Capacity && !bag().IsItemSlot(bagSlot);
    if (!slotFree && bag().CountEmptySlots() == 0) return false;
    const CItem out = shards().RemoveShardToSlot(serial, slot);
    if (out.IsEmpty()) return false;
    // Shards act only while their piece is worn, so for a piece in the bag there is no effect to
    // undo.
    if (m_equipment->GetEquipmentItem_Serial(serial).m_id != 0) DeleteShardOption_Shard(out.m_id);
    bag().AddItem(out, slotFree ? bagSlot : CInventory::AnySlot, 1);
    return true;
}

bool CPlayer::AddShardInEquipment(std::uint32_t equipmentClass, std::uint32_t shardId, std::uint32_t slot) {
    const CItem piece = m_equipment->GetPiece(equipmentClass);
    const CItem shard = CItemManager::GetInstance()->GetItem(shardId);
    if (piece.IsEmpty() || shard.IsEmpty() || item::categoryOf(shardId) != item::Shard) return false;
    if (!shards().GetItemShard(piece.m_serial) && !shards().AddItem(piece)) return false;
    // Only fills an empty slot. The shard is made from its id and not taken from the bag, so the
    // bag needs no change here.
    if (shards().IsShardSlot(piece.m_serial, slot)) return false;
    if (!shards().AddShardToSlot(piece.m_serial, slot, shard)) return false;
    UpdateShardOption_Shard(shardId);
    UpdateAbility();
    return true;
}

bool CPlayer::AddMountShardToEquipment(std::uint32_t equipmentClass, std::uint32_t bagSlot, std::uint32_t slot) {
    // The shard is identified by its serial from here on, and 0 means that the slot offers none.
    const std::uint32_t serial = bag().GetItemSerial(bagSlot);
    if (serial == 0) return false;
    return AddMountShardToEquipment_UI(m_equipment->GetEquipmentSerial(equipmentClass), slot, serial);
}

bool CPlayer::ChangeShardToEquipment(std::uint32_t equipmentClass, std::uint32_t shardId, std::uint32_t slot,
                                     std::uint32_t bagSlot) {
    // The id confirms that the bag slot holds the shard the caller means; otherwise nothing is
    // exchanged.
    if (bag().GetItemSlotToItemId(bagSlot) != shardId) return false;
    return ChangeShard(m_equipment->GetEquipmentSerial(equipmentClass), slot, bagSlot);
}

bool CPlayer::RemoveShardInEquipment(std::uint32_t equipmentClass, std::uint32_t slot, std::uint32_t bagSlot) {
    return RemoveShard(m_equipment->GetEquipmentSerial(equipmentClass), slot, bagSlot);
}

bool CPlayer::ChangeShard(std::uint32_t serial, std::uint32_t slot, std::uint32_t bagSlot) {
    const std::uint32_t shardSerial = bag().GetItemSerial(bagSlot);
    if (serial == 0 || shardSerial == 0) return false;
    // A worn piece takes the path that also switches the effects and recomputes the ability.
    if (m_equipment->GetEquipmentItem_Serial(serial).m_id != 0) {
        return AddMountShardToEquipment_UI(serial, slot, shardSerial);
    }
    // A piece in the bag: no effects act.
    const CItem incoming = bag().GetInventoryItem(bagSlot);
    if (shards().IsShardSlot(serial, slot)) {
        const bool freesSlot = incoming.m_count <= 1;
        if (bag().CountEmptySlots() == 0 && !freesSlot) return false;
        const CItem out = shards().RemoveShardToSlot(serial, slot);
        if (out.IsEmpty()) return false;
        if (!shards().AddShardToSlot(serial, slot, incoming)) {
            // Puts the old shard back and leaves the bag alone, so a failed exchange changes
            // nothing.
            shards().AddShardToSlot(serial, slot, out);
            return false;
        }
        // Removed first, so that in a full bag the slot is free for the shard taken out.
        bag().RemoveItem(bagSlot, 1);
        bag().AddItem(out, CInventory::AnySlot, 1);
        return true;
    }
    if (!shards().AddShardToSlot(serial, slot, incoming)) return false;
    bag().RemoveItem(bagSlot, 1);
    return true;
}

bool CPlayer::RemoveShard(std::uint32_t serial, std::uint32_t slot, std::uint32_t bagSlot) {
    if (!TakeShardOut(serial, slot, static_cast<int>(bagSlot))) return false;
    UpdateAbility();
    return true;
}

bool CPlayer::AddMountShardToInven(std::uint32_t pieceBagSlot, std::uint32_t shardBagSlot, std::uint32_t slot) {
    const CItem piece = bag().GetInventoryItem(pieceBagSlot);
    if (piece.IsEmpty() || item::categoryOf(piece.m_id) != item::Equipment) return false;
    // The record must exist before ChangeShard, which does not create one for a piece in the bag.
    if (!shards().GetItemShard(piece.m_serial) && !shards().AddItem(piece)) return false;
    return ChangeShard(piece.m_serial, slot, shardBagSlot);
}

// Takes back the skills that the mounted shards grant, but leaves the shards in place and their
// other effects on.
void CPlayer::DeleteSkill(std::uint32_t serial) {
    const CItemShard* record = serial ? shards().GetItemShard(serial) : nullptr;
    if (!record) return;
    for (std::uint32_t slot = 0; slot < CItemShard::MaxSlots; ++slot) {
        const ItemShard& shard = record->GetShard(slot);
        if (shard.id != 0 && item::classOf(shard.id) == item::SkillShard) RemoveSkill(shard.skill.c_str());
    }
}

void CPlayer::RemoveShardListItem(std::uint32_t serial) {
    // Undoes no effects. DeleteShardOption reads the mounted shards by the same serial, so it has
    // to run before this for a worn piece.
    shards().RemoveItem(serial);
}

// The tab goes on as the screen gave it, since the equipment object has its own methods for tabs;
// it must not be mixed up with an equipment class.
std::uint32_t CPlayer::GetEquipmentShardSlots_UI(std::uint32_t tab) const {
    return m_equipment->GetEquipmentShardSlots_UI(tab);
}

CItem CPlayer::GetEquipmentItem_UI(std::uint32_t tab) const {
    return m_equipment->GetEquipmentItem_UI(tab);
}

std::uint32_t CPlayer::GetEquipmentSerial_UI(std::uint32_t tab) const {
    return m_equipment->GetEquipmentSerial_UI(tab);
}

GameCommon::SCharStat CPlayer::GetAbilityEquipmentPart(std::uint32_t equipmentClass) const {
    return m_equipment->GetEquipmentItemStat(equipmentClass);
}

GameCommon::SCharStat CPlayer::GetAbilityEquipmentPart_UI(std::uint32_t tab) const {
    return m_equipment->GetEquipmentItemStat_UI(tab);
}
