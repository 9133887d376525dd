#pragma once

#include "game/data/ApplicationServices.h"
#include "game/data/GameStateFields.h"
#include "game/data/M_State.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameState;

namespace GameCommon {
enum class UI_BUTTON_STATE : std::int32_t;
struct SCharStat;
}  // namespace GameCommon

/// Makes the running application's game state at its first use, as a port (Ports.h) of the flow's: the flow answers
/// it (GameFlow::install), and a test that tries out the floors below may answer it with a state of its own. The
/// neutral answer makes a state that keeps the data and whose machine does nothing.
class IGameStateMaker {
public:
    virtual ~IGameStateMaker() = default;
    /// A new state, which the running application owns.
    virtual GameState* make();
};

/// Whether the player has paused the field (the in-game menu, a shop, the save screen): a port (Ports.h) that the
/// flow's scene, which holds the pause, answers. Neutral: not paused.
class IPlayersPause {
public:
    virtual ~IPlayersPause() = default;
    virtual bool PausedByPlayer() const { return false; }
};

/// The game's state machine and its data. This header is its table of contents: the data is in GameStateFields.h, and
/// every folder of the game may read it here. What the machine does is the flow's (flow/GameFlow.h), which alone
/// overrides the machine's calls and owns the objects of the floors below (the party, the level's world, the battle,
/// the cameras). Renderer thread only.
class GameState : public M_State {
public:
    using vector3df = kelvor::core::vector3df;

    /// The running application's, made on first use; never null.
    static GameState* GetInstance();
    static bool HasInstance() { return GetInstanceIfAny() != nullptr; }
    /// Null when the running application has none, or no application runs.
    static GameState* GetInstanceIfAny() { return ApplicationServices::Find<GameState>(); }
    /// The next GetInstance makes a new one.
    static void FreeInstance() { ApplicationServices::End<GameState>(); }

    // The machine, which the flow runs (GameFlow). What the floors below ask of it besides goes through the ports
    // that they declare (Ports.h).
    void Initialize() override {}
    /// Releases the level, the services below and the sound manager.
    void Finalize() override = 0;
    /// Takes effect at the start of the next Update; a later request replaces this one.
    void Set_Child_State(StateCode state) override = 0;
    /// A state that a script asks for. Scripts run under the player's pause (the in-game menu, a shop, the save
    /// screen), but what they ask of the flow waits until it ends: the level is not left, nor a battle or a race
    /// started, under a menu that still offers to quit or load. Any other request meanwhile (the menu's own) replaces
    /// the one that waits.
    void requestFromScript(StateCode state);
    StateCode getState() const override { return m_machine.current; }
    bool areMenusVisible() const override { return m_display.menusVisible; }
    bool isStateChangePending() const override { return m_machine.pending != GAME_NO_REQUEST; }

    static void PopupCallback_normal() {}
    static void PopupCallback_Save(bool) {}

    // What is remembered of the levels between visits. The state that the world map shows is the quests' to tell
    // (worldMapState); this is what a script or a loaded game stored.
    void NoticeBoxOpened(std::string_view propertyFile, std::uint32_t boxNumber);
    void SetWorldMapState(std::string_view levelName, int state);
    /// 0 for a level that nothing stored.
    int storedWorldMapState(std::string_view levelName) const;
    /// Riding is not allowed on the ground group `groundGroup` of the level.
    void SetRideImpossibleArea(std::string_view levelName, int groundGroup);
    /// Whether the current level allows riding on the ground group `groundGroup`.
    bool rideAllowedOn(int groundGroup) const;

    // What the script rows, the saves and the race change of the state, each by what it is.
    void forgetCombinationAnimation(const CAnimationHelper* animation);
    /// Where the next level change leads: the level and the portal that the party arrives at.
    void setNextLevel(std::string_view levelName, std::string_view portalExitName);
    void clearEncounterMonster() { m_encounter.npc = nullptr; }
    /// What the follow camera takes at the next arrival in a level.
    void setFollowCameraDistance(float distance) { m_cameras.followSetting.distance = distance; }
    void setFollowCameraOffset(const vector3df& offset) { m_cameras.followSetting.offset = offset; }
    /// Where a new game starts, and the quests it starts with.
    void setStartLevel(std::string levelName) { m_story.startLevel = std::move(levelName); }
    void addStartQuest(std::uint32_t questId) { m_story.startQuests.push_back(questId); }
    /// Whether the level being entered comes from a loaded slot, which the arrival does not save again.
    void setLoadedFromSave(bool loaded) { m_loading.loadedFromSave = loaded; }
    /// Zero: the leader's.
    void setBattleDirection(const vector3df& direction) { m_encounter.battleDirection = direction; }
    /// The next battle is a script's: its name, and who fights beside those the script named before.
    void addScriptedFighters(const std::vector<std::string>& party, const std::vector<std::string>& enemies);
    void setScriptedBattleName(std::string_view battleName) { m_encounter.scriptedName = battleName; }
    void markScriptedBattle() { m_encounter.scripted = true; }
    void setRaceCamera(const flow::Race::CameraOffsets& camera) { m_race.camera = camera; }
    /// A course's best time; `forgetRaceBestTimes` empties them all.
    void setRaceBestTime(std::string_view course, int time);
    void forgetRaceBestTimes() { m_progress.raceBestTimes.clear(); }
    /// One more race won; the count of them.
    std::uint32_t countRaceWon() { return ++m_progress.counters.racesWon; }
    /// What a loaded slot's header gives: the header itself, the play time, the game's serial and the counters.
    void takeSlotHeader(const _VQSaveHeader& header);
    /// The equipment kept for a roster member who is not in the party.
    void storeEquipment(std::size_t rosterIndex, const _SaveItem& item);
    void forgetStoredEquipment();
    void forgetOpenedBoxes() { m_progress.openedBoxes.clear(); }
    void forgetWorldMapStates() { m_progress.worldMapStates.clear(); }

    static void PopupCallback_GameContinue(bool yes);
    /// A character's statistics on standard output, for debugging.
    static void PrintOutStatus(const char* name, const GameCommon::SCharStat& status);

    // What the game state holds, by concern, to read.
    const flow::Machine& machine() const { return m_machine; }
    const flow::Display& display() const { return m_display; }
    const flow::Options& options() const { return m_options; }
    const flow::SplashImages& splashImages() const { return m_splashImages; }
    const flow::Loading& loading() const { return m_loading; }
    const flow::Story& story() const { return m_story; }
    const flow::Progress& progress() const { return m_progress; }
    const flow::SaveTrouble& saveTrouble() const { return m_saveTrouble; }
    const flow::Level& level() const { return m_level; }
    const flow::Cameras& cameras() const { return m_cameras; }
    const flow::FieldInput& input() const { return m_input; }
    const flow::Navigation& navigation() const { return m_navigation; }
    const flow::Encounter& encounter() const { return m_encounter; }
    const flow::GameOver& gameOver() const { return m_gameOver; }
    const flow::Race& race() const { return m_race; }
    /// What the start-up scripts left, kept at the end of global loading.
    const flow::StartUpValues& startUpValues() const { return m_startUp; }
    /// What played when the in-game menu opened.
    const std::string& musicBeforeMenu() const { return m_musicBeforeMenu; }
    // Plain settings that the script functions, the race, the tutorials and the developer menu change.
    void setFullPartyControl(bool on) { m_options.fullPartyControl = on; }
    void recomputeNavigation() { m_navigation.recompute = true; }
    void setRaceCourse(int kind, const std::string& course) {
        m_race.kind = kind;
        m_race.course = course;
    }
    void setRaceSpeed(float speed) { m_race.speed = speed; }
    void switchDebugDisplay() { m_display.debug = m_display.debug ? 0 : 1; }

protected:
    GameState() = default;
    // The same, to change: the machine's, whose steps change the state as a whole. The flow lends them to its own
    // helpers and to the tests that set a game up; the floors below change the state through the writers above.
    flow::Machine& mutableMachine() { return m_machine; }
    flow::Display& mutableDisplay() { return m_display; }
    flow::Options& mutableOptions() { return m_options; }
    flow::SplashImages& mutableSplashImages() { return m_splashImages; }
    flow::Loading& mutableLoading() { return m_loading; }
    flow::Story& mutableStory() { return m_story; }
    flow::Progress& mutableProgress() { return m_progress; }
    flow::SaveTrouble& mutableSaveTrouble() { return m_saveTrouble; }
    flow::Level& mutableLevel() { return m_level; }
    flow::Cameras& mutableCameras() { return m_cameras; }
    flow::FieldInput& mutableInput() { return m_input; }
    flow::Navigation& mutableNavigation() { return m_navigation; }
    flow::Encounter& mutableEncounter() { return m_encounter; }
    flow::GameOver& mutableGameOver() { return m_gameOver; }
    flow::Race& mutableRace() { return m_race; }
    flow::StartUpValues& mutableStartUpValues() { return m_startUp; }
    std::string& mutableMusicBeforeMenu() { return m_musicBeforeMenu; }

    virtual ~GameState();

    flow::Machine m_machine;
    flow::Display m_display;
    flow::Options m_options;
    flow::SplashImages m_splashImages;
    flow::Loading m_loading;
    flow::Story m_story;
    flow::Progress m_progress;
    flow::SaveTrouble m_saveTrouble;
    flow::Level m_level;
    flow::Cameras m_cameras;
    flow::FieldInput m_input;
    flow::Navigation m_navigation;
    flow::Encounter m_encounter;
    flow::GameOver m_gameOver;
    flow::Race m_race;
    flow::StartUpValues m_startUp;
    std::string m_musicBeforeMenu;
};
