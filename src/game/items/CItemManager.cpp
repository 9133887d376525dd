/*
 * Reads item rows into a map by id, with a second map that leads from a name to its id, and keeps
 * the display texts in a third map. Set fills the first two and SetLanguage replaces only the
 * third, so the two can run in either order and a language can change during play. The getters
 * fetch nothing themselves: one that misses logs the id or name and returns a fallback value.
 */
#include "game/items/CItemManager.h"

#include "game/data/DataFiles.h"
#include "game/data/GameLog.h"
#include "game/data/KResource.h"
#include "game/data/TableNames.h"

namespace {

// The enumerators are column positions in the table, so inserting or reordering one shifts each
// column after it. Numbers and strings are counted apart, which is why ID and Name are both 0.
// Element shares this numbering although it is read as a float.
enum NumberColumn : int {
    ID = 0,
    Price,
    HP,
    MP,
    Attack,
    Defence,
    Accuracy,
    MagicAttack,
    MagicDefence,
    Evade,
    Critical,
    CriticalDamage,
    Element,
    ShardSlots,
    Condition,
    SortKey,
    ExtraValue,
};
enum StringColumn : int { Name = 0, Owner = 1, Skill = 2 };
enum TextColumn : int { DisplayName = 0, Description = 1 };

void reportMissing(uint32_t id) {
    gamePrint("Not Find Item : ID = %d\n", static_cast<int>(id));
}

// The copy is needed because a string_view need not end in a null character, which %s relies on.
void reportMissing(std::string_view name) {
    const std::string terminated(name);
    gamePrint("Not Find Item : Name = %s\n", terminated.c_str());
}

}  // namespace

// Adds to what is already loaded and clears nothing, so several tables can be read in turn. On a
// clash the row that was read first wins.
bool CItemManager::Set(const char* path) {
    const std::unique_ptr<XMLData_> table = KResource::getXmlFile(path);
    if (!table) return false;
    for (int row = 0; row < table->rowCount; ++row) {
        const auto number = [&](NumberColumn column) { return KResource::readInt(*table, row, column); };
        const auto text = [&](StringColumn column) { return std::string(KResource::readStr(*table, row, column)); };
        CItem definition;
        // The arguments follow the order of SetItemAll, not that of the columns: the owner comes
        // before the shard slots, and the element after them.
        definition.SetItemAll(static_cast<uint32_t>(number(ID)), text(Name), static_cast<uint32_t>(number(Price)),
                              static_cast<float>(number(HP)), static_cast<float>(number(MP)), number(Attack),
                              number(Defence), number(Accuracy), number(MagicAttack), number(MagicDefence),
                              number(Evade), number(Critical), number(CriticalDamage), text(Owner),
                              static_cast<uint32_t>(number(ShardSlots)), KResource::readFloat(*table, row, Element),
                              static_cast<uint32_t>(number(Condition)), text(Skill),
                              static_cast<uint32_t>(number(SortKey)), static_cast<uint32_t>(number(ExtraValue)), 0, 0);
        AddItemTable(definition);
    }
    return true;
}

bool CItemManager::SetLanguage(int language) {
    const std::string path = GameCommon::getTablePath(tables::kItemTexts, language);
    // The first language's names are the data's own; another's may be missing, and the names in force stay.
    const std::unique_ptr<XMLData_> table =
        KResource::getXmlFile(path.c_str(), language == 0 ? KResource::Need::Needed : KResource::Need::Optional);
    if (!table) return false;
    // Clearing waits until the new table is in hand, so a failed read leaves the old texts usable.
    // It can't be left out either: emplace keeps an existing entry, and the old language would
    // win.
    m_texts.clear();
    for (int row = 0; row < table->rowCount; ++row) {
        m_texts.emplace(
            static_cast<uint32_t>(KResource::readInt(*table, row, 0)),
            sITEM_TEXT{KResource::readStr(*table, row, DisplayName), KResource::readStr(*table, row, Description)});
    }
    return true;
}

// The two maps are checked separately. If ids 11001 and 11002 come with the same name, both can be
// found by id, but the name keeps leading to 11001.
void CItemManager::AddItemTable(const CItem& definition) {
    m_items.emplace(definition.m_id, definition);
    m_idsByName.emplace(definition.m_name, definition.m_id);
}

// The texts go too, so both Set and SetLanguage must run again afterwards.
void CItemManager::Clear() {
    m_items.clear();
    m_idsByName.clear();
    m_texts.clear();
}

CItem CItemManager::GetItem(uint32_t id) const {
    const auto found = m_items.find(id);
    if (found == m_items.end()) {
        reportMissing(id);
        return {};
    }
    // Works on a copy, so that the count of 1 does not change the stored definition.
    CItem unit = found->second;
    unit.m_count = 1;
    return unit;
}

CItem CItemManager::GetItem(std::string_view name) const {
    const auto found = m_idsByName.find(name);
    if (found == m_idsByName.end()) {
        reportMissing(name);
        return {};
    }
    // Going through the id gives the same single unit as the other overload, and a second chance
    // to report a miss.
    return GetItem(found->second);
}

uint32_t CItemManager::GetItemIDtoName(std::string_view name) const {
    const auto found = m_idsByName.find(name);
    if (found != m_idsByName.end()) return found->second;
    reportMissing(name);
    return UnknownID;
}

// This is the name from the data, the one that look-ups by name use, and not the translated one.
std::string CItemManager::GetItemName(uint32_t id) const {
    const auto found = m_items.find(id);
    if (found != m_items.end()) return found->second.m_name;
    reportMissing(id);
    return {};
}

std::string CItemManager::GetItemSkill(uint32_t id) const {
    const auto found = m_items.find(id);
    if (found != m_items.end()) return found->second.m_skill;
    reportMissing(id);
    return GameCommon::Placeholder;
}

// Looks in the texts and not in the definitions, so an item that is defined but has no text row is
// reported as missing too.
std::string CItemManager::GetItemUIName(uint32_t id) const {
    const auto found = m_texts.find(id);
    if (found != m_texts.end()) return found->second.name;
    reportMissing(id);
    return GameCommon::Placeholder;
}

std::string CItemManager::GetItemUIDescription(uint32_t id) const {
    const auto found = m_texts.find(id);
    if (found != m_texts.end()) return found->second.description;
    reportMissing(id);
    return GameCommon::Placeholder;
}

// The 0 for a miss can't be told from a definition whose element is 0; only the log shows the
// difference.
float CItemManager::GetItemElement(uint32_t id) const {
    const auto found = m_items.find(id);
    if (found != m_items.end()) return found->second.m_element;
    reportMissing(id);
    return 0;
}

uint32_t CItemManager::GetItemChangeCondition(uint32_t id) const {
    const auto found = m_items.find(id);
    if (found != m_items.end()) return found->second.m_condition;
    reportMissing(id);
    return 0;
}

// Works from the digits of the id alone, so the item need not be defined. For example 12005 is
// category 1, class 2 and gives WeaponTab, while 23001 is category 2, class 3 and gives
// BattleItemTab. Id 0 has category 0 and gives NoTab.
item::Tab CItemManager::GetBattleResultItemType(uint32_t id) {
    switch (item::categoryOf(id)) {
    case item::Equipment:
        switch (item::classOf(id)) {
        case item::Weapon: return item::WeaponTab;
        case item::Armor: return item::ArmorTab;
        case item::Helmet: return item::HelmetTab;
        case item::Accessory: return item::AccessoryTab;
        default: return item::NoTab;
        }
    case item::Consumable: return item::classOf(id) == item::BattleItem ? item::BattleItemTab : item::ConsumableTab;
    case item::Shard: return item::SpecialTab;
    default: return item::NoTab;
    }
}
