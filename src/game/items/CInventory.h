#pragma once

#include "game/data/Singleton.h"
#include "game/items/CItem.h"

#include <array>
#include <span>
#include <string_view>

/// The party's bag and purse. A slot holds one stack or one piece; removing it leaves a hole for the next to fill.
class CInventory : public Singleton<CInventory> {
public:
    static constexpr uint32_t Capacity = 300;
    /// As an argument: wherever there is room. As a result: none.
    static constexpr int AnySlot = -1;
    static constexpr uint32_t NotFound = 9999;
    static constexpr uint32_t NoItemID = UINT32_MAX;

    virtual ~CInventory() = default;
    /// Empties the bag and the purse.
    void Clear_All();

    uint32_t GetGold() const { return m_gold; }
    void SetGold(uint32_t amount, bool applyRate = false);
    /// A gain or a loss, stopping at an empty or a full purse.
    void AddGold(int64_t amount);

    // Slots. One that is out of range reads as empty.
    std::span<const CItem, Capacity> GetSlots() const { return m_slots; }
    bool IsItemSlot(int slot) const;
    int FindEmptySlot() const;
    uint32_t CountEmptySlots() const;
    bool IsEmpty() const { return CountEmptySlots() == Capacity; }
    bool IsFull() const { return FindEmptySlot() == AnySlot; }
    CItem GetInventoryItem(uint32_t slot) const;
    uint32_t GetItemSlotToItemId(uint32_t slot) const { return slot < Capacity ? m_slots[slot].m_id : 0; }
    uint32_t GetItemSerial(uint32_t slot) const { return slot < Capacity ? m_slots[slot].m_serial : 0; }

    // Searches. Id 0 and serial 0 are never found.
    bool IsFindItem(uint32_t id) const { return IsFindItemID(id) != NotFound; }
    /// The first slot, or NotFound.
    uint32_t IsFindItemID(uint32_t id) const;
    uint32_t IsFindItemName(std::string_view name) const;
    /// The first slot, or Capacity.
    uint32_t GetItemIdToItemSlot(uint32_t id) const;
    uint32_t GetItemIDCount(uint32_t id) const;
    /// -1 for none.
    int FindItemSlotFromSerial(uint32_t serial) const;
    bool IsSerialItem(uint32_t serial) const { return FindItemSlotFromSerial(serial) != AnySlot; }
    /// NoItemID for none.
    uint32_t GetItemIDToSerial(uint32_t serial) const;
    CItem GetItem_Serial(uint32_t serial) const;

    /// Whether adding so many to any slot would place them all. Ask before giving up an item for the bag: with
    /// AnySlot the three AddItem functions drop the pieces that find no room, and still answer true.
    bool HasRoomFor(uint32_t id, uint32_t count = 1) const;

    /// With AnySlot, pieces get fresh serials, and at most one full stack is added, never split between slots.
    /// With a given slot, the item goes in as it is, with its own count and serial.
    bool AddItem(const CItem& item, int slot, uint32_t count);
    bool AddItemID(uint32_t id, int slot, uint32_t count);
    bool AddItemName(std::string_view name, int slot, uint32_t count);
    /// Into a slot of its own. Refuses a serial that is already in the bag.
    bool AddItem_Load(uint32_t id, uint32_t count, uint32_t serial);
    /// The number of units placed.
    uint32_t AddItemFromVendor(uint32_t id, uint32_t count);
    /// The name has underscores for its blanks. False, with nothing added, when it is unknown or there is no room.
    bool AddTreasureBoxItem(std::string_view name, uint32_t count);
    /// Overwrites the slot.
    bool Add(const CItem& item, int slot);
    /// Stops at a full stack, and empties the slot at 0.
    bool ChangeItemCount(uint32_t slot, int delta);

    /// A single unit goes whatever the count; of a stack, no more can be taken than it has.
    bool RemoveItem(uint32_t slot, uint32_t count);
    bool RemoveItemSerial(uint32_t serial, uint32_t count);
    bool RemoveItemID(uint32_t id, uint32_t count);
    /// Empties the first slot with the item's id.
    bool RemoveItem(const CItem& item);
    /// Takes one unit away, unless it is a key item.
    bool UseItem(uint32_t slot);
    bool UseItemID(uint32_t id) { return UseItem(GetItemIdToItemSlot(id)); }
    bool SwapItem(uint32_t first, uint32_t second);

    /// Sells units of a tab's n-th entry at half price.
    bool SellItem(uint32_t tab, uint32_t n, uint32_t count);
    std::string GetSellItemName(uint32_t tab, uint32_t n) const;

    // Copies for the screens, in display order.
    std::vector<CItem> GetItemEquipList(uint32_t equipmentClass, std::string_view owner) const;
    /// Without the mount's item while the leader rides.
    std::vector<CItem> GetItemClassList(uint32_t category) const;
    std::vector<CItem> GetShardItemList() const;
    std::vector<CItem> GetUseBattleItemList() const;
    /// The owner matters for weapons alone.
    std::vector<CItem> GetItemTypeLIst_Inven(uint32_t tab, std::string_view owner) const;

    /// A tab's pieces that take shards, in slot order; their number; and the serial of one by its bag slot, or 0.
    std::vector<CItem> GetItemShardSlotList_UI(uint32_t tab) const;
    uint32_t IsItemShardSlot_UI(uint32_t tab) const;
    uint32_t GetItemShardSlotList_Serial_UI(uint32_t tab, uint32_t slot) const;

    /// Give a consumable's skill to the whole party, or take it away.
    void AddSkillConsumeItem(uint32_t id);
    void RemoveSkillConsumeItem(uint32_t id);

    /// Swaps most of the bag for a tester's kit.
    void Test_Code();

    static uint32_t GetItemType_UI(uint32_t tab) { return item::classOfTab(tab); }
    static const char* ConvertItemTypeToName(uint32_t tab);
    /// A roster name, or `item::AnyOwner`.
    static const char* ConvertIndexToName(uint32_t rosterIndex);
    static std::string ConvertItemName_UnderbarToBlank(std::string_view name);
    /// Also a weapon's key in the resource dictionary.
    static std::string ConvertItemName_BlankToUnderbar(std::string_view name);
    /// The display name of what a box holds.
    static std::string AddTreasureBoxItemName(std::string_view name);

private:
    int FindRoomForStack(uint32_t id, uint32_t amount) const;
    uint32_t PlacePieces(CItem piece, uint32_t count);
    uint32_t PlaceStack(CItem stack, uint32_t count);
    bool PlaceInSlot(CItem item, uint32_t slot);
    bool AddDefinition(CItem definition, int slot, uint32_t count);
    void MakeUniqueSerial(CItem& piece) const;

    std::array<CItem, Capacity> m_slots;
    uint32_t m_gold = 0;
    float m_goldRate = 1;
};
