#include "game/characters/CPlayer.h"
#include "game/characters/PlayerShared.h"

#include "game/characters/CPartySystem.h"
#include "game/data/FormatText.h"
#include "game/data/IAppBase.h"
#include "game/data/IGameCalls.h"
#include "game/data/IScriptCalls.h"
#include "game/data/WorldServices.h"
#include "game/items/CInventory.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "game/items/ItemKinds.h"

#include <algorithm>
#include <cstdio>

using namespace player_detail;

// A player's use of items, and the bag.

// Item use.

bool CPlayer::UseItemConsume_UI(std::uint32_t tab, std::uint32_t index, std::uint32_t) {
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
    if (item::classOf(used.m_id) != item::Mount) bag().UseItemID(used.m_id);
    return true;
}

bool CPlayer::UseItemConsume(const CItem& used) {
    IWorldServices& services = WorldServices();
    IAppBase::getApp()->getGameCalls()->TrophyTrigger(kTrophyItemUsed, used.m_id);
    const bool alive = m_ability.hp > 0;
    switch (item::classOf(used.m_id)) {
    case item::FlatRestore:
        if (!alive) return false;
        m_ability += used.m_ability;
        m_ability.hp = std::min(m_ability.hp, static_cast<float>(m_ability.maxHP));
        m_ability.mp = std::min(m_ability.mp, static_cast<float>(m_ability.maxMP));
        return true;
    case item::PercentRestore:
        if (!alive) return false;
        m_ability.hp = static_cast<float>(
            std::min<double>(m_ability.hp + m_ability.maxHP * (used.m_ability.hp * 0.01), m_ability.maxHP));
        m_ability.mp = static_cast<float>(
            std::min<double>(m_ability.mp + m_ability.maxMP * (used.m_ability.mp * 0.01), m_ability.maxMP));
        return true;
    case item::Cure:
        if (!alive) return false;
        UseItemConsumeCondition(used.m_condition);
        return true;
    case item::SkillItem: return UseItemConsumeSkill(used.m_id);
    case item::Mount: {
        if (!alive) return false;
        if (m_name != kRider) {
            PlayerPopUp(formatText(services.Text(kTextOnlyVuvodudRides), {DisplayName()}));
            return false;
        }
        if (!CheckZedireUseMap(false)) return false;
        const CPartySystem* party = CPartySystem::Current();
        if (!party || party->GetLeader() != this) {
            PlayerPopUp(formatText(services.Text(kTextNotTheLeader), {DisplayName()}));
            return false;
        }
        if (m_useMountRequest) {
            PlayerPopUp(services.Text(kTextRideWithdrawn));
            m_useMountRequest = false;
        } else if (m_mounted) {
            PlayerPopUp(services.Text(kTextRideWithdrawn));
            IAppBase::getApp()->getScripts()->CallFunction("VuvodudGetoffZedire", false, 0);
        } else {
            ZedirePopUp(services.Text(kTextRideRequested));
            m_useMountRequest = true;
        }
        return true;
    }
    default: return false;
    }
}

void CPlayer::UseItemConsumeCondition(std::uint32_t code) {
    switch (code) {
    case 1: SetDeBuff("Silence", false); break;
    case 2: SetDeBuff("Berserk", false); break;
    case 4: SetDeBuff("Confusion", false); break;
    case 8: SetDeBuff("Poison", false); break;
    case 16: SetDeBuff("Paralyze", false); break;
    case 32: SetDeBuff("Curse", false); break;
    case 63:
        for (auto& [name, on] : m_ability.statuses.active) on = false;
        break;
    default: break;
    }
}

bool CPlayer::UseItemConsumeSkill(std::uint32_t id) {
    const CItem used = CItemManager::GetInstance()->GetItem(id);
    if (used.m_skill != "revive potion" || wholeHP(m_ability.hp) != 0) return false;
    SetHP(static_cast<std::uint32_t>(kReviveShare * static_cast<float>(m_ability.maxHP)));
    return true;
}

void CPlayer::ShowUseItemPopUp(std::uint32_t id, bool success) {
    const IWorldServices& services = WorldServices();
    const std::string itemName = CItemManager::GetInstance()->GetItemUIName(id);
    const auto used = [&](bool ok) {
        PlayerPopUp(formatText(services.Text(ok ? kTextItemUsed : kTextItemFailed), {DisplayName(), itemName}));
    };
    switch (item::classOf(id)) {
    case item::FlatRestore:
    case item::PercentRestore:
    case item::Cure: used(success); break;
    case item::SkillItem:
        if (success) {
            used(true);
        } else {
            PlayerPopUp(services.Text(id % 1000 < 100 ? kTextPercentSkillFailed : kTextSkillItemFailed));
        }
        break;
    case item::BattleItem:
        if (!success) PlayerPopUp(services.Text(kTextSkillItemFailed));
        break;
    case item::Keepsake:
        if (!success) PlayerPopUp(services.Text(kTextKeepsakeFailed));
        break;
    default: break;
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

bool CPlayer::UseItemToInventory(std::uint32_t bagSlot) {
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

bool CPlayer::UseItemIDToInventory(std::uint32_t id) {
    const std::uint32_t slot = bag().IsFindItemID(id);
    if (slot == CInventory::NotFound) {
        std::printf("\nFailed ItemID %d\n", static_cast<int>(id));
        return false;
    }
    return UseItemToInventory(slot);
}

bool CPlayer::UseItemIDConsume(std::uint32_t id) {
    return UseItemConsume(CItemManager::GetInstance()->GetItem(id));
}
