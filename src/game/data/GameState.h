#pragma once

#include "game/data/ApplicationServices.h"
#include "game/data/GameStateFields.h"
#include "game/data/M_State.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IAppBase;
class CBattleManager;
class CCharNPC;
class CPartySystem;
class CPhysicalWorld;
class CPhysicsObject;
class CPlayer;
class CWorldMapManager;

namespace GameCommon {
enum class UI_BUTTON_STATE : std::int32_t;
struct SCharStat;
}  // namespace GameCommon

/// The game's state machine, and the owner of the level, the party and the cameras. This header is its table of
/// contents: the data is in GameStateFields.h, and every folder of the game may read and change it here. What the
/// machine does is the flow's: each virtual below is GameFlow's (flow/GameFlow.h), whose groups of methods are defined
/// in the file of their concern. Renderer thread only.
class GameState : public M_State {
public:
    using vector3df = kelvor::core::vector3df;
    using _stRandomEnvEffect = flow::RandomEnvEffect;

    /// Characters nearer than this are drawn in full detail.
    static inline float g_CLIP_DISTANCE = 3000;
    /// Whether a level may switch its fog on.
    static inline bool g_FOG_USE_ENABLE = true;

    /// The running application's, made on first use; never null.
    static GameState* GetInstance();
    static bool HasInstance() { return GetInstanceIfAny() != nullptr; }
    /// Null when the running application has none, or no application runs.
    static GameState* GetInstanceIfAny() { return ApplicationServices::Find<GameState>(); }
    /// The next GetInstance makes a new one.
    static void FreeInstance() { ApplicationServices::End<GameState>(); }

    // The machine.
    void Initialize() override {}
    /// Releases the level, the services below and the sound manager.
    void Finalize() override = 0;
    /// Takes effect at the start of the next Update; a later request replaces this one.
    void Set_Child_State(StateCode state) override = 0;
    void Update() override = 0;
    void Render() override = 0;
    virtual void Set3DRenderEnable(bool on) = 0;
    StateCode getState() const override { return m_machine.current; }
    bool areMenusVisible() const override { return m_display.menusVisible; }
    bool isStateChangePending() const override { return m_machine.pending != GAME_NO_REQUEST; }
    /// Null until a level has made the party.
    virtual CPlayer* getLeader() const = 0;

    // Start-up, title and ending.
    virtual void Update_Tidewell_Logo() = 0;
    virtual void Update_Global_Loading() = 0;
    virtual void Update_Splash() = 0;
    virtual void Update_Main_Menu() = 0;
    void Update_MQP() {}
    virtual void Update_Ending_Scene() = 0;
    virtual void Update_GameClose() = 0;
    /// The tap that leads to the main menu.
    void leaveSplash() override = 0;
    /// Inside a 2D scene: the splash image with the loading animation, or what shows while the context is restored.
    void DrawSplash(bool waiting) override = 0;
    void DrawSelectLanguage() {}

    // The field.
    virtual void Update_Field() = 0;
    virtual void Update_Cinematic() = 0;
    virtual void Update_Level_Leaving() = 0;
    /// The leader has met a roaming monster: its battle starts loading with the monster's enemies.
    virtual void StartEncounter(CCharacter& monster) = 0;
    virtual void UpdateObject(std::uint32_t dt) = 0;
    virtual void UpdatePhysics(std::uint32_t dt) = 0;
    virtual void SetCharEnable(CCharacter* character, bool on) = 0;
    /// Just above the ground under `position`; `position` itself where there is none.
    virtual vector3df GetSaftyZPos(const vector3df& position) const = 0;
    virtual void SetFocusUI(GameCommon::UI_BUTTON_STATE state) = 0;
    virtual void SetFocusEffect(bool show, const vector3df& position = {}, float scale = 1) = 0;

    // Transitions, of kind 0 or 1, and the cut-scene skip.
    /// Kind -1 asks for either.
    virtual bool IsFadeVisible(int kind) const = 0;
    virtual void SetFade(bool show, int kind) = 0;
    virtual void StartCutSceneSkip() = 0;
    virtual void StopCutSceneSkip() = 0;

    // Dialogue.
    /// A negative mode and a null text keep what there is.
    virtual void ShowDialogUI(bool show, int mode, const char* text, const char* speakerName) = 0;
    virtual void SetDialogNameText(const char* name) = 0;
    virtual void SetDialogText(const char* text) = 0;
    void SetIsNpcTalk(bool on) { m_dialog.npcTalk = on; }
    virtual void Set_TalkList(std::uint32_t nameTextId, std::uint32_t dialogTextId) = 0;
    virtual std::uint32_t Get_TalkList_Name(std::uint32_t index) const = 0;
    virtual std::uint32_t Get_TalkList_Text(std::uint32_t index) const = 0;
    virtual void Set_NpcTalkList(std::uint32_t npcId, std::uint32_t range) = 0;
    virtual std::uint32_t GetNpcTalkStart(std::uint32_t npcId) const = 0;
    virtual std::uint32_t GetNpcTalkEnd(std::uint32_t npcId) const = 0;
    static void PopupCallback_normal() {}
    static void PopupCallback_Save(bool) {}

    // Input, cameras and pausing.
    void onEvent(const kelvor::SEvent& event) override = 0;
    virtual bool IsInHandButtonArea(int x, int y) const = 0;
    virtual bool IsInJoystickArea(int x, int y) const = 0;
    virtual void Update_CharControl() = 0;
    virtual void Update_CameraControl() = 0;
    virtual void UpdateCamera(std::uint32_t dt) = 0;
    virtual void SwitchCamera(CCustomCamera* camera) = 0;
    void SetPauseBySystem(bool on) override = 0;
    void ClearPauseBySystem() override { m_pause.bySystem = false; }
    virtual void SetPauseByButton(bool on, bool allSounds) = 0;

    // Following the quests.
    virtual void UpdateNaviArrow(std::uint32_t dt) = 0;
    virtual void UpdateQuest(std::uint32_t dt) = 0;

    // Into battles and races, and out of them.
    virtual void Update_BattleScene_Loading() = 0;
    virtual void Update_BattleScene_Prog() = 0;
    virtual void Update_BattleScene_End() = 0;
    virtual void Update_ZedireScene_Loading() = 0;
    virtual void Update_ZedireScene_Prog() = 0;
    virtual void Update_ZedireScene_End() = 0;
    virtual void Update_GameOver() = 0;
    virtual int Update_UseZedireItemScene() = 0;
    /// The answer to the offer of a race.
    static void PopupCallback(bool yes);
    static void PopupCallback_GameContinue(bool yes);
    virtual void DoCombinationAnimation(CAnimationHelper* animation, const char* name) = 0;
    virtual void Update_CombinationAnimation() = 0;

    // The screens' events.
    void onQzMenuEvent(const _QzMenuEvent& event) override = 0;
    virtual void OnSelectLevel(std::uint32_t eventId) = 0;

    // Environment, post effects and options.
    virtual void AddPostEffect(const char* name, const char* sceneFile, const char* effectName, int width,
                               int height) = 0;
    /// Null switches it off.
    virtual void SetPostEffect(const char* name) = 0;
    virtual void SetFogEnable(bool on) = 0;
    void SetBGAmbientColor(kelvor::video::SColor color) { m_environment.ambient = color; }
    virtual void UpdateModulateDiffuseColor(bool allCharacters) = 0;
    virtual void AddRandomEnvEffect(const char* resourceName, std::uint32_t minInterval, std::uint32_t maxInterval) = 0;
    virtual void Update_EnvEffect(std::uint32_t dt) = 0;
    virtual void AdjustOption(bool force) = 0;
    /// The fog colour, range and density into the driver's global parameters; frames are cleared to the colour.
    virtual void applyFogParameters() = 0;
    /// A character's statistics on standard output, for debugging.
    static void PrintOutStatus(const char* name, const GameCommon::SCharStat& status);
    /// After a context loss: the sepia look's target is made anew when the look was on.
    virtual void RestorePostEffect() = 0;
    /// Asks the video driver to set its state up again.
    virtual void ReloadDataOnResume() = 0;

    // Loading and clearing a level.
    virtual void Update_Level_Loading() = 0;
    virtual void ClearLevel(bool keepStaticCollision) = 0;
    /// Empties the skill lists of the battle's character records and runs the character set-up script, which fills
    /// them again; the script host is released for the call and held afterwards.
    virtual void ResetCharacterRecords() = 0;
    virtual void OnMapMove(std::string_view levelName) = 0;
    virtual void CreatePhysicsWorldTesting() = 0;
    virtual void CreatePhysicsWorldTesting_T1() = 0;
    virtual void CreatePhysicsWorldTesting_T2() = 0;
    virtual void ReleaseBMeshNodes() = 0;

    // A level's objects, from the user properties of its nodes.
    virtual void AddLevelProperty(const std::vector<kelvor::scene::ISceneNode*>* nodes) = 0;
    virtual void AddLevelProperty(kelvor::scene::ISceneNode* root) = 0;
    virtual void AddLevelProperty(const char* sceneFile) = 0;
    virtual void RegisterForGroupManagement(CPhysicsObject* body) = 0;
    /// Null when the resource is unknown.
    virtual CCharNPC* AddNPC(const char* name, const char* resourceName, const vector3df& position) = 0;

    // The party.
    /// A member that the party has already comes back unchanged.
    virtual CPlayer* AddPartyMember(const char* name, const char* resourceName, int memberLevel) = 0;
    virtual void DeletePartyMember(const char* name) = 0;
    virtual void ResetPartySystem() = 0;

    // What is remembered of the levels.
    virtual void NoticeBoxOpened(std::string_view propertyFile, std::uint32_t boxNumber) = 0;
    virtual void SetWorldMapState(std::string_view levelName, int state) = 0;
    virtual int GetWorldMapState(std::string_view levelName) const = 0;
    virtual void SetRideImpossibleArea(std::string_view levelName, int groundGroup) = 0;
    virtual bool CheckRideEnable(const CCharacter* character) const = 0;

    // What the game state holds, by concern, to read.
    IAppBase& application() const { return m_app; }
    const flow::Machine& machine() const { return m_machine; }
    const flow::Pause& pause() const { return m_pause; }
    const flow::CutSceneSkip& skip() const { return m_skip; }
    const flow::Display& display() const { return m_display; }
    const flow::Options& options() const { return m_options; }
    const flow::SplashImages& splashImages() const { return m_splashImages; }
    const flow::Loading& loading() const { return m_loading; }
    const flow::Story& story() const { return m_story; }
    const flow::Progress& progress() const { return m_progress; }
    const flow::SaveTrouble& saveTrouble() const { return m_saveTrouble; }
    const flow::Level& level() const { return m_level; }
    const flow::Environment& environment() const { return m_environment; }
    const flow::Cameras& cameras() const { return m_cameras; }
    const flow::FieldInput& input() const { return m_input; }
    const flow::Focus& focus() const { return m_focus; }
    const flow::Dialog& dialog() const { return m_dialog; }
    const flow::Navigation& navigation() const { return m_navigation; }
    const flow::Encounter& encounter() const { return m_encounter; }
    const flow::GameOver& gameOver() const { return m_gameOver; }
    const flow::Race& race() const { return m_race; }
    /// What the start-up scripts left, kept at the end of global loading.
    const flow::StartUpValues& startUpValues() const { return m_startUp; }
    /// What played when the in-game menu opened.
    const std::string& musicBeforeMenu() const { return m_musicBeforeMenu; }
    /// Never null. It has the leader and the slot table.
    CPartySystem* party() const { return m_party.get(); }
    // From global loading until Finalize; null outside.
    CWorldMapManager* worldMap() const { return m_worldMap.get(); }
    CPhysicalWorld* physics() const { return m_physics.get(); }
    CBattleManager* battle() const { return m_battle.get(); }
    // The same, to change: for the steps of the game's flow that live outside this class (the script functions, the
    // save slots, the race, the tutorials) and for the tests that set a game up. The calls above come first where
    // there is one.
    flow::Machine& mutableMachine() { return m_machine; }
    flow::Pause& mutablePause() { return m_pause; }
    flow::CutSceneSkip& mutableSkip() { return m_skip; }
    flow::Display& mutableDisplay() { return m_display; }
    flow::Options& mutableOptions() { return m_options; }
    flow::SplashImages& mutableSplashImages() { return m_splashImages; }
    flow::Loading& mutableLoading() { return m_loading; }
    flow::Story& mutableStory() { return m_story; }
    flow::Progress& mutableProgress() { return m_progress; }
    flow::SaveTrouble& mutableSaveTrouble() { return m_saveTrouble; }
    flow::Level& mutableLevel() { return m_level; }
    flow::Environment& mutableEnvironment() { return m_environment; }
    flow::Cameras& mutableCameras() { return m_cameras; }
    flow::FieldInput& mutableInput() { return m_input; }
    flow::Focus& mutableFocus() { return m_focus; }
    flow::Dialog& mutableDialog() { return m_dialog; }
    flow::Navigation& mutableNavigation() { return m_navigation; }
    flow::Encounter& mutableEncounter() { return m_encounter; }
    flow::GameOver& mutableGameOver() { return m_gameOver; }
    flow::Race& mutableRace() { return m_race; }
    flow::StartUpValues& mutableStartUpValues() { return m_startUp; }
    std::string& mutableMusicBeforeMenu() { return m_musicBeforeMenu; }
    flow::Owned<CPartySystem>& mutableParty() { return m_party; }
    flow::Owned<CWorldMapManager>& mutableWorldMap() { return m_worldMap; }
    flow::Owned<CPhysicalWorld>& mutablePhysics() { return m_physics; }
    flow::Owned<CBattleManager>& mutableBattle() { return m_battle; }
    // Plain settings that the script functions, the race, the tutorials and the developer menu change.
    void setFullPartyControl(bool on) { m_options.fullPartyControl = on; }
    void recomputeNavigation() { m_navigation.recompute = true; }
    void setRaceCourse(int kind, const std::string& course) {
        m_race.kind = kind;
        m_race.course = course;
    }
    void setRaceSpeed(float speed) { m_race.speed = speed; }
    void switchDebugDisplay() { m_display.debug = m_display.debug ? 0 : 1; }

    /// Lets GetInstance() make the game's own; the flow installs it (GameFlow::install) before the first use.
    using Maker = GameState* (*)();
    static void setMaker(Maker make) { s_make = make; }

protected:
    explicit GameState(IAppBase& app) : m_app(app) {}
    virtual ~GameState();
    IAppBase& m_app;

    flow::Machine m_machine;
    flow::Pause m_pause;
    flow::CutSceneSkip m_skip;
    flow::Display m_display;
    flow::Options m_options;
    flow::SplashImages m_splashImages;
    flow::Loading m_loading;
    flow::Story m_story;
    flow::Progress m_progress;
    flow::SaveTrouble m_saveTrouble;
    flow::Level m_level;
    flow::Environment m_environment;
    flow::Cameras m_cameras;
    flow::FieldInput m_input;
    flow::Focus m_focus;
    flow::Dialog m_dialog;
    flow::Navigation m_navigation;
    flow::Encounter m_encounter;
    flow::GameOver m_gameOver;
    flow::Race m_race;
    flow::StartUpValues m_startUp;
    std::string m_musicBeforeMenu;

    flow::Owned<CPartySystem> m_party;
    flow::Owned<CWorldMapManager> m_worldMap;
    flow::Owned<CPhysicalWorld> m_physics;
    flow::Owned<CBattleManager> m_battle;

private:
    static inline Maker s_make = nullptr;
};
