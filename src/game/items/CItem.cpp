/*
 * Builds items as plain values that own their strings, numbers the pieces that must be told apart,
 * and orders lists for display. SetItemAll goes through the long constructor, so the two fill the
 * fields alike. The id alone decides an item's category, and with it whether MakeSerial may number
 * it.
 */
#include "game/items/CItem.h"

#include "game/data/DataFormats.h"
#include "kelvor/os/Randomizer.h"

#include <algorithm>

CItem::CItem(uint32_t id, std::string name, uint32_t price, float hp, float mp, int attack, int defence, int accuracy,
             int magicAttack, int magicDefence, int evade, int critical, int criticalDamage, std::string owner,
             uint32_t shardSlots, float element, uint32_t condition, std::string skill, uint32_t sortKey,
             uint32_t extraValue, uint32_t count, uint32_t maxStack, uint32_t serial)
    : m_id(id),
      m_name(std::move(name)),
      m_price(price),
      m_owner(std::move(owner)),
      m_shardSlots(shardSlots),
      m_element(element),
      m_condition(condition),
      m_skill(std::move(skill)),
      m_count(count),
      m_maxStack(maxStack),
      m_serial(serial),
      m_extraValue(extraValue),
      m_sortKey(sortKey) {
    m_ability.hp = hp;
    m_ability.mp = mp;
    // The table's values live in 16-bit fields.
    m_ability.attack = static_cast<int16_t>(attack);
    // Each cast keeps the low 16 bits: 300 stays 300, but 40000 would turn into -25536.
    m_ability.defence = static_cast<int16_t>(defence);
    m_ability.accuracy = static_cast<int16_t>(accuracy);
    m_ability.magicAttack = static_cast<int16_t>(magicAttack);
    m_ability.magicDefence = static_cast<int16_t>(magicDefence);
    m_ability.evade = static_cast<int16_t>(evade);
    m_ability.critical = static_cast<int16_t>(critical);
    m_ability.criticalDamage = static_cast<int16_t>(criticalDamage);
}

// Replaces the whole item, so nothing of the old one survives, its serial included. The count is
// stored as given, without a check against the stack limit.
void CItem::SetItemAll(uint32_t id, std::string name, uint32_t price, float hp, float mp, int attack, int defence,
                       int accuracy, int magicAttack, int magicDefence, int evade, int critical, int criticalDamage,
                       std::string owner, uint32_t shardSlots, float element, uint32_t condition, std::string skill,
                       uint32_t sortKey, uint32_t extraValue, uint32_t count, uint32_t serial) {
    *this = CItem(id, std::move(name), price, hp, mp, attack, defence, accuracy, magicAttack, magicDefence, evade,
                  critical, criticalDamage, std::move(owner), shardSlots, element, condition, std::move(skill), sortKey,
                  extraValue, count, item::maxStackOf(id), serial);
}

bool CItem::HasSkill() const {
    return !m_skill.empty() && m_skill != GameCommon::Placeholder;
}

void CItem::MakeSerial() {
    // A serial stays with its piece for good, so calling this again changes nothing.
    if (m_serial != 0) return;
    const bool piece = item::categoryOf(m_id) == item::Equipment && item::classOf(m_id) != item::Accessory;
    if (!piece && item::categoryOf(m_id) != item::Shard) return;
    const auto random = static_cast<uint32_t>(kelvor::os::Randomizer::rand());
    // The random part stays below SerialsPerItem, so dividing a serial by it gives the id back, as
    // long as the product fits in 32 bits. Two pieces of one id can draw the same number.
    m_serial = m_id * item::SerialsPerItem + random % item::SerialsPerItem;
}

namespace item {

void sortForDisplay(std::vector<CItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const CItem& a, const CItem& b) { return a.m_sortKey < b.m_sortKey; });
}

}  // namespace item
