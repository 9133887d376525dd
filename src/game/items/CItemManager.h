#pragma once

#include "game/data/Singleton.h"
#include "game/items/CItem.h"

#include <map>
#include <string_view>

/// The definitions of all items, and their texts in the chosen language. A look-up that misses prints a message.
class CItemManager : public Singleton<CItemManager> {
public:
    struct sITEM_TEXT {
        std::string name;
        std::string description;
    };

    static constexpr uint32_t UnknownID = 99999;

    /// Adds a table's items. These three are false, with nothing changed, when the table cannot be read.
    bool Set(const char* path);
    bool SetLanguage(int language);
    bool ChangeLanguage(int language) { return SetLanguage(language); }

    /// An id or a name that is taken keeps its first meaning.
    void AddItemTable(const CItem& definition);
    void RemoveItemTable(uint32_t id) { m_items.erase(id); }
    void Clear();
    size_t GetSize() const { return m_items.size(); }
    /// The definitions in table order, which is the order of their ids.
    const std::map<uint32_t, CItem>& GetItems() const { return m_items; }

    /// One unit of the item, or the empty item.
    CItem GetItem(uint32_t id) const;
    CItem GetItem(std::string_view name) const;
    /// UnknownID for an unknown name.
    uint32_t GetItemIDtoName(std::string_view name) const;

    /// Empty for an unknown id.
    std::string GetItemName(uint32_t id) const;
    /// "npt" for an unknown id.
    std::string GetItemSkill(uint32_t id) const;
    std::string GetItemUIName(uint32_t id) const;
    std::string GetItemUIDescription(uint32_t id) const;
    /// 0 for an unknown id.
    float GetItemElement(uint32_t id) const;
    uint32_t GetItemChangeCondition(uint32_t id) const;

    /// Shards come under item::SpecialTab.
    static item::Tab GetBattleResultItemType(uint32_t id);

private:
    std::map<uint32_t, CItem> m_items;
    std::map<std::string, uint32_t, std::less<>> m_idsByName;
    std::map<uint32_t, sITEM_TEXT> m_texts;
};
