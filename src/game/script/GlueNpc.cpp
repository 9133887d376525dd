// The rows that tune NPCs and stock their shops.

#include "game/characters/CCharNPC.h"
#include "game/data/Lua.h"
#include "game/items/CNpcVendor.h"
#include "game/physics/LevelPlace.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"

#include <string>
#include <vector>

namespace {

using LuaGlue::checkFloat;
using LuaGlue::checkInt;
using vector3df = kelvor::core::vector3df;

/// A store made for "AddVendorItemTable" has this many entries.
constexpr std::uint32_t kDefaultStoreSize = 200;

CCharNPC* npcOf(IGameBase* object) {
    return object && object->GetObjectType() == GOBJ_NPC ? dynamic_cast<CCharNPC*>(object) : nullptr;
}

/// One tuning value of an NPC; the value is read whatever the object.
template <class Value, class Apply>
int tune(lua_State* L, Value value, Apply apply) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const auto read = value(L);
    if (CCharNPC* npc = npcOf(object)) apply(*npc, read);
    return 0;
}

auto integer = [](lua_State* L) { return checkInt(L, 2); };

int SetNPCTendency(lua_State* L) {
    // The object is taken by registry index only.
    const std::uint32_t index = LuaGlue::checkWholeUInt(L, 1);
    const std::int32_t tendency = checkInt(L, 2);
    if (CCharNPC* npc = npcOf(LuaGlue::GetBaseObject(index))) npc->m_searchMode = tendency;
    return 0;
}

int SetNpcActivityType(lua_State* L) {
    return tune(L, integer, [](CCharNPC& npc, std::int32_t type) { npc.m_kind = type; });
}

int SetNPCActRange(lua_State* L) {
    return tune(L, integer,
                [](CCharNPC& npc, std::int32_t range) { npc.m_territoryRadius = static_cast<float>(range); });
}

int SetNPCActMaxTime(lua_State* L) {
    return tune(
        L, [](lua_State* state) { return LuaGlue::checkUInt(state, 2); },
        [](CCharNPC& npc, std::uint32_t time) { npc.m_activityInterval = time; });
}

int SetNPCSightRange(lua_State* L) {
    return tune(L, integer, [](CCharNPC& npc, std::int32_t range) { npc.m_sightRange = static_cast<float>(range); });
}

int SetNPCTalkRange(lua_State* L) {
    return tune(L, integer, [](CCharNPC& npc, std::int32_t range) { npc.m_talkRange = static_cast<float>(range); });
}

int SetNPCRoutes(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    // Points up to the closing three zeros, which must be there.
    std::vector<vector3df> points;
    for (int argument = 2;; argument += 3) {
        const vector3df point(LuaGlue::checkPlace(L, argument));
        if (point.x == 0 && point.y == 0 && point.z == 0) break;
        // A point of the round is a place to walk to: one that is no number is left out (the walk would end on
        // it, and put the NPC there), one beyond every level is held at its edge.
        if (const std::optional<vector3df> place = levelPlace(point)) points.push_back(*place);
    }
    if (CCharNPC* npc = npcOf(object)) {
        npc->ClearActivityPoint();
        for (const vector3df& point : points) npc->InsertActivityPoint(point);
    }
    return 0;
}

/// The item names from an argument on, up to the first that is not a string; a name that no table holds is left out,
/// and the row's log names it.
std::vector<std::string> itemNames(lua_State* L, int first, const char* row) {
    std::vector<std::string> names;
    for (int argument = first; lua_type(L, argument) == LUA_TSTRING; ++argument) {
        std::string name(LuaGlue::checkString(L, argument));
        if (LuaGlue::named(row, LuaGlue::TableName::Item, name)) names.push_back(std::move(name));
    }
    return names;
}

int AddVendorItemTable(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::string item(LuaGlue::checkString(L, 2));
    if (!LuaGlue::named("AddVendorItemTable", LuaGlue::TableName::Item, item)) return 0;
    if (CCharNPC* npc = npcOf(object)) {
        CNpcVendor* vendor = npc->GetVendor() ? npc->GetVendor() : npc->InitVendor(kDefaultStoreSize);
        vendor->SetStoreItem(CNpcVendor::Append, item);
    }
    return 0;
}

int SetVendorItemTable(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    luaL_checknumber(L, 2);  // read, and not used
    const std::vector<std::string> names = itemNames(L, 3, "SetVendorItemTable");
    CCharNPC* npc = npcOf(object);
    if (!npc || names.empty()) return 0;
    CNpcVendor* vendor =
        npc->GetVendor() ? npc->GetVendor() : npc->InitVendor(static_cast<std::uint32_t>(names.size()));
    for (std::size_t index = 0; index < names.size(); ++index) {
        vendor->SetStoreItem(static_cast<std::uint32_t>(index), names[index]);
    }
    return 0;
}

int SetVendorSPItem(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    luaL_checknumber(L, 2);  // read, and not used
    const std::vector<std::string> names = itemNames(L, 3, "SetVendorSPItem");
    CCharNPC* npc = npcOf(object);
    if (!npc) return 0;
    CNpcVendor* vendor = npc->InitVendor_SP(static_cast<std::uint32_t>(names.size()));
    for (std::size_t index = 0; index < names.size(); ++index) {
        vendor->SetSPItem(static_cast<std::uint32_t>(index), names[index]);
    }
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"SetNPCTendency", SetNPCTendency},
    {"SetNpcActivityType", SetNpcActivityType},
    {"SetNPCActRange", SetNPCActRange},
    {"SetNPCActMaxTime", SetNPCActMaxTime},
    {"SetNPCSightRange", SetNPCSightRange},
    {"SetNPCTalkRange", SetNPCTalkRange},
    {"SetNPCRoutes", SetNPCRoutes},
    {"AddVendorItemTable", AddVendorItemTable},
    {"SetVendorItemTable", SetVendorItemTable},
    {"SetVendorSPItem", SetVendorSPItem},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::NpcRows() {
    return kRows;
}
