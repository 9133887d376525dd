// The rows of the party.

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationServices.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"
#include "game/script/ScriptPorts.h"
#include "game/world/WorldPorts.h"

#include <algorithm>
#include <cstring>

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;
using LuaGlue::checkUInt;

/// Roster names are compared on this many characters.
constexpr std::size_t kRosterNameLength = 16;
constexpr std::size_t kMemorizedSlots = 3;

/// The running game's; none without a game, where every member is nobody.
const CPartySystem* party() {
    return runningParty();
}

/// The party name of a member; empty for none.
std::string_view nameOf(const CPlayer* member) {
    const CPartySystem* members = party();
    if (!member || !members) return {};
    for (const auto& [name, player] : members->GetMembers()) {
        if (player.get() == member) return name;
    }
    return {};
}

void pushText(lua_State* L, std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
}

int AddPartyMember(lua_State* L) {
    const std::string name(checkString(L, 1));
    const std::string resource(checkString(L, 2));
    const std::int32_t level = checkInt(L, 3);
    // A member that the tables lack would join with nothing to fight or be drawn with.
    if (!LuaGlue::named("AddPartyMember", LuaGlue::TableName::Character, name) ||
        !LuaGlue::named("AddPartyMember", LuaGlue::TableName::Resource, resource))
        return 0;
    CPlayer* member = ports::get<IPartyRoster>().AddPartyMember(name.c_str(), resource.c_str(), level);
    // The world takes a body once, however often it is given.
    if (CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics(); member && world) world->AddPhysicsObj(member);
    return 0;
}

int RemovePartyMember(lua_State* L) {
    const std::string name(checkString(L, 1));
    if (!LuaGlue::named("RemovePartyMember", LuaGlue::TableName::Character, name)) return 0;
    ports::get<IPartyRoster>().DeletePartyMember(name.c_str());
    return 0;
}

int GetLeaderName(lua_State* L) {
    pushText(L, nameOf(partyLeader()));
    return 1;
}

int IsExistParty(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const bool known = LuaGlue::named("IsExistParty", LuaGlue::TableName::Character, name);
    lua_pushinteger(L, known && party() && party()->GetPartyMember(name) ? 1 : 0);
    return 1;
}

int GetCharIndex(lua_State* L) {
    const std::string name(checkString(L, 1));
    int index = -1;
    for (std::size_t i = 0; i < Roster.size() && index < 0; ++i) {
        if (std::strncmp(name.c_str(), Roster[i], kRosterNameLength) == 0) index = static_cast<int>(i);
    }
    lua_pushinteger(L, index);
    return 1;
}

int MemorizeEntry(lua_State*) {
    const CPartySystem* members = party();
    for (std::size_t slot = 0; slot < kMemorizedSlots; ++slot) {
        LuaGlue::MemorizedMembers()[slot] = members ? nameOf(members->GetSlots()[slot]) : std::string_view();
    }
    return 0;
}

int GetMemorizedMember(lua_State* L) {
    for (const std::string& name : LuaGlue::MemorizedMembers()) pushText(L, name);
    return static_cast<int>(kMemorizedSlots);
}

int GetPlayerCondition(lua_State* L) {
    // Reads its arguments, so that a wrong one is still reported, and gives nothing.
    LuaGlue::checkObject(L, 1);
    checkString(L, 2);
    luaL_checknumber(L, 3);
    return 0;
}

constexpr luaL_Reg kPartyRows[] = {
    {"AddPartyMember", AddPartyMember},
    {"RemovePartyMember", RemovePartyMember},
    {"GetLeaderName", GetLeaderName},
    {"IsExistParty", IsExistParty},
    {"GetCharIndex", GetCharIndex},
    {"MemorizeEntry", MemorizeEntry},
    {"GetMemorizedMember", GetMemorizedMember},
    {"GetPlayerCondition", GetPlayerCondition},
};

}  // namespace

std::array<std::string, 3>& LuaGlue::MemorizedMembers() {
    // The running application's: a game made again in the process remembers nobody.
    struct Memorized {
        std::array<std::string, kMemorizedSlots> names;
    };
    return ApplicationServices::Get<Memorized>([] { return new Memorized(); }, [](Memorized* made) { delete made; })
        .names;
}

std::span<const luaL_Reg> LuaGlue::PartyRows() {
    return kPartyRows;
}
