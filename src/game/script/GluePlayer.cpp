// The rows on the player characters: their values, conditions, skills and equipment.

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/flow/GameState.h"
#include "game/script/Lua.h"
#include "game/script/LuaGlue.h"

#include <cstdio>
#include <string>

namespace {

using LuaGlue::checkString;

CPlayer* playerOf(IGameBase* object) {
    return object && object->GetObjectType() == GOBJ_PLAYER ? dynamic_cast<CPlayer*>(object) : nullptr;
}

CPartySystem* party() {
    return GameState::GetInstance()->party.get();
}

/// A number for a player, nothing for anything else.
template <class Read>
int playerValue(lua_State* L, Read read) {
    const LuaGlue::ObjectArgument target = LuaGlue::checkObject(L, 1);
    if (CPlayer* player = playerOf(target.object)) {
        lua_pushnumber(L, read(*player));
        return 1;
    }
    return 0;
}

int GetHP(lua_State* L) {
    return playerValue(L, [](const CPlayer& player) { return player.GetAbility().hp; });
}

int GetMP(lua_State* L) {
    return playerValue(L, [](const CPlayer& player) { return player.GetAbility().mp; });
}

/// A yes or no about a player and a name, nothing for anything else; the name is read whatever the object.
template <class Ask>
int playerQuestion(lua_State* L, Ask ask) {
    const LuaGlue::ObjectArgument target = LuaGlue::checkObject(L, 1);
    const std::string name(checkString(L, 2));
    if (CPlayer* player = playerOf(target.object)) {
        lua_pushinteger(L, ask(*player, name.c_str()) ? 1 : 0);
        return 1;
    }
    return 0;
}

int IsDeBuffEnable(lua_State* L) {
    return playerQuestion(L, [](const CPlayer& player, const char* name) { return player.IsDeBuff(name); });
}

int IsSkillCheck(lua_State* L) {
    return playerQuestion(L, [](const CPlayer& player, const char* name) { return player.IsEnableSkill(name); });
}

int GetCharacterLevel(lua_State* L) {
    luaL_checknumber(L, 1);  // read, and not used
    const CPartySystem* members = party();
    const CPlayer* leader = members ? members->GetLeader() : nullptr;
    lua_pushnumber(L, leader ? leader->GetLevel() : 0);
    return 1;
}

int SetPlayerCondition(lua_State* L) {
    const std::string member(checkString(L, 1));
    const std::string condition(checkString(L, 2));
    const bool on = LuaGlue::checkInt(L, 3) != 0;
    CPartySystem* members = party();
    if (!members) return 0;
    if (member == "all") {
        for (CPlayer* player : members->GetSlots()) {
            if (player) player->SetDeBuff(condition.c_str(), on);
        }
    } else if (CPlayer* player = members->GetPartyMember(member)) {
        player->SetDeBuff(condition.c_str(), on);
    } else {
        std::printf("Not Plyaer Find : %s\n", member.c_str());
    }
    return 0;
}

/// Equipment by internal item name; the name is read whatever the object.
template <class Equip>
int equip(lua_State* L, Equip equipWith) {
    const LuaGlue::ObjectArgument target = LuaGlue::checkObject(L, 1);
    const std::string item(checkString(L, 2));
    if (CPlayer* player = playerOf(target.object)) equipWith(*player, item.c_str());
    return 0;
}

int InitEquipment(lua_State* L) {
    return equip(L, [](CPlayer& player, const char* item) { player.AddInitEquipment(item); });
}

int AddEquipment(lua_State* L) {
    // What the new piece replaces goes to the bag.
    return equip(L, [](CPlayer& player, const char* item) { player.AddItemToEquipment(item, true); });
}

constexpr luaL_Reg kRows[] = {
    {"GetHP", GetHP},
    {"GetMP", GetMP},
    {"IsDeBuffEnable", IsDeBuffEnable},
    {"IsSkillCheck", IsSkillCheck},
    {"GetCharacterLevel", GetCharacterLevel},
    {"SetPlayerCondition", SetPlayerCondition},
    {"InitEquipment", InitEquipment},
    {"AddEquipment", AddEquipment},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::PlayerRows() {
    return kRows;
}
