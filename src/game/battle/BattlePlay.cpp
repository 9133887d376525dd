// The battle's play as the HUD drives it: the command protocol, queued HUD actions, skill buttons, the controlled
// hero, action messages and the total-damage display; and the camera and fog entry points.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/SkillFamilies.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPlayer.h"
#include "game/data/CCharacterInfo.h"
#include "game/data/CTextManager.h"
#include "game/data/TextNumbers.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

// Turns HUD commands into orders for the heroes and tells the HUD what to show in return.
// OnBattleCommand is the way in: attack, skill and item commands open targeting, while a queued
// order is carried out by RunQueuedAction, which checks that it can still be paid for before
// handing it to the hero's logic. Heroes are looked up by slot in the shared CCharacterManager,
// whose control index says whom the commands mean. Action messages share one queue, and its front
// entry is the one on display until UpdateActionMessages has aged it out.
struct SSkillSort {
    int skill = 0;
    int sort = 0;
};

// Orders by the sort column alone. std::list::sort is stable, so skills with the same column value
// keep the order of the list they came from.
bool compare_skills(const SSkillSort& a, const SSkillSort& b) {
    return a.sort < b.sort;
}

}  // namespace

// Only the first argument is read, and an empty list counts as 0. What that number means depends
// on the command: a slot, a skill, an item id, a queue position or a tendency.
void CBattleManager::OnBattleCommand(int command, const std::list<int16_t>& arguments) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const int argument = arguments.empty() ? 0 : arguments.front();
    if (phase != GS_READY && phase != GS_PLAY && phase != GS_RESULT) return;
    using enum BATTLE_COMMAND;
    const auto code = static_cast<BATTLE_COMMAND>(command);
    // Old target marks go before the command acts, so that targeting opened below starts from a
    // clean view. The three commands left out do not disturb a choice of target in progress.
    if (code != BC_LEAVE && code != BC_RUN_QUEUED && code != BC_NEXT_HERO) ResetTargetMarkers(command);
    // This may be null when no combatant stands in the controlled slot, so each case tests it
    // before use.
    CCharacterLogic* controlled = manager.GetCharacterLogic(manager.ControlIndex());
    switch (code) {
    case BC_SKILL:
        // Clearing the item id marks the targeting that follows as a skill's. BC_ATTACK does the
        // same, and BC_ITEM sets the id instead; a stale id would tie the next skill to an item.
        pendingItemId = -1;
        OpenTargeting(command, argument);
        break;
    case BC_RUN_AWAY:
        if (argument != 0) break;
        if (controlled && controlled->IsLiving()) controlled->RequestRunAway();
        if (IBattleHud* shown = Hud()) shown->setRunAwayVisible(true);
        break;
    case BC_TENDENCY:
        // The slot comes from an earlier BC_TARGET, so that command has to be sent first; without
        // a pending target the new tendency is dropped.
        if (phase == GS_PLAY && !pendingTargets.empty()) OnChangeTendency(pendingTargets.front(), argument);
        break;
    case BC_LEAVE: SetGameState(GS_END); break;
    case BC_TARGET: pendingTargets = {static_cast<short>(argument)}; break;
    case BC_RUN_QUEUED:
        if (phase == GS_PLAY) RunQueuedAction(static_cast<short>(argument));
        break;
    case BC_CANCEL_QUEUED:
        if (!controlled || controlled->IsEmptyActionWaitListInUI()) break;
        // The argument is the order's position in this hero's own list. The same position is then
        // used to find his matching entry in the ready list, so that the two stay in step.
        controlled->CancelActionWaitListInUI(argument);
        {
            int counted = 0;
            for (auto it = manager.ReadyCharacters().begin(); it != manager.ReadyCharacters().end(); ++it) {
                if (*it != controlled) continue;
                // Counts only the controlled hero's entries, since the ready list holds others'
                // too. With the list A, B, A and argument 1, the first A counts as 0 and is passed
                // over, B is not counted, and the second A is erased.
                if (counted++ != argument) continue;
                // The erase invalidates the iterator, so the loop has to be left before it is
                // advanced.
                manager.MutableReadyCharacters().erase(it);
                controlled->ClearActionQueued();
                break;
            }
        }
        break;
    case BC_RESET_MARKS: break;
    case BC_SKILL_BUTTONS:
        if (controlled) SendSkillButtons(*controlled);
        break;
    case BC_PARTY_CONTROL:
        if (game.values) game.values->SetFullPartyControl(!game.values->FullPartyControl());
        break;
    case BC_NEXT_HERO:
        if (FullPartyControl()) OnChangeCharacter();
        if (IBattleHud* shown = Hud()) shown->setLeftButtonDisable(false);
        break;
    case BC_ATTACK:
        pendingItemId = -1;
        OpenTargeting(command, controlled ? controlled->GetBasicAttack() : 0);
        break;
    case BC_ITEM: {
        pendingItemId = argument;
        const CItem item = CItemManager::GetInstance()->GetItem(static_cast<uint32_t>(argument));
        // An item acts through a skill, found here by the item's m_skill; one that is not in the
        // table opens targeting with skill 0.
        const auto skill = manager.SkillID().find(item.m_skill);
        OpenTargeting(command, skill == manager.SkillID().end() ? 0 : skill->second);
        break;
    }
    case BC_END_TARGETING: targetMode = TM_IDLE; break;
    default: break;
    }
}

// Runs the first order in the hero's list. An order that cannot be paid for is thrown out with a
// message if the hero is in the ready list, and otherwise stays queued for a later try.
void CBattleManager::RunQueuedAction(short slot) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CCharacterLogic* hero = manager.GetCharacterLogic(slot);
    if (!hero || !hero->IsLiving()) return;
    hero->SetQueuedActionPending(false);
    GameCommon::SSKILL_USE action;
    if (!hero->GetSkillUseDataInActionListInUI(0, action)) return;
    const SSkillInfo& skill = manager.MutableSkillInfo()[action.skillId];
    // This and mpCovers capture by reference and look at the inventory and the magic points at
    // each call, so a later call sees what has been spent since an earlier one.
    const auto held = [&action] {
        return action.itemId > 0 && CInventory::GetInstance()->GetItemIDCount(static_cast<uint32_t>(action.itemId)) > 0;
    };
    // A negative cost counts as 0, so such a skill is covered whenever the hero's magic points are
    // not below 0.
    const auto mpCovers = [&] { return static_cast<float>(std::max(0, skill.nMPConsume)) <= hero->Info().m_Stat.mp; };
    // An order with an item is paid for by the item alone; magic points matter only to orders
    // without one.
    const bool payable = action.itemId > 0 ? held() : mpCovers();
    const bool ready = std::find(manager.ReadyCharacters().begin(), manager.ReadyCharacters().end(), hero) !=
                       manager.ReadyCharacters().end();
    if (!payable) {
        if (!ready) return;
        // An order that can no longer be paid for when its turn comes goes, and the player is told why: the magic
        // points spent meanwhile, or the last of an item used.
        AddActionMessage(action.itemId > 0 ? text_ids::kNoneLeft : text_ids::kNotEnoughMagic, 3000);
        // The HUD's list follows the controlled hero only, so a refusal of another hero's order
        // leaves it alone.
        if (hero->Slot() == manager.ControlIndex()) hero->ActionListInUIPopEvent();
        // What reserving it took from the gauge goes back with it.
        hero->GiveBackLimitBreakCost(action.skillId);
        hero->ShowLimitBreak();
        hero->PopActionWaitListInUI();
        // The queued mark goes only with the last order; while others wait, the hero still counts
        // as having one queued.
        if (hero->IsEmptyActionWaitListInUI()) hero->ClearActionQueued();
        return;
    }
    const bool itemSkill = battle::IsItemSkill(action.skillId);
    if ((itemSkill && held()) || mpCovers()) OnButtonAttackORSkillCommand(action);
    manager.RemoveFromReadyList(hero);
    hero->PopActionWaitListInUI();
    // Asked again because the command above may have changed the hero's state, his magic points or
    // the stock of the item.
    if (hero->IsLiving() && (mpCovers() || held())) hero->OnExecuteCommand();
}

void CBattleManager::OnButtonAttackORSkillCommand(GameCommon::SSKILL_USE action) {
    if (CCharacterLogic* user = CCharacterManager::GetInstance()->GetCharacterLogic(action.userSlot))
        user->OnAttackORSkillCommand(action);
}

void CBattleManager::OnChangeTendency(short slot, int value) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CCharacterLogic* who = manager.GetCharacterLogic(slot);
    if (!who) return;
    who->SetTendency(value);
    // A hero's choice is also kept under his name in the manager, apart from the combatant in the
    // slot; an enemy's is not.
    if (who->Team() == TEAM_PLAYER) manager.MutableTendencies()[who->Info().m_strName] = value;
}

// The basic attack is left out, so it does not count even if its own data marks it as a limit
// break.
bool CBattleManager::IsExistLimitBreakSkill() const {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const CCharacterLogic* hero = manager.GetCharacterLogic(manager.ControlIndex());
    if (!hero) return false;
    for (const int skill : hero->GetTotalSkillList()) {
        if (skill != hero->GetBasicAttack() && manager.MutableSkillInfo()[skill].IsLimitBreak()) return true;
    }
    return false;
}

// Sends up to two groups of buttons, first the skills of the hero's record and then those of his
// party character. Each group is sorted by itself, so the second follows the first whatever its
// sort values.
void CBattleManager::SendSkillButtons(const CCharacterLogic& hero) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const auto send = [&](const std::vector<int>& skills) {
        std::list<SSkillSort> sorted;
        for (const int skill : skills) {
            if (skill != hero.GetBasicAttack()) sorted.push_back({skill, manager.MutableSkillInfo()[skill].nColumn0});
        }
        sorted.sort(compare_skills);
        IBattleHud* shown = Hud();
        if (!shown) return;
        for (const SSkillSort& entry : sorted) {
            // The button reads as the screens call the skill; a skill that the name table leaves out keeps its own.
            const SSkillInfo& info = manager.MutableSkillInfo()[entry.skill];
            const std::string& label = info.strDisplayName.empty() ? info.strName : info.strDisplayName;
            shown->setSkillButton(label, entry.skill, info.nMPConsume, info.nTargetType, info.IsLimitBreak(), false);
        }
    };
    const auto record = manager.CharacterInfo().find(hero.Info().m_strName);
    if (record != manager.CharacterInfo().end())
        send(std::vector<int>(record->second.m_listSkill.begin(), record->second.m_listSkill.end()));
    IGameBase* registered = CBaseObjectIndex::GetInstance()->FindByName(hero.Info().m_strName);
    // The object type is checked first because the cast itself checks nothing, and the name may
    // belong to another kind of object.
    if (registered && registered->GetObjectType() == GOBJ_PLAYER) send(static_cast<CPlayer*>(registered)->GetSkills());
}

void CBattleManager::AddActionMessage(const std::string& text, int ms) {
    // The same words asked for again while they show or wait (an order refused at each tap) are not queued again:
    // copies would hold the line for their whole time each, and a later message would wait behind them all. Words
    // that show stay on for the new message's time, as the answer to the new ask.
    if (!actionMessages.empty() && actionMessages.front().text == text) {
        // The longer time wins: with 500 ms left, a repeat for 3000 raises it to 3000, while a
        // repeat for 1000 against 2000 left changes nothing.
        actionMessages.front().remainingMs = std::max(actionMessages.front().remainingMs, ms);
        return;
    }
    for (const SMessage& message : actionMessages)
        if (message.text == text) return;
    actionMessages.push_back({ms, text});
    // Only a message that found the queue empty is shown at once; later ones are shown by
    // UpdateActionMessages when they reach the front.
    if (actionMessages.size() == 1) {
        if (IBattleHud* shown = Hud()) shown->Battle_DisplayAction(1, text);
    }
}

void CBattleManager::AddActionMessage(int textNumber, int ms) {
    const std::size_t queued = actionMessages.size();
    AddActionMessage(Text(textNumber), ms);
    // The number is set only if the call above really appended. After a refused repeat, the back
    // entry may be a different message, which must keep its own number.
    if (actionMessages.size() > queued) actionMessages.back().textNumber = textNumber;
}

void CBattleManager::SayMessagesAgain() {
    if (actionMessages.empty()) return;
    // A copy, not a reference, because the loop below may overwrite the front message's text.
    const std::string showing = actionMessages.front().text;
    for (SMessage& message : actionMessages)
        if (message.textNumber >= 0) message.text = Text(message.textNumber);
    if (actionMessages.front().text == showing) return;
    if (IBattleHud* shown = Hud()) shown->Battle_DisplayAction(1, actionMessages.front().text);
}

// Only the front message ages, so waiting ones keep their full time, and without a HUD none ages.
// At 16 ms a frame, a 3000 ms message has 8 ms left after 187 frames and goes on the 188th.
void CBattleManager::UpdateActionMessages(uint32_t dt) {
    IBattleHud* shown = Hud();
    if (!shown || actionMessages.empty()) return;
    actionMessages.front().remainingMs -= static_cast<int>(dt);
    if (actionMessages.front().remainingMs >= 1) return;
    shown->Battle_DisplayAction(0, "");
    actionMessages.pop_front();
    if (!actionMessages.empty()) shown->Battle_DisplayAction(1, actionMessages.front().text);
}

void CBattleManager::OnChangeCharacter() {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const int count = manager.PlayerNum();
    if (count == 0) {
        manager.SetControlIndex(0);
        return;
    }
    const int current = manager.ControlIndex();
    // Starts after the current hero and wraps round. With three heroes and slot 1 in control, it
    // tries 2, 0 and then 1 again, so a hero who alone takes orders keeps control; if none does,
    // the index stays as it was.
    for (int i = 1; i <= count; ++i) {
        const int slot = (current + i) % count;
        const CCharacterLogic* hero = manager.GetCharacterLogic(static_cast<short>(slot));
        if (hero && hero->TakesOrders()) {
            manager.SetControlIndex(static_cast<short>(slot));
            break;
        }
    }
    // Runs even when control has not moved, so that exactly the controlled slot is AI_PLAYER and
    // the other heroes are AI_AUTO.
    for (int slot = 0; slot < count; ++slot) {
        if (CCharacterLogic* hero = manager.GetCharacterLogic(static_cast<short>(slot)))
            hero->SetAIType(slot == manager.ControlIndex() ? AI_PLAYER : AI_AUTO);
    }
    CCharacterLogic* now = manager.GetCharacterLogic(manager.ControlIndex());
    if (IBattleHud* shown = Hud(); shown && now) {
        shown->setQueue(2, *now->GetActionListInUI(), now->Slot());
        shown->SetAction(platform::toInt(now->Info().m_fGauge));
        // The list the last hero held open offered his skills, items or targets: the commands are taken back
        // however the orders passed (a change of hero, a hero struck down).
        if (manager.ControlIndex() != current) shown->setLeftButtonDisable(false);
    }
}

// Slot -1 clears the totals of every slot.
void CBattleManager::ClearTotalDamage(int slot) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    if (slot != -1) {
        if (CCharacterLogic* who = manager.GetCharacterLogic(static_cast<short>(slot))) who->ResetTotalDamage();
        return;
    }
    battle::ForAllSlots([](CCharacterLogic& who) { who.ResetTotalDamage(); });
}

void CBattleManager::ShowTotalDamage(int slot) {
    IBattleHud* shown = Hud();
    CCharacterLogic* who = CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
    if (!shown || !who) return;
    if (who->TotalDamage() != 0) shown->setTotalDamage(who->TotalDamage());
    // Summoned creatures keep totals of their own, sent after their summoner's. A total of 0 is
    // not sent.
    for (const CCharacterLogic* creature : who->SummonList()) {
        if (creature && creature->TotalDamage() != 0) shown->setTotalDamage(creature->TotalDamage());
    }
}
// A missing or empty text gives the number itself in digits, so 412 would read "412" and the
// message is never blank.
std::string CBattleManager::Text(int number) const {
    const char* text = CTextManager::GetInstance()->GetStr(number);
    return text && *text ? std::string(text) : std::to_string(number);
}
