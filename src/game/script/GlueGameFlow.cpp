// The flow rows that steer the game state: levels, states and scripted battles.

#include "game/battle/CBattleManager.h"
#include "game/characters/CPartySystem.h"
#include "game/data/GameLog.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/quest/WorldMapState.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"
#include "game/script/ScriptPorts.h"

#include <algorithm>
#include <cmath>

namespace {

using LuaGlue::checkString;

/// A name of one character ("-") or none leaves a side's slot empty.
constexpr std::size_t kShortestName = 2;

GameState& game() {
    return *GameState::GetInstance();
}

int SetStartMap(lua_State* L) {
    game().setStartLevel(std::string(checkString(L, 1)));
    return 0;
}

int AddStartQuest(lua_State* L) {
    game().addStartQuest(LuaGlue::checkUInt(L, 1));
    return 0;
}

int SetGameState(lua_State* L) {
    const std::int32_t state = LuaGlue::checkWhole(L, 1);
    // A state that the machine lacks, or "none", would have no update and no way out: the game would stay there for
    // good. The line names where the script asked.
    if (!scriptMayAskFor(state)) {
        luaL_where(L, 1);
        const char* where = lua_tostring(L, -1);
        gameWarning(isStateCode(state) ? "%sSetGameState: the game could never leave state %d; the request is refused"
                                       : "%sSetGameState: the game has no state %d; the request is refused",
                    where ? where : "", static_cast<int>(state));
        lua_pop(L, 1);
        return 0;
    }
    game().requestFromScript(static_cast<StateCode>(state));
    return 0;
}

int SetNextMap(lua_State* L) {
    const std::string_view level = checkString(L, 1);
    const std::string_view entry = checkString(L, 2);
    // A level that cannot be loaded would send the player back to the title: the party stays where it is headed.
    if (!LuaGlue::named("SetNextMap", LuaGlue::TableName::Level, level)) return 0;
    // The level about to be loaded, and where the party arrives in it.
    game().setNextLevel(level, entry);
    return 0;
}

int AddLevelProperty(lua_State* L) {
    const std::string file(checkString(L, 1));
    ports::get<ILevelObjects>().AddLevelProperty(file.c_str());
    return 0;
}

int JumpNextMap(lua_State* L) {
    GameState& state = game();
    state.requestFromScript(GAME_LEVEL_LEAVING);
    state.setLoadedFromSave(false);
    // Yields without parking: the script is never resumed, and leaves with the level.
    return lua_yield(L, 0);
}

int SetMapState(lua_State* L) {
    const std::string_view level = checkString(L, 1);
    const std::int32_t value = LuaGlue::checkInt(L, 2);
    game().SetWorldMapState(level, value);
    return 0;
}

int GetMapState(lua_State* L) {
    lua_pushinteger(L, worldMapState(game(), checkString(L, 1)));
    return 1;
}

int GetLevelName(lua_State* L) {
    const std::string& name = game().level().name;
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

/// The script's vector as a unit direction, or (0, 0) (the leader's direction, when the battle starts) for one
/// that has none: (0, 0) itself, NaN or an infinity. Any finite size gives its direction: the vector is scaled by its
/// larger part first, so that neither a tiny nor a huge one loses it.
int SetCurBattleDir(lua_State* L) {
    const double x = luaL_checknumber(L, 1);
    const double y = luaL_checknumber(L, 2);
    kelvor::core::vector3df direction(0, 0, 0);
    const double larger = std::max(std::abs(x), std::abs(y));
    if (std::isfinite(x) && std::isfinite(y) && larger > 0) {
        const double length = std::hypot(x / larger, y / larger);
        direction = {static_cast<float>(x / larger / length), static_cast<float>(y / larger / length), 0};
    }
    game().setBattleDirection(direction);
    return 0;
}

/// Appends the names that are longer than one character and that the character table holds: a fighter it lacks
/// would come into the battle as an empty record. A side left with nobody cancels the battle where it would start.
void appendNames(const char* row, std::vector<std::string>& list, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (name.size() >= kShortestName && LuaGlue::named(row, LuaGlue::TableName::Character, name))
            list.emplace_back(name);
    }
}

void startScriptedBattle(std::string_view battleName) {
    GameState& state = game();
    state.setScriptedBattleName(battleName);
    state.requestFromScript(GAME_BATTLE_LOADING);
    state.markScriptedBattle();
}

/// The names of the members in the first three party slots, in slot order.
std::vector<std::string> firstThreeMembers() {
    std::vector<std::string> names;
    const CPartySystem* running = runningParty();
    if (!running) return names;
    const CPartySystem& party = *running;
    for (std::size_t slot = 0; slot < 3; ++slot) {
        const CPlayer* member = party.GetSlots()[slot];
        if (!member) continue;
        for (const auto& [name, player] : party.GetMembers()) {
            if (player.get() == member) names.push_back(name);
        }
    }
    return names;
}

int DoBattle(lua_State* L) {
    std::string_view names[7];
    for (int i = 0; i < 7; ++i) names[i] = checkString(L, i + 1);
    std::vector<std::string> party;
    std::vector<std::string> enemies;
    appendNames("DoBattle", party, {names[1], names[2], names[3]});
    appendNames("DoBattle", enemies, {names[4], names[5], names[6]});
    game().addScriptedFighters(party, enemies);
    startScriptedBattle(names[0]);
    return 0;
}

int DoBattle_Base(lua_State* L) {
    std::string_view names[4];
    for (int i = 0; i < 4; ++i) names[i] = checkString(L, i + 1);
    std::vector<std::string> enemies;
    appendNames("DoBattle_Base", enemies, {names[1], names[2], names[3]});
    game().addScriptedFighters(firstThreeMembers(), enemies);
    startScriptedBattle(names[0]);
    return 0;
}

int DoBattle_Memorize(lua_State* L) {
    std::string_view names[4];
    for (int i = 0; i < 4; ++i) names[i] = checkString(L, i + 1);
    // The memorized line-up, for each slot that holds somebody now.
    std::vector<std::string> party;
    if (const CPartySystem* running = runningParty()) {
        for (std::size_t slot = 0; slot < 3; ++slot) {
            if (running->GetSlots()[slot]) party.push_back(LuaGlue::MemorizedMembers()[slot]);
        }
    }
    std::vector<std::string> enemies;
    appendNames("DoBattle_Memorize", enemies, {names[1], names[2], names[3]});
    game().addScriptedFighters(party, enemies);
    startScriptedBattle(names[0]);
    return 0;
}

int SetBattleCanEvade(lua_State* L) {
    const bool canEvade = LuaGlue::checkInt(L, 1) != 0;
    if (CBattleManager* battle = runningBattle()) battle->SetCanEvade(canEvade);
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"SetStartMap", SetStartMap},
    {"AddStartQuest", AddStartQuest},
    {"SetGameState", SetGameState},
    {"SetNextMap", SetNextMap},
    {"AddLevelProperty", AddLevelProperty},
    {"JumpNextMap", JumpNextMap},
    {"SetMapState", SetMapState},
    {"GetMapState", GetMapState},
    {"GetLevelName", GetLevelName},
    {"SetCurBattleDir", SetCurBattleDir},
    {"DoBattle", DoBattle},
    {"DoBattle_Base", DoBattle_Base},
    {"DoBattle_Memorize", DoBattle_Memorize},
    {"SetBattleCanEvade", SetBattleCanEvade},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::GameFlowRows() {
    return kRows;
}
