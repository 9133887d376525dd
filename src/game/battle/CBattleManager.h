#pragma once

#include "game/battle/BattleTypes.h"
#include "kelvor/core/vector3d.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

class CCharacterLogic;
class CEffect;
class IAppBase;
class IBattleHud;

namespace kelvor::collada {
struct STriggeredEvent;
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
    static constexpr int RunAwaySkill = 169;

    /// What the game state lends the battle; the game state keeps them up to date.
    struct SGameLink {
        bool fullPartyControl = false;
        float gaugeSpeedFactor = 1.0f;
        bool battleIdle = false;
        bool shadowsOn = false;
    };

    /// `runScripts` false leaves the battle scripts unrun, for programs that load their own.
    explicit CBattleManager(IAppBase* app, bool runScripts = true);
    virtual ~CBattleManager();
    CBattleManager(const CBattleManager&) = delete;
    CBattleManager& operator=(const CBattleManager&) = delete;

    /// The battle manager that combatants made now belong to: the last one built.
    static CBattleManager* Current() { return s_current; }

    void ScriptInit();
    /// Sets up and starts a battle; at most three names for each side.
    void Init(uint16_t heroCount, const std::vector<std::string>& heroes, uint16_t enemyCount,
              const std::vector<std::string>& enemies, const vector3df& stagePosition, const vector3df& stageDirection,
              float stageArea, bool escapeAllowed, GameCommon::ENCOUNT_TYPE encounter);
    void Update(uint32_t ms);
    void UnInit();
    void Release();
    void SetGameState(GAME_STATE phase);
    GAME_STATE GetGameState() const { return phase; }
    void SetBattleWin();
    void SetPause(bool pause, bool keepMusic);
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
    virtual void EventsCallback(const kelvor::collada::STriggeredEvent&) {}

    // What the battle's play fills: HUD commands, results, camera and fog. The battle core calls them at the moments
    // its rules name.
    void OnBattleCommand(int command, const std::list<int16_t>& arguments);
    void AddActionMessage(const std::string& text, int ms);
    void OnChangeCharacter();
    void ClearTotalDamage(int slot);
    void ShowTotalDamage(int slot);
    void SetEndScreen();
    void ResultInit();
    void ResultUpdate(uint32_t ms);
    void ReleaseBattleUI();
    void CameraAngleUpdated();
    void SetToCinematicCamera(bool follow);
    /// Whether the cinematic camera follows this node.
    bool CinematicCameraFollows(const kelvor::scene::ISceneNode* node) const;
    /// Plays a combatant's state camera from the battle's camera file: the first name, else the second; false when
    /// the file has neither.
    bool PlayStateCamera(kelvor::scene::ISceneNode* node, const std::string& name, const std::string& fallback);
    void SetToOriginalCamera();
    void EnableFog();
    void DisableFog();
    void GetItem(const std::vector<struct SDropItem>& items);

    /// A text of the game's text table; the number itself while no text table is loaded.
    std::string Text(int number) const;
    IBattleHud* Hud() const { return hudActive ? hud : nullptr; }

    std::map<std::string, bool> scriptSwitches;
    std::map<std::string, CEffect*> namedEffects;
    std::map<std::string, int> scriptTimers;
    bool escapeAllowed = true;
    bool battleFogOn = false;
    std::map<std::string, std::list<int>> savedSkillLists;
    bool canEvade = true;
    int morphChance = 40;
    bool synergyCutIn = false;
    std::deque<std::pair<std::string, int>> actionMessages;
    std::string fieldMusic;
    bool bossBattle = false;
    int musicKind = 0;
    bool hudActive = false;
    IAppBase* app = nullptr;
    GAME_STATE phase = GS_END;
    uint32_t phaseTime = 0;
    uint32_t playTime = 0;
    bool paused = false;
    bool endScreenShown = false;
    vector3df stagePosition{0, 0, 0};
    vector3df stageDirection{0, 1, 0};
    float stageArea = 0;
    GameCommon::ENCOUNT_TYPE encountType = GameCommon::ENCOUNT_NORMAL;
    int battleResult = 0;
    float timeScale = 1.0f;
    int sweepDirection = 1;
    int skillPopupTimer = -1;
    bool inBattle = false;
    float actionDelayLeft = 0;
    int actionDelayState = 0;
    std::string music;  ///< The music that the battle asked for.
    std::string pauseMusic;

    SGameLink game;
    IBattleHud* hud = nullptr;  ///< Lent by the battle screen.

private:
    static inline CBattleManager* s_current = nullptr;

    void GamePreparationInit();
    void WarmUpEffects();
    void GamePlayInit();
    void GamePlayUpdate(uint32_t dt);
    void CeremonyInit();
    void GameOverInit();
    /// Copies a character record into a new combatant of a slot.
    CCharacterLogic* SpawnCombatant(uint16_t index, TEAM_TYPE team, const std::string& name);
};

/// A projectile of a battle; its effect hands it the animation events of its clip.
class CFlyingObject {
public:
    virtual ~CFlyingObject() = default;
    virtual void EventsCallback(const kelvor::collada::STriggeredEvent&) {}
    virtual void Update(unsigned /*dt*/) {}
    virtual bool IsFinished() const { return true; }
};
