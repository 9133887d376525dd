// Time gauges and the turn order: gauges fill with battle time, full ones join the ready list, and one combatant at a
// time begins its turn while nobody else is acting, after a fixed pause.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/SkillNumbers.h"
#include "game/data/StatusNames.h"
#include "platform/Numbers.h"

namespace {

using battle::FirstLivingOf;
using battle::ForAllSlots;
using battle::ForTeam;
using battle::Manager;

// Tells whether a combatant leaves the field free for the next turn. The idle type also covers the
// walk home and the ready poses, so neither holds up the others, while an attack, an evasion or a
// defence does.
bool Quiet(const CCharacterLogic& combatant) {
    switch (combatant.StateType()) {
    case CS_IDLE:
    case CS_HITTED:
    case CS_DEAD:
    case CS_OUT: return true;
    default: return false;
    }
}

// Matches by slot number; a combatant that is not in the list changes nothing.
void Unlist(const CCharacterLogic& combatant) {
    auto& ready = Manager().MutableReadyCharacters();
    const auto found = std::find_if(ready.begin(), ready.end(), [&combatant](const CCharacterLogic* entry) {
        return entry->Slot() == combatant.Slot();
    });
    if (found != ready.end()) ready.erase(found);
}

}  // namespace

void CBattleManager::GaugeUpdate(CCharacterLogic* combatant, uint32_t dt) {
    if (!combatant || !combatant->IsAware()) return;
    // The gauge stands still during a limit break, an attack and the moves before and after it.
    switch (combatant->StateType()) {
    case CS_LIMIT_BREAK:
    case CS_ATTACK:
    case CS_MOVE_BEFORE_ATTACK:
    case CS_MOVE_AFTER_ATTACK: return;
    default: break;
    }
    CCharacterInfo& info = combatant->MutableInfo();
    // The exact comparison of floats works because the clamp below stores the maximum itself.
    if (info.m_fGauge == info.m_fGaugeMax || combatant->HasStatus(statuses::kParalyze)) return;
    // The speed is per second: a speed of 20 with a factor of 1 adds 10 in a step of 500 ms.
    float value = info.m_fGauge + info.m_fGaugeSpeed * GaugeSpeedFactor() * (static_cast<float>(dt) / 1000.0f);
    if (value > info.m_fGaugeMax && !info.m_bActionQueued) value = info.m_fGaugeMax;
    info.m_fGauge = value;
    if (combatant->Slot() == Manager().ControlIndex()) {
        if (IBattleHud* screen = Hud()) screen->SetAction(platform::toInt(value));
    }
}

// Starts at most one turn per call, and only when everybody is quiet, the candidate included.
void CBattleManager::WaitQueueCheck() {
    CCharacterManager& manager = Manager();
    if (manager.ReadyCharacters().empty()) return;
    bool quiet = true;
    ForAllSlots([&quiet](const CCharacterLogic& combatant) {
        if (!Quiet(combatant)) quiet = false;
    });
    CCharacterLogic* candidate = nullptr;
    // The first in the list who is not paralysed goes next; a paralysed one keeps its place and is
    // looked at again later.
    for (CCharacterLogic* ready : manager.ReadyCharacters()) {
        if (!ready->HasStatus(statuses::kParalyze)) {
            candidate = ready;
            break;
        }
    }
    if (!candidate || !quiet) return;
    // The pause has three steps: 0 is armed here to 1, Update counts it down and sets 2, and the
    // next quiet call after that uses it up and returns to 0.
    if (actionDelayState == 0) {
        actionDelayState = 1;
        actionDelayLeft = ActionDelayMs;
    }
    if (actionDelayState != 2) return;
    actionDelayState = 0;

    if (candidate->HasRunAwayRequest() && candidate->IsLiving()) {
        Unlist(*candidate);
        // One request takes the whole side along. Members that have fallen, or all of them once no
        // opponent lives, have the request cleared instead of running.
        const bool opponentsAlive = FirstLivingOf(battle::OtherTeam(candidate->Team())) != nullptr;
        bool hidden = false;
        ForTeam(candidate->Team(), [&](CCharacterLogic& member) {
            if (!member.IsLiving() || !opponentsAlive) {
                member.ClearActionQueued();
                member.CancelRunAwayRequest();
                if (!hidden) {
                    hidden = true;
                    if (IBattleHud* screen = Hud()) screen->setRunAwayVisible(false);
                }
            } else {
                member.ExecuteSkill(skills::kRunAway);
            }
        });
        return;
    }
    const bool hudDriven =
        FullPartyControl() ? candidate->Team() == TEAM_PLAYER : candidate->Slot() == manager.ControlIndex();
    if (hudDriven && !candidate->IsEmptyActionWaitListInUI()) {
        // The hero stays in the ready list until its queued action runs, so this flag keeps the
        // pop event from being sent again on every frame.
        if (!candidate->IsQueuedActionPending()) {
            candidate->SetQueuedActionPending(true);
            candidate->ActionListInUIPopEvent();
        }
        return;
    }
    // Taken off the list before acting, so the same entry cannot start a second turn; a fallen
    // candidate is just removed.
    Unlist(*candidate);
    if (candidate->IsLiving()) candidate->OnExecuteCommand();
}

void CBattleManager::RunAwayCancel() {
    bool withdrawn = false;
    ForAllSlots([&withdrawn](CCharacterLogic& combatant) {
        // Someone already running away can no longer be called back. The HUD is touched only if at
        // least one request was withdrawn.
        if (!combatant.HasRunAwayRequest() || combatant.StateType() == CS_RUN_AWAY) return;
        combatant.CancelRunAwayRequest();
        combatant.CancelAction();
        withdrawn = true;
    });
    if (!withdrawn) return;
    if (IBattleHud* screen = Hud()) {
        screen->setRunAwayVisible(false);
        screen->setLeftButtonDisable(false);
    }
}
