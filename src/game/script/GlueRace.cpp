// The rows of the riding race and of the mount: the race's settings, its start, its camera and HUD factors, and
// mounting and dismounting outside races.

#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/CharacterNames.h"
#include "game/data/GameState.h"
#include "game/data/IGameCalls.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"
#include "game/script/ScriptPorts.h"

#include <string>
#include <vector>

namespace {

using LuaGlue::checkFloat;
using LuaGlue::checkInt;
using LuaGlue::checkString;
using LuaGlue::playerOf;

// The manager is fetched at each use instead of being kept in a static, so a row always works on
// the instance of the moment.
CZedireRaceManager& races() {
    return *CZedireRaceManager::GetInstance();
}

/// The rider of the mount, who alone rides it.
CPlayer* riderOf(IGameBase* object) {
    CPlayer* player = playerOf(object);
    // playerOf gives null for anything but a player character, so an object that was not found, an
    // NPC and a player of another name all end as null, and callers have one pointer to test.
    return player && player->GetName() == characters::kRider ? player : nullptr;
}

int StartZedireRace(lua_State* L) {
    const int difficulty = checkInt(L, 1);
    const std::string course(checkString(L, 2));
    GameState* game = GameState::GetInstance();
    // The difficulty and course are stored before the loading state is requested, so that whatever
    // the request sets off already finds them.
    game->setRaceCourse(difficulty, course);
    game->requestFromScript(GAME_RACE_LOADING);
    return 0;
}

/// A course's limit for a difficulty, and the items that a win within it pays, appended to those it has.
int AddLimitTime(lua_State* L) {
    const std::string course(checkString(L, 1));
    const int difficulty = checkInt(L, 2);
    const int limit = checkInt(L, 3);
    const int count = checkInt(L, 4);
    std::vector<int> rewards;
    // The items start at argument 5: a count of 2 reads arguments 5 and 6, and a count of 0 or
    // less reads none. A count larger than the items given raises a Lua error at the first missing
    // one, before the limit is added.
    for (int i = 0; i < count; ++i) rewards.push_back(checkInt(L, 5 + i));
    races().AddLimitTime(course, difficulty, limit, rewards);
    return 0;
}

int SetZedireRaceTimes(lua_State* L) {
    // The order here is the order of the script's arguments: the first is the length of
    // RACE_START_READY, the fifth that of RACE_RESULT. Reordering the list would silently give the
    // lengths to other states.
    constexpr ERaceState kTimed[] = {RACE_START_READY, RACE_START, RACE_FINISH, RACE_CEREMONY, RACE_RESULT};
    int lengths[5];
    for (int i = 0; i < 5; ++i) lengths[i] = checkInt(L, i + 1);
    // A second loop, so that a mistyped fifth argument raises its error while the old lengths are
    // still all in place.
    for (int i = 0; i < 5; ++i) races().stateLengths[kTimed[i]] = lengths[i];
    return 0;
}

/// A row that sets one number of the race manager.
template <float CZedireRaceManager::*Field>
int setSpeedValue(lua_State* L) {
    // The field is a template argument because a Lua row is a plain function without captures:
    // each use in kRows makes a function of its own that already knows which field it sets.
    const float value = checkFloat(L, 1);
    races().*Field = value;
    return 0;
}

int SetZedireFlagEffectName(lua_State* L) {
    races().flagEffectName = std::string(checkString(L, 1));
    return 0;
}

int SetZedireMeshName(lua_State* L) {
    std::string start(checkString(L, 1));
    std::string goal(checkString(L, 2));
    std::string flag(checkString(L, 3));
    // Moved in after all three names are read; a missing flag name thus leaves the start and goal
    // names as they were.
    races().startMeshName = std::move(start);
    races().goalMeshName = std::move(goal);
    races().flagMeshName = std::move(flag);
    return 0;
}

int SetZedireNextState(lua_State*) {
    CZedireRace& race = races().race;
    // StateStart gets the state that the race is in now, not a number from the script; a state
    // past RACE_RESULT is left alone.
    if (race.curState <= RACE_RESULT) race.StateStart(race.curState);
    return 0;
}

int SetZedireCamera(lua_State* L) {
    float values[6];
    for (int i = 0; i < 6; ++i) values[i] = checkFloat(L, i + 1);
    // Arguments 1 to 3 fill the leading numbers one by one, and 4 to 6 the nested group, so the
    // script's order must follow the layout that setRaceCamera takes.
    GameState::GetInstance()->setRaceCamera({values[0], values[1], values[2], {values[3], values[4], values[5]}});
    return 0;
}

template <void (IGameCalls::*Set)(float)>
int setHudFactor(lua_State* L) {
    // As with setSpeedValue, the setter is fixed at compile time for each row; the port itself is
    // looked up at each call.
    const float value = checkFloat(L, 1);
    (ports::get<IGameCalls>().*Set)(value);
    return 0;
}

int CheckPoint(lua_State*) {
    ISceneControl& scene = ports::get<ISceneControl>();
    // A script puts this row where a cut-scene skip has to end. Without a skip under way it does
    // nothing, so it may stand in a scene that is played normally.
    if (scene.CutSceneSkipped()) scene.StopCutSceneSkip();
    return 0;
}

int SetRideImpossibleMap(lua_State* L) {
    const std::string level(checkString(L, 1));
    std::vector<std::int32_t> groups;
    // Takes as many group numbers as the script gives, up to the first argument that is not a
    // number. Past the last argument lua_type answers LUA_TNONE, which ends the loop; a number
    // written as a text ends it too.
    for (int index = 2; lua_type(L, index) == LUA_TNUMBER; ++index) groups.push_back(checkInt(L, index));
    // The level is looked up in the resource dictionary, so its resource must be registered before
    // this row runs; otherwise the name is logged and no group is set.
    if (!LuaGlue::named("SetRideImpossibleMap", LuaGlue::TableName::Level, level)) return 0;
    for (const std::int32_t group : groups) GameState::GetInstance()->SetRideImpossibleArea(level, group);
    return 0;
}

int ZedirePlayAnimation(lua_State* L) {
    const std::string animation(checkString(L, 1));
    const float speed = checkFloat(L, 2);
    // Plays on the party leader, mounted or not, at the place where the leader stands; without a
    // leader the row has no effect.
    if (CPlayer* leader = partyLeader()) leader->PlayAnimationSet(leader->GetPos(), animation.c_str(), false, speed);
    return 0;
}

int IsZedire(lua_State* L) {
    const CPlayer* rider = riderOf(LuaGlue::checkObject(L, 1).object);
    // An integer and not a boolean: in Lua 0 counts as true, so a script must compare the result
    // with 1 and not test it bare.
    lua_pushinteger(L, rider && rider->IsMounted() ? 1 : 0);
    return 1;
}

int SetZedireDisregard(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const bool disregard = checkInt(L, 2) != 0;
    // The kind is compared first and the cast is tested as well, so an object of another kind or
    // class is passed over.
    if (object && object->GetObjectType() == GOBJ_NPC) {
        if (auto* npc = dynamic_cast<CCharNPC*>(object)) npc->m_ignoresMountedLeader = disregard;
    }
    return 0;
}

int GetOffZedire(lua_State* L) {
    CPlayer* rider = riderOf(LuaGlue::checkObject(L, 1).object);
    // Narrower than the row VuvodudWalk: just the rider gets off, and just when mounted, so
    // calling it twice in a row dismounts once.
    if (rider && rider->IsMounted()) rider->Zedire_Ride(false);
    return 0;
}

/// A row that mounts or dismounts any player character.
template <bool Ride>
int ride(lua_State* L) {
    // Zedire_Ride is called for whichever player character is named, without asking first whether
    // it is mounted.
    if (CPlayer* player = playerOf(LuaGlue::checkObject(L, 1).object)) player->Zedire_Ride(Ride);
    return 0;
}

// The texts are what scripts call, so changing one breaks the scripts that use it, while the C++
// names are free. There is no end row: GeneralLibrary adds a single one after joining the
// families.
constexpr luaL_Reg kRows[] = {
    {"AddLimitTime", AddLimitTime},
    {"VuvodudRide", ride<true>},
    {"VuvodudWalk", ride<false>},
    {"SetZedireCamera", SetZedireCamera},
    {"StartZedireRace", StartZedireRace},
    {"SetZedireMeshName", SetZedireMeshName},
    {"SetZedireFlagEffectName", SetZedireFlagEffectName},
    {"SetZedireLootRadius", setSpeedValue<&CZedireRaceManager::lootRadius>},
    {"SetZedireRaceTimes", SetZedireRaceTimes},
    {"SetZedireNextState", SetZedireNextState},
    {"ZedirePlayAnimation", ZedirePlayAnimation},
    {"SetZedireRaceSpeedUpRate", setSpeedValue<&CZedireRaceManager::speedUpStep>},
    {"SetZedireRaceSpeedDownRate", setSpeedValue<&CZedireRaceManager::speedDownRate>},
    {"SetZedireRaceInitialSpeed", setSpeedValue<&CZedireRaceManager::initialSpeed>},
    {"SetZedireRaceLimitSpeed", setSpeedValue<&CZedireRaceManager::limitSpeed>},
    {"SetRideImpossibleMap", SetRideImpossibleMap},
    {"UI_Race_HandlingSense", setHudFactor<&IGameCalls::SetRaceHandlingSense>},
    {"UI_Race_SpeedMultiply", setHudFactor<&IGameCalls::SetRaceSpeedMultiply>},
    {"CheckPoint", CheckPoint},
    {"GetOffZedire", GetOffZedire},
    {"SetZedireDisregard", SetZedireDisregard},
    {"IsZedire", IsZedire},
};

}  // namespace

// The span points at an array that lives as long as the program, so it stays valid after the call.
std::span<const luaL_Reg> LuaGlue::RaceRows() {
    return kRows;
}
