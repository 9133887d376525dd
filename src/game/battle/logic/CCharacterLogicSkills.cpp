// A combatant's turn: choosing, paying for and starting its action, ending it, and the actions that bend the turns
// (counter-attacks, the cover of all, full synergy, summoned creatures, the morph).

#include "game/battle/BattleHud.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/SkillFamilies.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/Summons.h"
#include "game/data/FormatText.h"
#include "game/data/MenuEvent.h"
#include "game/data/Ports.h"
#include "game/data/SkillNumbers.h"
#include "game/data/StatusNames.h"
#include "game/data/TextNumbers.h"
#include "game/items/CInventory.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/WorldPorts.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

namespace {

BattleRandom s_random;

using battle::ForAllSlots;
using battle::ForTeam;
using battle::OtherTeam;
using battle::SkillOf;
using GameCommon::SSKILL_USE;

// Thirty seconds, the running time that SetFullSynergy and SetMorph both start from, so a change
// here alters both.
constexpr int32_t TimedSpecialMs = 30000;

/// The caption of what a combatant does: it stands at one place of the screen, over whoever the view draws there, so
/// it names the one who does it ("Dudod: Potion").
std::string ActionCaption(const CBattleManager& battle, const CCharacterLogic& actor, const std::string& what) {
    return formatText(battle.Text(text_ids::kActionBy), {battle::ShownName(actor), what});
}

}  // namespace

int CCharacterLogic::GetSkillType(int id) {
    return battle::SkillFamilyOf(id);
}

// The chance is a percentage compared with a whole draw. With draws from 0 to 99, a percent of 30
// succeeds on 0 to 29, 0 never succeeds and 100 always does.
bool CCharacterLogic::RandDecision(float percent) {
    return percent > static_cast<float>(s_random.Below(100));
}

// The skill id gives the script's name, and that name selects both the steps and the clip events.
// This has to run before the limit break state starts, because StartLimitBreakStep reads m_CurStep
// straight away.
void CCharacterLogic::LoadLimitBreakScript(int skillID) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const std::string& key = manager.MutableLimitBreakNames()[skillID];
    m_mapScriptStep = manager.MutableScriptData()[key];
    m_mapAnimEvent = manager.MutableAnimEventData()[key];
    // Indexing inserts an empty step when the script has no "start", so m_CurStep never keeps a
    // step of an earlier limit break.
    m_CurStep = m_mapScriptStep["start"];
}

// Turns the waiting command into a running action in three stages: a self-acting combatant picks a
// command, status ailments or deaths rewrite it, and then its costs are paid and its first state
// starts. Costs come last, so a command that is dropped or refused on the way takes no MP, item or
// gauge.
void CCharacterLogic::OnExecuteCommand() {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    CBattleManager* battle = m_pBattleManager;
    InspectDiedChar();
    m_bStealTried = 0;
    if (m_bStopAttack) return;

    const bool fullControl = battle && battle->FullPartyControl();
    // Under full party control only the enemies choose for themselves. Otherwise a combatant on
    // AI_AUTO does, and only while no states wait, so a command already given is not overwritten.
    if ((fullControl && m_eTeam == TEAM_ENEMY) || (!fullControl && m_eAIType == AI_AUTO && m_WaitStateQueue.empty())) {
        // A prepared m_NextSkill goes before the AI's own choice, and having targets is what marks
        // it as prepared.
        const SSKILL_USE action = m_NextSkill.targets.empty() ? GetAIAction() : m_NextSkill;
        // Without a target or a skill there is nothing to do this turn. Both the waiting and the
        // current queues are emptied, so no half-built action is left for a later call.
        if (action.targets.empty() || action.skillId == 0) {
            m_CurStateQueue.clear();
            m_WaitStateQueue.clear();
            m_WaitActionList.clear();
            m_CurActionList.clear();
            return;
        }
        OnAttackORSkillCommand(action);
    }

    auto own = [this] {
        return std::find_if(m_WaitActionList.begin(), m_WaitActionList.end(),
                            [this](const SSKILL_USE& use) { return use.userSlot == m_nSlot; });
    };
    const bool confused = HasStatus(statuses::kConfusion), silenced = HasStatus(statuses::kSilence),
               berserk = HasStatus(statuses::kBerserk);
    // Confusion is tested first, then silence, then berserk, so with several at once only the
    // first one shapes the action. Silenced and berserk together, for example, still allow an
    // item.
    if (confused || silenced || berserk) {
        m_CurStateQueue.clear();
        // These states belong to the skill as it was chosen. OnAttackORSkillCommand below queues
        // new ones for the rewritten action; if this combatant has no waiting action the queue
        // stays empty and the method returns before any cost.
        m_WaitStateQueue.clear();
        auto entry = own();
        if (entry != m_WaitActionList.end()) {
            // A copy is needed, since OnAttackORSkillCommand clears m_WaitActionList and would
            // destroy the entry it was handed.
            SSKILL_USE action = *entry;
            // The family of the original choice is kept, because skillId may be replaced below and
            // the limit break test compares the two.
            const int family = GetSkillType(action.skillId);
            const int basic = GetBasicAttack();
            if (confused) {
                std::vector<int> candidates;
                for (const int skill : GetTotalSkillList()) {
                    const SSkillInfo& info = SkillOf(skill);
                    // A confused combatant draws only from skills its present MP can pay for and
                    // that cost no limit gauge. With 10 MP, a skill of 10 still qualifies and one
                    // of 11 does not.
                    if (static_cast<float>(info.nMPConsume) <= m_Info.m_Stat.mp && info.fLimitBreakCost == 0) {
                        candidates.push_back(skill);
                    }
                }
                action.skillId = candidates.empty() ? basic : candidates[s_random.Below(candidates.size())];
                GetChaosTargetID(action.skillId, action.targets);
            } else if (silenced) {
                // Silence leaves items and the basic attack as they were, targets included.
                // Anything else becomes the basic attack, which needs targets of its own.
                if (family != battle::family::Item && action.skillId != basic) {
                    action.skillId = basic;
                    GetAutoTargetID(action.targets, basic);
                }
            } else {
                action.skillId = basic;
                GetChaosTargetID(basic, action.targets);
            }
            // The chosen skill may have found nobody to act on, so the basic attack gets one more
            // try at finding a target.
            if (action.targets.empty()) {
                action.skillId = basic;
                GetChaosTargetID(basic, action.targets);
            }
            // Mode 2 records that a limit break was chosen but an ailment turned it into something
            // else. Mode 1, set further down, records one that really starts.
            if (family == battle::family::LimitBreak && GetSkillType(action.skillId) != battle::family::LimitBreak) {
                m_nLimitBreakMode = 2;
            }
            OnAttackORSkillCommand(action);
        }
    } else {
        auto entry = own();
        if (entry != m_WaitActionList.end()) {
            const int type = SkillOf(entry->skillId).nTargetType;
            if (type == GameCommon::STT_ALL_ALLIES || type == GameCommon::STT_ALL_OPPONENTS) {
                // The targets were listed when the command was given, and combatants may have
                // fallen or risen since. A group skill therefore lists the living again: if one of
                // three opponents has died meanwhile, two slots remain.
                entry->targets.clear();
                ForTeam(type == GameCommon::STT_ALL_ALLIES ? m_eTeam : OtherTeam(m_eTeam),
                        [&entry](CCharacterLogic& member) {
                            if (member.IsLiving()) entry->targets.push_back(member.m_nSlot);
                        });
            }
        }
    }

    // The start: nothing is queued when the action was refused or brought no states.
    if (m_WaitStateQueue.empty()) return;
    SSKILL_USE action;
    // From here on the action is certain to start. All payments stand below this line for that
    // reason.
    if (!MoveStatesFromWaitQueueToCurrentQueue(action) || m_CurStateQueue.empty()) return;
    const SSkillInfo info = SkillOf(action.skillId);
    if (battle::IsItemSkill(action.skillId) && action.itemId >= 0) {
        CInventory::GetInstance()->UseItemID(static_cast<uint32_t>(action.itemId));
    }
    m_Info.m_fGauge = 0;
    m_Info.m_bActionQueued = false;
    IBattleHud* hud = battle ? battle->Hud() : nullptr;
    if (hud && manager.ControlIndex() == m_nSlot) hud->SetAction(0);
    ModifyMP(-static_cast<float>(info.nMPConsume));
    // The limit gauge is charged only when it stands exactly at its maximum. An ordinary skill
    // whose fLimitBreakCost is 0 leaves even a full gauge as it is.
    if (m_Info.m_nLimitBreak == static_cast<int32_t>(m_Info.m_nLimitBreakMax)) {
        ModifyLimitBreakGage(-platform::toInt(info.fLimitBreakCost));
    }
    if (CharState::TypeOf(m_CurStateQueue.front()) == CS_LIMIT_BREAK) {
        LoadLimitBreakScript(action.skillId);
        m_nLimitBreakMode = 1;
    }
    if (info.bDarken && battle) {
        battle->EnableFog();
        m_bFogOn = 1;
    }
    if (battle) battle->ClearTotalDamage(m_nSlot);
    CharStateStart(m_CurStateQueue.front());
    // A hud is only obtained through battle, so a non-null hud also means that battle can be
    // dereferenced here.
    if (hud && action.skillId != skills::kRunAway)
        hud->setSkillNamePopup(ActionCaption(*battle, *this, info.strDisplayName));
    if (battle::WakesOpponents(action.skillId)) SendRecognizeToEnemy();
}

// Replaces whatever this combatant had waiting and queues the states of the new action, but starts
// nothing. OnExecuteCommand or ExcuteSkillRightNow does that, and both check for an empty queue in
// case the skill was refused.
void CCharacterLogic::OnAttackORSkillCommand(const SSKILL_USE& action) {
    m_WaitStateQueue.clear();
    m_WaitActionList.clear();
    const int heroes = CCharacterManager::GetInstance()->PlayerNum();
    for (const int16_t target : action.targets) {
        // Heroes hold the slots below PlayerNum and enemies those from it upwards. With three
        // heroes, slot 3 is an opponent to a hero and slot 1 is an opponent to an enemy. The first
        // opponent found is remembered; an action aimed only at allies leaves m_nOpponentTarget
        // unchanged.
        const bool opponent = m_eTeam == TEAM_PLAYER ? target >= heroes : target < heroes;
        if (opponent) {
            m_nOpponentTarget = target;
            break;
        }
    }
    m_WaitActionList.push_back(action);
    PushCharStatesInWaitCharacterStateQueue(action.skillId);
}

// Queues the item state directly instead of looking up states by skill. The inventory is not
// touched yet: OnExecuteCommand takes the item when the action starts, so replacing the command
// before then costs nothing.
void CCharacterLogic::OnUseItemCommand(std::list<int16_t>& targets, unsigned short item) {
    m_WaitStateQueue.clear();
    m_WaitActionList.clear();
    m_WaitActionList.push_back({skills::kUseItem, item, m_nSlot, targets, 0});
    m_WaitStateQueue.push_back(CharState::ItemUse);
}

// Appends the skill's states behind those already in the current queue and starts the front one,
// so states queued beforehand play first; SummonMonster relies on this for the creature's entry.
// It records no action and charges no MP, so the caller has to put the action into m_CurActionList
// itself.
void CCharacterLogic::ExecuteSkill(int skillID) {
    PushCharStatesInWaitCharacterStateQueue(skillID);
    m_CurStateQueue.insert(m_CurStateQueue.end(), m_WaitStateQueue.begin(), m_WaitStateQueue.end());
    m_WaitStateQueue.clear();
    m_Info.m_fGauge = 0;
    m_Info.m_bActionQueued = false;
    // A refused or empty skill leaves nothing to start.
    if (m_CurStateQueue.empty()) return;
    CharStateStart(m_CurStateQueue.front());
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr;
    if (hud && skillID != skills::kRunAway && CCharacterManager::GetInstance()->ControlIndex() == m_nSlot) {
        hud->setSkillNamePopup(ActionCaption(*m_pBattleManager, *this, SkillOf(skillID).strDisplayName));
    }
}

// Starts a skill outside the normal turn. It passes over the costs in OnExecuteCommand, so
// counters, cover, follow-ups and synergy take no MP and leave the action gauge alone. It goes
// through the waiting queues, so a command still waiting for this combatant is replaced.
void CCharacterLogic::ExcuteSkillRightNow(std::list<int16_t>& targets, int skillID) {
    if (!IsLiving()) return;
    OnAttackORSkillCommand({skillID, 0, m_nSlot, targets, 0});
    SSKILL_USE action;
    if (!MoveStatesFromWaitQueueToCurrentQueue(action) || m_CurStateQueue.empty()) return;
    if (CharState::TypeOf(m_CurStateQueue.front()) == CS_LIMIT_BREAK) LoadLimitBreakScript(skillID);
    CharStateStart(m_CurStateQueue.front());
}

void CCharacterLogic::DoCounterAttack(int16_t attacker) {
    // Stays set until this combatant's OnSkillEnd, so that another attack ending meanwhile does
    // not start a second counter on top of this one.
    m_bCounterAttack = 1;
    std::list<int16_t> targets{attacker};
    ExcuteSkillRightNow(targets, GetBasicAttack());
}

// Closes the finished action and then starts what follows from it. The order matters: the action
// is first moved to m_LastAction, which the synergy and counter checks after it read.
void CCharacterLogic::OnSkillEnd() {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    m_bStealTried = 0;
    // A final attack ends here without counters, cover or follow-up skills; only the check for the
    // dead remains.
    if (m_nFinalAttack == 1) {
        m_nFinalAttack = 0;
        InspectDiedChar();
        return;
    }
    const auto own = std::find_if(m_CurActionList.begin(), m_CurActionList.end(),
                                  [this](const SSKILL_USE& use) { return use.userSlot == m_nSlot; });
    if (own != m_CurActionList.end()) {
        m_LastAction = *own;
        m_CurActionList.erase(own);
    }
    // The flag sits on the partner while the link sits on the owner, so all slots are searched for
    // owners that point at this one. Each of them repeats the action that has just been stored in
    // m_LastAction.
    if (m_bSynergyPartner) {
        ForAllSlots([this](CCharacterLogic& owner) {
            if (owner.m_nSynergyPartner == m_nSlot) owner.OnFullSynergyStart();
        });
        m_bSynergyPartner = 0;
    }
    m_bCounterAttack = 0;
    // Only an action with a single target can be countered, and only by a living opponent that has
    // the counter status, is not paralyzed and is not already countering. An attack on two enemies
    // draws no counter from either.
    if (m_LastAction.targets.size() == 1) {
        CCharacterLogic* target = manager.GetCharacterLogic(m_LastAction.targets.front());
        if (target && target->m_eTeam != m_eTeam && target->HasStatus(statuses::kCounter) &&
            !target->m_bCounterAttack && !target->HasStatus(statuses::kParalyze) && target->IsLiving()) {
            if (m_pBattleManager) m_pBattleManager->ClearTotalDamage(target->m_nSlot);
            target->DoCounterAttack(m_nSlot);
        }
    }
    if (!m_bCoverAllUsed && HasStatus(statuses::kCoverAll)) {
        // Set before the cover starts, because the end of the cover skill comes through this
        // method too and would otherwise start it again.
        m_bCoverAllUsed = 1;
        std::list<int16_t> targets;
        GetTargetID(skills::kCoverAll, targets, m_eTeam,
                    SkillOf(skills::kCoverAll).nTargetType == 0 ? TT_SELF : TT_TEAM);
        ExcuteSkillRightNow(targets, skills::kCoverAll);
    }
    // One follow-up is taken per call and removed before it starts. The rest wait until a later
    // skill ends, so three queued skills need three endings.
    if (!m_FollowUpSkills.empty()) {
        const int skill = m_FollowUpSkills.front();
        m_FollowUpSkills.pop_front();
        std::list<int16_t> targets;
        GetAutoTargetID(targets, skill);
        ExcuteSkillRightNow(targets, skill);
    }
    InspectDiedChar();
    if (m_pApp) ports::get<IScreenEvents>().onQzMenuEvent(_QzMenuEvent{MenuEventId::SkillEnded});
}

// Links both sides: the owner stores the partner's slot, and the partner carries a flag that
// OnSkillEnd tests. A bond still active is ended first, otherwise the former partner would keep
// its flag.
void CCharacterLogic::SetFullSynergy(int16_t partner) {
    if (m_bFullSynergy) FullSynergyEnd();
    m_bFullSynergy = 1;
    m_nSynergyTime = TimedSpecialMs;
    m_nSynergyPartner = partner;
    if (CCharacterLogic* other = CCharacterManager::GetInstance()->GetCharacterLogic(partner)) {
        other->m_bSynergyPartner = 1;
    }
}

// Runs on the owner of the bond once the partner's action has ended, and repeats that action with
// the owner as its user. A repeat uses up the bond.
void CCharacterLogic::OnFullSynergyStart() {
    CCharacterLogic* partner =
        CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(m_nSynergyPartner));
    if (!partner || partner->m_LastAction.skillId == 0) return;
    int skill = partner->m_LastAction.skillId;
    // Each combatant has its own basic attack, so the partner's is exchanged for the owner's
    // rather than copied.
    if (skill == partner->GetBasicAttack()) skill = GetBasicAttack();
    const SSkillInfo& info = SkillOf(skill);
    if (!info.bAllTargets) return;
    std::list<int16_t> targets;
    // Types 0 and 2 look for targets in the owner's team, 1 and 3 among its opponents; the higher
    // number of each pair takes the whole team.
    switch (info.nTargetType) {
    case 0: GetTargetID(skill, targets, m_eTeam, TT_AUTO); break;
    case 1: GetTargetID(skill, targets, OtherTeam(m_eTeam), TT_AUTO); break;
    case 2: GetTargetID(skill, targets, m_eTeam, TT_TEAM); break;
    case 3: GetTargetID(skill, targets, OtherTeam(m_eTeam), TT_TEAM); break;
    case 5: {
        CCharacterManager& manager = *CCharacterManager::GetInstance();
        // Type 5 takes every slot of both teams, with no test for who is living.
        for (int slot = 0; slot < manager.GetTotalNum(); ++slot) {
            targets.push_back(static_cast<int16_t>(slot));
        }
        break;
    }
    default: break;
    }
    ExcuteSkillRightNow(targets, skill);
    m_bFullSynergy = 0;
    m_nSynergyPartner = -1;
}

void CCharacterLogic::FullSynergyEnd() {
    if (!m_bFullSynergy) return;
    if (CCharacterLogic* partner =
            CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(m_nSynergyPartner))) {
        // Has to happen before m_nSynergyPartner is reset below, since that slot is the only way
        // back to the partner.
        partner->m_bSynergyPartner = 0;
    }
    m_bFullSynergy = 0;
    m_nSynergyTime = 0;
    m_nSynergyPartner = -1;
}

void CCharacterLogic::BindSynergyCharacter(const vector3df& point) {
    vector3df spot = point;
    CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    vector3df hit, normal;
    // The ray starts 1000 units above the point and goes straight down, so a point at height 50 is
    // tested from 1050. This finds the ground even when the point lies beneath it. Without a
    // physics world or a hit, the point is used as given.
    if (world && world->GetRayCollisionResult(vector3df(point.x, point.y, point.z + 1000.0f), vector3df(0, 0, -1.0f),
                                              hit, 10000.0f, &normal) == 1) {
        spot = hit;
    }
    SetPos(spot);
    if (kelvor::scene::ISceneNode* node = GetMeshNode()) node->setVisible(true);
    m_bSynergyBound = 1;
    if (m_pBattleManager) m_pBattleManager->SetSynergyCutIn(true);
}

void CCharacterLogic::UnBindSynergyCharacter() {
    m_bSynergyBound = 0;
    if (kelvor::scene::ISceneNode* node = GetMeshNode()) node->setVisible(true);
    SetPos(m_vStageLocation);
    // Turned only after the move back, so that the direction is measured from the stage location
    // and not from the synergy spot.
    if (CCharacterLogic* nearest = GetNearestEnemy(false)) DirTo(GetDirToCharacter(nearest));
}

// Hides the summoner's team with its buffs, builds a creature in the summoner's place and
// direction, and lets it perform the skill.
void CCharacterLogic::SummonMonster(const char* name, int skillID) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    ForTeam(m_eTeam, [](CCharacterLogic& member) {
        if (kelvor::scene::ISceneNode* node = member.GetMeshNode()) node->setVisible(false);
        // Marks who was hidden by the summoning, apart from members that are invisible for another
        // reason.
        member.m_bHiddenBySummon = 1;
        member.m_Buffs.VisibleAllBuff(false);
    });
    auto* creature = new CCharacterLogic(m_pApp, name, m_pBattleManager);
    creature->m_Info = manager.MutableCharacterInfo()[name];
    creature->m_Info.m_BaseStat = creature->m_Info.m_Stat;
    // The creature shares the summoner's slot. The action below carries that slot as userSlot,
    // which is how OnSkillEnd recognises an entry as the combatant's own.
    creature->m_nSlot = m_nSlot;
    const CBattleManager* battle = m_pBattleManager;
    creature->Init(AI_AUTO, TEAM_PLAYER, battle ? battle->StagePosition() : vector3df(0, 0, 0),
                   battle ? battle->StageArea() : 0.0f, true, true);
    creature->SetLocation(m_vStageLocation, vector3df(0, 0, 1));
    creature->SetDirection(GetDir(), true);
    creature->SetStageLocation(m_vStageLocation);
    creature->m_vStageDirection = GetDir();
    SSKILL_USE action{skillID, 0, m_nSlot, {}, 0};
    // The summoner picks the targets, not the creature.
    GetAutoTargetID(action.targets, skillID);
    creature->m_CurActionList.push_back(action);
    const std::string creatureName = name ? name : "";
    // The entry state has to be queued before ExecuteSkill, which appends the skill's states and
    // starts the front of the queue. A creature that is not in kSummons begins directly with its
    // skill.
    for (const SSummon& summon : kSummons)
        if (creatureName == summon.creature) creature->m_CurStateQueue.push_back(summon.entryState);
    creature->ExecuteSkill(skillID);
    creature->m_CurActionList.push_back(action);
    m_SummonList.push_back(creature);
}

void CCharacterLogic::SetMorph() {
    // A second call during a morph must change nothing: it would save the already halved values
    // and halve them again, and MorphEnd could no longer restore the real ones.
    if (m_bMorph) return;
    m_bMorph = 1;
    m_nMorphTime = TimedSpecialMs;
    m_MorphSavedStat = m_Info.m_Stat;
    m_nMorphScaleTime = 0;
    // The shift halves and drops the remainder, so a defence of 101 becomes 50. Doubling it later
    // would give 100, which is why MorphEnd uses the saved value.
    m_Info.m_Stat.defence = static_cast<int16_t>(static_cast<uint16_t>(m_Info.m_Stat.defence) >> 1);
    m_Info.m_Stat.magicDefence = static_cast<int16_t>(static_cast<uint16_t>(m_Info.m_Stat.magicDefence) >> 1);
}

void CCharacterLogic::MorphEnd() {
    if (!m_bMorph) return;
    m_bMorph = 0;
    m_nMorphTime = 0;
    m_nMorphScaleTime = 0;
    // Only the two halved values are put back. Restoring the whole saved block would also undo MP
    // spent during the morph.
    m_Info.m_Stat.defence = m_MorphSavedStat.defence;
    m_Info.m_Stat.magicDefence = m_MorphSavedStat.magicDefence;
}
