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
/// contents: the data is in GameStateFields.h, and each group of methods is defined in the file of its concern.
/// Renderer thread only.
class GameState final : public M_State {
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
    void Finalize() override;
    /// Takes effect at the start of the next Update; a later request replaces this one.
    void Set_Child_State(StateCode state) override;
    void Update() override;
    void Render() override;
    void Set3DRenderEnable(bool on);
    StateCode getState() const override { return m_machine.current; }
    bool areMenusVisible() const override { return m_display.menusVisible; }
    bool isStateChangePending() const { return m_machine.pending != GAME_NO_REQUEST; }
    /// Null until a level has made the party.
    CPlayer* getLeader() const;

    // Start-up, title and ending.
    void Update_Tidewell_Logo();
    void Update_Global_Loading();
    void Update_Splash();
    void Update_Main_Menu();
    void Update_MQP() {}
    void Update_Ending_Scene();
    void Update_GameClose();
    /// The tap that leads to the main menu.
    void leaveSplash() override;
    /// Inside a 2D scene: the splash image with the loading animation, or what shows while the context is restored.
    void DrawSplash(bool waiting) override;
    void DrawSelectLanguage() {}

    // The field.
    void Update_Field();
    void Update_Cinematic();
    void Update_Level_Leaving();
    /// The leader has met a roaming monster: its battle starts loading with the monster's enemies.
    void StartEncounter(CCharacter& monster);
    void UpdateObject(std::uint32_t dt);
    void UpdatePhysics(std::uint32_t dt);
    void SetCharEnable(CCharacter* character, bool on);
    /// Just above the ground under `position`; `position` itself where there is none.
    vector3df GetSaftyZPos(const vector3df& position) const;
    void SetFocusUI(GameCommon::UI_BUTTON_STATE state);
    void SetFocusEffect(bool show, const vector3df& position = {}, float scale = 1);

    // Transitions, of kind 0 or 1, and the cut-scene skip.
    /// Kind -1 asks for either.
    bool IsFadeVisible(int kind) const;
    void SetFade(bool show, int kind);
    void StartCutSceneSkip();
    void StopCutSceneSkip();

    // Dialogue.
    /// A negative mode and a null text keep what there is.
    void ShowDialogUI(bool show, int mode, const char* text, const char* speakerName);
    void SetDialogNameText(const char* name);
    void SetDialogText(const char* text);
    void SetIsNpcTalk(bool on) { m_dialog.npcTalk = on; }
    void Set_TalkList(std::uint32_t nameTextId, std::uint32_t dialogTextId);
    std::uint32_t Get_TalkList_Name(std::uint32_t index) const;
    std::uint32_t Get_TalkList_Text(std::uint32_t index) const;
    void Set_NpcTalkList(std::uint32_t npcId, std::uint32_t range);
    std::uint32_t GetNpcTalkStart(std::uint32_t npcId) const;
    std::uint32_t GetNpcTalkEnd(std::uint32_t npcId) const;
    static void PopupCallback_normal() {}
    static void PopupCallback_Save(bool) {}

    // Input, cameras and pausing.
    void onEvent(const kelvor::SEvent& event) override;
    bool IsInHandButtonArea(int x, int y) const;
    bool IsInJoystickArea(int x, int y) const;
    void Update_CharControl();
    void Update_CameraControl();
    void UpdateCamera(std::uint32_t dt);
    void SwitchCamera(CCustomCamera* camera);
    void SetPauseBySystem(bool on) override;
    void ClearPauseBySystem() override { m_pause.bySystem = false; }
    void SetPauseByButton(bool on, bool allSounds);

    // Following the quests.
    void UpdateNaviArrow(std::uint32_t dt);
    void UpdateQuest(std::uint32_t dt);

    // Into battles and races, and out of them.
    void Update_BattleScene_Loading();
    void Update_BattleScene_Prog();
    void Update_BattleScene_End();
    void Update_ZedireScene_Loading();
    void Update_ZedireScene_Prog();
    void Update_ZedireScene_End();
    void Update_GameOver();
    int Update_UseZedireItemScene();
    /// The answer to the offer of a race.
    static void PopupCallback(bool yes);
    static void PopupCallback_GameContinue(bool yes);
    void DoCombinationAnimation(CAnimationHelper* animation, const char* name);
    void Update_CombinationAnimation();

    // The screens' events.
    void onQzMenuEvent(const _QzMenuEvent& event) override;
    void OnSelectLevel(std::uint32_t eventId);

    // Environment, post effects and options.
    void AddPostEffect(const char* name, const char* sceneFile, const char* effectName, int width, int height);
    /// Null switches it off.
    void SetPostEffect(const char* name);
    void SetFogEnable(bool on);
    void SetBGAmbientColor(kelvor::video::SColor color) { m_environment.ambient = color; }
    void UpdateModulateDiffuseColor(bool allCharacters);
    void AddRandomEnvEffect(const char* resourceName, std::uint32_t minInterval, std::uint32_t maxInterval);
    void Update_EnvEffect(std::uint32_t dt);
    void AdjustOption(bool force);
    /// The fog colour, range and density into the driver's global parameters; frames are cleared to the colour.
    void applyFogParameters();
    /// A character's statistics on standard output, for debugging.
    static void PrintOutStatus(const char* name, const GameCommon::SCharStat& status);
    /// After a context loss: the sepia look's target is made anew when the look was on.
    void RestorePostEffect();
    /// Asks the video driver to set its state up again.
    void ReloadDataOnResume();

    // Loading and clearing a level.
    void Update_Level_Loading();
    void ClearLevel(bool keepStaticCollision);
    /// Empties the skill lists of the battle's character records and runs the character set-up script, which fills
    /// them again; the script host is released for the call and held afterwards.
    void ResetCharacterRecords();
    void OnMapMove(std::string_view levelName);
    void CreatePhysicsWorldTesting();
    void CreatePhysicsWorldTesting_T1();
    void CreatePhysicsWorldTesting_T2();
    void ReleaseBMeshNodes();

    // A level's objects, from the user properties of its nodes.
    void AddLevelProperty(const std::vector<kelvor::scene::ISceneNode*>* nodes);
    void AddLevelProperty(kelvor::scene::ISceneNode* root);
    void AddLevelProperty(const char* sceneFile);
    void RegisterForGroupManagement(CPhysicsObject* body);
    /// Null when the resource is unknown.
    CCharNPC* AddNPC(const char* name, const char* resourceName, const vector3df& position);

    // The party.
    /// A member that the party has already comes back unchanged.
    CPlayer* AddPartyMember(const char* name, const char* resourceName, int memberLevel);
    void DeletePartyMember(const char* name);
    void ResetPartySystem();

    // What is remembered of the levels.
    void NoticeBoxOpened(std::string_view propertyFile, std::uint32_t boxNumber);
    void SetWorldMapState(std::string_view levelName, int state);
    int GetWorldMapState(std::string_view levelName) const;
    void SetRideImpossibleArea(std::string_view levelName, int groundGroup);
    bool CheckRideEnable(const CCharacter* character) const;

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
    std::string& mutableMusicBeforeMenu() { return m_musicBeforeMenu; }
    flow::Owned<CPartySystem>& mutableParty() { return m_party; }
    flow::Owned<CWorldMapManager>& mutableWorldMap() { return m_worldMap; }
    flow::Owned<CPhysicalWorld>& mutablePhysics() { return m_physics; }
    flow::Owned<CBattleManager>& mutableBattle() { return m_battle; }

private:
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
    std::string m_musicBeforeMenu;

    flow::Owned<CPartySystem> m_party;
    flow::Owned<CWorldMapManager> m_worldMap;
    flow::Owned<CPhysicalWorld> m_physics;
    flow::Owned<CBattleManager> m_battle;

    GameState();
    ~GameState();

    void setProcMode(StateCode state);
    /// Step 9 of level loading: the party arrives.
    void arrive();
    // Steps of global loading.
    void loadVoiceFiles();
    void loadDeviceTextures();
    void loadVersionText();
    /// Logs, and keeps for the first title to tell, that the save folder cannot be written.
    void checkSaveFolder();
};

/// The names of those who join the party when the running battle ends.
inline std::vector<std::string> g_sTempPartyMembers;

/// A post effect has been made, so a restored context must make it again.
inline bool g_sepia = false;
