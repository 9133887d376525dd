/*
 * Turns script arguments into the objects, characters and places that script rows work on, and
 * adds the one row that looks an object up by name. An object argument goes from checkObject
 * through GetBaseObject to the object index, and characterOf, anyCharacterOf or playerOf then
 * narrows the result. Null passes through each of these, so a caller need only test the last
 * pointer.
 */
#include "game/characters/CCharacter.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/physics/LevelPlace.h"
#include "game/script/LuaGlue.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/IGameBase.h"
#include "game/world/WorldPorts.h"

#include <algorithm>
#include <cmath>

namespace LuaGlue {

IGameBase* GetBaseObject(std::uint32_t index) {
    // Index 0 means no object. GetObject answers 0 for an unknown name, so a script may pass that
    // answer on and end up with null here.
    if (index == 0) return nullptr;
    return CBaseObjectIndex::GetInstance()->FindByID(index);
}

IGameBase* GetBaseObject(std::string_view name) {
    if (IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(name)) return object;
    // "char" is only a fallback for the party leader: an object indexed under that very name is
    // found first.
    if (name != "char") return nullptr;
    CPlayer* leader = partyLeader();
    return leader ? static_cast<IGameBase*>(leader) : nullptr;
}

// The flag tells a missing or mistyped argument from a string or number that matches nothing. The
// type is taken strictly, so the string "12" is looked up as a name, not as index 12.
ObjectArgument checkObject(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TSTRING: return {true, GetBaseObject(checkString(L, index))};
    case LUA_TNUMBER: return {true, GetBaseObject(LuaGlue::checkWholeUInt(L, index))};
    default: return {};
    }
}

constexpr std::uint32_t kCharacterKinds = 4;

CCharacter* characterOf(IGameBase* object) {
    if (!object) return nullptr;
    // Kinds below GOBJ_CHARACTER wrap to huge unsigned values, so one comparison checks both ends;
    // offsets 0 to 4 pass.
    const auto kind = static_cast<std::uint32_t>(object->GetObjectType()) - static_cast<std::uint32_t>(GOBJ_CHARACTER);
    return kind <= kCharacterKinds ? dynamic_cast<CCharacter*>(object) : nullptr;
}

CCharacter* anyCharacterOf(IGameBase* object) {
    return object && object->IsCharacter() ? dynamic_cast<CCharacter*>(object) : nullptr;
}

CPlayer* playerOf(IGameBase* object) {
    return object && object->GetObjectType() == GOBJ_PLAYER ? dynamic_cast<CPlayer*>(object) : nullptr;
}

/// Just above the level's ground under `point`; `point` itself without ground or a level.
kelvor::core::vector3df groundBelow(const kelvor::core::vector3df& point) {
    CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    return world ? world->SafeZPos(point) : point;
}

kelvor::core::vector3df checkPlace(lua_State* L, int first) {
    const auto axis = [L](int index) {
        const double value = luaL_checknumber(L, index);
        // Clamping happens in double, before the narrowing to float. An infinity is not clamped,
        // since it would then pass for a real place at the edge.
        return static_cast<float>(std::isfinite(value) ? std::clamp<double>(value, -kFarthestPlace, kFarthestPlace)
                                                       : value);
    };
    // Separate initialisers are evaluated in order, so x is checked before y and y before z.
    const float x = axis(first), y = axis(first + 1), z = axis(first + 2);
    return {x, y, z};
}

/// Ground found within this height of the asked point is where a character lands.
constexpr float kLandingReach = 1000;

void placeOnGround(CCharacter& character, const kelvor::core::vector3df& asked) {
    // The ground is looked for under the place as the character would be put there: none that is no number, and
    // one beyond every level at its edge.
    const std::optional<kelvor::core::vector3df> point = levelPlace(asked);
    if (!point) return;
    const kelvor::core::vector3df ground = groundBelow(*point);
    const float drop = ground.z - point->z;
    // With the point at z 500, ground at 120 gives a drop of -380 and is used; ground at -600
    // gives -1100, and the character stays at 500.
    character.SetPos(drop > -kLandingReach && drop < kLandingReach ? ground : *point);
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
