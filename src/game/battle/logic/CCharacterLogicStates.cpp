// What each state type does when it starts, each frame, and when it ends.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/SkillFamilies.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/IScriptCalls.h"
#include "game/data/M_State.h"
#include "game/data/Ports.h"
#include "game/data/SkillNumbers.h"
#include "game/data/TextNumbers.h"
#include "game/effects/CEffect.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <cmath>
#include <iterator>

namespace {

using vector3df = kelvor::core::vector3df;
using namespace CharState;
using battle::FirstLivingOf;
using battle::ForAllSlots;
using battle::ForTeam;

// How far from its stage location a combatant may stand and still count as home. Both users
// compare with "greater than", so exactly 10 is home.
constexpr float HomeReach = 10.0f;

void CallScript(const char* name) {
    ports::get<IScriptCalls>().CallFunction(name, false, 0);
}

/// The combatant's own sound of a moment: its dash, its hurt cry, its death.
void PlayOwnSound(const CCharacterLogic& who, const char* suffix) {
    // The file name is built from the base name: base name "abc" with "_dash.wav" gives
    // "sfx_abc_dash.wav".
    if (KiruSoundManager* sound = KiruSoundManager::instance())
        sound->PlayBeatByFileName("sfx_" + who.Info().m_strBaseName + suffix);
}

// Height is left out, so a combatant lifted off the ground is not taken to be away from home.
float HorizontalDistance(const vector3df& a, const vector3df& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

vector3df FlatDirection(const vector3df& from, const vector3df& to) {
    vector3df direction(to.x - from.x, to.y - from.y, 0);
    return direction.normalize();
}

/// The walk home by the angle from the facing to home, in degrees.
CHARACTER_STATE WalkHomeState(float angle) {
    // Expects an angle from 0 up to but not including 360, as StateIdleLoop prepares it. 45 gives
    // WalkHome, 225 gives WalkHomeRight and 315 is ahead again. An unprepared -90 would count as
    // ahead, while the same direction as 270 gives WalkHomeRight.
    if (angle < 45 || angle >= 315) return WalkHomeAhead;
    if (angle < 135) return WalkHome;
    if (angle < 225) return WalkHomeBackwards;
    return WalkHomeRight;
}

}  // namespace

const CCharacterLogic::SStateHandlers* CCharacterLogic::HandlersOf(uint32_t type) {
    using C = CCharacterLogic;
    // Rows are found by position, so they must follow the order of the type values from CS_IDLE to
    // CS_DEAD. The assertion below checks their number, not their order.
    static const SStateHandlers table[] = {
        {&C::StateIdleStart, &C::StateIdleLoop, &C::StateIdleEnd},
        {&C::StateLimitBreakStart, &C::StateLimitBreakLoop, &C::StateLimitBreakEnd},
        {&C::StateReadyStart, &C::StateReadyLoop, &C::StateReadyEnd},
        {&C::StateAttackStart, &C::StateAttackLoop, &C::StateAttackEnd},
        {&C::StateDefenseStart, &C::StateDefenseLoop, &C::StateDefenseEnd},
        {&C::StateMoveBeforeAttackStart, &C::StateMoveBeforeAttackLoop, &C::StateMoveBeforeAttackEnd},
        {&C::StateMoveAfterAttackStart, &C::StateMoveAfterAttackLoop, &C::StateMoveAfterAttackEnd},
        {&C::StateCeremonyStart, &C::StateCeremonyLoop, &C::StateCeremonyEnd},
        {&C::StateUseItemStart, &C::StateUseItemLoop, &C::StateUseItemEnd},
        {&C::StateEvadeStart, &C::StateEvadeLoop, &C::StateEvadeEnd},
        {&C::StateHittedStart, &C::StateHittedLoop, &C::StateHittedEnd},
        {&C::StateRunAwayStart, &C::StateRunAwayLoop, &C::StateRunAwayEnd},
        {&C::StateDeadStart, &C::StateDeadLoop, &C::StateDeadEnd},
    };
    static_assert(std::size(table) == CS_DEAD - CS_IDLE + 1);
    // Types outside the table have no handlers. CharStateStart, CharStateLoop and CharStateEnd
    // each test for null and simply skip the call.
    if (type < CS_IDLE || type > CS_DEAD) return nullptr;
    return &table[type - CS_IDLE];
}

// Idle.

void CCharacterLogic::StateIdleStart() {
    CBattleManager* battle = m_pBattleManager;
    // Brings back the shadow that StateDeadStart hid, so a revived combatant has one again.
    if (battle && battle->ShadowsOn() && GetShadow() && GetShadow()->GetMeshNode()) {
        GetShadow()->GetMeshNode()->setVisible(true);
    }
    if (m_bFogOn) {
        if (battle) battle->DisableFog();
        m_bFogOn = 0;
    }
    // This combatant's own flag is still set and is part of the count, so 1 means it is the last
    // bound hero. With three bound heroes going idle in turn the counts are 3, 2 and 1, and only
    // the third ends the synergy for everyone.
    int bound = 0;
    ForTeam(TEAM_PLAYER, [&bound](const CCharacterLogic& hero) {
        if (hero.m_bSynergyBound) ++bound;
    });
    if (m_bSynergyBound && bound == 1) {
        if (battle) battle->EndSynergyAnimation();
        ForAllSlots([](CCharacterLogic& combatant) { combatant.UnBindSynergyCharacter(); });
        if (battle) {
            battle->SetToOriginalCamera();
            battle->SetSynergyCutIn(false);
            battle->ClearTotalDamage(-1);
        }
    }
    // Must come after the count above; cleared earlier, the last hero would not find itself bound
    // and the synergy would not end.
    m_bSynergyBound = 0;
    // Past this point the idle clip is played without a target, because CharStateStart reads the
    // list after this handler.
    m_TargetList.clear();
}

void CCharacterLogic::StateIdleLoop(uint32_t) {
    const bool walkingHome = SubOf(m_State) == 2;
    if (m_bAware && !walkingHome) {
        if (CCharacterLogic* nearest = GetNearestEnemy(true)) DirTo(GetDirToCharacter(nearest));
    }
    // Someone already walking home is not sent again, and during a synergy cut-in nobody walks
    // home or changes the ready pose.
    if (walkingHome || (m_pBattleManager && m_pBattleManager->SynergyCutIn())) return;
    const vector3df home(m_vStageLocation.x - GetPos().x, m_vStageLocation.y - GetPos().y, 0);
    if (home.getLength() > HomeReach) {
        const vector3df facing(GetDir().x, GetDir().y, 0);
        kelvor::core::quaternion rotation;
        // The turn from the facing to the way home, both flat; its part about the z axis picks the
        // walk clip. The loops below bring it into the range WalkHomeState expects.
        rotation.rotationFromTo(facing, home);
        vector3df euler;
        rotation.toEulerDegree(euler);
        float angle = euler.z;
        while (angle < 0) angle += 360;
        while (angle >= 360) angle -= 360;
        CharStateStart(WalkHomeState(angle));
        return;
    }
    if (m_eAIType != AI_PLAYER) return;
    // Sub-state 4 is the ready pose of a hero with reserved actions. The pose is left when the
    // list runs empty and entered when it fills; testing the sub-state keeps it from starting
    // again each frame.
    if (m_ActionWaitListInUI.empty()) {
        if (SubOf(m_State) == 4) CharStateStart(Standing);
    } else if (SubOf(m_State) != 4) {
        CharStateStart(ReadyPose);
    }
}

void CCharacterLogic::StateIdleEnd() {
    // After a walk home the combatant stands, and StateIdleLoop measures again, so another walk
    // follows if it is still too far away. Other idle states start nothing here, and CharStateEnd
    // does not move the queue for them.
    if (SubOf(m_State) == 2 || SubOf(m_State) == 5) {
        CharStateStart(Standing);
    } else if (m_State == ReadyPose) {
        CharStateStart(ReadyPoseHeld);
    }
}

// LimitBreak.

void CCharacterLogic::StateLimitBreakStart() {
    m_nStepTime = 0;
    StartLimitBreakStep();
}

void CCharacterLogic::StateLimitBreakLoop(uint32_t dt) {
    m_nStepTime += dt;
    // A delay of 0 means the step has no time limit and ends through StateLimitBreakEnd. The delay
    // has to be exceeded: with 500 and frames of 100, the step ends at 600.
    if (m_CurStep.nDelay != 0 && m_nStepTime > static_cast<uint32_t>(m_CurStep.nDelay)) EndLimitBreakStep();
}

void CCharacterLogic::StateLimitBreakEnd() {
    EndLimitBreakStep();
}

// Ready: the pose alone.

void CCharacterLogic::StateReadyStart() {}
void CCharacterLogic::StateReadyLoop(uint32_t) {}
void CCharacterLogic::StateReadyEnd() {}

// Attack.

void CCharacterLogic::StateAttackStart() {
    CBattleManager* battle = m_pBattleManager;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    GameCommon::SSKILL_USE action;
    // The list may hold actions of other combatants too; the first one of this slot counts.
    for (const GameCommon::SSKILL_USE& use : m_CurActionList) {
        if (use.userSlot == m_nSlot) {
            action = use;
            break;
        }
    }
    const SSkillInfo& info = manager.MutableSkillInfo()[action.skillId];
    // True for a skill without a run-up. Then the attack itself moves the camera, and the handlers
    // that end the attack and the walk back choose their camera scripts by this flag, so it must
    // be set before the returns below.
    m_bCastCamera = std::none_of(info.listState.begin(), info.listState.end(),
                                 [](CHARACTER_STATE s) { return TypeOf(s) == CS_MOVE_BEFORE_ATTACK; });
    if (action.skillId == skills::kFullSynergy && !action.targets.empty()) SetFullSynergy(action.targets.front());
    if (m_bCastCamera) {
        if (m_eAIType == AI_PLAYER && m_eTeam == TEAM_PLAYER) {
            CallScript("CastAttackCameraSettingPlayer");
        } else if (m_eTeam == TEAM_ENEMY) {
            CallScript("CastAttackCameraSettingEnemy");
        }
    }
    if (m_TargetList.empty()) return;
    // A combatant among its own targets keeps its facing; the direction to itself would have no
    // length.
    const bool selfTargeted = std::find(m_TargetList.begin(), m_TargetList.end(), m_nSlot) != m_TargetList.end();
    if (!selfTargeted) {
        if (CCharacterLogic* target = manager.GetCharacterLogic(m_TargetList.front())) {
            SetDir(FlatDirection(GetPos(), target->GetPos()));
        }
    }
    // The item's ability is added to the stats of the user, not of the target. With no targets the
    // handler has already returned and nothing is added.
    if (battle::IsItemSkill(action.skillId)) {
        const CItem item = CItemManager::GetInstance()->GetItem(static_cast<uint32_t>(action.itemId));
        m_Info.m_Stat += item.m_ability;
    }
    // An even number sweeps with -1, an odd one with 1, drawn anew for each attack that has
    // targets.
    if (battle) battle->SetSweepDirection(lrand48() % 2 == 0 ? -1 : 1);
    CBattleCamera* camera = battle ? battle->CurrentBattleCamera() : nullptr;
    if (m_eAIType == AI_PLAYER && m_eTeam == TEAM_PLAYER && camera) {
        if (const CCharacterLogic* target = manager.GetCharacterLogic(m_TargetList.front())) {
            camera->SetTargetPos(target->GetPos());
        }
    }
}

void CCharacterLogic::StateAttackLoop(uint32_t) {
    // For a skill with a run-up, StateMoveBeforeAttackLoop has already led the camera to its
    // place.
    if (m_bCastCamera) FollowWithAttackCamera(false);
}

void CCharacterLogic::StateAttackEnd() {
    CBattleManager* battle = m_pBattleManager;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // This attack is still at the front of the queue, as CharStateEnd pops it only after this
    // handler. Fewer than two therefore means the last attack: with Double Cut the first attack
    // still counts 2 and the second counts 1, so InspectDiedChar runs once the second has ended.
    const auto attacks = std::count_if(m_CurStateQueue.begin(), m_CurStateQueue.end(),
                                       [](CHARACTER_STATE s) { return TypeOf(s) == CS_ATTACK; });
    if (attacks < 2) InspectDiedChar();
    // An enemy's attack resets the camera only if its first target is the combatant the player
    // controls.
    const bool targetsControlled = !m_TargetList.empty() && m_TargetList.front() == manager.ControlIndex();
    if (m_eTeam == TEAM_PLAYER || targetsControlled) {
        CallScript("CameraAngleUpdate");
        if (battle) battle->CameraAngleUpdated();
        const bool hero = m_eTeam == TEAM_PLAYER;
        if (!m_bCastCamera) {
            CallScript(hero ? "AfterAttackCameraSettingPlayer" : "AfterAttackCameraSettingEnemy");
        } else {
            CallScript(hero ? "CastEndAttackCameraSettingPlayer" : "CastEndAttackCameraSettingEnemy");
        }
    }
}

// Defense: the pose alone.

void CCharacterLogic::StateDefenseStart() {}
void CCharacterLogic::StateDefenseLoop(uint32_t) {}
void CCharacterLogic::StateDefenseEnd() {}

// MoveBeforeAttack.

void CCharacterLogic::StateMoveBeforeAttackStart() {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    PlayOwnSound(*this, "_dash.wav");
    if (m_eAIType == AI_PLAYER && m_eTeam == TEAM_PLAYER) {
        CallScript("BeforeAttackCameraSettingPlayer");
    } else if (m_eTeam == TEAM_ENEMY) {
        CallScript("BeforeAttackCameraSettingEnemy");
    }
    // The target may have fallen since the action was taken over, so a single fallen target is
    // replaced by the first living member of its side. If there is none, the action keeps its
    // target.
    for (GameCommon::SSKILL_USE& use : m_CurActionList) {
        if (use.userSlot != m_nSlot || use.targets.size() != 1) continue;
        CCharacterLogic* target = manager.GetCharacterLogic(use.targets.front());
        if (!target || target->IsLiving()) continue;
        if (CCharacterLogic* replacement = FirstLivingOf(target->m_eTeam)) {
            use.targets = {replacement->m_nSlot};
            // Keeps m_TargetList in step with the action. The run-up clip is played after this
            // handler and the camera follows the list, so both go to the new target.
            m_TargetList = use.targets;
        }
    }
}

void CCharacterLogic::StateMoveBeforeAttackLoop(uint32_t) {
    FollowWithAttackCamera(true);
}

void CCharacterLogic::StateMoveBeforeAttackEnd() {
    if (m_TargetList.empty()) return;
    if (CCharacterLogic* target = CCharacterManager::GetInstance()->GetCharacterLogic(m_TargetList.front())) {
        // The run-up may have changed the angle to the target, so the combatant faces it again
        // before the next state.
        SetDir(FlatDirection(GetPos(), target->GetPos()));
    }
}

// MoveAfterAttack: the move back is the animation's.

void CCharacterLogic::StateMoveAfterAttackStart() {}
void CCharacterLogic::StateMoveAfterAttackLoop(uint32_t) {}

void CCharacterLogic::StateMoveAfterAttackEnd() {
    // Only after a skill with a run-up; m_bCastCamera still holds what the last StateAttackStart
    // decided.
    if (!m_bCastCamera) {
        CallScript(m_eTeam == TEAM_PLAYER ? "MoveAfterAttackCameraSettingPlayer" : "MoveAfterAttackCameraSettingEnemy");
    }
}

// Ceremony.

void CCharacterLogic::StateCeremonyStart() {
    CBattleManager* battle = m_pBattleManager;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // Leftover actions are dropped and the combatant is put straight back on its stage place,
    // without a walk.
    CancelAction();
    SetPos(m_vStageLocation);
    SetDir(m_vStageDirection);
    if (m_eAIType != AI_PLAYER || !battle) return;
    battle->DisableFog();
    // The second hero is the centre of the picture when there are at least two, else the only one.
    const CCharacterLogic* focus = manager.GetCharacterLogic(manager.PlayerNum() >= 2 ? 1 : 0, TEAM_PLAYER);
    if (!focus) return;
    const vector3df f = focus->GetDir();
    // The cosine of 90 degrees as a float, practically 0: the side vector is the facing turned a
    // quarter about the z axis. Facing (1, 0, 0) gives about (0, 1, 0), so the eye stands 800 in
    // front of the hero, 200 to the side and 300 up, looking back at the hero.
    constexpr float c = 6.123234e-17f;
    const vector3df eye =
        focus->GetPos() + f * 800 + vector3df(f.x * c - f.y, f.x + f.y * c, f.z) * 200 + vector3df(0, 0, 300);
    if (!battle->CurrentBattleCamera()) battle->SetToOriginalCamera();
    if (CBattleCamera* camera = battle->CurrentBattleCamera()) {
        camera->SetTargetPosImmediatly(focus->GetPos());
        // Position and destination get the same point, so the camera has no way left to travel.
        camera->SetPos(eye);
        camera->SetDestination(eye);
        camera->SetTargetPos(focus->GetPos());
    }
}

void CCharacterLogic::StateCeremonyLoop(uint32_t) {
    CBattleCamera* camera = m_pBattleManager ? m_pBattleManager->CurrentBattleCamera() : nullptr;
    // Every combatant in the ceremony runs this loop, but only the controlled hero turns the
    // camera; otherwise it would turn faster with each hero.
    const bool controlled = m_eTeam == TEAM_PLAYER && m_nSlot == CCharacterManager::GetInstance()->ControlIndex();
    if (camera && controlled) camera->RotateLeftRight(0.2f, true);
}

void CCharacterLogic::StateCeremonyEnd() {
    // The first ceremony to end moves the battle to its result. The others find another game state
    // and change nothing.
    if (m_pBattleManager && m_pBattleManager->GetGameState() == GS_CEREMONY) m_pBattleManager->SetGameState(GS_RESULT);
}

// UseItem: the item acts through the skill.

void CCharacterLogic::StateUseItemStart() {}
void CCharacterLogic::StateUseItemLoop(uint32_t) {}
void CCharacterLogic::StateUseItemEnd() {}

// Evade.

void CCharacterLogic::StateEvadeStart() {}
void CCharacterLogic::StateEvadeLoop(uint32_t) {}

void CCharacterLogic::StateEvadeEnd() {
    CharStateStart(Standing);
}

// Hitted.

void CCharacterLogic::StateHittedStart() {
    PlayOwnSound(*this, "_hurt.wav");
}

void CCharacterLogic::StateHittedLoop(uint32_t) {}

void CCharacterLogic::StateHittedEnd() {
    // Only the player's side steps back to its place from here, and only if the hit moved it
    // farther than HomeReach. Others stand first and leave the way home to StateIdleLoop.
    if (m_eTeam == TEAM_PLAYER && HorizontalDistance(GetPos(), m_vStageLocation) > HomeReach) {
        CharStateStart(WalkHomeBackwards);
    } else {
        CharStateStart(Standing);
    }
}

// RunAway: the End handler below rolls the escape and carries out its outcome.

void CCharacterLogic::StateRunAwayStart() {}
void CCharacterLogic::StateRunAwayLoop(uint32_t) {}

// Dead.

void CCharacterLogic::StateDeadStart() {
    CBattleManager* battle = m_pBattleManager;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    if (battle && battle->ShadowsOn() && GetShadow() && GetShadow()->GetMeshNode()) {
        GetShadow()->GetMeshNode()->setVisible(false);
    }
    // The entries stay in the container and are only switched off.
    for (auto& [status, on] : m_Info.m_Stat.statuses.active) on = false;
    PlayOwnSound(*this, "_death.wav");
    CancelAction();
    // A pending escape passes to the first living member of the side, since StateRunAwayEnd rolls
    // only for a combatant that holds the request. With nobody left it lapses.
    if (m_bRunAwayRequest) {
        m_bRunAwayRequest = 0;
        if (CCharacterLogic* heir = FirstLivingOf(m_eTeam)) heir->m_bRunAwayRequest = 1;
    }
    // Control moves on only during play and while another hero lives to take it.
    if (battle && battle->GetGameState() == GS_PLAY && manager.ControlIndex() == m_nSlot && m_eTeam == TEAM_PLAYER &&
        FirstLivingOf(TEAM_PLAYER)) {
        battle->OnChangeCharacter();
        battle->CameraAngleUpdated();
        // ControlIndex is asked again because OnChangeCharacter may have moved it. The newly
        // controlled hero starts with no action marked as queued.
        if (CCharacterLogic* controlled = manager.GetCharacterLogic(manager.ControlIndex())) {
            controlled->m_Info.m_bActionQueued = false;
        }
    }
}

void CCharacterLogic::StateDeadLoop(uint32_t) {}

void CCharacterLogic::StateDeadEnd() {
    m_Buffs.RemoveAllBuff();
    m_TimedStates.remove_if([](const STimedState& timed) { return timed.state != Gone; });
    // A Gone timer already running is kept, so a second call does not put off the leaving. The
    // time counts from the start of the state: ending at 1200 sets it to 1200 plus
    // LeaveAfterDeathMs. CharStateStart removes the timer if the combatant comes back.
    if (m_TimedStates.empty()) m_TimedStates.push_back({Gone, m_nStateTime + LeaveAfterDeathMs});
}

// Sends the camera behind the fighter on the player's side and aims it at the action. Approach
// aims at the target itself; otherwise the aim lies halfway between attacker and target.
void CCharacterLogic::FollowWithAttackCamera(bool approach) {
    CBattleManager* battle = m_pBattleManager;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CBattleCamera* camera = battle ? battle->CurrentBattleCamera() : nullptr;
    if (!camera || m_TargetList.empty()) return;
    // The camera follows only a hero of the player or an enemy whose first target is the
    // controlled combatant. Other attacks leave it where it is.
    const bool controlledHero = m_eAIType == AI_PLAYER && m_eTeam == TEAM_PLAYER;
    const bool hitsControlled = m_eTeam == TEAM_ENEMY && m_TargetList.front() == manager.ControlIndex();
    if (!controlledHero && !hitsControlled) return;
    const CCharacterLogic* target = manager.GetCharacterLogic(m_TargetList.front());
    if (!target) return;
    const vector3df own = GetPos();
    const vector3df targetTop = target->GetTop(false);
    // The target's top gives the place and its position gives the height, so the aim starts at the
    // target's foot level. Half a body height is added below.
    const vector3df t(targetTop.x, targetTop.y, target->GetPos().z);
    // With the attacker at x 0 and the target at x 400, the halfway aim is x 200.
    vector3df look = approach ? t : own + (t - own) * 0.5f;
    vector3df behind;
    if (controlledHero) {
        behind = own - GetDir() * battle->AttackCameraBack();
        look.z += (targetTop.z - target->GetPos().z) * 0.5f;
    } else {
        // For an enemy's attack the camera stands behind the hero who is hit, and the aim is
        // raised by half the attacker's height rather than the target's.
        behind = target->GetPos() - target->GetDir() * battle->HittedCameraBack();
        look.z += (GetTop(false).z - own.z) * 0.5f;
    }
    vector3df left = GetDir(), right = GetDir();
    left.rotateXYBy(90);
    right.rotateXYBy(-90);
    vector3df first = behind + left * battle->AttackCameraSide();
    vector3df second = behind + right * battle->AttackCameraSide();
    first.z += battle->AttackCameraHeight();
    second.z += battle->AttackCameraHeight();
    camera->SetTargetPos(look);
    // Of the two places beside the attacker's facing the one nearer to the camera is taken, so it
    // does not swing across the fight. Squared lengths are enough to compare; a tie takes the
    // second.
    const bool firstNearer = first.getDistanceFromSQ(camera->GetPos()) < second.getDistanceFromSQ(camera->GetPos());
    camera->SetDestination(firstNearer ? first : second);
}

// Handles three states in turn: the attempt, which rolls the outcome, then EscapeFailed or
// Escaped, which carry it out when they end. CharStateEnd does not move the queue for run-away
// states, so what follows must be started here.
void CCharacterLogic::StateRunAwayEnd() {
    CBattleManager* battle = m_pBattleManager;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const bool controlled = manager.ControlIndex() == m_nSlot && m_eTeam == TEAM_PLAYER;
    if (SubOf(m_State) == 1) {
        // Only the combatant holding the request rolls; for others the end of the attempt changes
        // nothing.
        if (!m_bRunAwayRequest) return;
        // One roll with even chances for the whole side, so its living members escape or fail
        // together.
        const bool escaped = (kelvor::os::Randomizer::rand() & 1) != 0;
        ForTeam(m_eTeam, [escaped](CCharacterLogic& member) {
            if (member.IsLiving()) member.CharStateStart(escaped ? Escaped : EscapeFailed);
        });
        return;
    }
    if (m_State == EscapeFailed) {
        if (!m_WaitStateQueue.empty()) m_WaitStateQueue.pop_front();
        // Run-away states still in the queue would start the attempt again, so they are taken out
        // before standing.
        std::erase_if(m_CurStateQueue, [](CHARACTER_STATE s) { return TypeOf(s) == CS_RUN_AWAY; });
        CharStateStart(Standing);
        m_bRunAwayRequest = 0;
        // Each member passes through here, but the HUD and the message are handled once, by the
        // controlled hero.
        if (controlled && battle) {
            if (IBattleHud* hud = battle->Hud()) {
                hud->setRunAwayVisible(false);
                hud->setLeftButtonDisable(false);
            }
            battle->AddActionMessage(text_ids::kRunFailed, 3000);
        }
        return;
    }
    if (m_State != Escaped) return;
    // The escape itself takes the game out of the battle, from the states a battle is run from.
    M_State* game = battle ? battle->GameLink().state : nullptr;
    // Only the holder of the request switches the game state, so it happens once for the side.
    // From the field scene the child state is the battle's loading; from the battle it is its end,
    // with the result set before the game state.
    if (m_bRunAwayRequest && game) {
        if (game->getState() == GAME_FIELD_SCENE) {
            game->Set_Child_State(GAME_BATTLE_LOADING);
        } else if (game->getState() == GAME_BATTLE) {
            game->Set_Child_State(GAME_BATTLE_END);
            battle->SetBattleResult(static_cast<int>(BattleResult::RanAway));
            battle->SetGameState(GS_GAMEOVER);
        }
    }
    m_bRunAwayRequest = 0;
    // From here on the work is done once, by the controlled hero, for the whole team.
    if (!controlled || !battle) return;
    // The HUD is used before ReleaseBattleUI, which lets go of the battle's interface.
    if (IBattleHud* hud = battle->Hud()) hud->setRunAwayVisible(false);
    battle->ReleaseBattleUI();
    // Each hero's HP and MP go to its own party character: the registered one, else the party's member of its name.
    CPartySystem* party = runningParty();
    ForTeam(TEAM_PLAYER, [party](CCharacterLogic& hero) {
        CPlayer* player = nullptr;
        if (IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(hero.m_Info.m_strName)) {
            // A registered object of another type leaves the player null, and the party is then
            // not asked; the hero is skipped.
            if (object->GetObjectType() == GOBJ_PLAYER) player = static_cast<CPlayer*>(object);
        } else if (party) {
            player = party->GetPartyMember(hero.m_Info.m_strName);
        }
        if (!player) return;
        player->SetHP(platform::toInt<uint32_t>(hero.m_Info.m_Stat.hp));
        player->SetMP(platform::toInt<uint32_t>(hero.m_Info.m_Stat.mp));
    });
}
