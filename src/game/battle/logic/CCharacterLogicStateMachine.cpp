// The combatant's state machine: entering, stepping and leaving states, the state and action queues, and the actions
// the player reserved on the HUD.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/SkillFamilies.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/CQueueChain.h"
#include "game/data/CharacterNames.h"

#include "game/data/SkillNumbers.h"
#include "game/data/TextNumbers.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

/// Skills that keep a fallen single target.
bool KeepsFallenTarget(int skill) {
    // An action with one of these two skills skips both the retargeting and the dropping in
    // MoveStatesFromWaitQueueToCurrentQueue, so it runs even when its one target is down.
    return skill == skills::kKeepingTheFallen[0] || skill == skills::kKeepingTheFallen[1];
}

/// Animation events, state ends and timed states may start states from inside a state's own handler; deeper than
/// this the chain is a cycle of the data, and it is cut.
constexpr int MaxStateNesting = 64;

}  // namespace

// Makes the state current, then runs its camera, its start handler and its clip in that order. The
// camera check reads m_State, so m_State has to be set first.
void CCharacterLogic::CharStateStart(CHARACTER_STATE state) {
    // The counter is shared with CharStateEnd. The call that finds it at 64 still runs and raises
    // it to 65; the next one nested inside returns with the state unchanged.
    if (m_nStateDepth > MaxStateNesting) return;
    ++m_nStateDepth;
    m_nStateTime = 0;
    m_PrevState = m_State;
    m_State = state;
    // A combatant brought back from the dead no longer leaves the battle.
    if (!CharState::IsFallen(state)) {
        // StateDeadEnd sets this timer. Left in place, it would still send a revived combatant to
        // Gone.
        m_TimedStates.remove_if([](const STimedState& timed) { return timed.state == CharState::Gone; });
    }
    const std::string name = CLogicRefTable::GetStateTypeAnimation(state);
    m_bClipEndDue = 1;
    PlayStateCamera(name);
    if (const SStateHandlers* handlers = HandlersOf(CharState::TypeOf(state))) (this->*handlers->start)();
    // The handler may already have moved on; the clip belongs to the state that was asked for.
    if (CharState::TypeOf(state) != CS_LIMIT_BREAK && m_State == state) {
        // The start handler has run by now, so a target it replaced or cleared is already
        // reflected here; -1 stands for no target.
        PlayAnimation(name, m_TargetList.empty() ? int16_t{-1} : m_TargetList.front());
    }
    --m_nStateDepth;
}

void CCharacterLogic::PlayStateCamera(const std::string& name) {
    if (!m_pBattleManager) return;
    // A limit break plays its own camera.
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // One combatant in a limit break, whoever it is, keeps the state cameras of all others from
    // starting.
    for (int slot = 0; slot < manager.GetTotalNum(); ++slot) {
        const CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
        if (combatant && combatant->StateType() == CS_LIMIT_BREAK) return;
    }
    if (this->StateType() == CS_LIMIT_BREAK) return;
    // A double films its states with the cameras of whom it doubles.
    static constexpr std::pair<characters::Name, characters::Name> kDoubles[] = {
        {characters::kRoredodoBoss, characters::kRoredodo}, {characters::kRirAdarozBoss, characters::kRirAdaroz},
        {characters::kCyborgBoss, characters::kCyborg},     {characters::kCyborgMemory, characters::kCyborg},
        {characters::kDarkVuvodud, characters::kVuvodud},   {characters::kShadowDazev, characters::kDazev},
        {characters::kGailIce, characters::kGailBoss}};
    // Only the camera name uses the other character's name: kCyborgMemory in state X asks for
    // "cam_", the name in kCyborg, then "_X". Names not in the table keep their own.
    std::string base = m_Info.m_strName;
    for (const auto& [copy, original] : kDoubles)
        if (m_Info.m_strName == copy) base = original.view();
    m_pBattleManager->PlayStateCamera(GetMeshNode(), "cam_" + name, "cam_" + base + "_" + name);
}

void CCharacterLogic::CharStateLoop(CHARACTER_STATE, uint32_t dt) {
    // A combatant that is Gone is neither stepped nor ended; only CharStateStart can take it out
    // of that state.
    if (m_State == CharState::Gone) return;
    if (const SStateHandlers* handlers = HandlersOf(StateType())) (this->*handlers->loop)(dt);
}

// Runs the end handler and then, for most state types, moves the queue on. The argument is
// ignored: the state that ends is m_State.
void CCharacterLogic::CharStateEnd(CHARACTER_STATE) {
    if (m_State == CharState::Gone) return;
    if (m_nStateDepth > MaxStateNesting) return;
    ++m_nStateDepth;
    // The camera goes back before the handler runs, because the handler may start another state
    // whose own camera would otherwise be taken away again.
    if (StateType() != CS_LIMIT_BREAK && m_pBattleManager && m_pBattleManager->CinematicCameraFollows(GetMeshNode())) {
        m_pBattleManager->SetToOriginalCamera();
    }
    if (const SStateHandlers* handlers = HandlersOf(StateType())) (this->*handlers->end)();
    // The type is read again after the handler. If the handler started another state, that new
    // state decides here whether the queue moves on.
    switch (StateType()) {
    case CS_IDLE:
    case CS_LIMIT_BREAK:
    case CS_RUN_AWAY:
    case CS_DEAD:
    case CS_OUT: break;
    default:
        // Outside GS_PLAY the queue stands still and the combatant stays in the state it has.
        if (m_pBattleManager && m_pBattleManager->GetGameState() == GS_PLAY) GotoNextState();
        break;
    }
    --m_nStateDepth;
}

// The front of m_CurStateQueue is the state that just ended, not the next one. With {A, B}, the
// end of A pops A and starts B; the end of B pops B, starts Standing and calls OnSkillEnd. An
// empty queue leads to Standing without OnSkillEnd.
void CCharacterLogic::GotoNextState() {
    if (m_CurStateQueue.empty()) {
        CharStateStart(CharState::Standing);
        return;
    }
    m_CurStateQueue.pop_front();
    if (!m_CurStateQueue.empty()) {
        CharStateStart(m_CurStateQueue.front());
        return;
    }
    CharStateStart(CharState::Standing);
    OnSkillEnd();
}

// Turns a skill into waiting states. They run only after MoveStatesFromWaitQueueToCurrentQueue has
// moved them over.
void CCharacterLogic::PushCharStatesInWaitCharacterStateQueue(int skillID) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const SSkillInfo info = manager.MutableSkillInfo()[skillID];
    // Double Cut queues the whole list of the basic attack twice: three states that are not idle
    // become six.
    const int repeats = skillID == GetBasicAttack() && HasStatus(statuses::kDoubleCut) ? 2 : 1;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (const CHARACTER_STATE state : info.listState) {
            const uint32_t type = CharState::TypeOf(state);
            if (type == CS_IDLE) continue;
            const bool hasClip = AnimationExistence(CLogicRefTable::GetStateTypeAnimation(state).c_str());
            const bool move = type == CS_MOVE_BEFORE_ATTACK || type == CS_MOVE_AFTER_ATTACK;
            // An enemy without a clip for the state gets DefaultAttack instead. Moves before and
            // after the attack stay even without a clip, and so does every state of a combatant
            // outside the enemy team.
            m_WaitStateQueue.push_back(!hasClip && !move && m_eTeam == TEAM_ENEMY ? CharState::DefaultAttack : state);
        }
    }
    const auto drop = [this] {
        // The current state queue keeps its running state out of this: only what the refused action brought goes.
        m_CurStateQueue.clear();
        m_WaitStateQueue.clear();
        m_WaitActionList.clear();
        m_CurActionList.clear();
        m_Info.m_bActionQueued = false;
    };
    // Reached by a skill with no states or only idle ones, when nothing was waiting before.
    if (m_WaitStateQueue.empty()) {
        drop();
        return;
    }
    // The refusal comes after the states were queued, so drop() has to take them out again. The
    // request flag is cleared too, since StateRunAwayEnd rolls the escape on it.
    if (skillID == skills::kRunAway && m_pBattleManager && !m_pBattleManager->EscapeAllowed()) {
        drop();
        m_bRunAwayRequest = 0;
        if (IBattleHud* hud = m_pBattleManager->Hud()) {
            hud->setRunAwayVisible(false);
            hud->setLeftButtonDisable(false);
        }
        m_pBattleManager->AddActionMessage(text_ids::kRunFailed, 3000);
    }
}

// Returns 0 only when the action was dropped because its target is down. It returns 1 even if this
// combatant has no entry in the list, and then the caller's action is left untouched.
int CCharacterLogic::MoveStatesFromWaitQueueToCurrentQueue(GameCommon::SSKILL_USE& action) {
    // The waiting states go behind those already queued, so a running state keeps its place at the
    // front.
    m_CurStateQueue.insert(m_CurStateQueue.end(), m_WaitStateQueue.begin(), m_WaitStateQueue.end());
    m_WaitStateQueue.clear();
    m_CurActionList.splice(m_CurActionList.end(), m_WaitActionList);
    auto own = std::find_if(m_CurActionList.begin(), m_CurActionList.end(),
                            [this](const GameCommon::SSKILL_USE& use) { return use.userSlot == m_nSlot; });
    if (own == m_CurActionList.end()) return 1;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    if (own->targets.size() == 1 && !KeepsFallenTarget(own->skillId)) {
        CCharacterLogic* target = manager.GetCharacterLogic(own->targets.front());
        // Only a skill aimed at one opponent looks for a new target. With another target type a
        // fallen target ends the action below.
        if (target && !target->IsLiving() &&
            manager.MutableSkillInfo()[own->skillId].nTargetType == GameCommon::STT_ONE_OPPONENT) {
            const unsigned short count = battle::SideSize(target->m_eTeam);
            for (unsigned short i = 0; i < count; ++i) {
                CCharacterLogic* member = manager.GetCharacterLogic(i, target->m_eTeam);
                // The index counts within the target's side, while the target list holds slots, so
                // the member's m_nSlot is stored. The first living member wins: if the first two
                // are down, the third is taken.
                if (member && member->IsLiving() && member->m_nSlot != own->userSlot) {
                    own->targets = {member->m_nSlot};
                    target = member;
                    break;
                }
            }
        }
        // No one living was found. Both queues and both lists are emptied, including the states
        // appended above.
        if (target && !target->IsLiving()) {
            own->targets.clear();
            m_CurStateQueue.clear();
            m_WaitStateQueue.clear();
            m_WaitActionList.clear();
            m_CurActionList.clear();
            return 0;
        }
    }
    // The state handlers, the camera and the clips read m_TargetList, not the action, so the two
    // must agree.
    m_TargetList = own->targets;
    action = *own;
    return 1;
}

// Forgets the action without changing the running state. The actions reserved on the HUD stay in
// m_ActionWaitListInUI.
void CCharacterLogic::CancelAction() {
    m_CurStateQueue.clear();
    m_WaitStateQueue.clear();
    m_CurActionList.clear();
    m_WaitActionList.clear();
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    manager.MutableReadyCharacters().remove_if(
        [this](const CCharacterLogic* ready) { return ready->m_nSlot == m_nSlot; });
    m_Info.m_bActionQueued = false;
}

void CCharacterLogic::PushActionWaitListInUI(int skillID, int itemID, std::list<int16_t>& targets) {
    GameCommon::SSKILL_USE entry{skillID, itemID, m_nSlot, targets, 0};
    if (!m_ActionWaitListInUI.empty()) {
        CCharacterManager& manager = *CCharacterManager::GetInstance();
        SElementEffect effect;
        // The new skill is paired with the last reserved one, so this must happen before the push
        // below. Without an effect for the pair, chainEffect stays 0.
        const int first = manager.MutableSkillInfo()[m_ActionWaitListInUI.back().skillId].nElementType;
        const int second = manager.MutableSkillInfo()[skillID].nElementType;
        if (CQueueChain::GetInstance()->GetElementEffect(first, second, effect)) entry.chainEffect = effect.nEffect;
    }
    m_ActionWaitListInUI.push_back(entry);
    if (IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr) {
        hud->setQueue(0, m_ActionWaitListInUI, entry.chainEffect);
    }
}

bool CCharacterLogic::PopActionWaitListInUI() {
    if (m_ActionWaitListInUI.empty()) return false;
    m_ActionWaitListInUI.pop_front();
    std::printf("\nPopActionWaitListInUI CharName : %s m_ActionWaitListInUI : %d\n", m_Info.m_strName.c_str(),
                static_cast<int>(m_ActionWaitListInUI.size()));
    return true;
}

void CCharacterLogic::CancelActionWaitListInUI(int position) {
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr;
    if (position >= 0 && static_cast<size_t>(position) < m_ActionWaitListInUI.size()) {
        auto entry = std::next(m_ActionWaitListInUI.begin(), position);
        // The skill and its type are read before the erase, which makes the iterator invalid.
        const int skill = entry->skillId;
        const bool limitBreak = GetSkillType(skill) == battle::family::LimitBreak;
        m_ActionWaitListInUI.erase(entry);
        // The gauge paid when the action was queued comes back with its cancellation.
        GiveBackLimitBreakCost(skill);
        if (limitBreak) {
            // The gauge shows as it stands once the cost came back: full when the limit break had taken it all.
            ShowLimitBreak();
            m_nLimitBreakMode = 2;
        }
    }
    // The HUD is called even when the position was out of range and nothing was removed.
    if (hud) hud->setQueue(3, m_ActionWaitListInUI, position);
}

void CCharacterLogic::GiveBackLimitBreakCost(int skillID) {
    const float cost = CCharacterManager::GetInstance()->MutableSkillInfo()[skillID].fLimitBreakCost;
    if (cost <= 0) return;
    // The sum is made in 64 bits so it cannot overflow, then capped: a gauge of 70 with a cost of
    // 50 and a maximum of 100 ends at 100.
    m_Info.m_nLimitBreak = static_cast<int32_t>(
        std::min<int64_t>(int64_t{m_Info.m_nLimitBreak} + platform::toInt(cost), int64_t{m_Info.m_nLimitBreakMax}));
    if (m_Info.m_nLimitBreak >= static_cast<int32_t>(m_Info.m_nLimitBreakMax)) m_nLimitBreakMode = 2;
}

void CCharacterLogic::ActionListInUIPopEvent() {
    if (m_ActionWaitListInUI.empty()) return;
    // A copy without the first entry; despite the method's name, the list itself keeps that entry
    // until PopActionWaitListInUI.
    const std::list<GameCommon::SSKILL_USE> rest(std::next(m_ActionWaitListInUI.begin()), m_ActionWaitListInUI.end());
    if (CCharacterManager::GetInstance()->ControlIndex() == m_nSlot) {
        if (IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr) hud->setQueue(1, rest, m_nSlot);
        return;
    }
    // A combatant the player does not control has its reserved action run by a battle command
    // instead of through the HUD.
    if (m_pBattleManager) m_pBattleManager->OnBattleCommand(static_cast<int>(BATTLE_COMMAND::BC_RUN_QUEUED), {m_nSlot});
}

bool CCharacterLogic::GetSkillUseDataInActionListInUI(int position, GameCommon::SSKILL_USE& action) const {
    // On a bad position the caller's action is left as it was. Position 0 is the oldest
    // reservation.
    if (position < 0 || static_cast<size_t>(position) >= m_ActionWaitListInUI.size()) return false;
    action = *std::next(m_ActionWaitListInUI.begin(), position);
    return true;
}
