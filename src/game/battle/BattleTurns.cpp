// Time gauges and the turn order: gauges fill with battle time, full ones join the ready list, and one combatant at a
// time begins its turn while nobody else is acting, after a fixed pause.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "platform/Numbers.h"

namespace {

CCharacterManager& Manager() {
    return *CCharacterManager::GetInstance();
}

bool Quiet(const CCharacterLogic& combatant) {
    switch (combatant.StateType()) {
    case CharState::Idle:
    case CharState::Hitted:
    case CharState::Dead:
    case CharState::Out: return true;
    default: return false;
    }
}

void Unlist(const CCharacterLogic& combatant) {
    auto& ready = Manager().m_listReadyCharacter;
    const auto found = std::find_if(ready.begin(), ready.end(), [&combatant](const CCharacterLogic* entry) {
        return entry->m_nSlot == combatant.m_nSlot;
    });
    if (found != ready.end()) ready.erase(found);
}

}  // namespace

void CBattleManager::GaugeUpdate(CCharacterLogic* combatant, uint32_t dt) {
    if (!combatant || !combatant->m_bAware) return;
    switch (combatant->StateType()) {
    case CharState::LimitBreak:
    case CharState::Attack:
    case CharState::MoveBeforeAttack:
    case CharState::MoveAfterAttack: return;
    default: break;
    }
    CCharacterInfo& info = combatant->m_Info;
    if (info.m_fGauge == info.m_fGaugeMax || combatant->HasStatus("Paralyze")) return;
    float value = info.m_fGauge + info.m_fGaugeSpeed * GaugeSpeedFactor() * (static_cast<float>(dt) / 1000.0f);
    if (value > info.m_fGaugeMax && !info.m_bActionQueued) value = info.m_fGaugeMax;
    info.m_fGauge = value;
    if (combatant->m_nSlot == Manager().m_nControlIndex) {
        if (IBattleHud* screen = Hud()) screen->SetAction(platform::toInt(value));
    }
}

void CBattleManager::WaitQueueCheck() {
    CCharacterManager& manager = Manager();
    if (manager.m_listReadyCharacter.empty()) return;
    bool quiet = true;
    for (int slot = 0; slot < manager.m_nPlayerNum + manager.m_nEnemyNum; ++slot) {
        const CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
        if (combatant && !Quiet(*combatant)) quiet = false;
    }
    CCharacterLogic* candidate = nullptr;
    for (CCharacterLogic* ready : manager.m_listReadyCharacter) {
        if (!ready->HasStatus("Paralyze")) {
            candidate = ready;
            break;
        }
    }
    if (!candidate || !quiet) return;
    if (actionDelayState == 0) {
        actionDelayState = 1;
        actionDelayLeft = ActionDelayMs;
    }
    if (actionDelayState != 2) return;
    actionDelayState = 0;

    if (candidate->m_bRunAwayRequest && candidate->IsLiving()) {
        Unlist(*candidate);
        const TEAM_TYPE team = candidate->m_eTeam;
        const TEAM_TYPE other = team == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER;
        bool opponentsAlive = false;
        for (unsigned short i = 0; i < manager.GetOtherTeamNum(team); ++i) {
            const CCharacterLogic* opponent = manager.GetCharacterLogic(i, other);
            if (opponent && opponent->IsLiving()) opponentsAlive = true;
        }
        bool hidden = false;
        const unsigned short count = team == TEAM_PLAYER ? manager.m_nPlayerNum : manager.m_nEnemyNum;
        for (unsigned short i = 0; i < count; ++i) {
            CCharacterLogic* member = manager.GetCharacterLogic(i, team);
            if (!member) continue;
            if (!member->IsLiving() || !opponentsAlive) {
                member->m_Info.m_bActionQueued = false;
                member->m_bRunAwayRequest = 0;
                if (!hidden) {
                    hidden = true;
                    if (IBattleHud* screen = Hud()) screen->setRunAwayVisible(false);
                }
            } else {
                member->ExecuteSkill(RunAwaySkill);
            }
        }
        return;
    }
    const bool hudDriven =
        FullPartyControl() ? candidate->m_eTeam == TEAM_PLAYER : candidate->m_nSlot == manager.m_nControlIndex;
    if (hudDriven && !candidate->IsEmptyActionWaitListInUI()) {
        if (!candidate->m_bQueuedActionPending) {
            candidate->m_bQueuedActionPending = 1;
            candidate->ActionListInUIPopEvent();
        }
        return;
    }
    Unlist(*candidate);
    if (candidate->IsLiving()) candidate->OnExecuteCommand();
}

void CBattleManager::RunAwayCancel() {
    CCharacterManager& manager = Manager();
    bool withdrawn = false;
    for (int slot = 0; slot < manager.m_nPlayerNum + manager.m_nEnemyNum; ++slot) {
        CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
        if (!combatant || !combatant->m_bRunAwayRequest || combatant->StateType() == CharState::RunAway) continue;
        combatant->m_bRunAwayRequest = 0;
        combatant->CancelAction();
        withdrawn = true;
    }
    if (!withdrawn) return;
    if (IBattleHud* screen = Hud()) {
        screen->setRunAwayVisible(false);
        screen->setLeftButtonDisable(false);
    }
}
