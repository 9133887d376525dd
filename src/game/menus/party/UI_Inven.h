#pragma once

#include "game/menus/IMenuBase.h"

#include <array>
#include <cstdint>

class CItem;
class CPlayer;

/// The party's status and equipment (screen 7), opened from the in-game menu: one member at a time, with the four
/// worn pieces, what each slot could take instead and how that would change the statistics, and the skill lists.
class UI_Inven final : public IMenuBase {
public:
    static constexpr int kListSize = 8;
    static constexpr int kChangeCount = 11;
    using Changes = std::array<int, kChangeCount>;

    using IMenuBase::IMenuBase;

    /// Page 0 shows the worn equipment, page 1 the status alone; another page asks the movie for neither.
    void initInven(int page);
    void setStr();
    void setPartyInfo();
    void setCharAbilityInfo(int listIndex);
    void setWearItemVal();
    void setItemList(int slot);
    /// The item's bonuses less those of the piece worn in the slot.
    Changes GetIncDecItemValue(int slot, const CItem& item) const;
    void setCharInvenStateIncDec(const Changes& changes);
    /// 0: the skills of the member's kind; 1: its own.
    void setSkillList(int kind);
    void setCharSkillList(bool shown);
    /// The answer to the question about automatic equipment.
    static void selectAutoEquip(bool yes);

    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = false; }
    bool checkVisible() const { return m_open; }
    int getCurrentMember() const { return m_current; }
    /// The members that the page steps through.
    int memberCount() const { return m_count; }
    int getPage() const { return m_page; }

private:
    /// Null when the list entry names nobody in the party.
    CPlayer* currentMember() const;
    /// The leader's place in the party list; the first place when there is none.
    int leaderPlace() const;
    void equip(const char* arguments);
    void close();

    bool m_open = false;
    std::array<std::int32_t, kListSize> m_party{};
    std::int32_t m_count = 0;
    std::int32_t m_current = 0;
    std::int32_t m_page = 0;
    /// The slot lists asked for since the page opened.
    int m_listsAsked = 0;
};
