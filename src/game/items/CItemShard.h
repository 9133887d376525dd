#pragma once

#include "game/items/CItem.h"

#include <array>

/// A shard as it sits in a piece of equipment. Id 0 is an empty slot.
struct ItemShard {
    uint32_t id = 0;
    std::string skill;
    uint32_t hp = 0;
    uint32_t mp = 0;
    uint32_t attack = 0;
    uint32_t defence = 0;
    uint32_t accuracy = 0;
    uint32_t magicAttack = 0;
    uint32_t magicDefence = 0;
    uint32_t evade = 0;
    uint32_t critical = 0;
    uint32_t criticalDamage = 0;
    uint32_t serial = 0;
};

/// The shard slots of one piece of equipment, which the record knows by its serial. Serial 0 is no record.
class CItemShard {
public:
    static constexpr uint32_t MaxSlots = 3;

    CItemShard() = default;
    CItemShard(uint32_t serial, uint32_t slotCount, uint32_t itemID);
    CItemShard(const CItemShard&) = default;
    CItemShard& operator=(const CItemShard&) = default;
    virtual ~CItemShard() = default;

    static ItemShard ItemToShard(const CItem& shard);
    /// An item with the shard's id and nothing else.
    static CItem ShardToItem(const ItemShard& shard);

    /// Gives the piece so many empty slots.
    void Init(uint32_t slotCount);
    void Clear() { *this = CItemShard(); }

    uint32_t GetSlotCount() const { return m_slotCount; }
    uint32_t GetSerial() const { return m_serial; }
    uint32_t GetItemID() const { return m_itemID; }
    /// A slot that the piece does not have reads as empty.
    const ItemShard& GetShard(uint32_t slot) const;
    const std::string& GetShardSkill(uint32_t slot) const { return GetShard(slot).skill; }

    /// False for a slot that the piece does not have.
    bool SetItemShard(uint32_t slot, const CItem& shard);
    bool RemoveItemShard(uint32_t slot);

    /// The sum of the flat bonuses as of the last SetShardAbility; empty before it.
    GameCommon::SCharStat GetShardAbility() const { return m_ability; }
    void SetShardAbility();

private:
    uint32_t m_slotCount = 0;
    uint32_t m_serial = 0;
    uint32_t m_itemID = 0;
    std::array<ItemShard, MaxSlots> m_slots;
    GameCommon::SCharStat m_ability;
};
