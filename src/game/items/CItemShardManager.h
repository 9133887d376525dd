#pragma once

#include "game/data/Singleton.h"
#include "game/items/CItemShard.h"

/// The shards of every piece of equipment, worn or in the bag. Each `serial` below is that of a piece.
class CItemShardManager : public Singleton<CItemShardManager> {
public:
    static constexpr uint32_t NoClass = 9999;

    virtual ~CItemShardManager() = default;

    void Clear() { m_records.clear(); }

    /// Starts a record for a piece that has a serial and shard slots. The caller checks that it has none yet.
    bool AddItem(const CItem& piece);
    bool RemoveItem(uint32_t serial);

    bool IsFindItem(uint32_t serial) const { return GetItemShard(serial) != nullptr; }
    /// Null for none. Adding or removing a record invalidates it.
    const CItemShard* GetItemShard(uint32_t serial) const;
    CItemShard* GetItemShard(uint32_t serial);
    /// A copy, or the empty record.
    CItemShard GetItemShard_Type(uint32_t serial) const;
    std::vector<CItemShard> GetShardList(uint32_t tab) const;

    /// False unless the piece has a record with that slot, and the slot is free.
    bool AddShardToSlot(uint32_t serial, uint32_t slot, const CItem& shard);
    /// The shard as an item again, with its own serial; the empty item when there was none.
    CItem RemoveShardToSlot(uint32_t serial, uint32_t slot);

    bool IsShardSlot(uint32_t serial, uint32_t slot) const { return GetShardSlotItemID(serial, slot) != 0; }
    /// The id of the piece, or of the shard in one of its slots; 0 for none.
    uint32_t GetShardItemID(uint32_t serial) const;
    uint32_t GetShardSlotItemID(uint32_t serial, uint32_t slot) const;
    GameCommon::SCharStat GetShardAvility(uint32_t serial) const;

    /// The equipment class of a tab whose pieces take shards, else NoClass.
    static uint32_t GetTypeNumber(uint32_t tab);
    /// Tells the player that a shard was mounted.
    static void UI_AddShardPopup(uint32_t pieceID, uint32_t slot, uint32_t shardID);

private:
    std::vector<CItemShard> m_records;
};
