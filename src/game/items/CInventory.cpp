/*
 * Keeps the party's bag, a fixed array of item slots, and its gold. Ways of adding an item look up
 * its definition in the item manager, pick a slot by whether the item stacks, and end in Add,
 * which writes the slot and reports the placement through a port. Removing, using and selling work
 * on one slot, found by number, id or serial, and clear it when its last unit goes. The lists for
 * menus are filtered copies of the slots, so a position in a list is not a slot number, and
 * changing a copy leaves the bag as it was.
 */
#include "game/items/CInventory.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/characters/Roster.h"
#include "game/data/Ports.h"
#include "game/items/CItemManager.h"
#include "game/items/ItemPorts.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <limits>

namespace {

// The instance is dereferenced unchecked, so the item manager must exist before the bag looks up a
// definition.
CItemManager& items() {
    return *CItemManager::GetInstance();
}

/// Serials drawn before one that no piece in the bag has is given up on; a repeat is then kept.
constexpr int SerialAttempts = 16;

/// The test kit: shards of kinds 1 to 7, then accessories, armor, helmets, weapons and consumables.
constexpr uint32_t TestKit[] = {
    31001, 31002, 31003, 31004, 31005, 32001, 32002, 32003, 32004, 32005, 33001, 33002, 33003, 33004, 33005, 34001,
    34002, 34003, 34004, 34005, 35001, 35002, 35003, 35004, 35005, 36001, 36002, 36003, 36004, 36005, 37101, 37102,
    37201, 37202, 37203, 13001, 13002, 13003, 13004, 13005, 13006, 13007, 13008, 13101, 13102, 13103, 13104, 13105,
    13106, 13107, 11001, 11002, 11003, 11004, 11005, 11006, 11007, 11008, 11009, 11010, 11011, 11012, 11013, 11014,
    11015, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012, 10013, 10014, 10015,
    12001, 12002, 12003, 12004, 12005, 12006, 12007, 12008, 12009, 12010, 12011, 12012, 12013, 12014, 12015, 21001,
    21002, 21003, 22001, 22002, 23001, 23002, 24001, 24002, 25001, 25002, 26001, 27001, 28001, 28002};
// Catches an id dropped from or added to the kit by accident; change the number together with the
// list.
static_assert(std::size(TestKit) == 110);
// Only the slots below this number are emptied before the kit is added.
constexpr uint32_t TestKitSlots = 200;
constexpr uint32_t TestKitUnits = 10;

}  // namespace

// The gold rate is left as it is; only the slots and the gold are reset.
void CInventory::Clear_All() {
    for (CItem& slot : m_slots) slot.Clear();
    m_gold = 0;
}

// Replaces the gold held rather than adding to it; the rate counts only when asked for.
void CInventory::SetGold(uint32_t amount, bool applyRate) {
    m_gold = applyRate ? platform::toInt<uint32_t>(static_cast<double>(amount) * m_goldRate) : amount;
}

// Takes a negative amount as spending. The sum is made in 64 bits and held to the range of the
// field, so 100 gold less 150 gives 0 instead of wrapping round to a huge sum.
void CInventory::AddGold(int64_t amount) {
    m_gold =
        static_cast<uint32_t>(std::clamp<int64_t>(int64_t{m_gold} + amount, 0, std::numeric_limits<uint32_t>::max()));
}

// The range is tested before the array is indexed, so that a negative number, or one past the end,
// simply answers false.
bool CInventory::IsItemSlot(int slot) const {
    return slot >= 0 && static_cast<uint32_t>(slot) < Capacity && !m_slots[slot].IsEmpty();
}

// AnySlot has two meanings: as an argument it lets the bag choose, and as a result, here and in
// the other searches, it says that no slot was found.
int CInventory::FindEmptySlot() const {
    for (uint32_t slot = 0; slot < Capacity; ++slot) {
        if (m_slots[slot].IsEmpty()) return static_cast<int>(slot);
    }
    return AnySlot;
}

uint32_t CInventory::CountEmptySlots() const {
    return static_cast<uint32_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const CItem& s) { return s.IsEmpty(); }));
}

CItem CInventory::GetInventoryItem(uint32_t slot) const {
    if (slot >= Capacity || IsEmpty()) return {};
    return m_slots[slot];
}

// Turns the Capacity that GetItemIdToItemSlot gives for a miss into NotFound; callers must compare
// with the value that belongs to the method they call.
uint32_t CInventory::IsFindItemID(uint32_t id) const {
    const uint32_t slot = GetItemIdToItemSlot(id);
    return slot == Capacity ? NotFound : slot;
}

uint32_t CInventory::IsFindItemName(std::string_view name) const {
    for (uint32_t slot = 0; slot < Capacity; ++slot) {
        if (!m_slots[slot].IsEmpty() && m_slots[slot].m_name == name) return slot;
    }
    return NotFound;
}

uint32_t CInventory::GetItemIdToItemSlot(uint32_t id) const {
    if (id == 0) return Capacity;
    for (uint32_t slot = 0; slot < Capacity; ++slot) {
        if (m_slots[slot].m_id == id) return slot;
    }
    return Capacity;
}

// Adds up every slot with the id, since one item can stand in several stacks.
uint32_t CInventory::GetItemIDCount(uint32_t id) const {
    uint32_t count = 0;
    if (id == 0) return 0;
    for (const CItem& slot : m_slots) {
        if (slot.m_id == id) count += slot.m_count;
    }
    return count;
}

// Serial 0 stands for no serial and finds nothing, so that pieces without one are not mistaken for
// each other.
int CInventory::FindItemSlotFromSerial(uint32_t serial) const {
    if (serial == 0) return AnySlot;
    for (uint32_t slot = 0; slot < Capacity; ++slot) {
        if (!m_slots[slot].IsEmpty() && m_slots[slot].m_serial == serial) return static_cast<int>(slot);
    }
    return AnySlot;
}

uint32_t CInventory::GetItemIDToSerial(uint32_t serial) const {
    const int slot = FindItemSlotFromSerial(serial);
    return slot == AnySlot ? NoItemID : m_slots[slot].m_id;
}

CItem CInventory::GetItem_Serial(uint32_t serial) const {
    const int slot = FindItemSlotFromSerial(serial);
    return slot == AnySlot ? CItem() : m_slots[slot];
}

// Looks first for a stack of the same item that can take the whole amount, then for an empty slot.
// An amount is not split: with a limit of 99, a stack of 95 cannot take 10 more, and the search
// goes on.
int CInventory::FindRoomForStack(uint32_t id, uint32_t amount) const {
    for (uint32_t slot = 0; slot < Capacity; ++slot) {
        const CItem& held = m_slots[slot];
        if (held.m_id == id && held.m_count + amount <= held.m_maxStack) return static_cast<int>(slot);
    }
    return FindEmptySlot();
}

// Follows the way items are placed: pieces that do not stack need a slot each, while a stack must
// fit whole into one slot. With a limit of 99, a count of 120 is refused however many slots are
// empty.
bool CInventory::HasRoomFor(uint32_t id, uint32_t count) const {
    if (id == 0) return false;
    const uint32_t maxStack = item::maxStackOf(id);
    if (maxStack == 1) return CountEmptySlots() >= count;
    return count <= maxStack && FindRoomForStack(id, count) != AnySlot;
}

// Draws once before the loop and up to 15 times in it, 16 in all. A draw that leaves the serial at
// 0 ends the loop at once.
void CInventory::MakeUniqueSerial(CItem& piece) const {
    piece.m_serial = 0;
    piece.MakeSerial();
    for (int attempt = 1; attempt < SerialAttempts && piece.m_serial != 0 && IsSerialItem(piece.m_serial); ++attempt) {
        piece.m_serial = 0;
        piece.MakeSerial();
    }
}

bool CInventory::PlaceInSlot(CItem item, uint32_t slot) {
    return Add(item, static_cast<int>(slot));
}

// Gives each piece its own slot and serial. A piece is in the bag before the next serial is drawn,
// so the pieces of one call are compared with each other too. A full bag ends the loop early, and
// the result tells how many went in.
uint32_t CInventory::PlacePieces(CItem piece, uint32_t count) {
    uint32_t placed = 0;
    for (; placed < count; ++placed) {
        const int slot = FindEmptySlot();
        if (slot == AnySlot) break;
        piece.m_count = 1;
        MakeUniqueSerial(piece);
        PlaceInSlot(piece, static_cast<uint32_t>(slot));
    }
    return placed;
}

// Places the whole amount or nothing, and returns what was placed. The id tells the two results of
// the search apart: a stack of this item grows, an empty slot gets a new one.
uint32_t CInventory::PlaceStack(CItem stack, uint32_t amount) {
    const int slot = FindRoomForStack(stack.m_id, amount);
    if (slot == AnySlot) return 0;
    if (m_slots[slot].m_id == stack.m_id) {
        ChangeItemCount(static_cast<uint32_t>(slot), static_cast<int>(amount));
    } else {
        stack.m_count = amount;
        PlaceInSlot(stack, static_cast<uint32_t>(slot));
    }
    return amount;
}

// With a slot given, the amount is the definition's own m_count, which AddItemID and AddItemName
// set beforehand; `count` matters only when the bag chooses the slot.
bool CInventory::AddDefinition(CItem definition, int slot, uint32_t count) {
    if (definition.IsEmpty() || slot < AnySlot || (slot != AnySlot && static_cast<uint32_t>(slot) >= Capacity)) {
        return false;
    }
    if (slot != AnySlot) {
        CItem& held = m_slots[slot];
        if (held.IsEmpty()) {
            definition.MakeSerial();
            return Add(definition, slot);
        }
        // A given slot is never overwritten: it must hold the same item, with room for the whole
        // amount.
        if (held.m_id != definition.m_id || held.m_count + definition.m_count > held.m_maxStack) return false;
        return ChangeItemCount(static_cast<uint32_t>(slot), static_cast<int>(definition.m_count));
    }
    if (definition.m_maxStack <= 1) {
        PlacePieces(definition, count);
        return true;
    }
    // More than one stack's worth is cut to the limit, so a single call fills at most one stack.
    return PlaceStack(definition, std::min(count, definition.m_maxStack)) != 0;
}

bool CInventory::AddItem(const CItem& item, int slot, uint32_t count) {
    return AddDefinition(item, slot, count);
}

bool CInventory::AddItemID(uint32_t id, int slot, uint32_t count) {
    CItem definition = items().GetItem(id);
    definition.m_count = std::min(count, definition.m_maxStack);
    return AddDefinition(definition, slot, count);
}

bool CInventory::AddItemName(std::string_view name, int slot, uint32_t count) {
    CItem definition = items().GetItem(name);
    definition.m_count = std::min(count, definition.m_maxStack);
    return AddDefinition(definition, slot, count);
}

// Puts back a saved item with its own serial. It takes an empty slot even where a stack of the
// same item has room, so that stacks saved apart stay apart. A serial already in the bag is
// refused, and 0 gets a new one.
bool CInventory::AddItem_Load(uint32_t id, uint32_t count, uint32_t serial) {
    if (id == 0) return false;
    CItem definition = items().GetItem(id);
    if (definition.IsEmpty()) return false;
    definition.m_count = std::min(count, definition.m_maxStack);
    definition.m_serial = serial;
    if (serial == 0) {
        MakeUniqueSerial(definition);
    } else if (IsSerialItem(serial)) {
        return false;
    }
    const int slot = FindEmptySlot();
    return slot != AnySlot && Add(definition, slot);
}

// Returns how many units really went in, which can be fewer than asked for when the bag fills up
// or the stack limit cuts the count.
uint32_t CInventory::AddItemFromVendor(uint32_t id, uint32_t count) {
    if (id == 0) return 0;
    const CItem definition = items().GetItem(id);
    if (definition.IsEmpty()) return 0;
    if (definition.m_maxStack <= 1) return PlacePieces(definition, count);
    return PlaceStack(definition, std::min(count, definition.m_maxStack));
}

bool CInventory::AddTreasureBoxItem(std::string_view name, uint32_t count) {
    const CItem definition = items().GetItem(ConvertItemName_UnderbarToBlank(name));
    if (definition.IsEmpty()) return false;
    // A box keeps what the bag cannot take, rather than losing it. A stack takes at most its limit, as adding does, so
    // the room asked for is that of what will be placed: a box of more than a stack still opens.
    const uint32_t placed = definition.m_maxStack > 1 ? std::min(count, definition.m_maxStack) : count;
    if (!HasRoomFor(definition.m_id, placed)) return false;
    return AddItem(definition, AnySlot, count);
}

// Overwrites whatever the slot holds, so callers choose or check the slot first. Every write of a
// whole item except a swap comes through here, which keeps the placement report complete.
bool CInventory::Add(const CItem& item, int slot) {
    if (slot < 0 || static_cast<uint32_t>(slot) >= Capacity) return false;
    m_slots[slot] = item;
    ports::get<IItemPlaced>().onItemPlaced(item.m_id);
    return true;
}

// Holds the new count between 0 and the stack limit. The sum is signed and 64 bits wide: 3 units
// less 5 give 0, not a wrapped number. Units above the limit are dropped without a failure, so the
// adding methods check for room beforehand.
bool CInventory::ChangeItemCount(uint32_t slot, int delta) {
    if (!IsItemSlot(static_cast<int>(slot))) return false;
    CItem item = m_slots[slot];
    item.m_count = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{item.m_count} + delta, 0, item.m_maxStack));
    // Goes through Add for a smaller count as well, so the port hears of decreases too; a slot
    // that reached 0 is cleared only after that.
    Add(item, static_cast<int>(slot));
    if (item.m_count == 0) m_slots[slot].Clear();
    return true;
}

bool CInventory::RemoveItem(uint32_t slot, uint32_t count) {
    if (!IsItemSlot(static_cast<int>(slot))) return false;
    CItem& held = m_slots[slot];
    if (held.m_count == 1) {
        held.Clear();
        return true;
    }
    // Refuses instead of taking what there is: asking for 5 of 3 units changes nothing.
    if (count > held.m_count) return false;
    return ChangeItemCount(slot, -static_cast<int>(count));
}

bool CInventory::RemoveItemSerial(uint32_t serial, uint32_t count) {
    const int slot = FindItemSlotFromSerial(serial);
    return slot != AnySlot && RemoveItem(static_cast<uint32_t>(slot), count);
}

bool CInventory::RemoveItemID(uint32_t id, uint32_t count) {
    const uint32_t slot = GetItemIdToItemSlot(id);
    return slot != Capacity && RemoveItem(slot, count);
}

// Empties the first slot with the item's id, however many units it holds.
bool CInventory::RemoveItem(const CItem& item) {
    const uint32_t slot = GetItemIdToItemSlot(item.m_id);
    if (slot == Capacity) return false;
    m_slots[slot].Clear();
    return true;
}

// The count is tested before it is lowered, as it is unsigned and would wrap below 0.
bool CInventory::UseItem(uint32_t slot) {
    if (!IsItemSlot(static_cast<int>(slot)) || m_slots[slot].m_count == 0) return false;
    CItem& held = m_slots[slot];
    // A key item counts as used but is not spent.
    if (item::isKeyItem(held.m_id)) return true;
    held.m_count = std::min(held.m_count - 1, held.m_maxStack);
    if (held.m_count == 0) held.Clear();
    return true;
}

// One of the slots may be empty, which makes the swap a move; two empty ones are refused. Nothing
// is reported to the placement port.
bool CInventory::SwapItem(uint32_t first, uint32_t second) {
    if (first >= Capacity || second >= Capacity) return false;
    if (m_slots[first].IsEmpty() && m_slots[second].IsEmpty()) return false;
    std::swap(m_slots[first], m_slots[second]);
    return true;
}

// `n` is a position in the tab's filtered and sorted list, so the same list is built again here
// and the slot behind the entry is then found by id and serial.
bool CInventory::SellItem(uint32_t tab, uint32_t n, uint32_t count) {
    const std::vector<CItem> list = GetItemTypeLIst_Inven(tab, item::AnyOwner);
    if (n >= list.size()) return false;
    const CItem& offered = list[n];
    if (offered.m_count < count || item::isKeyItem(offered.m_id)) return false;
    for (uint32_t slot = 0; slot < Capacity; ++slot) {
        const CItem& held = m_slots[slot];
        if (held.m_id != offered.m_id || held.m_serial != offered.m_serial) continue;
        if (!RemoveItem(slot, count)) continue;
        // The price is halved and rounded down for each unit before multiplying: 3 units priced 15
        // bring 7 each, 21 in all. `offered` is a copy, so its price can still be read after the
        // slot was cleared.
        AddGold(int64_t{offered.m_price / 2} * count);
        ports::get<ITradeSound>().playTradeSound();
        return true;
    }
    return false;
}

std::string CInventory::GetSellItemName(uint32_t tab, uint32_t n) const {
    const std::vector<CItem> list = GetItemTypeLIst_Inven(tab, item::AnyOwner);
    return n < list.size() ? items().GetItemUIName(list[n].m_id) : std::string();
}

std::vector<CItem> CInventory::GetItemEquipList(uint32_t equipmentClass, std::string_view owner) const {
    std::vector<CItem> list;
    for (const CItem& held : m_slots) {
        if (!item::isEquipment(held.m_id, equipmentClass)) continue;
        // AnyOwner works from both sides: as the argument it lifts the filter, and on a piece it
        // lets every owner see it.
        if (owner == item::AnyOwner || held.m_owner == item::AnyOwner || held.m_owner == owner) list.push_back(held);
    }
    item::sortForDisplay(list);
    return list;
}

std::vector<CItem> CInventory::GetItemClassList(uint32_t category) const {
    const CPlayer* leader = partyLeader();
    // Without a leader the party counts as not riding. Mounts are left out of the list while the
    // leader is on one.
    const bool riding = leader && leader->IsMounted();
    std::vector<CItem> list;
    for (const CItem& held : m_slots) {
        if (held.IsEmpty() || item::categoryOf(held.m_id) != category) continue;
        const uint32_t kind = item::classOf(held.m_id);
        // The range test relies on the order of the class codes from FlatRestore to SkillItem; a
        // class put between them is listed here and in battle.
        const bool listed = (kind >= item::FlatRestore && kind <= item::SkillItem) || kind == item::Special ||
                            kind == item::Keepsake || (kind == item::Mount && !riding);
        if (listed) list.push_back(held);
    }
    item::sortForDisplay(list);
    return list;
}

std::vector<CItem> CInventory::GetShardItemList() const {
    std::vector<CItem> list;
    for (const CItem& held : m_slots) {
        if (!held.IsEmpty() && item::categoryOf(held.m_id) == item::Shard) list.push_back(held);
    }
    item::sortForDisplay(list);
    return list;
}

// Narrower than GetItemClassList: special items, keepsakes and mounts do not appear in battle.
std::vector<CItem> CInventory::GetUseBattleItemList() const {
    std::vector<CItem> list;
    for (const CItem& held : m_slots) {
        const uint32_t kind = item::classOf(held.m_id);
        if (item::categoryOf(held.m_id) == item::Consumable && kind >= item::FlatRestore && kind <= item::SkillItem) {
            list.push_back(held);
        }
    }
    item::sortForDisplay(list);
    return list;
}

// Only weapons are filtered by owner; the other tabs ignore the argument. An unknown tab gives an
// empty list, which makes SellItem refuse.
std::vector<CItem> CInventory::GetItemTypeLIst_Inven(uint32_t tab, std::string_view owner) const {
    switch (tab) {
    case item::WeaponTab: return GetItemEquipList(item::Weapon, owner);
    case item::ArmorTab: return GetItemEquipList(item::Armor, item::AnyOwner);
    case item::HelmetTab: return GetItemEquipList(item::Helmet, item::AnyOwner);
    case item::AccessoryTab: return GetItemEquipList(item::Accessory, item::AnyOwner);
    case item::ConsumableTab: return GetItemClassList(item::Consumable);
    default: return {};
    }
}

// Keeps the order of the bag, unlike the sorted lists, so positions in the two kinds must not be
// mixed.
std::vector<CItem> CInventory::GetItemShardSlotList_UI(uint32_t tab) const {
    std::vector<CItem> list;
    for (const CItem& held : m_slots) {
        if (item::isEquipment(held.m_id, item::classOfTab(tab)) && held.m_shardSlots > 0) list.push_back(held);
    }
    return list;
}

uint32_t CInventory::IsItemShardSlot_UI(uint32_t tab) const {
    return static_cast<uint32_t>(GetItemShardSlotList_UI(tab).size());
}

// `slot` is a slot of the bag, not a position in the list above. The result is 0 when the slot is
// out of range or its item does not qualify.
uint32_t CInventory::GetItemShardSlotList_Serial_UI(uint32_t tab, uint32_t slot) const {
    if (slot >= Capacity) return 0;
    const CItem& held = m_slots[slot];
    return item::isEquipment(held.m_id, item::classOfTab(tab)) && held.m_shardSlots > 0 ? held.m_serial : 0;
}

// Switches the skill for the party through the port; the bag itself is not changed, here or in
// RemoveSkillConsumeItem.
void CInventory::AddSkillConsumeItem(uint32_t id) {
    if (item::categoryOf(id) != item::Consumable) return;
    const CItem definition = items().GetItem(id);
    if (definition.HasSkill()) ports::get<IPartySkills>().setPartySkill(definition.m_skill, true);
}

void CInventory::RemoveSkillConsumeItem(uint32_t id) {
    if (item::categoryOf(id) != item::Consumable) return;
    const CItem definition = items().GetItem(id);
    if (definition.HasSkill()) ports::get<IPartySkills>().setPartySkill(definition.m_skill, false);
}

void CInventory::Test_Code() {
    for (uint32_t slot = 0; slot < TestKitSlots; ++slot) {
        const uint32_t id = m_slots[slot].m_id;
        // Keepsakes survive the clearing; everything else in these slots makes way for the kit.
        if (!(item::categoryOf(id) == item::Consumable && item::classOf(id) == item::Keepsake)) m_slots[slot].Clear();
    }
    for (const uint32_t id : TestKit) {
        // Consumables come in tens, cut to their stack limit by AddItemID, but mounts, special
        // items and all that is not consumable come singly.
        const bool units = item::categoryOf(id) == item::Consumable && item::classOf(id) != item::Mount &&
                           item::classOf(id) != item::Special;
        AddItemID(id, AnySlot, units ? TestKitUnits : 1);
    }
}

const char* CInventory::ConvertItemTypeToName(uint32_t tab) {
    static constexpr const char* Names[] = {"Weapon", "Armor", "Helmet", "Accessory", "Consume"};
    return tab < std::size(Names) ? Names[tab] : "none";
}

// An index outside the roster gives AnyOwner, which the equipment lists take as no filter.
const char* CInventory::ConvertIndexToName(uint32_t rosterIndex) {
    return rosterIndex < Roster.size() ? Roster[rosterIndex] : item::AnyOwner;
}

// Scripts and tables can thus write "Red_Potion" for "Red Potion". Every underscore is replaced,
// so a name that really contains one does not survive the way there and back.
std::string CInventory::ConvertItemName_UnderbarToBlank(std::string_view name) {
    std::string text(name);
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

std::string CInventory::ConvertItemName_BlankToUnderbar(std::string_view name) {
    std::string text(name);
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Only looks up the name to show; nothing is added to the bag.
std::string CInventory::AddTreasureBoxItemName(std::string_view name) {
    const CItem definition = items().GetItem(ConvertItemName_UnderbarToBlank(name));
    return definition.IsEmpty() ? std::string("Not Find Item") : items().GetItemUIName(definition.m_id);
}
