#include "game/menus/party/UI_Inven.h"

#include "game/battle/CCharacterManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameLog.h"
#include "game/data/TextNumbers.h"
#include "game/items/CInventory.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"

#include "platform/Numbers.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

using namespace screen_calls;

namespace {

/// Told when a slot's list has nothing that the member could wear.
/// Told when Best finds nothing in the bag better than what the member wears.

}  // namespace
using qbswf::as_value;

namespace {

enum Command : int {
    Close = 0,
    AskAutoEquip = 1,
    FirstSlotList = 10,
    LastSlotList = 13,
    PreviousMember = 14,
    NextMember = 15,
    KindSkills = 16,
    OwnSkills = 17,
    FirstEquip = 20,
    LastEquip = 49,
};

constexpr int kSlotCount = 4;
constexpr int kEquipCommandBase = 20;
constexpr int kSkillCommandBase = 200;
constexpr int kNoComparison = -999999;
/// What the movie's two spare columns of an item button show.
constexpr int kSpareColumn = 10;

/// The stat columns of an item button, in the movie's order, each with its change against what the slot wears:
/// HP and MP count whole, and the two spare columns show `kSpareColumn` and no change.
struct StatColumn {
    float GameCommon::SCharStat::*real;
    std::int16_t GameCommon::SCharStat::*whole;
};
constexpr StatColumn kStatColumns[] = {
    {&GameCommon::SCharStat::hp, nullptr},
    {&GameCommon::SCharStat::mp, nullptr},
    {nullptr, &GameCommon::SCharStat::attack},
    {nullptr, &GameCommon::SCharStat::defence},
    {nullptr, &GameCommon::SCharStat::magicAttack},
    {nullptr, &GameCommon::SCharStat::magicDefence},
    {nullptr, &GameCommon::SCharStat::critical},
    {nullptr, &GameCommon::SCharStat::criticalDamage},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, &GameCommon::SCharStat::evade},
};
static_assert(std::size(kStatColumns) == UI_Inven::kChangeCount);

/// The running game's; none without a game.
const CPartySystem* party() {
    return runningParty();
}

const CCharacterInfo* characterRow(const std::string& name) {
    const auto& rows = CCharacterManager::GetInstance()->CharacterInfo();
    const auto row = rows.find(name);
    return row == rows.end() ? nullptr : &row->second;
}

const SSkillInfo* skillRow(int id) {
    const auto& rows = CCharacterManager::GetInstance()->SkillInfo();
    const auto row = rows.find(id);
    return row == rows.end() ? nullptr : &row->second;
}

int hpOf(float value) {
    return platform::toInt(std::trunc(value));
}

int shownIn(const StatColumn& column, const GameCommon::SCharStat& a) {
    if (column.real) return hpOf(a.*column.real);
    return column.whole ? a.*column.whole : kSpareColumn;
}

int changeIn(const StatColumn& column, const GameCommon::SCharStat& a, const GameCommon::SCharStat& b) {
    if (column.real) return platform::toInt(std::trunc(a.*column.real) - b.*column.real);
    return column.whole ? a.*column.whole - b.*column.whole : 0;
}

UI_Inven* screen() {
    MenuMgr* menus = MenuMgr::getInstance();
    return menus ? menus->Get_Inven() : nullptr;
}

}  // namespace

void UI_Inven::initInven(int page) {
    enable(MENU_INVEN, true);
    m_page = page;
    m_open = true;
    setStr();
    setPartyInfo();
    // The list goes by name, but the screen opens on the leader, whom the menu's cards show first.
    setCharAbilityInfo(leaderPlace());
    Changes none;
    none.fill(kNoComparison);
    setCharInvenStateIncDec(none);
    if (page == 0) {
        // The status page opens on no list: the first one is asked for by the player's tab.
        m_listsAsked = 1;
        setWearItemVal();
        call(*this, "initInven");
    } else if (page == 1) {
        // The page asks for the weapons' list as it opens: that one is shown as it comes, even empty.
        m_listsAsked = 0;
        call(*this, "initInven", {1});
    }
}

void UI_Inven::setStr() {
    // After the texts that the screen's contract names, the title of its equipment page and the label of what a
    // piece would change, in the player's language too.
    callTexts(*this, "setStr",
              {text_ids::kLevel,       text_ids::kExperience,    text_ids::kNextLevel,      text_ids::kGold,
               text_ids::kWeaponTab,   text_ids::kArmorTab,      text_ids::kHelmetTab,      text_ids::kAccessoryTab,
               text_ids::kBack,        text_ids::kStatus,        text_ids::kWeapons,        text_ids::kArmors,
               text_ids::kHelmets,     text_ids::kAccessories,   text_ids::kSkills,         text_ids::kHealth,
               text_ids::kMagicPoints, text_ids::kAttack,        text_ids::kDefence,        text_ids::kMagic,
               text_ids::kSpirit,      text_ids::kCritical,      text_ids::kCriticalDamage, text_ids::kAccuracy,
               text_ids::kEvade,       text_ids::kBestEquipment, text_ids::kEquipment,      text_ids::kChange,
               text_ids::kNothingHere});
}

void UI_Inven::setPartyInfo() {
    m_party.fill(-1);
    m_count = 0;
    if (const CPartySystem* members = party()) {
        for (const auto& [name, member] : members->GetMembers()) {
            if (m_count == kListSize) break;
            m_party[static_cast<std::size_t>(m_count++)] = CPartySystem::GetCharIndex(name);
        }
    }
    std::vector<as_value> values{m_count};
    for (const std::int32_t entry : m_party) values.emplace_back(entry);
    InvokeASCallback("_root", "setPartyInfo", values.data(), static_cast<int>(values.size()));
}

int UI_Inven::leaderPlace() const {
    const CPartySystem* members = party();
    const CPlayer* leader = members ? members->GetLeader() : nullptr;
    if (!leader) return 0;
    const std::int32_t index = CPartySystem::GetCharIndex(leader->GetName());
    for (int place = 0; place < m_count; ++place)
        if (m_party[static_cast<std::size_t>(place)] == index) return place;
    return 0;
}

CPlayer* UI_Inven::currentMember() const {
    if (m_current < 0 || m_current >= m_count) return nullptr;
    const std::int32_t index = m_party[static_cast<std::size_t>(m_current)];
    return index < 0 || !party() ? nullptr : party()->GetPartyMember(static_cast<unsigned>(index));
}

void UI_Inven::setCharAbilityInfo(int listIndex) {
    if (listIndex < 0 || listIndex >= kListSize) return;
    m_current = listIndex;
    const CPlayer* member = currentMember();
    if (!member) return;
    const GameCommon::SCharStat a = member->GetAbility();
    const std::string name = characterDisplayName(member->GetName());
    const as_value values[] = {
        m_party[static_cast<std::size_t>(m_current)],
        name.c_str(),
        number(member->GetLevel()),
        a.exp,
        a.nextLevelExp,
        number(CInventory::GetInstance()->GetGold()),
        number(a.maxHP),
        number(a.maxMP),
        hpOf(a.hp),
        hpOf(a.mp),
        a.attack,
        a.defence,
        a.magicAttack,
        a.magicDefence,
        a.critical,
        a.criticalDamage,
        number(a.hpRegen),
        number(a.mpRegen),
        a.evade,
    };
    InvokeASCallback("_root", "setStatValue", values, static_cast<int>(std::size(values)));
}

void UI_Inven::setWearItemVal() {
    const CPlayer* member = currentMember();
    if (!member) return;
    const CItemManager& items = *CItemManager::GetInstance();
    static constexpr const char* kButtons[kSlotCount] = {"setInvenBtn0", "setInvenBtn1", "setInvenBtn2",
                                                         "setInvenBtn3"};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const CItem worn = member->GetEquipmentItem_UI(static_cast<std::uint32_t>(slot));
        const std::string name = worn.IsEmpty() ? text(text_ids::kNothingWornName) : items.GetItemUIName(worn.m_id);
        const std::string description =
            worn.IsEmpty() ? text(text_ids::kNothingWornDescription) : items.GetItemUIDescription(worn.m_id);
        call(*this, kButtons[slot], {name.c_str(), description.c_str()});
    }
}

UI_Inven::Changes UI_Inven::GetIncDecItemValue(int slot, const CItem& item) const {
    Changes out{};
    const CPlayer* member = currentMember();
    CItem worn;
    if (member) {
        const CItem piece = member->GetEquipmentItem_UI(static_cast<std::uint32_t>(slot));
        if (piece.m_id != 0) worn = member->SetStatPercentItem(piece.m_id, piece.m_serial);
    }
    const GameCommon::SCharStat& a = item.m_ability;
    const GameCommon::SCharStat& b = worn.m_ability;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = changeIn(kStatColumns[i], a, b);
    return out;
}

void UI_Inven::setItemList(int slot) {
    const CPlayer* member = currentMember();
    if (!member || slot < 0 || slot >= kSlotCount) return;
    const CItemManager& items = *CItemManager::GetInstance();
    const std::vector<CItem> list = member->GetItemEquipList_Inven(static_cast<std::uint32_t>(slot));
    // A slot that the player chose and that has nothing to wear would leave the page as it was: he is told that
    // nothing in the bag fits there. The list that the page opens on asks nothing of him and is shown as it is.
    if (list.empty() && m_listsAsked++ > 0) tell(nullptr, text(text_ids::kNothingFits), text_ids::kOk);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CItem copy = member->SetStatPercentItem(list[i].m_id, list[i].m_serial);
        const Changes changes = GetIncDecItemValue(slot, copy);
        const std::string name = items.GetItemUIName(copy.m_id);
        const std::string description = items.GetItemUIDescription(copy.m_id);
        const GameCommon::SCharStat& a = copy.m_ability;
        const int position = static_cast<int>(i);
        std::vector<as_value> values{number(copy.m_id), position, name.c_str(), description.c_str(),
                                     position + kEquipCommandBase};
        for (const StatColumn& column : kStatColumns) values.emplace_back(shownIn(column, a));
        for (const int change : changes) values.emplace_back(change);
        InvokeASCallback("_root", "setItemButton", values.data(), static_cast<int>(values.size()));
    }
}

void UI_Inven::setCharInvenStateIncDec(const Changes& changes) {
    std::vector<as_value> values;
    for (const int change : changes) values.emplace_back(change);
    InvokeASCallback("_root", "setStateValueIncDec", values.data(), static_cast<int>(values.size()));
}

void UI_Inven::setSkillList(int kind) {
    const CPlayer* member = currentMember();
    if (!member) return;
    const auto show = [this](int shown, int id) {
        const SSkillInfo* skill = skillRow(id);
        call(*this, "setSkillButton",
             {shown, id, skill ? skill->strDisplayName.c_str() : "", skill ? skill->strDescription.c_str() : "",
              shown + kSkillCommandBase});
    };
    int shown = 0;
    if (kind == 0) {
        const CCharacterInfo* row = characterRow(member->GetName());
        if (!row) return;
        for (const int id : row->m_listSkill) {
            if (id != row->m_nBasicAttack) show(shown++, id);
        }
    } else if (kind == 1) {
        for (const int id : member->GetSkills()) show(shown++, id);
    }
}

void UI_Inven::setCharSkillList(bool shown) {
    call(*this, "visibleSkillList", {shown ? 1 : 0});
}

void UI_Inven::selectAutoEquip(bool yes) {
    UI_Inven* inven = screen();
    if (!yes || !inven) return;
    if (CPlayer* member = inven->currentMember()) {
        // A yes that changes nothing would leave the page as it was: he is told why. What changed shows in the
        // member's figures as well as in the slots.
        if (member->AutoChangeEquipmentAll())
            inven->setCharAbilityInfo(inven->m_current);
        else
            tell(nullptr, text(text_ids::kNothingBetter), text_ids::kOk);
    } else {
        const int index = inven->m_current >= 0 && inven->m_current < kListSize
                              ? inven->m_party[static_cast<std::size_t>(inven->m_current)]
                              : -1;
        gamePrint("Not Find Player : %d\n", index);
    }
    inven->setWearItemVal();
}

void UI_Inven::close() {
    enable(MENU_INVEN, false);
    reopenInGameMenu();
    m_open = false;
}

void UI_Inven::equip(const char* arguments) {
    // The movie names the slot and the place in its list; both must name something that is there.
    const auto chosen = screen_arguments::numbers(arguments, 2);
    CPlayer* member = currentMember();
    if (!chosen || !member) return;
    const auto [slot, position] = std::pair((*chosen)[0], (*chosen)[1]);
    if (slot < 0 || slot >= kSlotCount || position < 0) return;
    const std::vector<CItem> list = member->GetItemEquipList_Inven(static_cast<std::uint32_t>(slot));
    if (static_cast<std::size_t>(position) >= list.size()) return;
    if (member->ChangeEquipment(list[static_cast<std::size_t>(position)].m_id, static_cast<std::uint32_t>(slot),
                                true)) {
        setWearItemVal();
        setCharAbilityInfo(m_current);
    }
}

void UI_Inven::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    const int number = commandNumber(command);
    const auto step = [this](int by) {
        if (m_count <= 0) return;
        setCharAbilityInfo(((m_current + by) % m_count + m_count) % m_count);
        setWearItemVal();
    };
    switch (number) {
    case Close: close(); return;
    case AskAutoEquip:
        askYesNo(selectAutoEquip, text(text_ids::kBestEquipmentQuestion), text_ids::kYes, text_ids::kNo);
        return;
    case PreviousMember: step(-1); return;
    case NextMember: step(1); return;
    case KindSkills: setSkillList(0); return;
    case OwnSkills: setSkillList(1); return;
    default: break;
    }
    if (number >= FirstSlotList && number <= LastSlotList) {
        setItemList(number - FirstSlotList);
    } else if (number >= FirstEquip && number <= LastEquip) {
        equip(arguments);
    } else {
        reportUnhandled(command, arguments);
    }
}
