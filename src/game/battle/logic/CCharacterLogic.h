#pragma once

#include "game/battle/BattleTypes.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/SSkillInfo.h"
#include "game/battle/StateFileData.h"
#include "game/battle/logic/CBuffManager.h"
#include "game/characters/CCharacter.h"
#include "game/data/CCharacterInfo.h"
#include "game/data/StatusNames.h"
#include "kelvor/core/math/position2d.h"

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CBattleManager;
class CEffect;
class CFlyingObjectManager;
class IEngine;

/// One combatant of a battle: a hero, an enemy, or a creature that one of them summoned. A field character with a
/// slot, a team and a controller, its own copy of the character record (live stats and gauges), and a state machine
/// that plays each action as a queue of animated states.
///
/// The battle manager creates combatants, hands them to the character manager's slots and destroys them at the end;
/// a summoner owns its creatures. Combatants are reference counted as physics bodies: the physical world holds one.
class CCharacterLogic : public CCharacter {
public:
    static constexpr size_t MaxReservedActions = 3;
    /// A dead combatant leaves the battle this long after its death.
    static constexpr uint32_t LeaveAfterDeathMs = 1000;

    struct STimedState {
        CHARACTER_STATE state = 0;
        uint32_t time = 0;
    };

    /// Loads the model and clips of the resource `name`; without one the combatant has no model. `battle` is the
    /// battle it fights in (the one that makes it, or its summoner's); null for none.
    CCharacterLogic(IEngine* app, const char* name, CBattleManager* battle);
    ~CCharacterLogic() override;

    // Life cycle (the battle manager; the summoner for creatures).
    /// The caller has filled m_Info and m_nSlot.
    void Init(CHARACTER_AI_TYPE ai, TEAM_TYPE team, const vector3df& position, float area, bool aware, bool summoned);
    using CCharacter::Init;
    void UnInit() override;
    void Update(std::uint32_t dt) override;
    using CCharacter::Update;
    void OnLoop() override;
    void EventsCallback(const kelvor::collada::STriggeredEvent& event) override;
    void Clear();

    // Placement and queries.
    void SetLocation(const vector3df& position, const vector3df& direction);
    void SetLocation(float x, float y, float z) { SetLocation(vector3df(x, y, z), m_vDirection); }
    void SetDirection(const vector3df& direction, bool unused);
    void SetStageLocation(const vector3df& position) { m_vStageLocation = position; }
    void SetStageLocation(float x, float y, float z) { m_vStageLocation = vector3df(x, y, z); }
    vector3df GetDirToCharacter(const CCharacterLogic* other) const;
    int GetTeamIndex() const;
    static CCharacterLogic* GetCharacterLogicFromCharType(TEAM_TYPE team, int type);
    void UpdateStatusUI();
    /// Sends the hero's hit and magic points to the party's panel when they differ from what it was last given, so
    /// that whatever changed them (a blow, an item, a script, a status) shows in the frame it happened.
    void ShowStatusAsHeld();
    /// Sends the hero's limit gauge, as he holds it, to the party's panel.
    void ShowLimitBreak();
    /// Whether the party's panel has a line of this combatant: a hero's, and not a creature's he summoned.
    bool OnThePanel() const { return m_eTeam == TEAM_PLAYER && !m_bSummoned; }
    bool IsLiving() const { return !CharState::IsFallen(m_State); }
    /// A hero takes orders while he lives and has hit points left: one struck to 0 stands until the blow's action
    /// ends and then falls, and the orders pass on at the blow, not at the fall.
    bool TakesOrders() const { return IsLiving() && m_Info.m_Stat.hp > 0; }
    uint32_t StateType() const { return CharState::TypeOf(m_State); }
    bool HasStatus(statuses::Name name) const { return m_Info.m_Stat.statuses.IsDeBuff(name); }
    /// A status that a script names.
    bool HasStatusNamed(std::string_view name) const { return m_Info.m_Stat.statuses.IsDeBuff(name); }
    void SetWhereToGo() {}
    void OnChangeTendency(short) {}
    void SetSynergySkillList() {}

    // The state machine.
    void CharStateStart(CHARACTER_STATE state);
    void CharStateLoop(CHARACTER_STATE state, uint32_t dt);
    void CharStateEnd(CHARACTER_STATE state);
    void GotoNextState();
    void PushCharStatesInWaitCharacterStateQueue(int skillID);
    /// 1 to go on, 0 when the action was dropped.
    int MoveStatesFromWaitQueueToCurrentQueue(GameCommon::SSKILL_USE& action);
    void CancelAction();

    // The actions the player reserved on the HUD.
    void PushActionWaitListInUI(int skillID, int itemID, std::list<int16_t>& targets);
    bool PopActionWaitListInUI();
    void CancelActionWaitListInUI(int position);
    /// The limit-break gauge that reserving the skill took, given back to a reservation that will not run.
    void GiveBackLimitBreakCost(int skillID);
    void ActionListInUIPopEvent();
    bool CanReserveActionWaitListInUI() const { return m_ActionWaitListInUI.size() < MaxReservedActions; }
    bool IsEmptyActionWaitListInUI() const { return m_ActionWaitListInUI.empty(); }
    std::list<GameCommon::SSKILL_USE>* GetActionListInUI() { return &m_ActionWaitListInUI; }
    bool GetSkillUseDataInActionListInUI(int position, GameCommon::SSKILL_USE& action) const;

    // Turns.
    void AddToWaitCharacterQueue();
    void SendRecognizeToEnemy();

    // Skills.
    void OnExecuteCommand();
    void OnAttackORSkillCommand(const GameCommon::SSKILL_USE& action);
    void OnUseItemCommand(std::list<int16_t>& targets, unsigned short item);
    /// Runs a skill at once with a gauge reset and no cost; the turn order runs away with it.
    void ExecuteSkill(int skillID);
    /// Runs a skill at once on given targets, without costs.
    void ExcuteSkillRightNow(std::list<int16_t>& targets, int skillID);
    void OnSkillEnd();
    void DoCounterAttack(int16_t attacker);
    int GetBasicAttack() const { return m_Info.m_nBasicAttack; }
    /// The family of a skill id: 11 the limit breaks, 12 the items, 4 healing, 0 the rest.
    static int GetSkillType(int skillID);
    /// A percent draw below `percent`.
    static bool RandDecision(float percent);
    void SetFullSynergy(int16_t partner);
    void OnFullSynergyStart();
    void FullSynergyEnd();
    /// Stands the combatant on the ground under a point for a bound synergy attack, shown.
    void BindSynergyCharacter(const vector3df& point);
    void UnBindSynergyCharacter();
    void SummonMonster(const char* name, int skillID);
    void SetMorph();
    void MorphEnd();

    // Target choice and AI.
    enum TARGET_TYPE : int { TT_SELF = 1, TT_PICKED = 3, TT_WEAKEST = 4, TT_TEAM = 5, TT_AUTO = 6 };
    void GetTargetID(int skillID, std::list<int16_t>& out, TEAM_TYPE team, int rule);
    void GetAutoTargetID(std::list<int16_t>& out, int skillID);
    void GetChaosTargetID(int skillID, std::list<int16_t>& out);
    CCharacterLogic* GetNearestEnemy(bool visibleOnly);
    CCharacterLogic* GetNeedHealChar();
    std::list<int> GetTotalSkillList() const;
    GameCommon::SSKILL_USE GetAIAction();
    int GetRandomSkillForScript();
    int SelectBuffSkillForScript(int buffType, int rule);
    int GetBuffSkillForScript(int buffType, int rule);
    int GetGreatestDamageSkillForScript(int targetType);
    int CanKillImmediatlyForScript(TEAM_TYPE team, int teamIndex);
    bool CanKillImmediatly(GameCommon::SSKILL_USE& action);
    GameCommon::SSKILL_USE GetHealingSkill(CCharacterLogic* target);
    GameCommon::SSKILL_USE GetBuffSkill(int rule, TEAM_TYPE team, int buffType);
    GameCommon::SSKILL_USE GetGreatestDamageSkill(int targetType);

    // Damage, HP, MP and the limit-break gauge.
    /// One hit's damage by the formula "CalculateDamage"; `hits` -1 counts the clip's events of a melee blow.
    int CalculateDamage(int16_t attacker, const SSkillInfo& skill, int16_t target, float critical, int hits,
                        bool showCritical);
    float CalculateCritical();
    bool CalculateEvade(int skillID, int16_t target);
    int CalculateMagicDamage(int power, int bonusPercent, int16_t target, float critical, bool applyCritical);
    int CalculateElementDamage(int16_t attacker, int element, int damage, int16_t target);
    /// Changes HP by `delta`. Nothing that heals lifts a combatant who has fallen or been struck down to nothing: only
    /// a revival brings him back (`ReviveHP`).
    void ModifyHP(float delta, bool popup);
    /// Raises HP by `amount` whatever it stood at: the revival's way back from 0, once it has stood him up.
    void ReviveHP(float amount, bool popup);
    void ModifyMP(float delta);
    void ModifyLimitBreakGage(int amount);
    /// Every combatant at 0 HP enters the Dead state.
    static void InspectDiedChar();

    // Events and hits.
    /// False when a target evaded.
    bool EventHit(GameCommon::SSKILL_USE& action, bool melee, int hits);
    void EventSteal(GameCommon::SSKILL_USE& action);
    GameCommon::SSKILL_USE CurrentAction() const;

    // Anchor points, keyed effects and movement.
    /// A bone of the model placed where the combatant stands; null without the model or the bone.
    kelvor::scene::ISceneNode* PlacedBone(const char* name) const;
    vector3df GetHeadPos() const;
    float GetHeight() const;
    vector3df GetTop(bool namedOnly) const;
    vector3df GetCenter() const;
    /// Where `node` stands in the space of `root`'s parent: the translation of the relative transformations from the
    /// node up to and including the root (or the top of its tree). Without a node, `out` stays as it was.
    static void FindAbsolutePosition(kelvor::scene::ISceneNode* root, kelvor::scene::ISceneNode* node, vector3df& out);
    /// Brings a screen point that left the current viewport back inside it: past the right or bottom edge it stands
    /// its margin inside; left of or above the viewport it takes the minimum.
    void GetInScreenPos(kelvor::core::position2di& point, int minY, int marginY, int minX, int marginX) const;
    std::pair<int, int> ScreenPoint(const vector3df& point) const;
    void SetEffectPos(CEffect* effect, const char* effectName);
    CEffect* PlayEffect(const char* key, const char* resourceName, const char* bone, int loops);
    void PlayAnimation(const std::string& name, int16_t target);
    /// The model of one resource with the clips of another, in place of the present one; without either resource the
    /// combatant is left without a model.
    void ReloadMeshAndAnimator(const char* meshKey, const char* animationKey);

    // What the combatant holds, to read.
    CHARACTER_STATE State() const { return m_State; }
    CHARACTER_STATE PrevState() const { return m_PrevState; }
    int16_t Slot() const { return m_nSlot; }
    TEAM_TYPE Team() const { return m_eTeam; }
    CHARACTER_AI_TYPE AIType() const { return m_eAIType; }
    /// The combatant's own copy of its character record: live stats and gauges.
    const CCharacterInfo& Info() const { return m_Info; }
    const CBuffManager& Buffs() const { return m_Buffs; }
    /// The projectiles in flight; null outside a battle.
    CFlyingObjectManager* FlyingObjects() const { return m_pFlyingObjects; }
    const std::list<GameCommon::SSKILL_USE>& CurActionList() const { return m_CurActionList; }
    const std::list<GameCommon::SSKILL_USE>& WaitActionList() const { return m_WaitActionList; }
    const std::deque<CHARACTER_STATE>& CurStateQueue() const { return m_CurStateQueue; }
    const std::list<STimedState>& TimedStates() const { return m_TimedStates; }
    const std::list<int16_t>& TargetList() const { return m_TargetList; }
    int16_t OpponentTarget() const { return m_nOpponentTarget; }
    /// The creatures this combatant summoned and owns.
    const std::list<CCharacterLogic*>& SummonList() const { return m_SummonList; }
    const GameCommon::SSKILL_USE& LastAction() const { return m_LastAction; }
    const GameCommon::SSKILL_USE& NextSkill() const { return m_NextSkill; }
    const GameCommon::SSKILL_USE& NextAIAction() const { return m_NextAIAction; }
    const std::vector<SDropItem>& Drops() const { return m_vecDrop; }
    const ScriptStepMap& ScriptSteps() const { return m_mapScriptStep; }
    const vector3df& StageLocation() const { return m_vStageLocation; }
    CEffect* AuraEffect() const { return m_pAuraEffect; }
    CBattleManager* BattleManager() const { return m_pBattleManager; }
    bool IsAware() const { return m_bAware != 0; }
    bool IsImmortal() const { return m_bImmortal != 0; }
    bool IsAttackStopped() const { return m_bStopAttack != 0; }
    bool HasRunAwayRequest() const { return m_bRunAwayRequest != 0; }
    bool IsQueuedActionPending() const { return m_bQueuedActionPending != 0; }
    bool IsSynergyBound() const { return m_bSynergyBound != 0; }
    bool IsSenseShown() const { return m_bSenseShown != 0; }
    int32_t SenseTime() const { return m_nSenseTime; }
    int32_t FinalAttack() const { return m_nFinalAttack; }
    int32_t LimitBreakMode() const { return m_nLimitBreakMode; }
    int32_t TotalDamage() const { return m_nTotalDamage; }
    float Approach() const { return m_fApproach; }
    bool HasModel() const { return m_bHasModel != 0; }
    float MovedDistance() const { return m_fMovedDistance; }
    bool IsPerfectMove() const { return m_bPerfectMove != 0; }

    // The record, as its creator fills it before `Init` and the battle's rules and scripts change it.
    CCharacterInfo& MutableInfo() { return m_Info; }
    CBuffManager& MutableBuffs() { return m_Buffs; }
    void SetHP(float hp) { m_Info.m_Stat.hp = hp; }
    void SetGauge(float gauge) { m_Info.m_fGauge = gauge; }
    /// The turn that was asked for is given up: the gauge stops at its maximum again.
    void ClearActionQueued() { m_Info.m_bActionQueued = false; }
    void SetTendency(int32_t tendency) { m_Info.m_nTendency = tendency; }
    void SetBasicAttack(int32_t skillID) { m_Info.m_nBasicAttack = skillID; }
    /// The level and statistics a hero brings from the party; the base statistics become the same.
    void SetLevelAndStats(int32_t level, const GameCommon::SCharStat& stat);
    /// The limit-break gauge's value and mode together, as a script forces them.
    void SetLimitBreak(int32_t gauge, int32_t mode);

    // Placement and control, as the battle manager, the HUD and the scripts set them.
    void SetBattleManager(CBattleManager* battle) { m_pBattleManager = battle; }
    void SetSlot(int16_t slot) { m_nSlot = slot; }
    void SetTeam(TEAM_TYPE team) { m_eTeam = team; }
    void SetAIType(CHARACTER_AI_TYPE ai) { m_eAIType = ai; }
    void SetStageDirection(const vector3df& direction) { m_vStageDirection = direction; }
    void SetAware(bool aware) { m_bAware = aware ? 1 : 0; }
    void SetImmortal(bool immortal) { m_bImmortal = immortal ? 1 : 0; }
    void SetStopAttack(bool stop) { m_bStopAttack = stop ? 1 : 0; }
    void RequestRunAway() { m_bRunAwayRequest = 1; }
    void CancelRunAwayRequest() { m_bRunAwayRequest = 0; }
    void SetQueuedActionPending(bool pending) { m_bQueuedActionPending = pending ? 1 : 0; }
    void SetLimitBreakMode(int32_t mode) { m_nLimitBreakMode = mode; }
    void SetNextSkill(const GameCommon::SSKILL_USE& action) { m_NextSkill = action; }
    void SetNextAIAction(const GameCommon::SSKILL_USE& action) { m_NextAIAction = action; }
    void SetLastAction(const GameCommon::SSKILL_USE& action) { m_LastAction = action; }
    void ResetTotalDamage() { m_nTotalDamage = 0; }
    /// How often a script has asked for the round, counting this time.
    int32_t NextRound() { return m_nRound++; }
    /// Leaves the battle at once: the state's type becomes out, its sub-state and variant stay, and no handler runs.
    void MarkOut() { m_State = (m_State & 0x00FFFFFFu) | (CS_OUT << 24); }
    /// A hero takes the first enemy slot: every slot number the combatant holds on an enemy (its own, its actions'
    /// and targets', its partner's, its projectiles') and those of its creatures move up one.
    void ShiftEnemySlots(int firstEnemy);

    // Placed by hand, without the rules that set them: a running action as a state file or a script would leave it,
    // and the values that only the scripts read. No handler runs.
    void SetState(CHARACTER_STATE state) { m_State = state; }
    void SetCurStateQueue(std::deque<CHARACTER_STATE> states) { m_CurStateQueue = std::move(states); }
    void SetCurActionList(std::list<GameCommon::SSKILL_USE> actions) { m_CurActionList = std::move(actions); }
    void SetTargetList(std::list<int16_t> targets) { m_TargetList = std::move(targets); }
    void SetOpponentTarget(int16_t slot) { m_nOpponentTarget = slot; }
    void SetScriptSteps(ScriptStepMap steps) { m_mapScriptStep = std::move(steps); }
    void SetCurStep(const SSCRIPT_DATA& step) { m_CurStep = step; }
    void SetAnimEvent(const std::string& name, const SANIMEVENT_DATA& event) { m_mapAnimEvent[name] = event; }
    void SetMovedDistance(float distance) { m_fMovedDistance = distance; }
    void SetPerfectMove(bool perfect) { m_bPerfectMove = perfect ? 1 : 0; }

protected:
    /// Moving back after an attack, or walking home with home behind: the combatant faces away from where it goes.
    bool IsBackingAfterAttack() const override;

private:
    // The combatant's buffs and projectiles work on its members directly.
    friend class CBuff;
    friend class CBuffManager;
    friend class CFlyingObject;
    friend class CFlyingObjectManager;

    /// HP changed by `delta`, clamped, with the hit's reaction and the HUD's figures.
    void ChangeHP(float delta, bool popup);

    GameCommon::SSKILL_USE m_NextSkill;
    GameCommon::SSKILL_USE m_NextAIAction;
    uint8_t m_bSynergyBound = 0;
    uint8_t m_bFogOn = 0;
    uint8_t m_bMorph = 0;
    int32_t m_nMorphTime = 0;
    GameCommon::SCharStat m_MorphSavedStat;
    uint8_t m_bFullSynergy = 0;
    uint8_t m_bSynergyPartner = 0;
    int32_t m_nSynergyTime = 0;
    int32_t m_nSynergyPartner = -1;
    GameCommon::SSKILL_USE m_LastAction;
    std::vector<SDropItem> m_vecDrop;
    std::deque<int32_t> m_FollowUpSkills;
    uint8_t m_bCounterAttack = 0;
    int32_t m_nTotalDamage = 0;
    uint8_t m_bSenseShown = 0;
    int32_t m_nSenseTime = 0;
    float m_fApproach = 0;
    std::list<CCharacterLogic*> m_SummonList;
    CEffect* m_pAttachedEffect = nullptr;
    std::list<GameCommon::SSKILL_USE> m_CurActionList;
    int32_t m_nSummonStep = 0;
    CEffect* m_pAuraEffect = nullptr;
    uint8_t m_bCoverAllUsed = 0;
    int32_t m_nFinalAttack = 0;
    uint8_t m_bStealTried = 0;
    IEngine* m_pApp = nullptr;
    CHARACTER_AI_TYPE m_eAIType = AI_AUTO;
    TEAM_TYPE m_eTeam = TEAM_PLAYER;
    CHARACTER_STATE m_State = CharState::Standing;
    CHARACTER_STATE m_PrevState = CharState::Standing;
    int16_t m_nSlot = 0;
    int16_t m_nOpponentTarget = -1;
    std::list<int16_t> m_TargetList;
    std::deque<CHARACTER_STATE> m_CurStateQueue;
    std::deque<CHARACTER_STATE> m_WaitStateQueue;
    std::list<GameCommon::SSKILL_USE> m_WaitActionList;
    std::list<STimedState> m_TimedStates;
    vector3df m_vLocation{0, 0, 0};
    vector3df m_vDirection{0, 1, 0};
    vector3df m_vStageLocation{0, 0, 0};
    vector3df m_vStageDirection{0, 0, 0};
    uint32_t m_nStateTime = 0;
    uint32_t m_nStepTime = 0;
    CCharacterInfo m_Info;
    CFlyingObjectManager* m_pFlyingObjects = nullptr;
    vector3df m_vInitPos{0, 0, 0};
    float m_fInitArea = 0;
    uint8_t m_bAware = 0;
    uint8_t m_bRecognitionSent = 0;
    ScriptStepMap m_mapScriptStep;
    AnimEventMap m_mapAnimEvent;
    SSCRIPT_DATA m_CurStep;
    SANIMEVENT_DATA m_CurAnimEvent;
    int32_t m_nLimitBreakMode = 1;
    /// What the party's panel was last given of this hero: hit points, their most, magic points, their most.
    std::array<std::int64_t, 4> m_shownStatus{-1, -1, -1, -1};
    /// A creature summoned onto the party's side: it shares its summoner's slot, and the party's panel is the
    /// summoner's, never the creature's.
    bool m_bSummoned = false;
    /// The limit gauge the party's panel was last given of this hero.
    std::int64_t m_shownLimitBreak = -1;
    CBattleManager* m_pBattleManager = nullptr;
    uint8_t m_bStopAttack = 0;
    uint8_t m_bImmortal = 0;
    uint8_t m_bRunAwayRequest = 0;
    uint8_t m_bQueuedActionPending = 0;
    std::list<GameCommon::SSKILL_USE> m_ActionWaitListInUI;
    CBuffManager m_Buffs;
    uint8_t m_bCastCamera = 0;
    int32_t m_nMorphScaleTime = 0;

    // Used by the buffs and the battle script library.
    uint8_t m_bBuff33 = 0;
    uint8_t m_bHiddenBySummon = 0;
    uint8_t m_bHasModel = 0;
    int32_t m_nRound = 0;        ///< How often a script asked for the round.
    float m_fMovedDistance = 0;  ///< Read by the scripts; nothing in the battle measures it.
    uint8_t m_bPerfectMove = 0;  ///< Read by the scripts; nothing in the battle sets it.

    /// The handlers of the state types 1 to 13, found by a state's type; type 14 and unknown types have none.
    struct SStateHandlers {
        void (CCharacterLogic::*start)();
        void (CCharacterLogic::*loop)(uint32_t dt);
        void (CCharacterLogic::*end)();
    };
    static const SStateHandlers* HandlersOf(uint32_t type);
    void StateIdleStart();
    void StateIdleLoop(uint32_t dt);
    void StateIdleEnd();
    void StateLimitBreakStart();
    void StateLimitBreakLoop(uint32_t dt);
    void StateLimitBreakEnd();
    void StateReadyStart();
    void StateReadyLoop(uint32_t dt);
    void StateReadyEnd();
    void StateAttackStart();
    void StateAttackLoop(uint32_t dt);
    void StateAttackEnd();
    void StateDefenseStart();
    void StateDefenseLoop(uint32_t dt);
    void StateDefenseEnd();
    void StateMoveBeforeAttackStart();
    void StateMoveBeforeAttackLoop(uint32_t dt);
    void StateMoveBeforeAttackEnd();
    void StateMoveAfterAttackStart();
    void StateMoveAfterAttackLoop(uint32_t dt);
    void StateMoveAfterAttackEnd();
    void StateCeremonyStart();
    void StateCeremonyLoop(uint32_t dt);
    void StateCeremonyEnd();
    void StateUseItemStart();
    void StateUseItemLoop(uint32_t dt);
    void StateUseItemEnd();
    void StateEvadeStart();
    void StateEvadeLoop(uint32_t dt);
    void StateEvadeEnd();
    void StateHittedStart();
    void StateHittedLoop(uint32_t dt);
    void StateHittedEnd();
    void StateRunAwayStart();
    void StateRunAwayLoop(uint32_t dt);
    void StateRunAwayEnd();
    void StateDeadStart();
    void StateDeadLoop(uint32_t dt);
    void StateDeadEnd();
    void RollDrops();
    /// A summoned creature goes with its effect, and nothing may keep it for a turn.
    static void ReleaseCreature(CCharacterLogic* creature);
    void UpdateSummons(uint32_t dt);
    void UpdateMorphScale(uint32_t dt);
    void RequestTurn();
    void PlayStateCamera(const std::string& name);
    void HandleEvent(const kelvor::collada::STriggeredEvent& event);
    /// A clip event as its handlers see it: its name, its time, and the action it belongs to, as the event came.
    struct SClipEvent {
        const std::string& name;
        std::int32_t time;
        GameCommon::SSKILL_USE action;
        /// The action's skill record, for the blows of an action only.
        const SSkillInfo* skill = nullptr;
    };
    /// The handler of the events with one name, or with one prefix.
    struct SEventRule {
        std::string_view name;
        bool prefix;
        void (CCharacterLogic::*handle)(SClipEvent& event);
    };
    /// Runs the first rule that matches the event's name; false when none does.
    bool RunEventRule(std::span<const SEventRule> rules, SClipEvent& event);
    static std::span<const SEventRule> SoundEvents();
    static std::span<const SEventRule> StagingEvents();
    static std::span<const SEventRule> ShowEvents();
    static std::span<const SEventRule> BlowEvents();
    // The steps that every event goes through.
    void FollowEventAliases(const SClipEvent& event);
    /// False when a limit-break step's clip ended before the step allows: the event goes no further.
    bool EndStateAtClipEnd(const char* name);
    void PlayEventEffects(const SClipEvent& event);
    // Sounds.
    void EventSwoosh(SClipEvent& event);
    void EventHitSound(SClipEvent& event);
    void EventStepSound(SClipEvent& event);
    void EventSoundAlias(SClipEvent& event);
    // Staging.
    void EventCameraShake(SClipEvent& event);
    void EventFirstSummon(SClipEvent& event);
    void EventSummon(SClipEvent& event);
    void EventSlowMotion(SClipEvent& event);
    void EventDetachWeapon(SClipEvent& event);
    void EventAttachWeapon(SClipEvent& event);
    // What the targets and the weapon show.
    void EventMorph(SClipEvent& event);
    void EventHideWeapon(SClipEvent& event);
    void EventShowWeapon(SClipEvent& event);
    // The blows of an action.
    void EventMeleeHit(SClipEvent& event);
    void EventStealAttempt(SClipEvent& event);
    void EventSense(SClipEvent& event);
    void EventExplosion(SClipEvent& event);
    void EventBuff(SClipEvent& event);
    void LimitBreakEvent(const std::string& name);
    void ApplySkillBuffs(const GameCommon::SSKILL_USE& action, const SSkillInfo& skill, const std::string& event);
    void LaunchProjectile(const std::string& name, const GameCommon::SSKILL_USE& action, const SSkillInfo& skill);
    /// The hit arithmetic on one target; the damage dealt.
    int ApplyHit(CCharacterLogic& target, const GameCommon::SSKILL_USE& action, const SSkillInfo& skill, float critical,
                 int hits);
    void LoadLimitBreakScript(int skillID);
    int CountClipEvents(const char* name) const;
    bool Affordable(const SSkillInfo& skill) const;
    float MPNeed() const;
    /// Scales a hit effect by the target model's height over `scaleDivisor` and puts it on the target's body.
    void PlaceHitEffect(CEffect& effect, CCharacterLogic& target, float scaleDivisor) const;
    void StartLimitBreakStep();
    void EndLimitBreakStep();
    /// The attack camera (or the approach camera) of the controlled hero and of an enemy that strikes at it.
    void FollowWithAttackCamera(bool approach);
    /// How deep animation events (and the aliases they play) are running inside one another.
    int m_nEventDepth = 0;
    /// How deep state changes are running inside one another, as when an event changes the state.
    int m_nStateDepth = 0;
    int m_nStepChain = 0;
    /// A combatant with no clips has no clip to end: set as a state or a limit-break step starts, it ends them at
    /// the next update as a clip of no length would.
    uint8_t m_bClipEndDue = 0;
    /// Names the resource whose model or clips did not load, once for each loading.
    void ReportMissingModel(const char* resource, const char* meshFile) const;
};
