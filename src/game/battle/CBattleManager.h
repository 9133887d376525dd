#pragma once

#include "game/battle/BattleTypes.h"
#include "game/camera/CBattleCamera.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/math/vector3d.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAnimationHelper;
class CBattleManager;
class CCharacterLogic;
class CCinematicCamera;
class CCustomCamera;
class CEffect;
class CWorldMapManager;
class IEngine;
class IBattleHud;
class IBattleResultScreen;
class M_State;

namespace kelvor::collada {
struct STriggeredEvent;
}
namespace kelvor::core {
template <typename T>
class CMatrix4;
}
namespace kelvor::scene {
class ISceneNode;
}

/// The battle phase.
enum GAME_STATE : int {
    GS_PREPARATION = 0,
    GS_CUTSCENE = 1,
    GS_READY = 2,
    GS_PLAY = 3,
    GS_CEREMONY = 5,
    GS_RESULT = 6,
    GS_GAMEOVER = 7,
    GS_END = 9,
};

namespace GameCommon {
/// How a battle starts: evenly, with the enemies striking first, or with the heroes striking first.
enum ENCOUNT_TYPE : int { ENCOUNT_NORMAL = 0, ENCOUNT_ENEMY_FIRST = 1, ENCOUNT_PLAYER_FIRST = 2 };
}  // namespace GameCommon

/// The running game's battle (IRunningBattle, BattlePorts.h), which the flow makes at global loading and owns; null
/// when no game runs, and before global loading.
CBattleManager* runningBattle();

/// Runs a battle, from set-up to the hand-back of its result: the phases, the per-frame order of work, the turn
/// order on the time gauges and the formation. One long-lived object reused by every battle. The combatants live in
/// the character manager's slots; the manager creates them and releases them at the end.
class CBattleManager {
public:
    using vector3df = kelvor::core::vector3df;

    /// How long the preparation, cut-scene and ready phases last, in scaled milliseconds.
    static constexpr uint32_t PreparationMs = 3001;
    static constexpr uint32_t ShortPhaseMs = 11;
    /// The pause before each turn.
    static constexpr float ActionDelayMs = 1000.0f;
    static constexpr float FormationDistance = 600.0f;
    /// The view distance of a battle that no game lends its values.
    static constexpr float DefaultViewDistance = 50000.0f;

    /// The level's own fog, as the game state holds it: level scripts may change it at any time, a battle's too.
    struct SLevelFog {
        bool on = false;
        kelvor::video::SColor color{0, 0, 0, 255};
        float start = 2000;
        float end = 15000;
    };

    /// The game's own values that the battle acts on. The battle asks for them each time it needs one and keeps no
    /// copy, so what the options, the HUD or a script set last is what it reads. The game fills it.
    class IGameValues {
    public:
        virtual ~IGameValues() = default;
        /// Every hero waits for the player's orders; HUD command 9 toggles it.
        virtual bool FullPartyControl() const = 0;
        virtual void SetFullPartyControl(bool on) = 0;
        /// How fast the gauges fill: 1 until the options are first applied, then from the battle speed option.
        virtual float GaugeSpeedFactor() const = 0;
        /// Automatic combatants ask for no turn while it is set.
        virtual bool BattleIdle() const = 0;
        virtual bool ShadowsOn() const = 0;
        /// The level's own fog and its view distance (the camera's far clip).
        virtual SLevelFog LevelFog() const = 0;
        virtual float ViewDistance() const = 0;
        /// The level's light, which the set-up moves above the stage (not owned; null when the level has none), and
        /// the characters' ambient colour.
        virtual kelvor::scene::ISceneNode* LevelLight() const = 0;
        virtual kelvor::video::SColor Ambient() const = 0;
    };

    /// What the game state lends the battle.
    struct SGameLink {
        /// Without them a battle runs as with a fresh game: factor 1, no full party control, not idle, no shadows, no
        /// level fog, view distance 50000, no light and a white ambient.
        IGameValues* values = nullptr;
        /// The game state's battle camera, made current at set-up (IBattleCameraSwitch, BattlePorts.h); without it
        /// the set-up keeps the current camera. The field's steps that the battle runs are a port too
        /// (IBattleFieldSteps).
        CBattleCamera* battleCamera = nullptr;
        /// The level: its scene root, sky box and map objects.
        CWorldMapManager* level = nullptr;
        /// The game-state machine, which a successful escape leaves the battle through.
        M_State* state = nullptr;
    };

    /// A preset camera angle in degrees; the first value is always 0.
    struct SCameraAngle {
        float unused = 0;
        float pitch = 0;
        float yaw = 0;
    };

    /// `runScripts` false leaves the battle scripts unrun, for programs that load their own.
    explicit CBattleManager(IEngine* app, bool runScripts = true);
    virtual ~CBattleManager();
    CBattleManager(const CBattleManager&) = delete;
    CBattleManager& operator=(const CBattleManager&) = delete;

    void ScriptInit();
    /// Sets up and starts a battle; at most three names for each side.
    void Init(uint16_t heroCount, const std::vector<std::string>& heroes, uint16_t enemyCount,
              const std::vector<std::string>& enemies, const vector3df& stagePosition, const vector3df& stageDirection,
              float stageArea, bool escapeAllowed, GameCommon::ENCOUNT_TYPE encounter);
    void Update(uint32_t ms);
    /// Ends the battle, whatever phase it is in, and lets go of its combatants, effects and screens; the music is
    /// left as it plays (`GiveBackFieldMusic`).
    void UnInit();
    void Release();
    // The phase machine. The phase changes through `SetGameState` alone, which also starts the phase's time.
    void SetGameState(GAME_STATE phase);
    GAME_STATE GetGameState() const { return phase; }
    /// Scaled milliseconds since the phase was entered, and those spent in the play phase (which the result grades).
    uint32_t PhaseTime() const { return phaseTime; }
    uint32_t PlayTime() const { return playTime; }
    void SetPlayTime(uint32_t ms) { playTime = ms; }
    /// The result that the game state reads when the battle ends: 0 won, 1 lost, 2 ran away. Every path that ends
    /// the play phase sets it.
    int GetBattleResult() const { return battleResult; }
    void SetBattleResult(int result) { battleResult = result; }
    void SetBattleWin();
    /// The scripts' and the tutorial's pause: it holds the battle until they free it. The battle stands still while
    /// this or the player's pause holds it; the music changes only when the battle stops or goes on.
    void SetPause(bool pause, bool keepMusic);
    /// The player's pause (the HUD's pause button, BACK, MENU, the system's pause), for as long as the in-game menu it
    /// opened stays up: no script frees the battle from under it.
    void SetPlayerPause(bool pause);
    /// True from set-up until `UnInit`: the battle's combatants and effects still stand in the level.
    bool IsInBattle() const { return inBattle; }
    /// Adds a combatant to a running battle, in the next free index of a side or over a fallen one.
    void CreatePlayer(TEAM_TYPE team, int index, const std::string& name);
    void SetCharacterLocation(uint16_t teamIndex, TEAM_TYPE team);
    void SetCharacterLocation(uint16_t slot, float distance, bool place);
    void UpdateCharacterStat();
    /// The debug switch that gives every hero all item skills, in the table rows (so from the next battle on).
    void SetCheatSkill(bool on);

    // Turns.
    void GaugeUpdate(CCharacterLogic* combatant, uint32_t dt);
    void WaitQueueCheck();
    void RunAwayCancel();

    /// Animation events that the battle asked to receive: those of the cinematic camera while it forwards them, and
    /// those of projectiles' effects.
    virtual void EventsCallback(const kelvor::collada::STriggeredEvent& event);

    // What the battle's play fills: HUD commands, results, camera and fog. The battle core calls them at the moments
    // its rules name.
    void OnBattleCommand(int command, const std::list<int16_t>& arguments);
    /// Queues a message for the battle's action line, shown at once when none shows; words that already show stay on
    /// for its time instead, and words already waiting are not queued again.
    void AddActionMessage(const std::string& text, int ms);
    /// A message of the text table, by its number: a language chosen while it waits or shows says it in its words.
    void AddActionMessage(int textNumber, int ms);
    /// The language changed: the queued messages of the table read in its words, the one showing too.
    void SayMessagesAgain();
    void OnChangeCharacter();
    /// The orders pass from a controlled hero struck to 0 hit points, at once, to the next who can take them.
    void PassOrdersFromTheStruck();
    void OnButtonAttackORSkillCommand(GameCommon::SSKILL_USE action);
    void OnChangeTendency(short slot, int value);
    bool IsExistLimitBreakSkill() const;
    /// Ages the front action message and shows the next.
    void UpdateActionMessages(uint32_t dt);
    void ClearTotalDamage(int slot);
    void ShowTotalDamage(int slot);
    void SetEndScreen();
    void ResultInit();
    /// 0 up to a minute of play, 1 up to two, 2 beyond.
    static int TimeRank(uint32_t playMs);
    /// 0 up to 20 per cent of the party's HP lost, 1 up to 50, 2 beyond.
    static int HPLossRank(uint32_t lostPercent);
    static void PrintPlayerStatus(const std::string& name, const class CCharacterInfo* info);
    void ResultUpdate(uint32_t ms);
    void ReleaseBattleUI();
    void GetItem(const std::vector<struct SDropItem>& items);

    // The battle camera and the battle fog (BattleCamera.cpp).
    static constexpr const char* CameraFile = "data/3d/etc/pc_vuvodud_cam.zozi";
    static constexpr int FogFar = 10000;
    static constexpr int FogNear = 300;
    static constexpr int FogBand = 300;
    /// How far outside every combatant's drawn box the eye of each shot keeps.
    static constexpr float CameraClearance = 50;
    /// The camera that the application draws with.
    CCustomCamera* CurrentCamera() const;
    /// The current camera as the battle camera, or null when another kind is current.
    CBattleCamera* CurrentBattleCamera() const;
    void SetCameraLocation();
    /// The field of view of the scene's camera and the viewport's shape: how every camera of the battle sees.
    CBattleCamera::Lens Lens() const;
    /// The drawn boxes of the combatants that are shown and of the creatures they called, in slot order.
    std::vector<kelvor::core::aabbox3df> CombatantBoxes() const;
    /// Hands the battle camera this frame's combatants to keep clear of, before it moves; moves a cinematic shot's
    /// eye out of them after it has.
    void KeepCameraClear(bool cinematicMoved);
    /// One framing correction of `camera`; true when the vertical framing is balanced and nothing moved.
    bool UpdateBattleCameraDestination(CBattleCamera* camera, bool skipFallen);
    void CameraAngleUpdated();
    void AddCameraAngleRange(int pitch, int yaw);
    void ClearCameraAngleRange() { cameraAngles.clear(); }
    void RandCameraAngleRange();
    void SelectNearestCameraAngle();
    void SetCameraLocationOffset(float x, float y, float z);
    void SetCameraTargetPosOffset(float x, float y, float z);
    void PlayCinematicCamera(TEAM_TYPE team, int index, const std::string& clip, bool flag);
    void SetToCinematicCamera(bool flag);
    void SetAnimToCinematicCamera(kelvor::scene::ISceneNode* node, const std::string& clip, float speed);
    void SetToOriginalCamera();
    void SetOriginalCamera(CCustomCamera* camera);
    kelvor::scene::ISceneNode* GetCurCinematicCamTarget() const;
    /// Whether the cinematic camera follows this node.
    bool CinematicCameraFollows(const kelvor::scene::ISceneNode* node) const;
    /// Plays a combatant's state camera from the battle's camera file: the first name, else the second; false when
    /// the file has neither.
    bool PlayStateCamera(kelvor::scene::ISceneNode* node, const std::string& name, const std::string& fallback);
    /// A world point in screen pixels from the top left: (-1000, -1000) without a scene or driver, (-10000, -10000)
    /// behind the camera.
    std::pair<int, int> getScreenCoordinatesFrom3DPositionByProjection(const vector3df& point,
                                                                       const kelvor::core::CMatrix4<float>& projection,
                                                                       const kelvor::core::CMatrix4<float>& view) const;
    /// The darkening of a fog skill.
    void EnableFog();
    void EnableFog(kelvor::video::SColor color, float start, float end, float density, kelvor::video::SColor clear);
    void DisableFog();
    void SetFog(kelvor::video::SColor color, float start, float end, float density, kelvor::video::SColor clear);
    void SetFogColor(kelvor::video::SColor color);
    void SetFogStartEnd(float start, float end);
    void SetFogDensity(float density);
    void SetToOriginalFog();
    /// The level's own fog, or none.
    void RestoreMapFog();
    /// The fade of the battle fog by one frame.
    void UpdateFog(uint32_t dt);
    /// The battle fog: on from `EnableFog` to `DisableFog`; it closes in from `FogFar` to its near distance, then,
    /// once disabled, opens out again.
    bool BattleFogOn() const { return battleFogOn; }
    bool FogClosing() const { return fogClosing; }
    bool FogOpening() const { return fogOpening; }
    int FogDistance() const { return fogDistance; }
    /// A text of the game's text table; the number itself while no text table is loaded.
    std::string Text(int number) const;
    // The screens that the battle borrows. Every HUD call of the battle goes through `Hud`, which gives nothing once
    // the HUD is down: it is up from the set-up until `ReleaseBattleUI` takes it down.
    IBattleHud* Hud() const { return hudActive ? hud : nullptr; }
    /// The lent HUD, up or down.
    IBattleHud* LentHud() const { return hud; }
    bool HudActive() const { return hudActive; }
    void SetHudActive(bool up) { hudActive = up; }
    void LendHud(IBattleHud* screen) { hud = screen; }
    IBattleResultScreen* LentResultScreen() const { return resultScreen; }
    void LendResultScreen(IBattleResultScreen* screen) { resultScreen = screen; }
    /// What the game state lends the battle; each value may also be lent alone.
    const SGameLink& GameLink() const { return game; }
    void Link(SGameLink link) { game = std::move(link); }
    void LendGameValues(IGameValues* values) { game.values = values; }
    void LendLevel(CWorldMapManager* level) { game.level = level; }
    // The game's values, read where they act.
    bool FullPartyControl() const { return game.values && game.values->FullPartyControl(); }
    float GaugeSpeedFactor() const { return game.values ? game.values->GaugeSpeedFactor() : 1.0f; }
    bool BattleIdle() const { return game.values && game.values->BattleIdle(); }
    bool ShadowsOn() const { return game.values && game.values->ShadowsOn(); }
    SLevelFog LevelFog() const { return game.values ? game.values->LevelFog() : SLevelFog{}; }
    float ViewDistance() const { return game.values ? game.values->ViewDistance() : DefaultViewDistance; }
    kelvor::scene::ISceneNode* LevelLight() const { return game.values ? game.values->LevelLight() : nullptr; }
    kelvor::video::SColor Ambient() const {
        return game.values ? game.values->Ambient() : kelvor::video::SColor{255, 255, 255, 255};
    }

    /// The battle scripts' named switches (emptied at every set-up) and timers (kept, and read by nobody).
    const std::map<std::string, bool>& ScriptSwitches() const { return scriptSwitches; }
    void SetScriptSwitch(const std::string& name, bool on) { scriptSwitches[name] = on; }
    void ClearScriptSwitches() { scriptSwitches.clear(); }
    const std::map<std::string, int>& ScriptTimers() const { return scriptTimers; }
    void SetScriptTimer(const std::string& name, int value) { scriptTimers[name] = value; }
    /// Effects that combatants and scripts started under a name (not owned); the end of the battle ends them all.
    const std::map<std::string, CEffect*>& NamedEffects() const { return namedEffects; }
    /// Names an effect, in place of any other of that name.
    void NameEffect(const std::string& name, CEffect* effect) { namedEffects[name] = effect; }
    /// Ends the effect of that name, if any, and forgets the name.
    void StopNamedEffect(const std::string& name);

    /// Whether the heroes may run away (true for a field encounter, false for a scripted battle) and may evade, and
    /// the chance in per cent that a morph takes.
    bool EscapeAllowed() const { return escapeAllowed; }
    bool CanEvade() const { return canEvade; }
    void SetCanEvade(bool on) { canEvade = on; }
    int MorphChance() const { return morphChance; }
    /// A synergy's cut-in is running, from its start to the end of its staged animation.
    bool SynergyCutIn() const { return synergyCutIn; }
    void SetSynergyCutIn(bool running) { synergyCutIn = running; }
    /// Ends the synergy's staged animation, if any, and lets go of it.
    void EndSynergyAnimation();
    /// A queued action message: how long it still shows, in milliseconds, and its text.
    struct SMessage {
        int remainingMs = 0;
        std::string text;
        /// The text table's number of a message taken from it; none for a message given as words.
        int textNumber = -1;
    };
    /// The messages still to show, the front one showing; `AddActionMessage` queues them.
    const std::deque<SMessage>& ActionMessages() const { return actionMessages; }
    /// The music that played when the battle started, played again on the way back to the field (with the ambient
    /// loop that the battle stopped), once; nothing when the battle started in silence or the music was forgotten.
    void GiveBackFieldMusic();
    /// Forgets that music, so that nothing gives it back (a defeat, a slot loaded).
    void ForgetFieldMusic() { fieldMusic.clear(); }
    /// A boss takes part; set at set-up, read by the scripts.
    bool BossBattle() const { return bossBattle; }
    void SetBossBattle(bool boss) { bossBattle = boss; }
    /// Held by the player's pause, the scripts' or both.
    bool IsPaused() const { return paused; }
    bool IsHeldByPlayer() const { return heldByPlayer; }
    /// The battle stage: its centre, the direction the heroes face (normalised) and the battle area's size.
    const vector3df& StagePosition() const { return stagePosition; }
    const vector3df& StageDirection() const { return stageDirection; }
    float StageArea() const { return stageArea; }
    void SetStageArea(float area) { stageArea = area; }
    /// What every frame time of the battle is multiplied by: 1 at set-up; animation events change it.
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale; }
    /// The direction (1 or -1) of the preparation's camera sweep.
    void SetSweepDirection(int direction) { sweepDirection = direction; }
    /// Milliseconds left of the skill-name popup, -1 when none is open.
    int SkillPopupTimer() const { return skillPopupTimer; }
    void SetSkillPopupTimer(int ms) { skillPopupTimer = ms; }

    // The battle camera's placement and framing. The placement and the preset angles are computed and changed by the
    // battle manager alone (the scripts through its camera calls); others read them.
    const vector3df& CameraLocation() const { return cameraLocation; }
    const vector3df& BaseCameraLocation() const { return baseCameraLocation; }
    const vector3df& ViewVector() const { return viewVector; }
    const vector3df& CameraTarget() const { return cameraTarget; }
    const vector3df& BaseCameraTarget() const { return baseCameraTarget; }
    const std::vector<SCameraAngle>& CameraAngles() const { return cameraAngles; }
    /// Whether a placement has been computed since the set-up.
    bool CameraComputed() const { return cameraComputed; }
    // The framing's screen margins in pixels (each battle starts with 100, 50, 50, 50), the chosen preset angle, and
    // the tuning of the attack, hit and preparation cameras: the scripts set them through these, the cameras read them.
    void SetCameraMargin(float left, float right, float top, float bottom) {
        marginLeft = left;
        marginRight = right;
        marginTop = top;
        marginBottom = bottom;
    }
    float MarginLeft() const { return marginLeft; }
    float MarginRight() const { return marginRight; }
    float MarginTop() const { return marginTop; }
    float MarginBottom() const { return marginBottom; }
    /// Degrees; the scripts' values are cut to 16 bits.
    void SetCameraAngle(int16_t pitch, int16_t yaw) {
        currentPitch = pitch;
        currentYaw = yaw;
    }
    int16_t CurrentPitch() const { return currentPitch; }
    int16_t CurrentYaw() const { return currentYaw; }
    /// Where scripts say the camera starts; nothing reads it.
    void SetCameraInitialPos(int x, int y, int z) { cameraInitialPos = {x, y, z}; }
    const std::array<int, 3>& CameraInitialPos() const { return cameraInitialPos; }
    /// The view distance behind a hero and behind an enemy, the side offset and the height of the attack and hit
    /// cameras; the attack turn speed; the preparation's yaw and pitch steps.
    float AttackCameraBack() const { return attackCameraBack; }
    float HittedCameraBack() const { return hittedCameraBack; }
    float AttackCameraSide() const { return attackCameraSide; }
    float AttackCameraHeight() const { return attackCameraHeight; }
    float AttackRotateSpeed() const { return attackRotateSpeed; }
    float IdleYawStep() const { return idleYawStep; }
    float IdlePitchStep() const { return idlePitchStep; }
    void SetAttackCameraBack(float distance) { attackCameraBack = distance; }
    void SetHittedCameraBack(float distance) { hittedCameraBack = distance; }
    void SetAttackCameraSide(float offset) { attackCameraSide = offset; }
    void SetAttackCameraHeight(float height) { attackCameraHeight = height; }
    void SetAttackRotateSpeed(float speed) { attackRotateSpeed = speed; }
    void SetIdleYawStep(float step) { idleYawStep = step; }
    void SetIdlePitchStep(float step) { idlePitchStep = step; }
    /// The camera the cinematic camera returns to (`SetOriginalCamera` changes it), the cinematic camera, and the
    /// scratch camera that computes the angle camera without moving the live one.
    CCustomCamera* OriginalCamera() const { return battleCamera; }
    CCinematicCamera* CinematicCamera() const { return cinematicCamera.get(); }
    const CBattleCamera& ScratchCamera() const { return scratchCamera; }

    // The target choice of the action being prepared on the HUD.
    enum HUD_TARGET_MODE : int {
        TM_NONE = 0,
        TM_IDLE = 1,
        TM_ENEMY = 2,
        TM_ALL_ENEMIES = 3,
        TM_ALLY = 4,
        TM_ALL_ALLIES = 5,
        TM_ONE_SIDE = 6,
        TM_EVERYONE = 7,
        TM_FALLEN_ENEMY = 8,
        TM_FALLEN_ALLY = 9,
    };
    static constexpr size_t MarkSlots = 6;
    /// Ends every target marker; most commands then make fresh hidden ones.
    void ResetTargetMarkers(int command);
    /// Ends every target marker and lets go of it: the effects go with the level, the battle manager stays.
    void EndTargetMarkers();
    /// Proposes the default targets of a skill and marks them.
    void OpenTargeting(int command, int skillID);
    void SelectedTarget(std::list<short> targets);
    void SelectTargetList(GameCommon::SKILL_TARGET_TYPE type, TEAM_TYPE team);
    /// A tap on the battle view, in screen pixels.
    void OnMouseLeftBtnUp(int x, int y);
    /// Keeps the markers on their combatants; the floor markers of a confirmed choice bounce.
    void UpdateTargetMarkers(uint32_t dt);
    /// The chosen targets (slots) and the target mode, which the selection operations above change; the HUD's target
    /// command and the scripts' tests may also set them.
    const std::list<short>& PendingTargets() const { return pendingTargets; }
    void SetPendingTargets(std::list<short> targets) { pendingTargets = std::move(targets); }
    int TargetMode() const { return targetMode; }
    void SetTargetMode(int mode) { targetMode = mode; }
    /// The markers over and under each slot's combatant (not owned: the effects go with the level), and the bounce
    /// of the floor markers. The markers' operations above keep them; `SetMarkers` puts a slot's as a caller says.
    CEffect* UpperMark(size_t slot) const { return upperMarks[slot]; }
    CEffect* FloorMark(size_t slot) const { return floorMarks[slot]; }
    bool FloorMarkBouncing(size_t slot) const { return floorMarkBouncing[slot]; }
    uint32_t FloorMarkTimer(size_t slot) const { return floorMarkTimer[slot]; }
    void SetMarkers(size_t slot, CEffect* upper, CEffect* floor, bool bouncing, uint32_t timer) {
        upperMarks[slot] = upper;
        floorMarks[slot] = floor;
        floorMarkBouncing[slot] = bouncing;
        floorMarkTimer[slot] = timer;
    }

private:
    /// Stops or lets the battle go on as its two holders now say.
    void ApplyPause(bool keepMusic);
    // The phase machine's state.
    GAME_STATE phase = GS_END;
    uint32_t phaseTime = 0;
    uint32_t playTime = 0;
    int battleResult = 0;
    // The borrowed screens and game.
    bool hudActive = false;
    IBattleHud* hud = nullptr;                    ///< Lent by the battle screen.
    IBattleResultScreen* resultScreen = nullptr;  ///< Lent by the result screen.
    SGameLink game;
    std::map<std::string, bool> scriptSwitches;
    std::map<std::string, CEffect*> namedEffects;
    std::map<std::string, int> scriptTimers;
    bool escapeAllowed = true;
    bool canEvade = true;
    int morphChance = 40;
    bool synergyCutIn = false;
    std::deque<SMessage> actionMessages;
    std::string fieldMusic;
    bool bossBattle = false;
    IEngine* app = nullptr;
    bool paused = false;
    bool heldByPlayer = false;   ///< the player's pause holds the battle
    bool heldByScripts = false;  ///< a script's or the tutorial's pause holds it
    vector3df stagePosition{0, 0, 0};
    vector3df stageDirection{0, 1, 0};
    float stageArea = 0;
    float timeScale = 1.0f;
    int sweepDirection = 1;
    int skillPopupTimer = -1;
    /// The camera the cinematic camera returns to; its position and front when it was left are kept below.
    CCustomCamera* battleCamera = nullptr;
    std::unique_ptr<CCinematicCamera> cinematicCamera;
    CBattleCamera scratchCamera;
    // The target choice of the action being prepared, and the markers.
    std::list<short> pendingTargets;
    int targetMode = TM_NONE;
    /// Whether the HUD offers the whole party's orders, as it was last told: the switch may change in the play (a
    /// tutorial that held it off ends, the player's settings), and the HUD follows it.
    bool hudPartyControl = false;
    CEffect* upperMarks[MarkSlots] = {};
    CEffect* floorMarks[MarkSlots] = {};
    bool floorMarkBouncing[MarkSlots] = {};
    uint32_t floorMarkTimer[MarkSlots] = {};
    // The battle camera's framing and the scripts' tuning.
    float marginLeft = 100;
    float marginRight = 50;
    float marginTop = 50;
    float marginBottom = 50;
    float cameraDistance = 1000;
    int16_t currentPitch = 0;
    int16_t currentYaw = 0;
    std::array<int, 3> cameraInitialPos = {0, 0, 0};
    float attackCameraBack = 500;
    float hittedCameraBack = 1000;
    float attackCameraSide = 300;
    float attackCameraHeight = 175;
    float attackRotateSpeed = 0.4f;
    float idleYawStep = 0.05f;
    float idlePitchStep = 0.05f;

    // What only the battle manager itself writes and reads.
    // The battle camera's placement, its preset angles and whether it was computed.
    vector3df cameraLocation{0, 0, 0};
    vector3df baseCameraLocation{0, 0, 0};
    vector3df viewVector{0, 0, 0};
    vector3df cameraTarget{0, 0, 0};
    vector3df baseCameraTarget{0, 0, 0};
    std::vector<SCameraAngle> cameraAngles;
    bool cameraComputed = false;
    // The battle fog, which only the fog's own steps change.
    bool battleFogOn = false;
    bool fogClosing = false;
    bool fogOpening = false;
    int fogDistance = FogFar;
    /// The music that the battle asked for, the music that the pause menu's took over from, and the kind of
    /// battle music that the enemies chose.
    std::string music;
    std::string pauseMusic;
    int musicKind = 0;
    /// The heroes' own skill lists, kept while the debug switch gives them every item skill.
    std::map<std::string, std::list<int>> savedSkillLists;
    /// The staged animation of a running synergy, which the battle ends with the synergy; it holds no reference.
    CAnimationHelper* synergyAnimation = nullptr;
    bool endScreenShown = false;
    GameCommon::ENCOUNT_TYPE encountType = GameCommon::ENCOUNT_NORMAL;
    bool inBattle = false;
    /// The pause before each turn: 0 not started, 1 counting down `actionDelayLeft`, 2 over.
    float actionDelayLeft = 0;
    int actionDelayState = 0;
    // The camera's framing offsets and tilt, and where the battle camera stood when the cinematic camera took over.
    float sideOffset = -50;
    float heightOffset = -200;
    int tiltDirection = 0;
    vector3df savedCameraPosition{0, 0, 0};
    vector3df savedCameraFront{0, 1, 0};
    // The action being prepared on the HUD, and the height of each floor marker's bounce.
    int pendingCommand = 0;
    int pendingSkillId = 0;
    int pendingItemId = -1;
    float floorMarkHeight[MarkSlots] = {};

    void GamePreparationInit();
    void RunQueuedAction(short slot);
    void SendSkillButtons(const CCharacterLogic& hero);
    void WarmUpEffects();
    /// The cut-scene and ready phases do nothing of their own; each only lasts its short time.
    void CutSceneInit() {}
    void CutSceneUpdate() {}
    void ReadyForBattleInit() {}
    void ReadyForBattleUpdate() {}
    void GamePlayInit();
    void GamePlayUpdate(uint32_t dt);
    /// Tells the HUD when the whole party's orders were switched on or off since it was last told.
    void FollowPartyControl();
    void GamePreparationUpdate(uint32_t ms);
    void CeremonyUpdate();
    void CeremonyInit();
    void GameOverInit();
    /// Copies a character record into a new combatant of a slot.
    CCharacterLogic* SpawnCombatant(uint16_t index, TEAM_TYPE team, const std::string& name);
};
