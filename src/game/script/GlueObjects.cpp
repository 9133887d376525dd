#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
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
    const CPartySystem* party = GameState::GetInstance()->party.get();
    CPlayer* leader = party ? party->GetLeader() : nullptr;
    return leader ? static_cast<IGameBase*>(leader) : nullptr;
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
