#pragma once

#include "game/battle/BattleRandom.h"
#include "game/data/Singleton.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/core/math/vector3d.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CFlag;
class CRaceCheckPoint;
class IEngine;

/// The states of a race, by their codes.
enum ERaceState : int {
    RACE_NONE = 0,
    RACE_START_READY = 1,
    RACE_START = 2,  ///< The HUD counts down.
    RACE_RACING = 3,
    RACE_FINISH = 4,
    RACE_CEREMONY = 5,
    RACE_RESULT = 6,
    RACE_EXIT = 7,  ///< The game state ends the race.
};

/// The number of race state codes, 0 to 7.
inline constexpr std::size_t kRaceStateCount = 8;
/// A state length that lasts until something switches the state.
inline constexpr int kRaceStateLastsUntilSwitched = -1;

/// One course of the riding race: where it starts and ends, its flags, and per difficulty its time limit and the
/// items that a first win within the limit pays.
struct SZedireRaceInfo {
    std::string name;
    int difficulty = 0;                                   ///< In the running race's copy, the one it was started with.
    int flagCount = 0;                                    ///< Flags to pass before the goal counts.
    std::map<int, int> limitByDifficulty;                 ///< Milliseconds.
    std::map<int, std::vector<int>> rewardsByDifficulty;  ///< Item ids, paid in this order.
    kelvor::core::vector3df startPosition;
    kelvor::core::quaternion startRotation{0, 0, 0, 1};  ///< Kept; the rider starts facing flag 1.
    kelvor::core::vector3df goalPosition;
    std::map<int, kelvor::core::vector3df> flagPositions;  ///< By flag number, from 1.

    SZedireRaceInfo() = default;
    SZedireRaceInfo(const SZedireRaceInfo& other) = default;
    SZedireRaceInfo& operator=(const SZedireRaceInfo& other);

    /// The position of flag 1, made at (0, 0, 0) when the course has none.
    const kelvor::core::vector3df& FirstFlag();
};

class CZedireRaceManager;

/// A race's state machine: the time left, the flags passed and what each state does on entry.
class CZedireRace {
public:
    explicit CZedireRace(CZedireRaceManager& manager) : m_manager(manager) {}

    /// Starts the race at state 1 with the course's limit for the difficulty (0 when it has none).
    void Init(int difficulty, SZedireRaceInfo& course);
    void Update(int dt);
    /// Enters a state: its entry runs and its time restarts.
    void StateStart(ERaceState state);
    /// Lua "ZedireUnInit".
    void UnInit();
    /// Back to the state at construction.
    void Clear();

    int flagsTaken = 0;
    int timeLeft = 0;  ///< Milliseconds; counts down while racing.
    int flagTotal = 0;
    int timeLimit = 0;
    int stateTime = 0;  ///< Milliseconds in the current state.
    int yellTimer = 0;
    ERaceState prevState = RACE_NONE;
    ERaceState curState = RACE_NONE;
    std::array<int, kRaceStateCount> stateDuration{};  ///< By state code; [3] is the time limit.
    SZedireRaceInfo raceInfo;                          ///< The course, with the difficulty it was started with.

private:
    void enter(ERaceState state);
    void showTime(int milliseconds) const;
    /// Entry of state 6: the best time, the rewards and the trophy count.
    void result();

    CZedireRaceManager& m_manager;
};

/// The riding race: the courses of every race, the flags and check points of the running one, its speed settings
/// and pause. The game state drives it through Init, Update and UnInit; the race HUD and the scripts through the
/// rest. Renderer thread only.
class CZedireRaceManager : public Singleton<CZedireRaceManager> {
public:
    /// The rider takes the goal when strictly nearer than this to the goal point.
    static constexpr float kGoalRadius = 300;
    /// Flags fall nowhere and weigh as static bodies.
    static constexpr float kFlagPhysicsScale = 100;

    /// Sets up the race of a course. A course that is not known sets up nothing but the start and goal points.
    void Init(IEngine* application, int difficulty, std::string_view course);
    /// One race frame; the game state calls it unless the race is paused.
    void Update(int dt);
    /// Removes and deletes the flags and the check points.
    void UnInit();
    /// The flags and check points alone, without the race's own ending: for the game's shutdown.
    void ReleaseObjects();
    /// The scripts' pause. Pausing swaps the music for the menu's; resuming brings it back. The race stands still
    /// while this or the player's pause holds it.
    void SetPause(bool on);
    /// The player's pause (the race's pause button, BACK, MENU, the system's pause), for as long as the in-game menu
    /// it opened stays up: no script lets the race go on from under it.
    void SetPlayerPause(bool on);
    bool IsPaused() const { return paused; }
    /// The speed button: one step faster, up to about the limit.
    void SpeedButtonPressed();

    /// The course of that name, made empty and named when there is none.
    SZedireRaceInfo& Course(std::string_view course);
    /// Null when there is none.
    const SZedireRaceInfo* FindCourse(std::string_view course) const;
    /// A script's limit time for a difficulty and the items that it pays (the values are appended).
    void AddLimitTime(std::string_view course, int difficulty, int limit, const std::vector<int>& rewards);
    /// Forgets every course and setting, and lets a running race's objects go without its script: back to the state
    /// at construction. The start-up scripts, which append to the courses, make them again on the next start.
    void Reset();

    /// The rider: the party leader. Null while there is none.
    static kelvor::core::vector3df RiderPosition(bool* found = nullptr);

    std::map<std::string, SZedireRaceInfo, std::less<>> raceInfos;
    std::map<int, CFlag*> flags;  ///< Of the running race; owned.
    float lootRadius = 0;
    float speedUpStep = 0;
    float speedDownRate = 0;
    float initialSpeed = 0;
    float limitSpeed = 0;
    std::array<int, kRaceStateCount> stateLengths{};  ///< Of states 1, 2, 4, 5 and 6; the others stay 0.
    std::string flagEffectName;
    std::string startMeshName;
    std::string goalMeshName;
    std::string flagMeshName;
    std::string leaderName;  ///< The party leader before the race.
    CZedireRace race{*this};
    CRaceCheckPoint* startPoint = nullptr;  ///< Owned while a race runs.
    CRaceCheckPoint* goalPoint = nullptr;
    kelvor::core::vector3df navTarget;  ///< Where the navigation arrow points: the next flag, then the goal.
    IEngine* app = nullptr;
    std::string pauseMusic;  ///< What played before the pause.
    bool paused = false;
    bool heldByPlayer = false;
    bool heldByScripts = false;
    /// Stops or lets the race go on as its two holders now say.
    void applyPause();
    /// Where the leader stood before the race, and comes back to at its end.
    kelvor::core::vector3df returnPosition;
    /// The yell's generator.
    BattleRandom random;

    CZedireRaceManager();
    ~CZedireRaceManager();

private:
    void makeFlags(const SZedireRaceInfo& course);
    void makeCheckPoints();
    void takeFlags(int dt, const kelvor::core::vector3df& rider);
    void pointNavigationAt(const kelvor::core::vector3df& target);
};
