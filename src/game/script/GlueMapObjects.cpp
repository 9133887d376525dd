// The rows on a level's map objects: combination animations, switches, obstacles, and taking objects out.

#include "game/characters/CCharacter.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"
#include "game/script/ScriptPorts.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CMapObject.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/WorldPorts.h"

#include <algorithm>
#include <string>

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;

// Gives the object as a T when its own type code and its C++ class both agree, and null otherwise,
// also for a null object. The type code is compared first, so the dynamic_cast runs just for
// objects of the right kind. The rows below rely on the null to pass over an object of another
// kind without an error.
template <class T>
T* ofKind(IGameBase* object, GAME_OBJECT_TYPE kind) {
    return object && object->GetObjectType() == kind ? dynamic_cast<T*>(object) : nullptr;
}

CAnimationHelper* animationOf(IGameBase* object) {
    return ofKind<CAnimationHelper>(object, GOBJ_ANIMATIONHELPER);
}
CSwitchObject* switchOf(IGameBase* object) {
    return ofKind<CSwitchObject>(object, GOBJ_SWITCHOBJECT);
}

// May be null, so each caller tests the result before using it.
CWorldMapManager* worldMap() {
    return ports::get<ILevelObjects>().WorldMap();
}

// Combination animations.

int AddAniObject(lua_State* L) {
    const std::string file(checkString(L, 1));
    const std::string name(checkString(L, 2));
    CWorldMapManager* level = worldMap();
    CMapObject* object = level ? level->AddMapObject(file.c_str(), GOBJ_ANIMATIONHELPER, name.c_str()) : nullptr;
    // The script gets the new object's id, by which it can name the object later, or 0 when there
    // is no level or nothing was added.
    lua_pushnumber(L, object ? object->GetObjectID() : 0);
    return 1;
}

// Ties an actor to a node of the combination animation, both given by name. An object that is no
// combination animation is passed over once the arguments are read.
int SetActor(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::string node(checkString(L, 2));
    const std::string actor(checkString(L, 3));
    if (CAnimationHelper* animation = animationOf(object)) animation->BindActor(node.c_str(), actor.c_str());
    return 0;
}

// The animation is started through the level's objects rather than on the helper itself, unlike
// EndCombinationAnimation, which calls the helper directly.
int DoCombinationAnimation(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::string clip(checkString(L, 2));
    if (CAnimationHelper* animation = animationOf(object)) {
        ports::get<ILevelObjects>().DoCombinationAnimation(animation, clip.c_str());
    }
    return 0;
}

int EndCombinationAnimation(lua_State* L) {
    if (CAnimationHelper* animation = animationOf(LuaGlue::checkObject(L, 1).object)) animation->EndAnimation();
    return 0;
}

// Sets just the finished flag, where EndCombinationAnimation calls EndAnimation on the helper.
int StopCombinationAnimation(lua_State* L) {
    // Finished: the field's update drops it from the running set, and the actors stay where they are.
    if (CAnimationHelper* animation = animationOf(LuaGlue::checkObject(L, 1).object)) animation->m_finished = true;
    return 0;
}

// Switches and obstacles.

int AddSwitchAction(lua_State* L) {
    // The object, the state and the clip are all read before the kind is tested, so the arguments
    // are checked even when the object turns out to be no switch.
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::int32_t state = checkInt(L, 2);
    const std::string clip(checkString(L, 3));
    if (CSwitchObject* lever = switchOf(object)) lever->AddAction(state, clip.c_str());
    return 0;
}

int DoSwitchAction(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::int32_t state = checkInt(L, 2);
    if (CSwitchObject* lever = switchOf(object)) lever->DoSwitch(state);
    return 0;
}

int GetSwitchState(lua_State* L) {
    const CSwitchObject* lever = switchOf(LuaGlue::checkObject(L, 1).object);
    // An object that is no switch also reads as 0, so a script cannot tell it from a switch whose
    // state is 0.
    lua_pushinteger(L, lever ? lever->m_currentState : 0);
    return 1;
}

int SetSwitchEnable(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const bool enabled = checkInt(L, 2) != 0;
    if (CSwitchObject* lever = switchOf(object)) lever->m_enabled = enabled;
    return 0;
}

int SetSwitchQuest(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::uint32_t quest = LuaGlue::checkUInt(L, 2);
    // A quest that the table lacks ends the row here, and the switch keeps the quest it had.
    if (!LuaGlue::numbered("SetSwitchQuest", LuaGlue::TableName::Quest, quest)) return 0;
    if (CSwitchObject* lever = switchOf(object)) lever->m_quest = quest;
    return 0;
}

int SetObstacleActive(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const bool active = checkInt(L, 2) != 0;
    if (auto* obstacle = ofKind<CDynamicObstacle>(object, GOBJ_DYNAMICOBSTACLE)) obstacle->SetActive(active);
    return 0;
}

// Taking objects out, and hiding them.

int DeleteObject(lua_State* L) {
    // Whatever still points at the object has to let go before the level deletes it: the running
    // animations, the field's focus, the leader's overlaps and the physical world, in that order.
    // Deleting first would leave them with a dangling pointer. An object that is null or no map
    // object ends the row before any of this.
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    auto* mapObject = object && object->IsMapObject() ? dynamic_cast<CMapObject*>(object) : nullptr;
    if (!mapObject) return 0;
    GameState& game = *GameState::GetInstance();
    // The animation is ended while the helper still exists, and then taken out of the game state's
    // keeping, so that no later update reaches a deleted helper.
    if (CAnimationHelper* animation = animationOf(mapObject)) {
        animation->EndAnimation();
        game.forgetCombinationAnimation(animation);
    }
    CPlayer* leader = partyLeader();
    // ForgetFocus is asked even when there is no leader, since the focus is held apart from him.
    // If this object had the focus, the leader's whole overlap list is emptied and the focus
    // effect is switched off.
    if (ports::get<IFieldFocus>().ForgetFocus(*mapObject)) {
        if (leader) leader->m_overlaps.clear();
        ports::get<ILevelObjects>().SetFocusEffect(false, {0, 0, 0}, 1);
    } else if (leader) {
        // Without the focus, just this object's entries are blanked and the list keeps its length:
        // {A, B, C} becomes {A, null, C} when B is deleted. Code that walks the overlaps must
        // therefore expect null entries. The casts give std::replace two values of one type, as
        // its template needs.
        std::replace(leader->m_overlaps.begin(), leader->m_overlaps.end(), static_cast<CAxisCollideObject*>(mapObject),
                     static_cast<CAxisCollideObject*>(nullptr));
    }
    // The level's reference may be the last one, so the physical world lets go first.
    if (CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics()) world->RemovePhysicsObj(mapObject);
    // This comes last because the object may be gone afterwards; nothing below may use mapObject
    // or animation.
    if (CWorldMapManager* level = worldMap()) level->DeleteMapObject(mapObject);
    return 0;
}

/// The kinds that "SetVisibleMapObject" shows and hides, in the order it treats them.
constexpr GAME_OBJECT_TYPE kHideableKinds[] = {GOBJ_TREASUREBOX, GOBJ_POTAL, GOBJ_SWITCHOBJECT, GOBJ_SAVEPOINT};

int SetVisibleMapObject(lua_State* L) {
    const bool visible = checkInt(L, 1) != 0;
    if (CWorldMapManager* level = worldMap()) {
        // All the kinds are shown or hidden before any character is moved, so the second loop
        // works on the final state of every kind. In a single loop, characters would be put
        // outside the first kind while the later ones still had their old visibility.
        for (GAME_OBJECT_TYPE kind : kHideableKinds) level->SetVisible_AllMapObj(visible, static_cast<unsigned>(kind));
        // A thing hidden still stands, and stops whoever walks into its body; shown, it stops him where it is
        // drawn: whoever stands there now is put outside it.
        for (GAME_OBJECT_TYPE kind : kHideableKinds) putCharactersOutOfThings(*level, static_cast<unsigned>(kind));
    }
    return 0;
}

// The text is the name under which a script calls the row, and the pointer is the function that
// answers. A new row has to be entered here to be part of what MapObjectRows hands out.
constexpr luaL_Reg kRows[] = {
    {"AddAniObject", AddAniObject},
    {"SetActor", SetActor},
    {"DoCombinationAnimation", DoCombinationAnimation},
    {"EndCombinationAnimation", EndCombinationAnimation},
    {"StopCombinationAnimation", StopCombinationAnimation},
    {"AddSwitchAction", AddSwitchAction},
    {"GetSwitchState", GetSwitchState},
    {"DoSwitchAction", DoSwitchAction},
    {"SetSwitchEnable", SetSwitchEnable},
    {"SetSwitchQuest", SetSwitchQuest},
    {"SetObstacleActive", SetObstacleActive},
    {"DeleteObject", DeleteObject},
    {"SetVisibleMapObject", SetVisibleMapObject},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::MapObjectRows() {
    return kRows;
}
