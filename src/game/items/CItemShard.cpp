/*
 * Keeps the shards mounted in one piece of equipment and adds up their flat bonuses. Mounting
 * flattens an item into an ItemShard, and SetShardAbility sums the slots into a stored total.
 * Changing a slot leaves that total alone, so SetShardAbility must run again before
 * GetShardAbility is read.
 */
#include "game/items/CItemShard.h"

#include "platform/Numbers.h"

namespace {

// One shared instance lets GetShard return a reference even for a slot that does not exist.
const ItemShard& emptyShard() {
    static const ItemShard empty;
    return empty;
}

}  // namespace

CItemShard::CItemShard(uint32_t serial, uint32_t slotCount, uint32_t itemID) {
    // Without a serial the slot count stays 0, so each later attempt to mount is refused.
    if (serial == 0) return;
    m_serial = serial;
    m_itemID = itemID;
    Init(slotCount);
}

ItemShard CItemShard::ItemToShard(const CItem& shard) {
    const GameCommon::SCharStat& stat = shard.m_ability;
    // A negative bonus wraps round here and comes back in SetShardAbility: -5 is stored as
    // 4294967291, and adding that to 10 wraps to 5.
    const auto value = [](int16_t number) { return static_cast<uint32_t>(number); };
    ItemShard slot;
    slot.id = shard.m_id;
    slot.skill = shard.m_skill;
    slot.hp = platform::toInt<uint32_t>(stat.hp);
    slot.mp = platform::toInt<uint32_t>(stat.mp);
    slot.attack = value(stat.attack);
    slot.defence = value(stat.defence);
    slot.accuracy = value(stat.accuracy);
    slot.magicAttack = value(stat.magicAttack);
    slot.magicDefence = value(stat.magicDefence);
    slot.evade = value(stat.evade);
    slot.critical = value(stat.critical);
    slot.criticalDamage = value(stat.criticalDamage);
    slot.serial = shard.m_serial;
    return slot;
}

CItem CItemShard::ShardToItem(const ItemShard& shard) {
    CItem item;
    item.m_id = shard.id;
    return item;
}

void CItemShard::Init(uint32_t slotCount) {
    // The array holds MaxSlots entries, so a request for 5 slots gives 3. The other methods check
    // against this count, which keeps their indexes in range.
    m_slotCount = std::min(slotCount, MaxSlots);
    for (uint32_t slot = 0; slot < m_slotCount; ++slot) m_slots[slot] = ItemShard();
}

const ItemShard& CItemShard::GetShard(uint32_t slot) const {
    return slot < m_slotCount ? m_slots[slot] : emptyShard();
}

bool CItemShard::SetItemShard(uint32_t slot, const CItem& shard) {
    if (slot >= m_slotCount) return false;
    m_slots[slot] = ItemToShard(shard);
    return true;
}

bool CItemShard::RemoveItemShard(uint32_t slot) {
    if (slot >= m_slotCount) return false;
    m_slots[slot] = ItemShard();
    return true;
}

void CItemShard::SetShardAbility() {
    // Starts from zero, so repeated calls don't pile up.
    m_ability = GameCommon::SCharStat();
    const auto add = [](int16_t& total, uint32_t amount) { total = static_cast<int16_t>(total + amount); };
    for (uint32_t slot = 0; slot < m_slotCount; ++slot) {
        const ItemShard& shard = m_slots[slot];
        // Percent shards act through the wearer's ability, not as flat bonuses.
        if (shard.id == 0 || item::classOf(shard.id) == item::PercentShard) continue;
        // A shard's plain hp and mp raise the wearer's maximum.
        m_ability.maxHP += shard.hp;
        m_ability.maxMP += shard.mp;
        add(m_ability.attack, shard.attack);
        add(m_ability.defence, shard.defence);
        add(m_ability.accuracy, shard.accuracy);
        add(m_ability.magicAttack, shard.magicAttack);
        add(m_ability.magicDefence, shard.magicDefence);
        add(m_ability.evade, shard.evade);
        add(m_ability.critical, shard.critical);
        add(m_ability.criticalDamage, shard.criticalDamage);
    }
}
