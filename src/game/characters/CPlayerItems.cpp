/*
 * Applies a consumable to the player and passes bag requests on to whatever bag() returns. The
 * item's class picks a row in one table, UseItemConsume runs that row's handler, and the handler
 * changes m_ability or the mount state. ShowUseItemPopUp reads the same row to choose the message,
 * so effect and text stay matched by class. UseItemConsume leaves the bag alone: UseItemConsume_UI
 * and UseItemToInventory tell the bag of the use afterwards, only on success and not for mounts.
 */
#include "game/characters/CPlayer.h"
#include "game/characters/PlayerShared.h"
#include "game/data/Ports.h"

#include "game/characters/CPartySystem.h"
#include "game/data/CTextManager.h"
#include "game/data/CharacterNames.h"
#include "game/data/FormatText.h"
#include "game/data/IGameCalls.h"
#include "game/data/IScriptCalls.h"
#include "game/data/StatusNames.h"
#include "game/data/TextNumbers.h"
#include "game/data/TrophyTriggers.h"
#include "game/items/CInventory.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "game/items/ItemKinds.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace player_detail;

// A player's use of items, and the bag.

// Item use.

bool CPlayer::UseItemConsume_UI(std::uint32_t tab, std::uint32_t index, std::uint32_t) {
    // The list is a local copy filtered by tab, so `used` below stays valid while the bag changes.
    // For the same reason `index` is a position in this list and not a bag slot, which is why the
    // bag is told by item id at the end.
    const std::vector<CItem> list = bag().GetItemTypeLIst_Inven(tab, item::AnyOwner);
    if (list.empty()) {
        std::printf("ItemKind : %d , ItemIndex : %d \n", static_cast<int>(tab), static_cast<int>(index));
        return false;
    }
    if (index >= list.size()) return false;
    const CItem& used = list[index];
    if (!UseItemConsume(used)) {
        ShowUseItemPopUp(used.m_id, false);
        return false;
    }
    ShowUseItemPopUp(used.m_id, true);
    // A mount is kept after use; UseItemToInventory makes the same exception.
    if (item::classOf(used.m_id) != item::Mount) bag().UseItemID(used.m_id);
    return true;
}

namespace {

/// What the player is told after he used a consumable.
enum class Told : std::uint8_t {
    Nothing,
    Outcome,       ///< That he used it, or that it failed.
    SkillOutcome,  ///< That he used it, or why it failed: a percent skill or another.
    Failure,       ///< Its row's text when it failed, nothing when it worked.
};

}  // namespace

// What one item class does when used and what the player hears about it. A row with no handler
// makes UseItemConsume fail, and `told` then decides whether that failure is shown.
struct CPlayer::ConsumableUse {
    std::uint32_t kind;
    bool needsLife;                      ///< Does nothing for a fallen member.
    bool (CPlayer::*use)(const CItem&);  ///< None for what cannot be used from the bag.
    Told told;
    std::uint32_t failureText;  ///< For `Told::Failure`.
};

// Finds the row by arithmetic instead of a search: the class minus item::FlatRestore is the index,
// so a class two above FlatRestore gets rows[2], the BattleItem row. Classes outside the table
// give null, which callers must check. The rows are static, so the pointer stays valid.
const CPlayer::ConsumableUse* CPlayer::consumableUseOf(std::uint32_t id) {
    static constexpr ConsumableUse rows[] = {
        {item::FlatRestore, true, &CPlayer::UseRestore, Told::Outcome, 0},
        {item::PercentRestore, true, &CPlayer::UsePercentRestore, Told::Outcome, 0},
        {item::BattleItem, false, nullptr, Told::Failure, text_ids::kSkillItemFailed},
        {item::Cure, true, &CPlayer::UseCure, Told::Outcome, 0},
        {item::SkillItem, false, &CPlayer::UseSkillItem, Told::SkillOutcome, 0},
        // The ride tells its own refusals, and a fallen rider is told as any other failure.
        {item::Mount, false, &CPlayer::UseMount, Told::Nothing, 0},
        // Nothing of this class can be used; a Use that answered nothing would leave the player guessing.
        {item::Special, false, nullptr, Told::Outcome, 0},
        {item::Keepsake, false, nullptr, Told::Failure, text_ids::kKeepsakeFailed},
    };
    // Stops the build when a row is out of step with the class numbers. Without it, a row inserted
    // or moved in the wrong place would silently give items another class's effect.
    static_assert([] {
        for (std::uint32_t i = 0; i < std::size(rows); ++i)
            if (rows[i].kind != item::FlatRestore + i) return false;
        return true;
    }());
    const std::uint32_t kind = item::classOf(id);
    if (kind < item::FlatRestore || kind - item::FlatRestore >= std::size(rows)) return nullptr;
    return &rows[kind - item::FlatRestore];
}

// Returns false when the class has no row or no handler, when a fallen member uses something that
// needs life, or when the handler itself refuses. It shows no result text; that is left to the
// caller or, for mounts, to the handler.
bool CPlayer::UseItemConsume(const CItem& used) {
    ports::get<IGameCalls>().TrophyTrigger(TT_ITEM_USED, used.m_id);
    const ConsumableUse* row = consumableUseOf(used.m_id);
    if (!row || !row->use) return false;
    // Written as a negated comparison so that a NaN hp is refused along with zero and negative
    // values.
    if (row->needsLife && !(m_ability.hp > 0)) return false;
    return (this->*row->use)(used);
}

// Adds the item's stat block to the player's, then cuts hp and mp back to their maxima. If the sum
// gives 130 hp with a maxHP of 100, hp ends at 100. The maxima are read after the addition.
bool CPlayer::UseRestore(const CItem& used) {
    m_ability += used.m_ability;
    m_ability.hp = std::min(m_ability.hp, static_cast<float>(m_ability.maxHP));
    m_ability.mp = std::min(m_ability.mp, static_cast<float>(m_ability.maxMP));
    return true;
}

// Here the item's hp and mp are percentages of the maximum, not of what is left. With 50 of 200
// hp, an item of 30 adds 60 and gives 110; from 180 it would reach 240 and is held at 200.
bool CPlayer::UsePercentRestore(const CItem& used) {
    m_ability.hp = static_cast<float>(
        std::min<double>(m_ability.hp + m_ability.maxHP * (used.m_ability.hp * 0.01), m_ability.maxHP));
    m_ability.mp = static_cast<float>(
        std::min<double>(m_ability.mp + m_ability.maxMP * (used.m_ability.mp * 0.01), m_ability.maxMP));
    return true;
}

// Succeeds even when no matching status was on, so the item still counts as used.
bool CPlayer::UseCure(const CItem& used) {
    UseItemConsumeCondition(used.m_condition);
    return true;
}

bool CPlayer::UseSkillItem(const CItem& used) {
    return UseItemConsumeSkill(used.m_id);
}

// Works as a toggle, once all the refusals are passed. The first use asks the question and sets
// m_useMountRequest; a second use while that flag is set withdraws the request; a use while
// mounted calls the script that ends the ride. All three return true. Each refusal made here shows
// its own text, because the table tells nothing for mounts.
bool CPlayer::UseMount(const CItem& used) {
    if (!(m_ability.hp > 0)) {
        PlayerPopUp(formatText(gameText(text_ids::kItemFailed),
                               {DisplayName(), CItemManager::GetInstance()->GetItemUIName(used.m_id)}));
        return false;
    }
    if (m_name != characters::kRider) {
        PlayerPopUp(formatText(gameText(text_ids::kOnlyVuvodudRides), {DisplayName()}));
        return false;
    }
    if (!CheckZedireUseMap(false)) return false;
    if (partyLeader() != this) {
        PlayerPopUp(formatText(gameText(text_ids::kOnlyTheLeaderRides), {DisplayName()}));
        return false;
    }
    if (m_useMountRequest) {
        PlayerPopUp(gameText(text_ids::kRideWithdrawn));
        m_useMountRequest = false;
    } else if (m_mounted) {
        PlayerPopUp(gameText(text_ids::kRideWithdrawn));
        ports::get<IScriptCalls>().CallFunction("VuvodudGetoffZedire", false, 0);
    } else {
        ZedirePopUp(gameText(text_ids::kRideQuestion));
        m_useMountRequest = true;
    }
    return true;
}

// Codes are compared whole, not as a bit mask: 1 is silence and 2 is berserk, but 3 matches
// neither and gives an empty view, which the caller treats as nothing to cure.
std::string_view CPlayer::CuredAilment(std::uint32_t code) {
    switch (code) {
    case 1: return statuses::kSilence;
    case 2: return statuses::kBerserk;
    case 4: return statuses::kConfusion;
    case 8: return statuses::kPoison;
    case 16: return statuses::kParalyze;
    case 32: return statuses::kCurse;
    default: return {};
    }
}

void CPlayer::UseItemConsumeCondition(std::uint32_t code) {
    if (code == kCuresEveryStatus) {
        // Entries are switched off but stay in the collection.
        for (auto& [name, on] : m_ability.statuses.active) on = false;
    } else if (const std::string_view ailment = CuredAilment(code); !ailment.empty()) {
        m_ability.statuses.SetDeBuff(ailment, false);
    }
}

// Only the "revive potion" skill has an effect, and only when wholeHP comes to 0. That is why the
// SkillItem row does not ask for life: the check in UseItemConsume would otherwise refuse the very
// member it is meant for.
bool CPlayer::UseItemConsumeSkill(std::uint32_t id) {
    const CItem used = CItemManager::GetInstance()->GetItem(id);
    if (used.m_skill != "revive potion" || wholeHP(m_ability.hp) != 0) return false;
    SetHP(platform::toInt<std::uint32_t>(kReviveShare * static_cast<float>(m_ability.maxHP)));
    return true;
}

// Only shows text; `success` must be the result of a use already made. A class without a row shows
// nothing.
void CPlayer::ShowUseItemPopUp(std::uint32_t id, bool success) {
    const std::string itemName = CItemManager::GetInstance()->GetItemUIName(id);
    const auto used = [&](bool ok) {
        PlayerPopUp(formatText(gameText(ok ? text_ids::kItemUsed : text_ids::kItemFailed), {DisplayName(), itemName}));
    };
    const ConsumableUse* row = consumableUseOf(id);
    if (!row) return;
    switch (row->told) {
    case Told::Nothing: break;
    case Told::Outcome: used(success); break;
    case Told::SkillOutcome:
        if (success) {
            used(true);
        } else {
            // The item's option, not its class, separates the two failure texts, since both kinds
            // share the SkillItem row.
            PlayerPopUp(gameText(item::optionOf(id) == item::PercentOption ? text_ids::kPercentSkillFailed
                                                                           : text_ids::kSkillItemFailed));
        }
        break;
    case Told::Failure:
        if (!success) PlayerPopUp(gameText(row->failureText));
        break;
    }
}

// The bag.

bool CPlayer::AddItemToInventory(const CItem& item, int slot, std::uint32_t count) {
    return bag().AddItem(item, slot, count);
}

bool CPlayer::AddManagerToInven(std::uint32_t id, int slot, std::uint32_t count) {
    return bag().AddItem(CItemManager::GetInstance()->GetItem(id), slot, count);
}

bool CPlayer::RemoveItemToInventory(std::uint32_t slot, std::uint32_t count) {
    return bag().RemoveItem(slot, count);
}

void CPlayer::ClearInventory() {
    bag().Clear_All();
}

bool CPlayer::SwapItemToInventory(std::uint32_t a, std::uint32_t b) {
    return bag().SwapItem(a, b);
}

// Equipment goes to AddEquipment with its slot and class, consumables are applied on the spot, and
// other categories are logged and refused. Unlike UseItemConsume_UI, it does not call
// ShowUseItemPopUp.
bool CPlayer::UseItemToInventory(std::uint32_t bagSlot) {
    // Copied out first, so the id can still be read after the slot has changed.
    const CItem used = bag().GetInventoryItem(bagSlot);
    switch (item::categoryOf(used.m_id)) {
    case item::Equipment: return AddEquipment(bagSlot, item::classOf(used.m_id));
    case item::Consumable:
        if (!UseItemConsume(used)) return false;
        if (item::classOf(used.m_id) != item::Mount) bag().UseItem(bagSlot);
        return true;
    default: std::printf("\nFailed ItemID %d\n", static_cast<int>(used.m_id)); return false;
    }
}

// Resolves the id to a slot and continues as if that slot had been chosen, so equipment can be put
// on this way too.
bool CPlayer::UseItemIDToInventory(std::uint32_t id) {
    const std::uint32_t slot = bag().IsFindItemID(id);
    if (slot == CInventory::NotFound) {
        std::printf("\nFailed ItemID %d\n", static_cast<int>(id));
        return false;
    }
    return UseItemToInventory(slot);
}

// Applies the item as the item manager gives it, without looking in the bag or taking anything
// from it.
bool CPlayer::UseItemIDConsume(std::uint32_t id) {
    return UseItemConsume(CItemManager::GetInstance()->GetItem(id));
}
