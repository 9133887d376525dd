// The combatant's life cycle and its per-frame step.

#include "game/battle/logic/CCharacterLogic.h"

#include "game/battle/BattleHud.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CFlyingObjectManager.h"
#include "game/battle/logic/Summons.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameLog.h"
#include "game/data/Ports.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace {

// One generator serves the drop rolls of all combatants, so each roll moves the sequence on for
// the next combatant too.
BattleRandom s_random;

constexpr float BodyRadius = 40;
constexpr float BodyHeight = 120;
constexpr uint32_t BodyFlagsCleared = CPhysicsObject::Yields | CPhysicsObject::Solid;
// A full change between scale 1 and MorphSmallest takes this long, in either direction.
constexpr int32_t MorphScaleMs = 4000;
constexpr float MorphSmallest = 0.3f;
constexpr const char* SpineBone = "Bip01_Spine1";

/// The aura stands at the model's spine; without the bone it stays where it is.
void FollowSpine(const CCharacterLogic& combatant, CEffect* aura) {
    kelvor::scene::ISceneNode* spine = combatant.PlacedBone(SpineBone);
    if (spine && aura->GetMeshNode()) aura->GetMeshNode()->setPosition(spine->getAbsolutePosition());
}

// Takes the pointer by reference and clears it, so a second call on the same field does nothing;
// the destructor can therefore follow UnInit. The effect is only stopped here, not deleted.
void EndEffect(CEffect*& effect) {
    if (!effect) return;
    effect->Stop();
    effect = nullptr;
}

kelvor::scene::ISceneNode* Root(IEngine* app) {
    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    return scene ? scene->getRootSceneNode() : nullptr;
}

}  // namespace

// A creature is owned by the combatant whose m_SummonList holds it. It has to leave the ready list
// before the delete, because Update reads the slot of every entry there and would otherwise follow
// a dangling pointer. The caller still has to take the pointer out of m_SummonList.
void CCharacterLogic::ReleaseCreature(CCharacterLogic* creature) {
    EndEffect(creature->m_pAttachedEffect);
    CCharacterManager::GetInstance()->RemoveFromReadyList(creature);
    delete creature;
}

// Works without an app or a matching resource: the combatant then has no model loaded, and the
// rest of the logic checks for a missing mesh node. Without an app nothing is reported either.
CCharacterLogic::CCharacterLogic(IEngine* app, const char* name, CBattleManager* battle)
    : m_pApp(app), m_pBattleManager(battle), m_Buffs(app) {
    SetObjectType(GOBJ_BATTLECHARACTER);
    Clear();
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(name ? name : "");
    if (resource && app) {
        CCharacter::Init(app->getDriver(), app->getColladaFactory(), app->getSceneMgr(), resource->file.c_str(),
                         resource->animationFile.c_str(), true, -1, name);
        m_bHasModel = GetMeshNode() != nullptr;
    }
    if (app) ReportMissingModel(name, resource ? resource->file.c_str() : nullptr);
    SetCharacterName(name);
}

// Tests the causes from the outermost in, so only the first one is logged: no resource entry (null
// meshFile), then no mesh, then no clips. It only logs; the combatant stays in the battle in all
// three cases.
void CCharacterLogic::ReportMissingModel(const char* resource, const char* meshFile) const {
    const char* named = resource ? resource : "";
    if (!meshFile) {
        gameError("battle: no resource \"%s\" names a combatant's model; it fights unseen", named);
    } else if (!GetMeshNode()) {
        gameError("%s: the model of the combatant \"%s\" did not load; it fights unseen", meshFile, named);
    } else if (!HasAnims()) {
        gameError("%s: the combatant \"%s\" has no clips; its states end at once", meshFile, named);
    }
}

CCharacterLogic::~CCharacterLogic() {
    // RemoveAllBuff only asks for the removal, which happens at the buffs' next Update. The
    // one-millisecond step carries it out now, while the record the buffs changed and the rest of
    // the bearer still exist.
    m_Buffs.RemoveAllBuff();
    m_Buffs.Update(1);
    for (auto& [status, on] : m_Info.m_Stat.statuses.active) on = false;
    EndEffect(m_pAuraEffect);
    delete m_pFlyingObjects;
    m_pFlyingObjects = nullptr;
    for (CCharacterLogic* creature : m_SummonList) ReleaseCreature(creature);
    m_SummonList.clear();
}

// Resets only the state machine and its flags, not the stats or the queues. Both the constructor
// and Init rely on it, so a combatant starts in Standing with its state timer at 0.
void CCharacterLogic::Clear() {
    m_State = m_PrevState = CharState::Standing;
    m_nStateTime = 0;
    m_bSynergyBound = 0;
    m_bQueuedActionPending = 0;
}

// Prepares the combatant for a battle and may run again on the same object. It reads m_Info for
// speed, name, stats and drops, so the record has to be filled in before the call.
void CCharacterLogic::Init(CHARACTER_AI_TYPE ai, TEAM_TYPE team, const vector3df& position, float area, bool aware,
                           bool summoned) {
    m_eAIType = ai;
    m_controlType = ai;
    m_eTeam = team;
    m_bSummoned = summoned;
    m_vInitPos = position;
    m_fInitArea = area;
    m_bAware = aware;
    m_bRecognitionSent = 0;
    Clear();

    // The radii go by axis: 40 along x and y, 120 along z, which is the height.
    m_radii = vector3df(BodyRadius, BodyRadius, BodyHeight);
    m_flags &= ~BodyFlagsCleared;
    // The given position is only kept in m_vInitPos; the body itself starts at the origin and is
    // placed by a later call.
    SetPos(vector3df(0, 0, 0));

    delete m_pFlyingObjects;
    m_pFlyingObjects = new CFlyingObjectManager();
    m_pFlyingObjects->Init(m_pApp);
    CMovement::SetSpeed(m_Info.m_fMoveSpeed, -1.0f);
    m_fApproach = 0;

    m_WaitStateQueue.clear();
    m_WaitActionList.clear();
    m_nOpponentTarget = -1;
    m_nLimitBreakMode = 1;
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr;
    // A summoned creature gets no panel of its own, even on the player's team. The panel is shown
    // first, and ShowLimitBreak fills in its gauge further down.
    if (team == TEAM_PLAYER && !summoned && hud) hud->showCharacterUI(m_nSlot, true);
    if (m_pBattleManager && m_pBattleManager->ShadowsOn() && GetShadow() && GetShadow()->GetMeshNode()) {
        GetShadow()->GetMeshNode()->setScale(vector3df(1, 1, 1));
    }
    if (team == TEAM_PLAYER && !summoned && hud) ShowLimitBreak();
    m_bFogOn = 0;
    m_bCastCamera = 0;
    if (IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(m_Info.m_strName)) {
        // The object is found by name alone, so its type has to be checked before the cast.
        if (object->GetObjectType() == GOBJ_PLAYER) static_cast<CPlayer*>(object)->RefreshSkill();
    }
    m_bMorph = 0;
    m_nMorphTime = 0;
    m_MorphSavedStat = m_Info.m_Stat;
    m_bFullSynergy = 0;
    m_bSynergyPartner = 0;
    m_nSynergyTime = 0;
    m_nSynergyPartner = -1;
    RollDrops();
    m_bCounterAttack = 0;
    m_bSenseShown = 0;
    m_nSenseTime = 0;
    m_pAttachedEffect = nullptr;
    m_nSummonStep = 0;
    m_nMorphScaleTime = 0;

    // The aura is optional: a combatant named "X" has one only if the resource table holds
    // "X_effect". It plays without end, so UnInit or the destructor has to stop it.
    const _CResourceElement* aura = CResourceDic::GetInstance()->GetResource(m_Info.m_strName + "_effect");
    if (aura) {
        m_pAuraEffect = CEffectManager::GetInstance()->PlayEffect(aura->file.c_str(), Root(m_pApp), nullptr,
                                                                  CEffect::Endless, false);
        if (m_pAuraEffect) {
            m_pAuraEffect->SetAnim(0, true);
            FollowSpine(*this, m_pAuraEffect);
        }
    }
    m_bCoverAllUsed = 0;
    m_nTotalDamage = 0;
    m_nFinalAttack = 0;
    m_bStealTried = 0;
}

// Decides the drops afresh, replacing earlier ones. Init calls it, so what a combatant will drop
// is settled before it acts.
void CCharacterLogic::RollDrops() {
    m_vecDrop.clear();
    for (const SDropItem& row : m_Info.m_vecDropItem) {
        const uint32_t roll = s_random.Below(10000);
        // fChance is in per cent and the roll in hundredths of a per cent. With fChance 12.5 the
        // limit is 1250: a roll of 1249 keeps the row, 1250 skips it.
        if (!(static_cast<float>(roll) < row.fChance * 100)) continue;
        SDropItem drop = row;
        // nValue3 is the upper bound of the count when it exceeds nCount. With nCount 2 and
        // nValue3 5, a draw from a span of 3 is added to 2. The test also keeps the difference
        // positive before it is cast to unsigned.
        if (row.nValue3 > row.nCount) {
            drop.nCount =
                row.nCount + static_cast<int32_t>(s_random.Below(static_cast<uint32_t>(row.nValue3 - row.nCount)));
        } else {
            drop.nCount = 1;
        }
        m_vecDrop.push_back(drop);
    }
}

// Frees what Init created and the creatures still summoned, leaving null pointers and an empty
// list, so the destructor finds nothing to free twice.
void CCharacterLogic::UnInit() {
    if (m_pFlyingObjects) {
        m_pFlyingObjects->UnInit();
        delete m_pFlyingObjects;
        m_pFlyingObjects = nullptr;
    }
    for (CCharacterLogic* creature : m_SummonList) ReleaseCreature(creature);
    m_SummonList.clear();
    EndEffect(m_pAuraEffect);
}

void CCharacterLogic::OnLoop() {
    CCharacter::OnLoop();
}

// Keeps m_vLocation and the scene position equal; the second vector is ignored.
void CCharacterLogic::SetLocation(const vector3df& position, const vector3df&) {
    m_vLocation = position;
    CCharacter::SetPos(position);
}

void CCharacterLogic::SetDirection(const vector3df& direction, bool) {
    CMovement::SetDir(direction);
    m_vDirection = direction;
}

// Sets the current and the base stats to the same values, so any earlier difference between them,
// such as a buff's change, is lost.
void CCharacterLogic::SetLevelAndStats(int32_t level, const GameCommon::SCharStat& stat) {
    m_Info.m_nLevel = level;
    m_Info.m_Stat = stat;
    m_Info.m_BaseStat = stat;
}

void CCharacterLogic::SetLimitBreak(int32_t gauge, int32_t mode) {
    m_Info.m_nLimitBreak = gauge;
    m_nLimitBreakMode = mode;
}

// Makes room for one more slot before the enemies by raising every stored slot number from
// firstEnemy on. With firstEnemy 3, slot 2 stays, 3 becomes 4, and -1 for "nobody" stays. A stored
// slot left out here would point at the wrong combatant. The combatant's own m_nSlot is not
// changed.
void CCharacterLogic::ShiftEnemySlots(int firstEnemy) {
    const auto shift = [firstEnemy](auto& slot) {
        if (slot >= firstEnemy) ++slot;
    };
    const auto shiftUse = [&shift](GameCommon::SSKILL_USE& use) {
        shift(use.userSlot);
        for (int16_t& target : use.targets) shift(target);
    };
    for (auto* list : {&m_CurActionList, &m_WaitActionList, &m_ActionWaitListInUI})
        for (GameCommon::SSKILL_USE& use : *list) shiftUse(use);
    for (GameCommon::SSKILL_USE* use : {&m_LastAction, &m_NextSkill, &m_NextAIAction}) shiftUse(*use);
    for (int16_t& target : m_TargetList) shift(target);
    shift(m_nOpponentTarget);
    shift(m_nSynergyPartner);
    if (m_pFlyingObjects) {
        // Flights already under way hold their own copies of caster, target and action, so these
        // are shifted as well.
        for (const auto& flight : m_pFlyingObjects->m_objects) {
            shift(flight->m_nCaster);
            shift(flight->m_nTarget);
            shiftUse(flight->m_Action);
        }
    }
    // Unlike this combatant's own slot, a creature's slot is raised here, and the call then goes
    // through the creature's own lists.
    for (CCharacterLogic* creature : m_SummonList) {
        shift(creature->m_nSlot);
        creature->ShiftEnemySlots(firstEnemy);
    }
}

CCharacterLogic::vector3df CCharacterLogic::GetDirToCharacter(const CCharacterLogic* other) const {
    if (!other) return m_vStageDirection;
    vector3df direction = other->GetPos() - GetPos();
    return direction.normalize();
}

// Enemy slots follow the players' slots. With three players, slot 4 is the enemy of index 1.
int CCharacterLogic::GetTeamIndex() const {
    return m_eTeam == TEAM_PLAYER ? m_nSlot : m_nSlot - CCharacterManager::GetInstance()->PlayerNum();
}

// The meaning of type depends on the team: for players it is a character id, for enemies a
// position constant.
CCharacterLogic* CCharacterLogic::GetCharacterLogicFromCharType(TEAM_TYPE team, int type) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    if (team == TEAM_PLAYER) {
        int index = 0;
        for (unsigned short i = 0; i < manager.PlayerNum(); ++i) {
            const CCharacterLogic* hero = manager.GetCharacterLogic(i, TEAM_PLAYER);
            // The search does not stop at a match, so the last hero with the id is taken. When
            // none has it, index 0 remains and the first hero is returned.
            if (hero && hero->m_Info.m_nCharID == type) index = i;
        }
        return manager.GetCharacterLogic(static_cast<unsigned short>(index), TEAM_PLAYER);
    }
    const int index = type == ScriptEnemy::Second ? 1 : type == ScriptEnemy::Third ? 2 : 0;
    return manager.GetCharacterLogic(static_cast<unsigned short>(index), TEAM_ENEMY);
}

// Sends the figures without comparing them and notes them in m_shownStatus, against which
// ShowStatusAsHeld later decides whether the panel needs an update.
void CCharacterLogic::UpdateStatusUI() {
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr;
    if (!OnThePanel() || !hud) return;
    hud->setCharacter_HP(m_nSlot, platform::toInt(m_Info.m_Stat.hp), m_Info.m_Stat.maxHP);
    hud->setCharacter_MP(m_nSlot, platform::toInt(m_Info.m_Stat.mp), m_Info.m_Stat.maxMP);
    m_shownStatus = {platform::toInt(m_Info.m_Stat.hp), m_Info.m_Stat.maxHP, platform::toInt(m_Info.m_Stat.mp),
                     m_Info.m_Stat.maxMP};
}

void CCharacterLogic::ShowStatusAsHeld() {
    // The panel stands a while after the battle has taken its HUD down, and the last blow's gauge lands then: it is
    // given what the hero holds for as long as the battle has it.
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->LentHud() : nullptr;
    if (!OnThePanel() || !hud) return;
    const std::array<std::int64_t, 4> held = {platform::toInt(m_Info.m_Stat.hp), m_Info.m_Stat.maxHP,
                                              platform::toInt(m_Info.m_Stat.mp), m_Info.m_Stat.maxMP};
    if (held != m_shownStatus) {
        hud->setCharacter_HP(m_nSlot, platform::toInt(m_Info.m_Stat.hp), m_Info.m_Stat.maxHP);
        hud->setCharacter_MP(m_nSlot, platform::toInt(m_Info.m_Stat.mp), m_Info.m_Stat.maxMP);
        m_shownStatus = held;
    }
    if (m_Info.m_nLimitBreak != m_shownLimitBreak) {
        hud->setLimitBreakValue(m_nSlot, m_Info.m_nLimitBreak);
        m_shownLimitBreak = m_Info.m_nLimitBreak;
    }
}

void CCharacterLogic::ShowLimitBreak() {
    IBattleHud* hud = m_pBattleManager ? m_pBattleManager->Hud() : nullptr;
    if (!OnThePanel() || !hud) return;
    hud->setLimitBreakValue(m_nSlot, m_Info.m_nLimitBreak);
    m_shownLimitBreak = m_Info.m_nLimitBreak;
}

// Steps the creatures and releases each one that has gone idle, since an idle creature has done
// its work. The iterator moves on through erase or the increment, never both.
void CCharacterLogic::UpdateSummons(uint32_t dt) {
    for (auto it = m_SummonList.begin(); it != m_SummonList.end();) {
        CCharacterLogic* creature = *it;
        creature->Update(dt);
        if (creature->StateType() != CS_IDLE) {
            ++it;
            continue;
        }
        ReleaseCreature(creature);
        it = m_SummonList.erase(it);
        // Each creature of the summon of all four calls the next as it leaves; the last ends the summon.
        if (m_nSummonStep >= 1 && static_cast<std::size_t>(m_nSummonStep) < kSummons.size()) {
            // m_nSummonStep is the index in kSummons of the next creature to call; 0 means no
            // chain is running. Once the index reaches the size of the table, the next departure
            // sets it back to 0.
            const SSummon& next = kSummons[static_cast<std::size_t>(m_nSummonStep)];
            SummonMonster(next.creature.c_str(), next.skill);
            ++m_nSummonStep;
        } else {
            m_nSummonStep = 0;
        }
        // Tested after the chain call, so a creature which that call has just added keeps the fog
        // up and the team hidden. Only an empty list brings the team and its buff effects back.
        if (!m_SummonList.empty()) continue;
        if (m_pBattleManager) m_pBattleManager->DisableFog();
        battle::ForTeam(m_eTeam, [](CCharacterLogic& member) {
            if (kelvor::scene::ISceneNode* node = member.GetMeshNode()) node->setVisible(true);
            member.m_bHiddenBySummon = 0;
            member.m_Buffs.VisibleAllBuff(true);
        });
    }
}

// Counts the morph down and moves the model's scale between 1 and 0.3. At 2000 ms the progress is
// 2000 * 0.7 / 4000 = 0.35, so both shrinking and growing pass through 0.65.
void CCharacterLogic::UpdateMorphScale(uint32_t dt) {
    if (m_bMorph) {
        if (m_nMorphTime > 0) m_nMorphTime -= static_cast<int32_t>(dt);
        if (m_nMorphTime <= 0) MorphEnd();
    }
    // MorphEnd may have cleared the flag: the scale then grows back from this frame on.
    m_nMorphScaleTime =
        m_nMorphScaleTime > MorphScaleMs - 1 ? MorphScaleMs : m_nMorphScaleTime + static_cast<int32_t>(dt);
    kelvor::scene::ISceneNode* node = GetMeshNode();
    if (!node) return;
    // The scale is always set evenly on the three axes, so one of them is enough to read.
    const float s = node->getScale().z;
    const float progress = static_cast<float>(m_nMorphScaleTime) * (1 - MorphSmallest) / MorphScaleMs;
    if (m_bMorph) {
        if (s > MorphSmallest) {
            const float scale = 1 - progress;
            node->setScale(vector3df(scale, scale, scale));
        } else if (s < MorphSmallest) {
            node->setScale(vector3df(MorphSmallest, MorphSmallest, MorphSmallest));
            m_nMorphScaleTime = 0;
        }
    } else if (s < 1.0f) {
        const float scale = MorphSmallest + progress;
        node->setScale(vector3df(scale, scale, scale));
    } else if (s > 1.0f) {
        node->setScale(vector3df(1, 1, 1));
    }
}

// The order matters: timers and arrivals may change the state first, then the model, flights and
// buffs advance, then the state's own loop runs, and last the combatant may ask for its turn.
void CCharacterLogic::Update(std::uint32_t dt) {
    CBattleManager* battle = m_pBattleManager;
    if (IBattleHud* shown = battle ? battle->Hud() : nullptr) {
        shown->AgeNumber(m_nSlot, dt);
        if (shown->ShowsNumberOf(m_nSlot)) {
            const auto [x, y] = ScreenPoint(GetHeadPos());
            shown->FollowNumbersOf(m_nSlot, x, y);
        }
    }
    if (m_pAuraEffect) FollowSpine(*this, m_pAuraEffect);
    UpdateSummons(dt);
    UpdateMorphScale(dt);
    IBattleHud* hud = battle ? battle->Hud() : nullptr;
    if (m_bSenseShown && hud) {
        // The display goes one frame after its time is used up: with 10 ms left and a dt of 33 it
        // is still drawn, and the next Update removes it. The synergy below ends within the same
        // frame instead.
        if (m_nSenseTime > 0) {
            const auto [x, y] = ScreenPoint(GetTop(false));
            hud->setSenseUI(m_nSlot, x, y, platform::toInt(m_Info.m_Stat.hp), m_Info.m_Stat.maxHP,
                            platform::toInt(m_Info.m_Stat.mp), m_Info.m_Stat.maxMP);
            m_nSenseTime -= static_cast<int32_t>(dt);
        } else {
            m_bSenseShown = 0;
            hud->removeSenseUI(m_nSlot);
        }
    }
    if (m_bFullSynergy) {
        if (m_nSynergyTime > 0) m_nSynergyTime -= static_cast<int32_t>(dt);
        if (m_nSynergyTime <= 0) FullSynergyEnd();
    }

    // Arrival ends the moves.
    const uint32_t type = StateType();
    const bool walking = type == CS_MOVE_BEFORE_ATTACK || type == CS_MOVE_AFTER_ATTACK ||
                         (type == CS_IDLE && CharState::SubOf(m_State) == 2) ||
                         (type == CS_LIMIT_BREAK && !m_CurStep.bAnimEnd);
    if (walking && (GetModeFlags() & CMovement::Stopped)) CharStateEnd(m_State);

    // What a hero regains with time is regained while the battle runs: a paused battle holds every figure. One
    // struck down to nothing regains nothing: he falls, as the next look at the fallen finds him.
    if (TakesOrders() && battle && battle->GetGameState() == GS_PLAY && !battle->IsPaused()) {
        const GameCommon::SCharStat& stat = m_Info.m_Stat;
        const float seconds = static_cast<float>(dt) / 1000.0f;
        // hpRegen is in thousandths of maxHP per second, mpRegen in ten-thousandths of maxMP. With
        // maxHP 2000 and hpRegen 10 that is 20 HP a second, or 0.66 in a frame of 33 ms, so the
        // amounts are passed as fractions.
        if (stat.hpRegen != 0) ModifyHP(static_cast<float>(stat.maxHP) * (stat.hpRegen / 1000.0f) * seconds, false);
        if (stat.mpRegen != 0) ModifyMP(static_cast<float>(stat.maxMP) * (stat.mpRegen / 10000.0f) * seconds);
    }

    // Timed states: starting one resets the state timer, against which the later ones are then compared.
    for (auto it = m_TimedStates.begin(); it != m_TimedStates.end();) {
        if (it->time < m_nStateTime) {
            const CHARACTER_STATE state = it->state;
            // The entry is taken out before its state starts, so it cannot fire again. With
            // entries at 500 and 800 and the timer at 520, the first starts its state and the
            // second waits until the restarted timer passes 800.
            it = m_TimedStates.erase(it);
            CharStateStart(state);
        } else {
            ++it;
        }
    }

    CCharacter::Update(dt);
    if (m_bClipEndDue) {
        // Cleared before the callback, so that a state started from it can set the flag again. A
        // combatant without clips gets the end event here, since no animation will send one and
        // its state would never finish.
        m_bClipEndDue = 0;
        if (!HasAnims()) EventsCallback({0, kAnimEndEvent});
    }
    m_nStateTime += dt;
    if (m_pFlyingObjects) m_pFlyingObjects->Update(dt);
    m_Buffs.Update(static_cast<int>(dt));
    // Reads m_State again, because the steps above may have changed it.
    CharStateLoop(m_State, dt);

    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // A combatant no longer in the ready list may queue again. This has to come before
    // RequestTurn, which refuses while m_bActionQueued is set.
    const bool listed = std::any_of(manager.ReadyCharacters().begin(), manager.ReadyCharacters().end(),
                                    [this](const CCharacterLogic* ready) { return ready->m_nSlot == m_nSlot; });
    if (!listed) m_Info.m_bActionQueued = false;
    RequestTurn();
}

// Queues the combatant once its gauge is full, it is alive and it is not queued yet. An AI_AUTO
// combatant also waits while the battle is idle.
void CCharacterLogic::RequestTurn() {
    if (!(m_Info.m_fGaugeMax <= m_Info.m_fGauge) || m_Info.m_bActionQueued || !IsLiving()) return;
    const bool idle = m_pBattleManager && m_pBattleManager->BattleIdle();
    const bool fullPartyControl = m_pBattleManager && m_pBattleManager->FullPartyControl();
    if (m_eAIType == AI_AUTO && idle) return;
    const bool heroWithOrders = m_eTeam == TEAM_PLAYER && (!m_ActionWaitListInUI.empty() || m_bRunAwayRequest);
    bool asks;
    // Under full party control every hero needs an order or a request to run, even an AI_AUTO one,
    // while enemies ask by themselves. Otherwise AI_AUTO combatants ask by themselves and the
    // others need an order or that request.
    if (fullPartyControl) {
        asks = m_eTeam == TEAM_ENEMY || heroWithOrders;
    } else {
        asks = m_eAIType == AI_AUTO || (!m_ActionWaitListInUI.empty() || m_bRunAwayRequest);
    }
    if (!asks) return;
    AddToWaitCharacterQueue();
    m_Info.m_bActionQueued = true;
}

// Appends without looking for a duplicate; RequestTurn guards against one with m_bActionQueued.
// The list does not own the pointer.
void CCharacterLogic::AddToWaitCharacterQueue() {
    CCharacterManager::GetInstance()->MutableReadyCharacters().push_back(this);
}

// Makes each opponent aware, once per battle: later calls do nothing until Init clears
// m_bRecognitionSent.
void CCharacterLogic::SendRecognizeToEnemy() {
    if (m_bRecognitionSent) return;
    m_bRecognitionSent = 1;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const TEAM_TYPE other = m_eTeam == TEAM_PLAYER ? TEAM_ENEMY : TEAM_PLAYER;
    const unsigned short count = manager.GetOtherTeamNum(m_eTeam);
    for (unsigned short i = 0; i < count; ++i) {
        if (CCharacterLogic* opponent = manager.GetCharacterLogic(i, other)) opponent->m_bAware = 1;
    }
}
