/*
 * Keeps a merchant's stock as two lists of item ids and turns them into sorted definitions for one
 * tab at a time. The lists are rebuilt on each call, and a position n counts within that sorted
 * list, not within the store. GetBuyItemName and BuyItem build the same list, so the same n means
 * the same item as long as the stock is unchanged. A purchase changes the gold and contents of
 * CInventory but not the stock.
 */
#include "game/items/CNpcVendor.h"
#include "game/data/TextNumbers.h"

#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/Ports.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/items/ItemPorts.h"

#include <algorithm>

namespace {

/// Appending looks for a free entry among these.
constexpr uint32_t AppendRange = 200;

CItemManager& items() {
    return *CItemManager::GetInstance();
}

/// The definitions of the entries that pass, sorted for display; free entries and unknown ids are left out.
template <class Keep>
std::vector<CItem> definitions(const std::vector<uint32_t>& entries, const Keep& keep) {
    std::vector<CItem> list;
    for (const uint32_t id : entries) {
        // The filter runs before the look-up, so ids that it rejects are not reported as missing.
        if (!keep(id)) continue;
        CItem definition = items().GetItem(id);
        if (!definition.IsEmpty()) list.push_back(std::move(definition));
    }
    item::sortForDisplay(list);
    return list;
}

// With 3 entries, index 5 makes the list 10 long, and index 0 of an empty list makes it 1 long.
// The added entries are 0 and so count as free.
void setEntry(std::vector<uint32_t>& entries, uint32_t index, uint32_t id) {
    // An index past the end doubles it; a list too short for index 0 gets that one entry.
    if (index >= entries.size()) entries.resize(std::max<size_t>(size_t{index} * 2, size_t{index} + 1));
    entries[index] = id;
}

}  // namespace

void CNpcVendor::SetStoreSize(uint32_t size) {
    // Growing adds free entries, and shrinking drops those at the end.
    m_store.resize(size);
}

void CNpcVendor::SetSPItemSize(uint32_t size) {
    m_special.resize(size);
}

void CNpcVendor::Clear() {
    m_store.clear();
    m_special.clear();
}

void CNpcVendor::SetStoreItem(uint32_t index, std::string_view name) {
    const uint32_t id = items().GetItemIDtoName(name);
    // GetItemIDtoName has already logged the miss. Without this test UnknownID itself would be
    // stored as if it were an item.
    if (id != CItemManager::UnknownID) SetStoreItem(index, id);
}

void CNpcVendor::SetStoreItem(uint32_t index, uint32_t id) {
    // Append has to be caught first, or setEntry would take it for a position and stretch the list
    // to 1999998 entries.
    if (index != Append) return setEntry(m_store, index, id);
    // The bound also keeps a store of fewer than 200 entries in range. When no entry is free, the
    // id is dropped silently.
    const size_t end = std::min<size_t>(m_store.size(), AppendRange);
    for (size_t entry = 0; entry < end; ++entry) {
        if (m_store[entry] == 0) {
            m_store[entry] = id;
            return;
        }
    }
}

void CNpcVendor::SetSPItem(uint32_t index, std::string_view name) {
    const uint32_t id = items().GetItemIDtoName(name);
    if (id != CItemManager::UnknownID) SetSPItem(index, id);
}

// The index is a plain position here; only SetStoreItem gives Append a meaning.
void CNpcVendor::SetSPItem(uint32_t index, uint32_t id) {
    setEntry(m_special, index, id);
}

uint32_t CNpcVendor::IsItemType_Vendor(uint32_t tab) const {
    // Relies on the four equipment tabs being numbered first, 0 to 3. Tab 2, for example, leads to
    // the helmets. Battle items and NoTab match nothing and give 0.
    if (tab <= item::AccessoryTab) return IsItemEquip(item::classOfTab(tab));
    if (tab == item::ConsumableTab) return IsItemClass(item::Consumable);
    if (tab == item::SpecialTab) return IsSpecialItem();
    return 0;
}

// Counts ids without looking them up, whereas GetItemEquipList leaves out those that have no
// definition, so the list can be shorter than this count.
uint32_t CNpcVendor::IsItemEquip(uint32_t equipmentClass) const {
    return static_cast<uint32_t>(std::count_if(m_store.begin(), m_store.end(), [equipmentClass](uint32_t id) {
        return item::isEquipment(id, equipmentClass);
    }));
}

uint32_t CNpcVendor::IsItemClass(uint32_t category) const {
    return static_cast<uint32_t>(std::count_if(m_store.begin(), m_store.end(), [category](uint32_t id) {
        // A free entry has category 0, so the test for 0 matters only if that category is asked
        // for.
        return id != 0 && item::categoryOf(id) == category;
    }));
}

std::vector<CItem> CNpcVendor::GetItemTypeLIst_Vendor(uint32_t tab) const {
    if (tab <= item::AccessoryTab) return GetItemEquipList(item::classOfTab(tab));
    if (tab == item::ConsumableTab) return GetItemClassList(item::Consumable);
    if (tab == item::SpecialTab) return GetSpecialItemList();
    return {};
}

std::vector<CItem> CNpcVendor::GetItemEquipList(uint32_t equipmentClass) const {
    // No test for 0 is needed, because a free entry is not in the equipment category.
    return definitions(m_store, [equipmentClass](uint32_t id) { return item::isEquipment(id, equipmentClass); });
}

std::vector<CItem> CNpcVendor::GetItemClassList(uint32_t category) const {
    return definitions(m_store, [category](uint32_t id) { return id != 0 && item::categoryOf(id) == category; });
}

std::vector<CItem> CNpcVendor::GetSpecialItemList() const {
    // Free entries are looked up too, and so reported as missing.
    return definitions(m_special, [](uint32_t) { return true; });
}

std::string CNpcVendor::GetBuyItemName(uint32_t tab, uint32_t n) const {
    const bool stocked = tab == item::SpecialTab ? !m_special.empty() : !m_store.empty();
    if (!stocked) return {};
    const std::vector<CItem> list = GetItemTypeLIst_Vendor(tab);
    // The list supplies only the id; the name shown is the translated one from the text table.
    return n < list.size() ? items().GetItemUIName(list[n].m_id) : std::string();
}

// It is all or nothing for the gold, but not for the room. Ten units at 50 need 500 gold, and with
// 499 nothing is sold. With 600 gold and room for 4, those 4 are placed, 200 is charged and 400 is
// left.
uint32_t CNpcVendor::BuyItem(uint32_t tab, uint32_t n, uint32_t count) {
    const bool stocked = tab == item::SpecialTab ? !m_special.empty() : !m_store.empty();
    if (!stocked) return 0;
    const std::vector<CItem> list = GetItemTypeLIst_Vendor(tab);
    if (n >= list.size()) return 0;
    const CItem& offered = list[n];
    CInventory& bag = *CInventory::GetInstance();
    // In 64 bits, so that no count makes the cost wrap round to something affordable.
    const uint64_t cost = uint64_t{count} * offered.m_price;
    if (cost > bag.GetGold()) {
        // Only the special tab tells the player; on the others a return of 0 is the sole sign.
        if (tab == item::SpecialTab) VendorPopUp(CTextManager::GetInstance()->GetStr(text_ids::kTooLittleGold));
        return 0;
    }
    // The bag is filled before paying, because only its answer tells how many units to charge for.
    const uint32_t placed = bag.AddItemFromVendor(offered.m_id, count);
    // The subtraction can't fall below zero as long as placed is not more than count, since the
    // cost of the full count was checked above.
    bag.SetGold(static_cast<uint32_t>(bag.GetGold() - uint64_t{placed} * offered.m_price));
    ports::get<ITradeSound>().playTradeSound();
    return placed;
}

void CNpcVendor::VendorPopUp(const char* text) {
    // A null text is passed on as an empty one.
    notice(text ? text : "");
}

CItem CNpcVendor::GetItemInfo(uint32_t index) const {
    // Free entries are caught here, so that they don't reach the look-up and get logged as
    // missing.
    if (index >= m_store.size() || m_store[index] == 0) return {};
    return items().GetItem(m_store[index]);
}

// With a store of 0, 12001 the id 12001 gives 1. Asking for id 0 finds the first free entry.
uint32_t CNpcVendor::GetSlotNum(uint32_t id) const {
    if (m_store.empty()) return 0;
    const auto found = std::find(m_store.begin(), m_store.end(), id);
    return found == m_store.end() ? NotInStore : static_cast<uint32_t>(found - m_store.begin());
}

// Unlike SetStoreItem this never lengthens the list, and an index past the end is ignored. An id
// of 0 frees the entry.
void CNpcVendor::Warehousing(uint32_t id, uint32_t index) {
    if (index < m_store.size()) m_store[index] = id;
}
