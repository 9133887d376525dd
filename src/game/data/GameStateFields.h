#pragma once

#include "game/data/SaveRecords.h"
#include "game/data/SlotToLoad.h"
#include "game/data/StateCode.h"
#include "kelvor/core/math/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAnimationHelper;
class CCharacter;
class CCustomCamera;
class CEffect;
class CGenPosition;
class IGameBase;

namespace kelvor::scene {
class CLightSceneNode;
class ISceneNode;
}  // namespace kelvor::scene
namespace kelvor::video {
class ITexture;
}

/// GameState's data, by concern. Times are milliseconds. A plain pointer is borrowed, and whoever removes the object
/// clears it.
namespace flow {

using kelvor::core::vector3df;

template <class Value>
using ByName = std::map<std::string, Value, std::less<>>;

struct Machine {
    StateCode previous = GAME_LOGO;  ///< The state that was current at the last request.
    StateCode current = GAME_LOGO;
    StateCode pending = GAME_NO_REQUEST;
    /// A script's request made under the player's pause, which waits for the pause to end.
    StateCode heldForPause = GAME_NO_REQUEST;
    /// Whether the current state has had its first update: a state entered under a pause keeps its clock at zero
    /// until then, so that what it does on its first frame is done once the pause ends.
    bool begun = false;
    bool enteredUnderPause = false;
};

struct Display {
    bool scene3D = true;  ///< Full-screen menus switch the scene off.
    bool menusVisible = false;
    bool shadows = true;
    std::uint8_t debug = 0;  ///< The developer's debug display, switched by the menus' hidden tap order.
    /// Characters nearer than this are drawn in full detail; the start-up sets it by the device class.
    float clipDistance = 3000;
    /// Whether a level may switch its fog on.
    bool fogUsable = true;
};

/// The options as the game uses them.
struct Options {
    bool fullPartyControl = false;
    bool voice = true;
    float joystickSensitivity = 1;
    float battleSpeed = 1;

    /// The option values that AdjustOption saw last: music, effects, voice, party control, battle speed, joystick.
    std::array<int, 6> seen{};
    bool adjusted = false;   ///< AdjustOption has run since the start.
    float appliedMusic = 0;  ///< The volumes (0 to 100) last applied.
    float appliedEffects = 0;
};

/// The texture manager keeps these.
struct SplashImages {
    kelvor::video::ITexture* splash = nullptr;
    kelvor::video::ITexture* waitingSheet = nullptr;
    std::array<kelvor::video::ITexture*, 8> loading{};
    bool splashLookedFor = false;
    int waitingFrame = 0;
};

/// Global loading and level loading, and how the next level is to be entered.
struct Loading {
    std::uint32_t step = 0;
    bool screenShown = false;
    SlotToLoad slotToLoad;
    bool resetParty = false;      ///< Release the party and run the characters' set-up script again.
    bool newGame = false;         ///< Add the start quests on arrival.
    bool loadedFromSave = false;  ///< This and the next each suppress one automatic save.
    bool secondArrival = false;
};

struct Level {
    bool ready = false;
    std::string name;            ///< Being played, or about to be loaded.
    std::string portalExitName;  ///< Where the party arrives; empty for the level's own entry.
    CGenPosition* entry = nullptr;
    IGameBase* portalExit = nullptr;  ///< Of the last portal within the level.
    std::string propertyFile;         ///< The property scene being added; empty for the level's own.
    std::uint32_t boxCounter = 0;
    kelvor::scene::CLightSceneNode* light = nullptr;       ///< The scene keeps it.
    std::vector<CAnimationHelper*> combinationAnimations;  ///< Running, in the order of their starting, each once.
    bool combinationCameraActive = false;
};

/// What the start-up scripts say about the game.
struct Story {
    std::string startLevel;
    std::vector<std::uint32_t> startQuests;
    ByName<std::set<int>> rideImpossibleAreas;        ///< Ground groups, by level.
    std::map<std::uint32_t, std::string> voiceFiles;  ///< By text id.
};

struct Counters {
    std::uint32_t battlesStarted = 0;
    std::uint32_t spare = 0;  ///< Only carried through the save files.
    std::uint32_t battlesWon = 0;
    std::uint32_t racesWon = 0;
    std::uint32_t enemiesDefeated = 0;
};

/// What the save slots keep of the game state.
struct Progress {
    std::uint32_t gameSerial = 0;
    std::uint32_t playTime = 0;
    Counters counters;
    int continueSlot = kNoSlot;  ///< What a game over offers to reload.
    /// Of the last slot loaded. Its version is not 0 while the slot waits to be applied.
    _VQSaveHeader saveHeader;
    std::array<std::vector<_SaveItem>, kSavedPartySlots> storedEquipment;  ///< Of those who are not in the party.
    ByName<std::set<std::uint32_t>> openedBoxes;                           ///< Box numbers, by property file.
    ByName<int> worldMapStates;
    ByName<int> raceBestTimes;
};

/// Saving that failed, as the player has been told of it.
struct SaveTrouble {
    bool folderUnwritable = false;     ///< Found at start-up; told on the first title, once.
    bool folderHeldElsewhere = false;  ///< Another copy of the game runs on the save folder: found and told so.
    bool autosaveFailed = false;       ///< The last automatic save failed: failing again is logged, not told again.
    bool progressNotSaved = false;     ///< The options, the tutorials or the trophies were not written: told once.
};

/// What the follow camera takes at the next arrival in a level.
struct FollowCameraSetting {
    float distance = 1000;
    vector3df offset{120, 0, 0};
};

struct Cameras {
    CCustomCamera* current = nullptr;  ///< One of the flow's.
    FollowCameraSetting followSetting;
    vector3df leaderPosition;  ///< Where the cameras last saw the leader.
};

/// The finger that drags the camera.
struct CameraDrag {
    static constexpr int kNoTouch = -1;

    int touchId = kNoTouch;
    bool dragging = false;
    int deltaX = 0;
    int deltaY = 0;
    /// Its finger went on under a popup that took it: its next move starts from where the finger is then.
    bool resumes = false;
};

struct DirectionKeys {
    bool forward = false;
    bool back = false;
    bool left = false;
    bool right = false;
};

struct FieldInput {
    CameraDrag drag;
    int nCursorX = 0;  ///< Where the dragging finger was last.
    int nCursorY = 0;
    DirectionKeys keys;
};

struct Navigation {
    bool recompute = false;
    bool arrowShown = false;  ///< The arrow points at a target.
    vector3df arrowTarget;
    std::vector<std::string> path;
    int chBeforGroup = 0;                          ///< The leader's navigation group at the last update.
    std::map<std::uint32_t, CEffect*> questMarks;  ///< By the marked character's object id.
};

/// The way into the next battle and out of it.
struct Encounter {
    static constexpr std::size_t kEnemyLimit = 3;

    CCharacter* npc = nullptr;  ///< The roaming monster that started it; null for a scripted battle.
    /// The monster's name and the enemies of its battle, kept by value when it is met: a script may delete the
    /// monster (which clears `npc`) before the battle is set up, and the battle that it started is still fought.
    /// Empty for a scripted battle.
    std::string npcName;
    std::vector<std::string> npcEnemies;
    vector3df npcPosition;
    vector3df npcDirection;
    vector3df positionBeforeBattle;
    vector3df battleDirection;  ///< Zero: the leader's.
    bool scripted = false;
    std::string scriptedName;
    std::vector<std::string> scriptedParty;
    std::vector<std::string> scriptedEnemies;
    /// Those who join the party when the running battle ends, as its scripts name them.
    std::vector<std::string> joiningAfterBattle;
};

struct GameOver {
    enum class Step { Defeated, Waiting, Asking, Answered, FadingOut, Left };

    Step step = Step::Defeated;
    bool continueChosen = false;
    /// The continue's slot waits for level loading to accept it: only then are the bag and the shards emptied, so that
    /// a refused slot leaves them as they were.
    bool continuing = false;
};

struct Race {
    static constexpr float kInitialSpeed = 5;

    /// From the rider.
    struct CameraOffsets {
        float along = 0;
        float side = 0;
        float height = 0;
        vector3df target;
    };

    int popupKind = 0;  ///< The difficulty that the open popup offers.
    int kind = 0;
    std::string course;
    float tilt = 0;
    float speed = kInitialSpeed;
    CameraOffsets camera;
};

/// The values that scripts change during a game, as the start-up scripts left them: each new game starts from these.
struct StartUpValues {
    Story story;
    Race race;
    FollowCameraSetting followSetting;
};

}  // namespace flow
