#pragma once

#include "game/data/SCharStat.h"
#include "game/items/ItemKinds.h"

#include <string>
#include <vector>

/// An item's definition, and also a stack or a piece of it in the bag, on a character or in a shop. Id 0 is no item.
class CItem {
public:
    CItem() = default;
    CItem(uint32_t id, std::string name, uint32_t price, float hp, float mp, int attack, int defence, int accuracy,
          int magicAttack, int magicDefence, int evade, int critical, int criticalDamage, std::string owner,
          uint32_t shardSlots, float element, uint32_t condition, std::string skill, uint32_t sortKey,
          uint32_t extraValue, uint32_t count, uint32_t maxStack, uint32_t serial);
    CItem(const CItem&) = default;
    CItem& operator=(const CItem&) = default;
    virtual ~CItem() = default;

    /// As the constructor, with the stack limit that goes with the id.
    void SetItemAll(uint32_t id, std::string name, uint32_t price, float hp, float mp, int attack, int defence,
                    int accuracy, int magicAttack, int magicDefence, int evade, int critical, int criticalDamage,
                    std::string owner, uint32_t shardSlots, float element, uint32_t condition, std::string skill,
                    uint32_t sortKey, uint32_t extraValue, uint32_t count, uint32_t serial);

    void Clear() { *this = CItem(); }
    CItem GetItem() const { return *this; }
    bool IsEmpty() const { return m_id == 0; }
    /// False for "npt" too.
    bool HasSkill() const;

    /// Gives a serial to a shard, or to equipment other than an accessory, that has none.
    void MakeSerial();

    /// Compares the ids alone.
    bool operator==(const CItem& other) const { return m_id == other.m_id; }

    GameCommon::SCharStat m_ability;  ///< An item's HP and MP are in `hp` and `mp`, not in the maxima.
    uint32_t m_id = 0;
    std::string m_name;  ///< What scripts and levels call it.
    uint32_t m_price = 0;
    std::string m_owner;  ///< Who may wear it: a roster name, or `item::AnyOwner`.
    uint32_t m_shardSlots = 0;
    float m_element = 0;  ///< The element's code, with its amount in the hundredths.
    uint32_t m_condition = 0;
    std::string m_skill;
    uint32_t m_count = 0;
    uint32_t m_maxStack = 1;
    uint32_t m_serial = 0;
    uint32_t m_extraValue = 0;
    uint32_t m_sortKey = 0;
};

namespace item {

/// Into the order in which the screens list them; equal sort keys keep their order.
void sortForDisplay(std::vector<CItem>& items);

}  // namespace item
