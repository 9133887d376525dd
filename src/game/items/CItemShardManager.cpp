/*
 * Holds one record for each registered piece of equipment in a plain vector and finds it by a
 * linear search for its serial. Shards go in as items, are kept as slot values in the record, and
 * come out as items again. Mounting and removing don't renew a record's bonus total; that takes a
 * call to SetShardAbility on the record.
 */
#include "game/items/CItemShardManager.h"
#include "game/data/TextNumbers.h"

#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/FormatText.h"
#include "game/items/CItemManager.h"

#include <algorithm>
#include <utility>

namespace {}  // namespace

// Does not look for an existing record: a second one with the same serial would stay hidden, since
// searches stop at the first.
bool CItemShardManager::AddItem(const CItem& piece) {
    if (piece.m_shardSlots == 0 || piece.m_serial == 0) return false;
    m_records.emplace_back(piece.m_serial, piece.m_shardSlots, piece.m_id);
    return true;
}

bool CItemShardManager::RemoveItem(uint32_t serial) {
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [serial](const CItemShard& record) { return record.GetSerial() == serial; });
    if (serial == 0 || found == m_records.end()) return false;
    m_records.erase(found);
    return true;
}

const CItemShard* CItemShardManager::GetItemShard(uint32_t serial) const {
    if (serial == 0) return nullptr;
    for (const CItemShard& record : m_records) {
        if (record.GetSerial() == serial) return &record;
    }
    return nullptr;
}

CItemShard* CItemShardManager::GetItemShard(uint32_t serial) {
    // as_const picks the const overload; without it this method would call itself for ever.
    // Casting const away is allowed because this object is not const here.
    return const_cast<CItemShard*>(std::as_const(*this).GetItemShard(serial));
}

CItemShard CItemShardManager::GetItemShard_Type(uint32_t serial) const {
    const CItemShard* record = GetItemShard(serial);
    return record ? *record : CItemShard();
}

std::vector<CItemShard> CItemShardManager::GetShardList(uint32_t tab) const {
    std::vector<CItemShard> list;
    const uint32_t wanted = GetTypeNumber(tab);
    if (wanted == NoClass) return list;
    for (const CItemShard& record : m_records) {
        // Dividing a serial by SerialsPerItem gives back the item id: 120051234 becomes 12005,
        // whose class is 2, a weapon.
        if (item::classOf(record.GetSerial() / item::SerialsPerItem) == wanted) list.push_back(record);
    }
    return list;
}

bool CItemShardManager::AddShardToSlot(uint32_t serial, uint32_t slot, const CItem& shard) {
    CItemShard* record = GetItemShard(serial);
    // An occupied slot is refused, so a mounted shard is not overwritten and must be removed
    // first.
    if (!record || slot >= record->GetSlotCount() || record->GetShard(slot).id != 0) return false;
    return record->SetItemShard(slot, shard);
}

CItem CItemShardManager::RemoveShardToSlot(uint32_t serial, uint32_t slot) {
    CItemShard* record = GetItemShard(serial);
    if (!record || record->GetShard(slot).id == 0) return {};
    const ItemShard mounted = record->GetShard(slot);
    // The record keeps only the id, skill, bonuses and serial, so the full item is rebuilt from
    // its definition and then given back the serial it had when mounted.
    CItem shard = CItemManager::GetInstance()->GetItem(mounted.id);
    shard.m_serial = mounted.serial;
    record->RemoveItemShard(slot);
    return shard;
}

uint32_t CItemShardManager::GetShardItemID(uint32_t serial) const {
    const CItemShard* record = GetItemShard(serial);
    return record ? record->GetItemID() : 0;
}

uint32_t CItemShardManager::GetShardSlotItemID(uint32_t serial, uint32_t slot) const {
    const CItemShard* record = GetItemShard(serial);
    return record ? record->GetShard(slot).id : 0;
}

// Reads the stored total and does not add anything up.
GameCommon::SCharStat CItemShardManager::GetShardAvility(uint32_t serial) const {
    const CItemShard* record = GetItemShard(serial);
    return record ? record->GetShardAbility() : GameCommon::SCharStat();
}

// Accessories fall under the default, so GetShardList returns nothing for their tab.
uint32_t CItemShardManager::GetTypeNumber(uint32_t tab) {
    switch (tab) {
    case item::WeaponTab: return item::Weapon;
    case item::ArmorTab: return item::Armor;
    case item::HelmetTab: return item::Helmet;
    default: return NoClass;
    }
}

// Only the shard's display name goes into the message; the piece and the slot are ignored.
void CItemShardManager::UI_AddShardPopup(uint32_t, uint32_t, uint32_t shardID) {
    notice(formatText(CTextManager::GetInstance()->GetStr(text_ids::kShardMounted),
                      {CItemManager::GetInstance()->GetItemUIName(shardID)}));
}
