/*
 * Runs a timed flag race as a state machine inside a manager that owns the objects in the level.
 * The manager's Init copies a course into the race, which calls scripts and the HUD as each state
 * is entered, then places flags and check points. Update moves the clock first, then the rider's
 * speed, the flags and the goal, so what the clock decides in a frame comes before what the rider
 * reaches. Both share the race's own copy of the course, and the manager's state lengths feed the
 * race when it starts.
 */
#include "game/race/CZedireRaceManager.h"
#include "game/characters/CPartySystem.h"
#include "game/data/Ports.h"

#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameState.h"
#include "game/data/IGameCalls.h"
#include "game/data/IScriptCalls.h"
#include "game/data/TrophyTriggers.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/items/CInventory.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CFlag.h"
#include "game/world/CMapObject.h"
#include "game/world/CRaceCheckPoint.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"

namespace {

using kelvor::core::vector3df;

constexpr const char* kYellSound = "Sound_zedire_yell";
constexpr const char* kStartSound = "Sound_race_start";
constexpr const char* kGoalSound = "Sound_race_goal";
constexpr const char* kFlagSound = "Sound_race_flag";
// Milliseconds of racing that pass between two draws for a yell.
constexpr int kYellInterval = 1000;
// Handed to the HUD when no best time was stored before this race; kNoReward does the same for the
// item.
constexpr int kNoBest = -1;
constexpr int kNoReward = -1;

constexpr int kMillisecondsPerMinute = 60000;
constexpr int kMillisecondsPerSecond = 1000;
constexpr int kMillisecondsPerHundredth = 10;

/// The next state of each timed state.
constexpr ERaceState kNextState[kRaceStateCount] = {RACE_NONE,     RACE_START,  RACE_RACING, RACE_FINISH,
                                                    RACE_CEREMONY, RACE_RESULT, RACE_EXIT,   RACE_EXIT};

KiruSoundManager* sound() {
    return KiruSoundManager::instance();
}

void playSound(const char* name) {
    if (KiruSoundManager* sounds = sound()) sounds->PlayBeatName(name, false, false);
}

void callLua(const char* name) {
    ports::get<IScriptCalls>().CallFunction(name, false);
}

IGameCalls& hud() {
    return ports::get<IGameCalls>();
}

GameState* game() {
    return GameState::GetInstanceIfAny();
}

// The position comes back unchanged while the level has no physics world.
vector3df groundAt(const vector3df& position) {
    CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    return world ? world->SafeZPos(position) : position;
}

void refreshNavigation() {
    if (GameState* state = game()) state->recomputeNavigation();
}

/// Where the object is drawn; its body's centre when it has no model.
vector3df absolutePosition(const CMapObject& object) {
    if (kelvor::scene::ISceneNode* mesh = object.GetMeshNode()) return mesh->getAbsolutePosition();
    return object.m_position;
}

// Null when the engine, its scene manager or the root is missing; models then stay out of the
// scene, but positions are still kept.
kelvor::scene::ISceneNode* sceneRoot(IEngine* app) {
    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    return scene ? scene->getRootSceneNode() : nullptr;
}

/// Loads the model of a dictionary entry when there is one; the object stays without a model otherwise.
void createModel(CMapObject& object, const std::string& resourceName, IEngine* app) {
    if (!app || resourceName.empty()) return;
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(resourceName);
    if (resource) object.Create(resource->file.c_str(), app->getDriver(), app->getColladaFactory());
}

// Body and model get the same position, body first, so an object without a model still has one.
// The model joins the scene only when it has no parent yet. Its absolute position is refreshed at
// once, because absolutePosition reads it for the distance checks.
void placeUnder(CMapObject& object, kelvor::scene::ISceneNode* root, const vector3df& at) {
    object.m_position = at;
    kelvor::scene::ISceneNode* mesh = object.GetMeshNode();
    if (!mesh) return;
    if (root && !mesh->getParent()) root->addChild(mesh);
    mesh->setPosition(at);
    mesh->updateAbsolutePosition();
}

/// Out of the scene, and the creator's reference dropped.
template <class Object>
void release(Object*& object) {
    // The pointer is taken by reference and ends up null, so releasing it again, or releasing a
    // slot that was never filled, does nothing. The model leaves the scene before the drop, after
    // which the object may be gone.
    if (!object) return;
    if (kelvor::scene::ISceneNode* mesh = object->GetMeshNode()) mesh->remove();
    object->drop();
    object = nullptr;
}

}  // namespace

// The course.

SZedireRaceInfo& SZedireRaceInfo::operator=(const SZedireRaceInfo& other) {
    // Copies field by field, so a field added to the struct must be added here too. Otherwise
    // CZedireRace::Init would leave the previous race's value in raceInfo.
    if (this == &other) return *this;
    name = other.name;
    difficulty = other.difficulty;
    flagCount = other.flagCount;
    limitByDifficulty = other.limitByDifficulty;
    rewardsByDifficulty = other.rewardsByDifficulty;
    startPosition = other.startPosition;
    startRotation = other.startRotation;
    goalPosition = other.goalPosition;
    flagPositions = other.flagPositions;
    return *this;
}

const vector3df& SZedireRaceInfo::FirstFlag() {
    // The map's operator[] adds a missing entry, which is why this method is not const.
    return flagPositions[1];
}

// The state machine.

void CZedireRace::Init(int difficulty, SZedireRaceInfo& course) {
    flagTotal = course.flagCount;
    // A difficulty without a limit is added to the course with 0, and racing then ends on its
    // first frame.
    timeLimit = course.limitByDifficulty[difficulty];
    yellTimer = 0;
    timeLeft = timeLimit;

    stateDuration = {};
    stateDuration[RACE_RACING] = timeLimit;
    // Copied from the manager here, so later changes to its stateLengths count from the next race
    // on.
    for (ERaceState state : {RACE_START_READY, RACE_START, RACE_FINISH, RACE_CEREMONY, RACE_RESULT})
        stateDuration[state] = m_manager.stateLengths[state];

    // The course is copied before the first state is entered, so scripts called from there already
    // find it. The difficulty is set after the copy, which would overwrite it.
    raceInfo = course;
    raceInfo.difficulty = difficulty;
    flagsTaken = 0;

    // Calls "ZedireStartReady", which therefore runs before "ZedireInit" below.
    StateStart(RACE_START_READY);
    showTime(timeLimit);
    callLua("ZedireInit");
}

// curState changes before the entry code runs, so that code and its scripts see the new state.
// stateTime is cleared last and still holds the old state's time during entry. Time past the old
// state's length is dropped, not carried over.
void CZedireRace::StateStart(ERaceState state) {
    prevState = curState;
    curState = state;
    enter(state);
    stateTime = 0;
}

void CZedireRace::enter(ERaceState state) {
    switch (state) {
    case RACE_START_READY:
        playSound(kYellSound);
        callLua("ZedireStartReady");
        break;
    case RACE_START:
        hud().ShowRaceStart();
        callLua("ZedireStartCount");
        break;
    case RACE_RACING:
        playSound(kStartSound);
        callLua("ZedireRaceStart");
        break;
    case RACE_FINISH:
        playSound(kGoalSound);
        // Racing ends with time left only at the goal; a race whose time ran out has none.
        hud().ShowRaceFinish(timeLeft > 0);
        callLua("ZedireFinishInit");
        break;
    case RACE_CEREMONY: callLua("ZedireCeremonyInit"); break;
    case RACE_RESULT: result(); break;
    default: break;
    }
}

void CZedireRace::Update(int dt) {
    stateTime += dt;
    switch (curState) {
    case RACE_START_READY:
    case RACE_START:
    case RACE_FINISH:
    case RACE_CEREMONY:
    case RACE_RESULT: {
        const int length = stateDuration[curState];
        // Each timed state has a per-frame hook, and none of them does anything.
        if (length == kRaceStateLastsUntilSwitched || stateTime < length) return;
        // One step per frame at most. A length of 0 passes on the state's first frame, and a long
        // frame does not skip a state.
        StateStart(kNextState[curState]);
        return;
    }
    case RACE_RACING:
        // The draw takes a frame of its own once the timer is full: with 16 ms frames, 63 of them
        // bring it to 1008 and the 64th draws.
        if (yellTimer < kYellInterval) {
            yellTimer += dt;
        } else {
            yellTimer = 0;
            const std::uint32_t draw = m_manager.random.Below(100);
            // 14 of the 100 values, so at most one yell a second and mostly none.
            if (draw % 11 == 0 || draw % 20 == 0) playSound(kYellSound);
        }
        // stateTime already includes this frame, so timeLeft stays equal to timeLimit - stateTime
        // and above 0 in this branch. With a limit of 60000, a frame ending at 59990 leaves 10,
        // and a next one of 16 ms reaches 60006 and ends the race with 0.
        if (stateTime < timeLimit) {
            timeLeft -= dt;
            showTime(timeLeft);
        } else {
            // The clock stops at nothing left, as the time ran out, not at the frame before.
            timeLeft = 0;
            showTime(timeLeft);
            StateStart(RACE_FINISH);
        }
        return;
    default: return;
    }
}

void CZedireRace::Clear() {
    flagsTaken = timeLeft = flagTotal = timeLimit = stateTime = yellTimer = 0;
    prevState = curState = RACE_NONE;
    stateDuration = {};
    raceInfo = SZedireRaceInfo{};
}

void CZedireRace::UnInit() {
    callLua("ZedireUnInit");
}

// Splits into minutes, seconds and hundredths, rounding down: 83450 ms gives 1, 23 and 45.
void CZedireRace::showTime(int milliseconds) const {
    hud().ShowRaceTime(milliseconds / kMillisecondsPerMinute, (milliseconds / kMillisecondsPerSecond) % 60,
                       (milliseconds / kMillisecondsPerHundredth) % 100);
}

void CZedireRace::result() {
    // A race that ran out of time has timeLeft 0, so its elapsed time equals the limit. The code
    // below tells a win from a time-out by elapsed < timeLimit.
    const int elapsed = timeLimit - timeLeft;
    callLua("ZedireResultInit");

    GameState* state = game();
    bool pays = false;
    int previousBest = kNoBest;
    if (state) {
        const auto& bestTimes = state->progress().raceBestTimes;
        const auto best = bestTimes.find(raceInfo.name);
        // The first result is stored even when it is a time-out, but only a win pays. With a limit
        // of 60000, a time-out stores 60000 and pays nothing, a later 52000 pays, and a 50000
        // after that only improves the record. The record is kept by course name, without the
        // difficulty.
        if (best == bestTimes.end()) {
            state->setRaceBestTime(raceInfo.name, elapsed);
            pays = elapsed < timeLimit;
        } else {
            previousBest = best->second;
            if (elapsed < previousBest) {
                // A stored time-out is the limit itself: the first win after it still pays.
                pays = previousBest == timeLimit;
                state->setRaceBestTime(raceInfo.name, elapsed);
            }
        }
    }

    int reward = kNoReward;
    std::vector<std::int32_t> paid;
    if (pays) {
        const auto rewards = raceInfo.rewardsByDifficulty.find(raceInfo.difficulty);
        if (rewards != raceInfo.rewardsByDifficulty.end()) {
            // Every item is added to the inventory and listed in paid, while reward keeps the last
            // one.
            for (int item : rewards->second) {
                CInventory::GetInstance()->AddItemID(static_cast<std::uint32_t>(item), -1, 1);
                reward = item;
                paid.push_back(item);
            }
        }
    }
    hud().ShowRaceResult(elapsed, previousBest, timeLimit, reward, paid);

    // Each win counts toward the trophy, even one that neither pays nor beats the best time.
    if (elapsed < timeLimit && state) {
        const std::uint32_t won = state->countRaceWon();
        ports::get<IGameCalls>().TrophyTrigger(TT_RACES_WON, won);
    }
}

// The manager.

CZedireRaceManager::CZedireRaceManager() {
    // Made first, the object registry is destroyed after this manager at exit, so that the flags and check points
    // that a running race still holds can leave it.
    CBaseObjectIndex::GetInstance();
}

// ReleaseObjects rather than UnInit, so that no script is called during destruction.
CZedireRaceManager::~CZedireRaceManager() {
    ReleaseObjects();
}

// Clears the pause flags directly instead of through applyPause, so the music is left as it is.
// The random generator also keeps its state.
void CZedireRaceManager::Reset() {
    ReleaseObjects();
    raceInfos.clear();
    lootRadius = speedUpStep = speedDownRate = initialSpeed = limitSpeed = 0;
    stateLengths = {};
    flagEffectName.clear();
    startMeshName.clear();
    goalMeshName.clear();
    flagMeshName.clear();
    leaderName.clear();
    race.Clear();
    navTarget = {};
    app = nullptr;
    pauseMusic.clear();
    paused = heldByPlayer = heldByScripts = false;
    returnPosition = {};
}

// The name stored in the course equals its key, and best times are looked up by it. The returned
// reference stays valid while other courses are added, as map entries do not move.
SZedireRaceInfo& CZedireRaceManager::Course(std::string_view course) {
    auto found = raceInfos.find(course);
    if (found == raceInfos.end()) {
        found = raceInfos.emplace(std::string(course), SZedireRaceInfo{}).first;
        found->second.name = std::string(course);
    }
    return found->second;
}

const SZedireRaceInfo* CZedireRaceManager::FindCourse(std::string_view course) const {
    const auto found = raceInfos.find(course);
    return found == raceInfos.end() ? nullptr : &found->second;
}

// A repeated call replaces the limit but extends the rewards: items {5} and then {7} for one
// difficulty pay 5 and 7.
void CZedireRaceManager::AddLimitTime(std::string_view course, int difficulty, int limit,
                                      const std::vector<int>& rewards) {
    SZedireRaceInfo& info = Course(course);
    info.limitByDifficulty[difficulty] = limit;
    std::vector<int>& list = info.rewardsByDifficulty[difficulty];
    list.insert(list.end(), rewards.begin(), rewards.end());
}

void CZedireRaceManager::Init(IEngine* application, int difficulty, std::string_view course) {
    app = application;
    const auto found = raceInfos.find(course);
    if (found != raceInfos.end()) {
        // Comes before the objects are made: makeCheckPoints takes its positions from
        // race.raceInfo, and the HUD call below needs race.flagTotal.
        race.Init(difficulty, found->second);
        makeFlags(found->second);
        navTarget = found->second.FirstFlag();
        refreshNavigation();
    }
    makeCheckPoints();
    if (GameState* state = game()) state->setRaceSpeed(initialSpeed);
    hud().ShowRaceFlags(0, race.flagTotal);
    paused = heldByPlayer = heldByScripts = false;
}

void CZedireRaceManager::makeFlags(const SZedireRaceInfo& course) {
    kelvor::scene::ISceneNode* root = sceneRoot(app);
    for (const auto& [number, position] : course.flagPositions) {
        auto* flag = new CFlag();
        createModel(*flag, flagMeshName, app);
        flag->m_flagNumber = number;
        flag->m_acceleration = {};
        flag->m_bodyFactor = kFlagPhysicsScale;
        placeUnder(*flag, root, groundAt(position));
        flag->SetAnim("idle", true);
        // A new number starts as a null slot. A filled one holds the flag of an earlier Init,
        // which is released before it is replaced.
        CFlag*& slot = flags[number];
        release(slot);
        slot = flag;
    }
}

void CZedireRaceManager::makeCheckPoints() {
    // Without a start model neither point is made, and Update then measures the goal from the
    // course's own position.
    if (startMeshName.empty()) return;
    kelvor::scene::ISceneNode* root = sceneRoot(app);
    const auto make = [&](const std::string& mesh, int role, const vector3df& at) {
        auto* point = new CRaceCheckPoint();
        createModel(*point, mesh, app);
        point->m_role = role;
        placeUnder(*point, root, groundAt(at));
        point->SetAnim(0, true);
        return point;
    };
    release(startPoint);
    release(goalPoint);
    startPoint = make(startMeshName, 0, race.raceInfo.startPosition);
    goalPoint = make(goalMeshName, 1, race.raceInfo.goalPosition);
}

void CZedireRaceManager::UnInit() {
    // The objects go first, so the "ZedireUnInit" script runs with no flags or check points left.
    ReleaseObjects();
    race.UnInit();
}

void CZedireRaceManager::ReleaseObjects() {
    for (auto& [number, flag] : flags) release(flag);
    flags.clear();
    release(startPoint);
    release(goalPoint);
}

vector3df CZedireRaceManager::RiderPosition(bool* found) {
    const CPlayer* leader = partyLeader();
    // The zero vector could also be a real position; found is what tells a missing leader apart.
    if (found) *found = leader != nullptr;
    return leader ? leader->GetPos() : vector3df{};
}

void CZedireRaceManager::Update(int dt) {
    // Runs before the goal check below. If the time runs out in this frame, the state is already
    // RACE_FINISH and reaching the goal no longer counts.
    race.Update(dt);
    GameState* state = game();
    if (race.curState == RACE_RACING && state) {
        const float speed = state->race().speed;
        // The loss is per frame and does not depend on dt. The floor applies a frame late: with an
        // initial speed of 10 and a rate of 3, 12 falls to 9 and then returns to 10.
        state->setRaceSpeed(speed > initialSpeed ? speed - speedDownRate : initialSpeed);
    }

    const vector3df rider = RiderPosition();
    if (startPoint) startPoint->Update(dt);
    if (goalPoint) goalPoint->Update(dt);
    takeFlags(dt, rider);

    // The goal opens only with the full count, which takeFlags has just brought up to date, so the
    // last flag and the goal can fall in one frame. A course with no flags heads for the goal at
    // once.
    if (race.flagsTaken == race.flagTotal) {
        // The comparison keeps the navigation from being recomputed on every frame after the last
        // flag.
        if (navTarget != race.raceInfo.goalPosition) pointNavigationAt(race.raceInfo.goalPosition);
        const vector3df goal = goalPoint ? absolutePosition(*goalPoint) : groundAt(race.raceInfo.goalPosition);
        if (rider.getDistanceFrom(goal) < kGoalRadius && race.curState == RACE_RACING) race.StateStart(RACE_FINISH);
    }
}

// Flags may be taken in any order. The count is rebuilt each frame from m_finished, and the map's
// order makes firstLeft the lowest number still standing, with 0 meaning none. Taking 2 first out
// of 1, 2 and 3 gives a count of 1 and keeps the arrow on 1; taking 1 next moves it to 3.
void CZedireRaceManager::takeFlags(int dt, const vector3df& rider) {
    int taken = 0;
    int firstLeft = 0;
    for (auto& [number, flag] : flags) {
        if (!flag) continue;
        flag->Update(dt);
        const vector3df at = absolutePosition(*flag);
        if (rider.getDistanceFrom(at) < lootRadius && !flag->m_finished) {
            if (KiruSoundManager* sounds = sound()) sounds->PlayBeatName(kFlagSound);
            // Keeps the sound and the effect to one time per flag; the flag is hidden but stays in
            // the map to be counted.
            flag->m_finished = true;
            if (kelvor::scene::ISceneNode* mesh = flag->GetMeshNode()) mesh->setVisible(false);
            const _CResourceElement* effect = CResourceDic::GetInstance()->GetResource(flagEffectName);
            if (effect && !flagEffectName.empty()) {
                if (CEffect* played = CEffectManager::GetInstance()->PlayEffect(effect->file.c_str(), sceneRoot(app),
                                                                                nullptr, 1, true))
                    played->SetPosition(at);
            }
        }
        if (flag->m_finished) {
            ++taken;
        } else if (firstLeft == 0) {
            firstLeft = number;
        }
    }
    // The HUD and the arrow are touched only when the count changed. After the last flag the arrow
    // is left to Update, which turns it to the goal.
    if (taken != race.flagsTaken) {
        hud().ShowRaceFlags(taken, race.flagTotal);
        if (taken < race.flagTotal && firstLeft != 0) pointNavigationAt(race.raceInfo.flagPositions[firstLeft]);
        race.flagsTaken = taken;
    }
}

void CZedireRaceManager::pointNavigationAt(const vector3df& target) {
    // Stored before the refresh, which is given no target of its own.
    navTarget = target;
    refreshNavigation();
}

void CZedireRaceManager::SetPause(bool on) {
    heldByScripts = on;
    applyPause();
}

void CZedireRaceManager::SetPlayerPause(bool on) {
    heldByPlayer = on;
    applyPause();
}

// The race is held while either holder says so, and only a change of that result touches the
// music. If the player pauses and a script then calls SetPause(false), the result stays true and
// the menu music plays on.
void CZedireRaceManager::applyPause() {
    const bool on = heldByPlayer || heldByScripts;
    if (on == paused) return;
    paused = on;
    KiruSoundManager* sounds = sound();
    if (!sounds) return;
    if (on) {
        // The name must be taken before the music stops, as resuming plays it again.
        pauseMusic = sounds->GetCurrentMusicName();
        sounds->StopMusicName();
        sounds->PlayMusicName(KiruSoundManager::InGameMenuMusic, true, false);
    } else {
        sounds->Stop(sounds->GetSoundMapID(KiruSoundManager::InGameMenuMusic), 0);
        sounds->PlayMusicName(pauseMusic, true, false);
    }
}

void CZedireRaceManager::SpeedButtonPressed() {
    GameState* state = game();
    if (paused || !state) return;
    const float speed = state->race().speed;
    // The limit is tested before the step is added, so one press can pass it: with a limit of 20
    // and a step of 3, 19 becomes 22, and a press at 22 sets 20.
    state->setRaceSpeed(speed < limitSpeed ? speed + speedUpStep : limitSpeed);
}
