#pragma once

#include "game/battle/BattlePorts.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/GameState.h"
#include "game/flow/RoleStates.h"
#include "game/menus/MenuPorts.h"
#include "game/script/ScriptPorts.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// What the game state's machine does: each state's frame, the field, the battles and races, the screens' events and
/// the levels, over the state that GameState holds. Each role that it plays for the floors below (the dialogue, the
/// scene, the level's objects, the level's look, the party's roster, the field's controls, travel) is an object of
/// its own that answers the port that the script floor or the menus declare (ScriptPorts.h, MenuPorts.h); the machine
/// holds them. Each group of methods is defined in the file of its concern (the flow's and
/// the level's). GameState::GetInstance() makes the one of the running application, once install() has told it how.
/// Renderer thread only.
class CBattleCamera;
class CBattleManager;
class CBoundCamera;
class CCharNPC;
class CCinematicCamera;
class CCustomCamera;
class CNaviArrow;
class MrtManager;
class CPartySystem;
class CPhysicalWorld;
class CPhysicsObject;
class CPlayer;
class CWorldMapManager;

class GameFlow final : public GameState {
public:
    using vector3df = GameState::vector3df;
    /// The characters in the level, in the order of their coming, each once; each entry holds one reference.
    using Characters = std::vector<boost::intrusive_ptr<CCharacter>>;
    /// The game's four cameras, made with the flow: which one is current (cameras().current) follows the mode.
    struct CameraSet {
        std::unique_ptr<CCustomCamera> plain;
        std::unique_ptr<CBoundCamera> follow;
        std::unique_ptr<CCinematicCamera> cinematic;
        std::unique_ptr<CBattleCamera> battle;
    };
    /// The level's post effects by name; they hold the driver's resources.
    using PostEffects = flow::ByName<std::unique_ptr<MrtManager>>;

    /// Lets the running application's GameState::GetInstance() make a GameFlow, until the application ends; needs a
    /// running application (ApplicationServices). answerPorts() does it too.
    static void install();
    /// Answers the ports of the floors below with the running application's game flow, made at the first question,
    /// and the game state's maker with it (install); needs a running application. Application::Create calls it, and
    /// so does a program that runs the game's pieces without the application once its services are made.
    static void answerPorts();
    /// The running application's, made on first use. Its game state must be a flow: a state that another maker made
    /// stops the program here, with a line that says so, rather than being read as a flow.
    static GameFlow& instance();
    /// The running application's game flow; null when it has no game state yet, or one that is not a flow (a program
    /// that tries out the floors below with a state of its own, or a maker that is no longer answered).
    static GameFlow* running() { return dynamic_cast<GameFlow*>(GameState::GetInstanceIfAny()); }

    /// The writers that a program setting a game up by hand needs (GameSetUp.h).
    class SetUp;
    SetUp setUp();

    // The machine.
    void Finalize() override;
    void Set_Child_State(StateCode state) override;
    void Update() override;
    void Render() override;
    void onEvent(const kelvor::SEvent& event) override;
    void onQzMenuEvent(const _QzMenuEvent& event) override;
    /// The tap that leads to the main menu.
    void leaveSplash() override;
    /// Inside a 2D scene: the splash image with the loading animation, or what shows while the context is restored.
    void DrawSplash(bool waiting) override;
    void SetPauseBySystem(bool on) override;
    void ClearPauseBySystem() override { m_scene.mutablePause().bySystem = false; }

    /// The dialogue box and the hand button (IDialogue). It holds the conversation: its shown text and speaker, the
    /// talk partner, the talk list and each NPC's range in it.
    class Dialogue final : public IDialogue {
    public:
        explicit Dialogue(GameFlow& flow) : m_flow(flow) {}
        /// A conversation shown in the field takes the stick and the hand button away until it ends.
        void ShowDialogUI(bool show, int mode, const char* text, const char* speakerName) override;
        void SetFocusUI(GameCommon::UI_BUTTON_STATE state) override;
        void SetDialogNameText(const char* name) override { m_state.speakerName = name ? name : ""; }
        void SetDialogText(const char* text) override { m_state.text = text ? text : ""; }
        void SetIsNpcTalk(bool on) override { m_state.npcTalk = on; }
        void Set_TalkList(std::uint32_t nameTextId, std::uint32_t dialogTextId) override;
        std::uint32_t TalkListSize() const override;
        std::uint32_t Get_TalkList_Name(std::uint32_t index) const override;
        std::uint32_t Get_TalkList_Text(std::uint32_t index) const override;
        void Set_NpcTalkList(std::uint32_t npcId, std::uint32_t range) override;
        std::uint32_t GetNpcTalkStart(std::uint32_t npcId) const override;
        std::uint32_t GetNpcTalkEnd(std::uint32_t npcId) const override;
        void SetNormalTalkText(std::uint32_t npcId, std::string text) override;
        void ShowScriptPopup(int raceKind) override;
        /// A race sets out from the field or a scene in it, never from under a battle that asked.
        void AnswerRaceOffer(bool yes) override;
        void ForgetTalkPartner(const CCharacter* character) override;

        const flow::Dialog& state() const { return m_state; }
        flow::Dialog& mutableState() { return m_state; }

    private:
        GameFlow& m_flow;
        flow::Dialog m_state;
    };
    /// The fades, the cut-scene skip, the pause of a popup and the cinematic camera (ISceneControl), and whether the
    /// player has paused (IPlayersPause). It holds the skip and the pauses, the player's and the system's.
    class Scene final : public ISceneControl, public IPlayersPause {
    public:
        explicit Scene(GameFlow& flow) : m_flow(flow) {}
        void SetFade(bool show, int kind) override;
        /// The skip has run the scene to its end: the curtain lifts where the field or a battle's loading follows.
        void StopCutSceneSkip() override;
        /// The player's pause, and the sounds' with it.
        void SetPauseByButton(bool on, bool allSounds) override;
        bool CutSceneSkipped() const override { return m_skip.done; }
        CCinematicCamera* CinematicCamera() const override { return m_flow.m_cameraSet.cinematic.get(); }
        bool PausedByPlayer() const override { return m_pause.byUser; }

        const flow::CutSceneSkip& skip() const { return m_skip; }
        flow::CutSceneSkip& mutableSkip() { return m_skip; }
        const flow::Pause& pause() const { return m_pause; }
        flow::Pause& mutablePause() { return m_pause; }

    private:
        GameFlow& m_flow;
        flow::CutSceneSkip m_skip;
        flow::Pause m_pause;
    };
    /// The level's objects (ILevelObjects). It holds the level's characters: each once, in the order of their coming,
    /// by one reference.
    class LevelObjects final : public ILevelObjects {
    public:
        explicit LevelObjects(GameFlow& flow);
        ~LevelObjects() override;
        /// The objects of the scene file's nodes, as the level's own (AddLevelProperty of its nodes).
        void AddLevelProperty(const char* sceneFile) override;
        CWorldMapManager* WorldMap() const override { return m_flow.m_worldMap.get(); }
        CNaviArrow* NaviArrow() const override { return m_flow.m_arrow.get(); }
        void KeepCharacter(CCharacter& character) override;
        void ReleaseCharacter(const CCharacter* character) override;
        bool HoldsCharacter(const CCharacter* character) const override;
        /// A townsperson who stands and gazes, on the ground below `position`; null for a resource the table lacks.
        CCharNPC* AddNPC(const char* name, const char* resourceName, const vector3df& position) override;
        /// Shown and solid, or hidden and passed through, with its shadow.
        void SetCharEnable(CCharacter* character, bool on) override;
        /// Started, and stepped each frame until it ends (Update_CombinationAnimation).
        void DoCombinationAnimation(CAnimationHelper* animation, const char* name) override;
        void SetFocusEffect(bool show, const vector3df& position = {}, float scale = 1) override;

        const Characters& characters() const { return m_characters; }
        Characters& mutableCharacters() { return m_characters; }

    private:
        GameFlow& m_flow;
        Characters m_characters;
    };
    /// The level's fog, post effect and drifting effects (ILevelLook). It holds the post effects that the level's
    /// scripts made.
    class LevelLook final : public ILevelLook {
    public:
        explicit LevelLook(GameFlow& flow);
        ~LevelLook() override;
        /// Only where the options leave the fog usable; the sky stays clear of it.
        void SetFogEnable(bool on) override;
        /// Null switches it off. A weak device draws the map title's old-film look in its place.
        void SetPostEffect(const char* name) override;
        void AddRandomEnvEffect(const char* resourceName, std::uint32_t minInterval,
                                std::uint32_t maxInterval) override;
        void SetFogRange(float start, float end) override;
        void SetFogColor(kelvor::video::SColor color) override { m_environment.fog.color = color; }
        void SetFarClip(float distance) override { m_environment.farClip = distance; }
        void SetBGAmbientColor(kelvor::video::SColor color) override { m_environment.ambient = color; }

        const flow::Environment& environment() const { return m_environment; }
        flow::Environment& mutableEnvironment() { return m_environment; }

        const PostEffects& postEffects() const { return m_postEffects; }
        /// The level's post effects go with it; none is drawn.
        void clearPostEffects();
        /// After a context loss: the sepia look's target is made anew when the look was on.
        void RestorePostEffect();

    private:
        void AddPostEffect(const char* name, const char* sceneFile, const char* effectName, int width, int height);

        GameFlow& m_flow;
        PostEffects m_postEffects;
        flow::Environment m_environment;
    };
    /// Members joining and leaving the party (IPartyRoster): a member who leaves keeps its level, experience, HP, MP
    /// and equipment in the progress's records, and has them again as it comes back.
    class Roster final : public IPartyRoster {
    public:
        explicit Roster(GameFlow& flow) : m_flow(flow) {}
        /// The member of that name if it is in the party already; null without a name.
        CPlayer* AddPartyMember(const char* name, const char* resourceName, int memberLevel) override;
        void DeletePartyMember(const char* name) override;

    private:
        GameFlow& m_flow;
    };
    /// The stick's corner of the field (IFieldControls): the lower corner on the side that the options put it. It
    /// holds the focus: what the hand button acts on (IFieldFocus), its marker, the talk target (ITalkTarget) and what
    /// the leader touches.
    class FieldControls final : public IFieldControls, public IFieldFocus, public ITalkTarget {
    public:
        bool IsInJoystickArea(int x, int y) const override;
        bool ForgetFocus(const IGameBase& object) override;
        const CCharacter* TalkTarget() const override { return m_focus.talkTarget; }

        const flow::Focus& focus() const { return m_focus; }
        flow::Focus& mutableFocus() { return m_focus; }

    private:
        flow::Focus m_focus;
    };
    /// The world map's move to a level (ITravel): the party leaves for the level's arrival from the world map.
    class Travel final : public ITravel {
    public:
        explicit Travel(GameFlow& flow) : m_flow(flow) {}
        void OnMapMove(std::string_view levelName) override;

    private:
        GameFlow& m_flow;
    };

    /// The party that the flow owns (IRunningParty), lent from the flow's making to its end.
    class PartyAnswer final : public IRunningParty {
    public:
        explicit PartyAnswer(const GameFlow& flow) : m_flow(flow) {}
        CPartySystem* Party() const override { return m_flow.party(); }

    private:
        const GameFlow& m_flow;
    };
    /// The battle that the flow owns (IRunningBattle), lent from the flow's making to its end: none before global
    /// loading makes it and after Finalize lets it go.
    class BattleAnswer final : public IRunningBattle {
    public:
        explicit BattleAnswer(const GameFlow& flow) : m_flow(flow) {}
        CBattleManager* Battle() const override { return m_flow.battle(); }

    private:
        const GameFlow& m_flow;
    };

    // The roles, each the answer of its port.
    Dialogue& dialogue() { return m_dialogue; }
    Scene& scene() { return m_scene; }
    LevelObjects& levelObjects() { return m_levelObjects; }
    LevelLook& levelLook() { return m_levelLook; }
    Roster& roster() { return m_roster; }
    FieldControls& fieldControls() { return m_fieldControls; }
    Travel& travel() { return m_travel; }

    // What the roles hold, to read.
    const flow::Dialog& dialog() const { return m_dialogue.state(); }
    const flow::CutSceneSkip& skip() const { return m_scene.skip(); }
    const flow::Pause& pause() const { return m_scene.pause(); }
    const flow::Environment& environment() const { return m_levelLook.environment(); }
    const flow::Focus& focus() const { return m_fieldControls.focus(); }

    // The objects of the floors below that the flow makes and owns. The floors below ask for each in one place: the
    // party is the characters' port's (IRunningParty), the battle the battle's (IRunningBattle), the physical world
    // the world's (ILevelPhysics, WorldPorts.h), the cinematic camera the scene control's port (ISceneControl), and
    // the world map, the navigation arrow and the level's characters the level objects' port (ILevelObjects).
    const Characters& characters() const { return m_levelObjects.characters(); }
    const CameraSet& cameraSet() const { return m_cameraSet; }
    /// Made by level loading; null before the first level and after a level is cleared.
    CNaviArrow* naviArrow() const { return m_arrow.get(); }
    const PostEffects& postEffects() const { return m_levelLook.postEffects(); }
    /// Made with the flow; it has the leader and the slot table.
    CPartySystem* party() const { return m_party.get(); }
    // From global loading until Finalize; null outside.
    CWorldMapManager* worldMap() const { return m_worldMap.get(); }
    CPhysicalWorld* physics() const { return m_physics.get(); }
    CBattleManager* battle() const { return m_battle.get(); }
    // The same, to replace: for the flow's helpers and the tests that set a level or a battle up by hand.
    Characters& mutableCharacters() { return m_levelObjects.mutableCharacters(); }
    CameraSet& mutableCameraSet() { return m_cameraSet; }
    std::unique_ptr<CNaviArrow>& mutableNaviArrow() { return m_arrow; }
    std::unique_ptr<CWorldMapManager>& mutableWorldMap() { return m_worldMap; }
    std::unique_ptr<CPhysicalWorld>& mutablePhysics() { return m_physics; }
    std::unique_ptr<CBattleManager>& mutableBattle() { return m_battle; }

    // What the rest of the flow, the application and the world's answers ask.
    /// The automatic save of an arrival (level::saveOnArrival), as the party arrives.
    bool saveOnArrival();
    /// The player has been told that the options, the tutorials or the trophies could not be written: told once.
    void noteProgressNotSavedTold() { m_saveTrouble.progressNotSaved = true; }
    /// A script's notice of what the player finds: shown at once where notices may show, else when they next may
    /// (after the conversation, the cut scene or the menu that is up), in the order the script told them.
    void tellWhereNoticesMay(std::string text);
    /// The phone's tilt steers the race.
    void setRaceTilt(float tilt) { m_race.tilt = tilt; }
    /// Null until a level has made the party.
    CPlayer* getLeader() const;
    void Set3DRenderEnable(bool on);
    /// Just above the ground under `position`; `position` itself where there is none.
    vector3df GetSaftyZPos(const vector3df& position) const;
    bool IsInHandButtonArea(int x, int y) const;
    /// Kind -1 asks for either.
    bool IsFadeVisible(int kind) const;
    void StartCutSceneSkip();
    /// The leader has met a roaming monster: its battle starts loading with the monster's enemies.
    void StartEncounter(CCharacter& monster);
    void SwitchCamera(CCustomCamera* camera);
    void UpdateCamera(std::uint32_t dt);
    void UpdatePhysics(std::uint32_t dt);
    void Update_EnvEffect(std::uint32_t dt);
    void AdjustOption(bool force);
    /// The fog colour, range and density into the driver's global parameters; frames are cleared to the colour.
    void applyFogParameters();
    /// Asks the video driver to set its state up again.
    void ReloadDataOnResume();
    void ClearLevel(bool keepStaticCollision);
    /// Begins the game anew in a level of the developer's level select; false where it began nothing (a number
    /// outside the table, or the player's pause on).
    bool OnSelectLevel(std::uint32_t eventId);
    void AddLevelProperty(const std::vector<kelvor::scene::ISceneNode*>* nodes);
    void AddLevelProperty(kelvor::scene::ISceneNode* root);
    void UpdateNaviArrow(std::uint32_t dt);
    /// What the way to the quest being guided to leads to in this level: the quest's own target when it lies here,
    /// else the portal that leads on towards its level. Null when no quest is guided to or no way leads on. The arrow
    /// points along the way to it and the map marks it.
    IGameBase* guidedTarget() const;
    /// Puts a level's object into the navigation group of the ground below it.
    void RegisterForGroupManagement(CPhysicsObject* body);
    /// The leader mounts or dismounts as the bag's mount item asks.
    int Update_UseZedireItemScene();

    // The steps of the states that the tests drive one at a time.
    void Update_Field();
    void Update_Level_Leaving();
    void UpdateObject(std::uint32_t dt);
    void Update_BattleScene_Loading();
    void Update_BattleScene_End();
    void Update_GameOver();
    void Update_ZedireScene_Loading();
    void Update_ZedireScene_Prog();
    void Update_ZedireScene_End();
    void Update_CombinationAnimation();
    // The level's collision, as the level's loading builds it, and its two parts.
    void CreatePhysicsWorldTesting();
    void CreatePhysicsWorldTesting_T1();
    void CreatePhysicsWorldTesting_T2();

    // Steps of global loading that read the tables, each of which a fuzzer of the tables runs as start-up does.
    /// Keeps, by text id, the voice file that each row of the texts names and that the data holds.
    void loadVoiceFiles();
    /// Gives the device textures' table to VariableRes: a texture's name and what stands in for it on each class of
    /// weaker device.
    void loadDeviceTextures();

private:
    /// What the party's pages showed of the party when they last drew it (`followPartyOnPages`); empty while none
    /// stands.
    std::vector<long long> m_partyOnPages;
    /// Makes the running application's game state a GameFlow (install).
    class Maker;
    /// The steps of the screens' events (MenuEvents.cpp).
    class MenuEvents;

    GameFlow();
    ~GameFlow() override;

    // Start-up, title and ending.
    void Update_Tidewell_Logo();
    void Update_Global_Loading();
    void Update_Splash();
    void Update_Main_Menu();
    void Update_Ending_Scene();
    void Update_GameClose();

    // The field.
    void Update_Cinematic();

    // Input and cameras.
    void Update_CharControl();
    void Update_CameraControl();

    // Following the quests.
    void UpdateQuest(std::uint32_t dt);
    /// The party's pages that stand (the in-game menu's cards, the status page, Use Item's member lines and purse,
    /// the shop's purse, the change of leader's list) show the party again when what they show of it changed under
    /// them: a script's call, a level gained (MenuEvents.cpp).
    void followPartyOnPages();

    // Battles and races.
    void Update_BattleScene_Prog();

    // Environment.
    void UpdateModulateDiffuseColor(bool allCharacters);

    // Loading and clearing a level. Level loading runs one stage a frame; a stage answers whether the loading moves
    // on to the next (the first waits for the loading screen's ready event, and a stage that cannot go on abandons).
    void Update_Level_Loading();
    /// The level cannot be entered: the loading leaves for the title, with the running game as it was.
    void abandonLoading(const char* why);
    /// Stage 0: the loading screen shows the chapter to come, and the scripts wait until the party has arrived.
    bool showLoadingScreen();
    /// Stage 1: the old level goes, and a chosen slot, read whole and checked first, is applied.
    bool clearAndApplySlot();
    /// Stage 2: the plain and follow cameras start from the level's default place.
    bool resetCameras();
    /// Stage 3: the scene's camera and light.
    bool addSceneCameraAndLight();
    /// Stage 4: the level's scene, from the resource of its name.
    bool buildLevelScene();
    /// Stage 5: the level's collision.
    bool buildLevelCollision();
    /// Stage 6: the level's objects and characters, and the follow camera behind the leader.
    bool addLevelObjects();
    /// Stage 8: the party's members are put back in the scene, or a new party made.
    bool bringPartyBack();
    /// Empties the skill lists of the battle's character records and runs the character set-up script, which fills
    /// them again; the script host is released for the call and held afterwards.
    void ResetCharacterRecords();
    void ReleaseBMeshNodes();
    void ResetPartySystem();

    void setProcMode(StateCode state);
    static void runLevelServices(GameFlow& game);
    void Update_MQP() {}
    /// Step 9 of level loading: the party arrives.
    void arrive();
    // Steps of global loading, one a frame (Update_Global_Loading).
    /// The menu layer over the player, and every screen's movie.
    void startMenuLayer();
    /// The start-up's language, the item table and the screens in that language.
    void readItemsInLanguage();
    /// The options applied, the title music, and the input and race as a new game has them.
    void startOptionsAndMusic();
    /// The clip distance and whether fog is drawn, as the device class has them.
    void setDrawSettings();
    void setUpDriver();
    /// Ends the game that a script's request for the start-up left standing, as the game's end does.
    void endTheGameLeftStanding();
    /// The world map, the physical world, the battle and the tables of the characters and the bag.
    void makeWorld();
    /// The level that a new game starts in, the trophies read, and the save folder checked.
    void readyFirstLevel();
    /// The step after `step`: a slow device waits, and the last leaves for the splash.
    void nextGlobalLoadingStep(std::uint32_t step);
    void loadVersionText();
    /// Logs, and keeps for the first title to tell, that the save folder cannot be written.
    void checkSaveFolder();
    /// Tells, in one line of the log and in a notice, the files of the data that were missed since last told.
    void tellMissingData();

    /// How many missed files of the data (platform/MissingData.h) have been told, and how many had been missed when
    /// the level's loading began: a file missed while it loads leaves the loading for the title, which tells it.
    std::size_t m_missedTold = 0;
    std::size_t m_missedBeforeLoading = 0;

    // Declared so that they end in the order in which they refer to each other: the battle first, then the physical
    // world, the world map, the party, the arrow, the cameras and the post effects (the level's look's); the level's
    // characters (the level objects') last.
    LevelObjects m_levelObjects{*this};
    LevelLook m_levelLook{*this};
    Dialogue m_dialogue{*this};
    Scene m_scene{*this};
    Roster m_roster{*this};
    FieldControls m_fieldControls;
    Travel m_travel{*this};
    PartyAnswer m_partyAnswer{*this};
    BattleAnswer m_battleAnswer{*this};
    CameraSet m_cameraSet;
    std::unique_ptr<CNaviArrow> m_arrow;
    std::unique_ptr<CPartySystem> m_party;
    std::unique_ptr<CWorldMapManager> m_worldMap;
    std::unique_ptr<CPhysicalWorld> m_physics;
    std::unique_ptr<CBattleManager> m_battle;
    std::deque<std::string> m_scriptNotices;  ///< what a script told while notices might not show
};
