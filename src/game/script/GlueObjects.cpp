#include "game/characters/CPartySystem.h"
#include "game/flow/GameState.h"
#include "game/script/Lua.h"
#include "game/script/LuaGlue.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/IGameBase.h"

namespace LuaGlue {

IGameBase* GetBaseObject(std::uint32_t index) {
    if (index == 0) return nullptr;
    return CBaseObjectIndex::GetInstance()->FindByID(index);
}

IGameBase* GetBaseObject(std::string_view name) {
    if (IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(name)) return object;
    if (name != "char" || !GameState::HasInstance()) return nullptr;
    // The leader is registered under its party name.
    const CPartySystem* party = GameState::GetInstance()->party.get();
    const CPlayer* leader = party ? party->GetLeader() : nullptr;
    if (!leader) return nullptr;
    for (const auto& [memberName, member] : party->GetMembers()) {
        if (member.get() == leader) return CBaseObjectIndex::GetInstance()->FindByName(memberName);
    }
    return nullptr;
}

ObjectArgument checkObject(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TSTRING: return {true, GetBaseObject(checkString(L, index))};
    case LUA_TNUMBER: return {true, GetBaseObject(checkUInt(L, index))};
    default: return {};
    }
}

}  // namespace LuaGlue

namespace {

int GetObject(lua_State* L) {
    const IGameBase* object = LuaGlue::GetBaseObject(LuaGlue::checkString(L, 1));
    lua_pushnumber(L, object ? object->GetObjectID() : 0);
    return 1;
}

constexpr luaL_Reg kRows[] = {
    {"GetObject", GetObject},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::ObjectRows() {
    return kRows;
}
