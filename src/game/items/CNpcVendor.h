#pragma once

#include "game/items/CItem.h"

#include <string_view>

/// What one merchant sells: a store list behind the ordinary tabs and a special list behind item::SpecialTab. Both
/// hold item ids, with 0 for a free entry. Stock never runs out.
class CNpcVendor {
public:
    /// As a store index: the first free entry, if there is one. It does not make the list longer.
    static constexpr uint32_t Append = 999999;
    static constexpr uint32_t NotInStore = 99;

    CNpcVendor() = default;
    explicit CNpcVendor(uint32_t storeSize) { SetStoreSize(storeSize); }
    virtual ~CNpcVendor() = default;

    /// Entries that still fit are kept.
    void SetStoreSize(uint32_t size);
    void SetSPItemSize(uint32_t size);
    uint32_t GetStoreSize() const { return static_cast<uint32_t>(m_store.size()); }
    uint32_t GetSPItemSize() const { return static_cast<uint32_t>(m_special.size()); }
    void Clear();

    /// An index past the end makes the list longer. An unknown name changes nothing.
    void SetStoreItem(uint32_t index, std::string_view name);
    void SetStoreItem(uint32_t index, uint32_t id);
    void SetSPItem(uint32_t index, std::string_view name);
    void SetSPItem(uint32_t index, uint32_t id);

    // Numbers of entries.
    uint32_t IsItemType_Vendor(uint32_t tab) const;
    uint32_t IsItemEquip(uint32_t equipmentClass) const;
    uint32_t IsItemClass(uint32_t category) const;
    uint32_t IsSpecialItem() const { return GetSPItemSize(); }

    // Definitions, in display order.
    std::vector<CItem> GetItemTypeLIst_Vendor(uint32_t tab) const;
    std::vector<CItem> GetItemEquipList(uint32_t equipmentClass) const;
    std::vector<CItem> GetItemClassList(uint32_t category) const;
    std::vector<CItem> GetSpecialItemList() const;
    /// The display name of a tab's n-th item; empty when there is none.
    std::string GetBuyItemName(uint32_t tab, uint32_t n) const;

    /// Sells the party a tab's n-th item, if it can pay for all `count`. Only what fits in the bag is charged, and
    /// the number of those units is returned.
    uint32_t BuyItem(uint32_t tab, uint32_t n, uint32_t count);
    static void VendorPopUp(const char* text);

    CItem GetItemInfo(uint32_t index) const;
    /// The store index of an id: NotInStore when it is absent, but 0 when the store has no entries.
    uint32_t GetSlotNum(uint32_t id) const;
    /// Sets an existing store entry.
    void Warehousing(uint32_t id, uint32_t index);

private:
    std::vector<uint32_t> m_store;
    std::vector<uint32_t> m_special;
};
