#pragma once

#include "game/data/GameState.h"

#include <cstdint>
#include <string_view>
#include <vector>

/// What the game state's machine does: each state's frame, the field, the battles and races, the screens' events and
/// the levels, over the state that GameState holds. Each group of methods is defined in the file of its concern (the
/// flow's and the level's). GameState::GetInstance() makes the one of the running application, once install() has
/// told it how. Renderer thread only.
class GameFlow final : public GameState {
public:
    /// Lets GameState::GetInstance() make a GameFlow, and the sound manager run its script. The application calls it
    /// when it is made, and so does any program that runs the game's pieces without it, before the game state's first
    /// use.
    static void install();

    // The machine.
    void Finalize() override;
    void Set_Child_State(StateCode state) override;
    void Update() override;
    void Render() override;
    void Set3DRenderEnable(bool on) override;
    CPlayer* getLeader() const override;

    // Start-up, title and ending.
    void Update_Tidewell_Logo() override;
    void Update_Global_Loading() override;
    void Update_Splash() override;
    void Update_Main_Menu() override;
    void Update_Ending_Scene() override;
    void Update_GameClose() override;
    void leaveSplash() override;
    void DrawSplash(bool waiting) override;

    // The field.
    void Update_Field() override;
    void Update_Cinematic() override;
    void Update_Level_Leaving() override;
    void StartEncounter(CCharacter& monster) override;
    void UpdateObject(std::uint32_t dt) override;
    void UpdatePhysics(std::uint32_t dt) override;
    void SetCharEnable(CCharacter* character, bool on) override;
    vector3df GetSaftyZPos(const vector3df& position) const override;
    void SetFocusUI(GameCommon::UI_BUTTON_STATE state) override;
    void SetFocusEffect(bool show, const vector3df& position = {}, float scale = 1) override;

    // Transitions, of kind 0 or 1, and the cut-scene skip.
    bool IsFadeVisible(int kind) const override;
    void SetFade(bool show, int kind) override;
    void StartCutSceneSkip() override;
    void StopCutSceneSkip() override;

    // Dialogue.
    void ShowDialogUI(bool show, int mode, const char* text, const char* speakerName) override;
    void SetDialogNameText(const char* name) override;
    void SetDialogText(const char* text) override;
    void Set_TalkList(std::uint32_t nameTextId, std::uint32_t dialogTextId) override;
    std::uint32_t Get_TalkList_Name(std::uint32_t index) const override;
    std::uint32_t Get_TalkList_Text(std::uint32_t index) const override;
    void Set_NpcTalkList(std::uint32_t npcId, std::uint32_t range) override;
    std::uint32_t GetNpcTalkStart(std::uint32_t npcId) const override;
    std::uint32_t GetNpcTalkEnd(std::uint32_t npcId) const override;

    // Input, cameras and pausing.
    void onEvent(const kelvor::SEvent& event) override;
    bool IsInHandButtonArea(int x, int y) const override;
    bool IsInJoystickArea(int x, int y) const override;
    void Update_CharControl() override;
    void Update_CameraControl() override;
    void UpdateCamera(std::uint32_t dt) override;
    void SwitchCamera(CCustomCamera* camera) override;
    void SetPauseBySystem(bool on) override;
    void SetPauseByButton(bool on, bool allSounds) override;

    // Following the quests.
    void UpdateNaviArrow(std::uint32_t dt) override;
    void UpdateQuest(std::uint32_t dt) override;

    // Into battles and races, and out of them.
    void Update_BattleScene_Loading() override;
    void Update_BattleScene_Prog() override;
    void Update_BattleScene_End() override;
    void Update_ZedireScene_Loading() override;
    void Update_ZedireScene_Prog() override;
    void Update_ZedireScene_End() override;
    void Update_GameOver() override;
    int Update_UseZedireItemScene() override;
    void DoCombinationAnimation(CAnimationHelper* animation, const char* name) override;
    void Update_CombinationAnimation() override;

    // The screens' events.
    void onQzMenuEvent(const _QzMenuEvent& event) override;
    void OnSelectLevel(std::uint32_t eventId) override;

    // Environment, post effects and options.
    void AddPostEffect(const char* name, const char* sceneFile, const char* effectName, int width, int height) override;
    void SetPostEffect(const char* name) override;
    void SetFogEnable(bool on) override;
    void UpdateModulateDiffuseColor(bool allCharacters) override;
    void AddRandomEnvEffect(const char* resourceName, std::uint32_t minInterval, std::uint32_t maxInterval) override;
    void Update_EnvEffect(std::uint32_t dt) override;
    void AdjustOption(bool force) override;
    void applyFogParameters() override;
    void RestorePostEffect() override;
    void ReloadDataOnResume() override;

    // Loading and clearing a level.
    void Update_Level_Loading() override;
    void ClearLevel(bool keepStaticCollision) override;
    void ResetCharacterRecords() override;
    void OnMapMove(std::string_view levelName) override;
    void CreatePhysicsWorldTesting() override;
    void CreatePhysicsWorldTesting_T1() override;
    void CreatePhysicsWorldTesting_T2() override;
    void ReleaseBMeshNodes() override;

    // A level's objects, from the user properties of its nodes.
    void AddLevelProperty(const std::vector<kelvor::scene::ISceneNode*>* nodes) override;
    void AddLevelProperty(kelvor::scene::ISceneNode* root) override;
    void AddLevelProperty(const char* sceneFile) override;
    void RegisterForGroupManagement(CPhysicsObject* body) override;
    CCharNPC* AddNPC(const char* name, const char* resourceName, const vector3df& position) override;

    // The party.
    CPlayer* AddPartyMember(const char* name, const char* resourceName, int memberLevel) override;
    void DeletePartyMember(const char* name) override;
    void ResetPartySystem() override;
    void NoticeBoxOpened(std::string_view propertyFile, std::uint32_t boxNumber) override;
    void SetWorldMapState(std::string_view levelName, int state) override;
    int GetWorldMapState(std::string_view levelName) const override;
    void SetRideImpossibleArea(std::string_view levelName, int groundGroup) override;
    bool CheckRideEnable(const CCharacter* character) const override;

private:
    GameFlow();
    ~GameFlow() override;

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
