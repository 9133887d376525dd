// The rows that place, turn and animate characters and map objects.

#include "game/characters/CCharacter.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/data/VariableRes.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/physics/CPhysicsObject.h"
#include "game/physics/LevelPlace.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/world/CMapObject.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/scene/ISceneNode.h"

#include <cstdio>
#include <string>

namespace {

using LuaGlue::anyCharacterOf;
using LuaGlue::characterOf;
using LuaGlue::checkFloat;
using LuaGlue::checkString;
using LuaGlue::placeOnGround;
using LuaGlue::playerOf;
using LuaGlue::pushVector;
using vector3df = kelvor::core::vector3df;

/// The horizontal direction from one point toward another, of unit length.
vector3df flatDirection(const vector3df& from, const vector3df& to) {
    vector3df direction(to.x - from.x, to.y - from.y, 0);
    direction.normalize();
    return direction;
}

/// A walk to a point; a skipped cut-scene does not wait for anyone to walk, so there the character arrives at once.
/// A walk's end is a place as any other: one that is no number leads nowhere, and he stays as he was (a walk would
/// end on it, and put him there); one beyond every level is held at its edge.
bool walkTo(CCharacter& character, const vector3df& asked) {
    const std::optional<vector3df> point = levelPlace(asked);
    if (!point) return false;
    if (CScriptManager::GetInstance()->IsSkippingCutScene()) {
        placeOnGround(character, *point);
    } else {
        character.MoveTo(*point);
    }
    return true;
}

int MoveTo(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const vector3df point(LuaGlue::checkPlace(L, 2));
    if (CCharacter* character = characterOf(object)) walkTo(*character, point);
    return 0;
}

/// "MoveToEx" walks at this multiple of the speed that the script gives.
constexpr float kScriptedSpeedFactor = 1.5f;

int MoveToEx(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const vector3df point(LuaGlue::checkPlace(L, 2));
    const std::string animation(checkString(L, 5));
    const float speed = checkFloat(L, 6);
    const bool keepFacing = LuaGlue::checkInt(L, 7) != 0;
    CCharacter* character = characterOf(object);
    if (!character || !walkTo(*character, point)) return 0;
    // The row names no loop: the clip loops as the animation table says it does.
    character->PlayAnimation_PosDirSpeed(*levelPlace(point), animation.c_str(), speed * kScriptedSpeedFactor,
                                         keepFacing, CharacterDefine::AutoSetLoop(animation.c_str()));
    return 0;
}

int SetPosition(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const vector3df point(LuaGlue::checkPlace(L, 2));
    if (!object) return 0;
    if (CCharacter* character = anyCharacterOf(object)) {
        placeOnGround(*character, point);
        character->UpdateShadow();
    } else if (auto* mapObject = object->IsMapObject() ? dynamic_cast<CMapObject*>(object) : nullptr) {
        // A thing is put as a character is: nowhere for a place that is no number, at the level's edge beyond it.
        const std::optional<vector3df> place = levelPlace(point);
        if (!place) return 0;
        mapObject->m_position = *place;
        mapObject->m_resting = false;
        if (kelvor::scene::ISceneNode* mesh = mapObject->GetMeshNode()) mesh->setPosition(*place);
        putCharactersOutOf(*mapObject);
    }
    return 0;
}

/// The downward pull of a character's body while it is not held in the air.
const vector3df kGravity(0, 0, -9.8f);

int SetHoldAir(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const bool hold = LuaGlue::checkInt(L, 2) != 0;
    if (CCharacter* character = anyCharacterOf(object)) character->m_acceleration = hold ? vector3df() : kGravity;
    return 0;
}

/// The blend into the idle clip when a script stops a character.
constexpr std::int32_t kStopBlend = 250;

int StopMove(lua_State* L) {
    if (CCharacter* character = anyCharacterOf(LuaGlue::checkObject(L, 1).object)) {
        character->StopMove();
        character->SetAnimation("normal_idle", true, 1.0f, kStopBlend);
    }
    return 0;
}

int GetPosition(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const bool placed = object && (object->IsMapObject() || object->IsCharacter());
    const auto* body = placed ? dynamic_cast<const CPhysicsObject*>(object) : nullptr;
    return pushVector(L, body ? body->m_position : vector3df());
}

int GetDir(lua_State* L) {
    const CCharacter* character = characterOf(LuaGlue::checkObject(L, 1).object);
    return pushVector(L, character ? character->CMovement::GetDir() : vector3df());
}

int DirTo(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const float x = checkFloat(L, 2);
    const float y = checkFloat(L, 3);
    if (CCharacter* character = characterOf(object)) {
        character->DirTo(flatDirection(character->CMovement::GetPos(), vector3df(x, y, 0)));
    }
    return 0;
}

/// The turn of "DirToTarget" and "SetDirTarget": from the two physics positions.
int turnToward(lua_State* L, bool atOnce) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    IGameBase* target = LuaGlue::checkObject(L, 2).object;
    CCharacter* character = characterOf(object);
    const auto* targetBody = target ? dynamic_cast<const CPhysicsObject*>(target) : nullptr;
    if (!character || !targetBody) return 0;
    const vector3df direction = flatDirection(character->CPhysicsObject::m_position, targetBody->m_position);
    if (atOnce) {
        character->SetDir(direction);
    } else {
        character->DirTo(direction);
    }
    return 0;
}

int DirToTarget(lua_State* L) {
    return turnToward(L, false);
}
int SetDirTarget(lua_State* L) {
    return turnToward(L, true);
}

int PlayAni(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::string animation(checkString(L, 2));
    const bool loop = LuaGlue::checkInt(L, 3) != 0;
    if (!object) return 0;
    if (object->IsMapObject()) {
        if (auto* mapObject = dynamic_cast<CMapObject*>(object)) {
            const std::int32_t index = mapObject->GetAnimIndexFromName(animation.c_str());
            mapObject->SetAnim(index < 0 ? 0 : index, loop);
        }
    } else if (CCharacter* character = anyCharacterOf(object)) {
        character->PlayAnimation_Script(animation.c_str(), loop);
    }
    return 0;
}

int GetPlayAnimationName(lua_State* L) {
    const CCharacter* character = characterOf(LuaGlue::checkObject(L, 1).object);
    const std::string name = character ? character->GetPlayAniName() : std::string();
    lua_pushstring(L, name.empty() ? "Null" : name.c_str());
    return 1;
}

int LoadAnimation(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::string file(checkString(L, 2));
    if (CCharacter* character = anyCharacterOf(object)) {
        character->LoadAnimation(file.c_str());
        character->m_customAnimation = true;
        std::fputs("Change Animation\n", stdout);
    }
    return 0;
}

/// The blend back into the clip that played before a default set was loaded again.
constexpr std::int32_t kDefaultAnimationBlend = 1000;

int LoadDefaultAnimation(lua_State* L) {
    CPlayer* player = playerOf(LuaGlue::checkObject(L, 1).object);
    if (!player) return 0;
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(player->GetResourceName().c_str());
    if (!resource) return 0;
    player->LoadFieldAnimation(resource->animationFile.c_str());
    player->m_customAnimation = false;
    player->SetAnimation(player->GetPlayAniName(), true, 1.0f, kDefaultAnimationBlend);
    return 0;
}

int ChangeCharacterMesh(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    std::string mesh(checkString(L, 2));
    std::string animation(checkString(L, 3));
    CPlayer* player = playerOf(object);
    const IEngine& app = ports::get<IEngine>();
    // Without a video driver (a game with no window) a model cannot be built again: the old one stays.
    if (!player || !app.getDriver()) return 0;
    if (AppSession::current().deviceCapability == VariableRes::Low) LuaGlue::useWeakDeviceFiles(mesh, animation);
    const vector3df facing = player->CMovement::GetDir();
    const vector3df position = player->CMovement::GetPos();
    kelvor::scene::ISceneNode* oldNode = player->GetMeshNode();
    const kelvor::core::matrix4 transform = oldNode ? oldNode->getRelativeTransformation() : kelvor::core::matrix4();

    player->ClearAll();
    player->Init(app.getDriver(), app.getColladaFactory(), app.getSceneMgr(), mesh.c_str(), animation.c_str(), false);
    player->SetDetails(0);

    if (kelvor::scene::ISceneNode* node = player->GetMeshNode()) node->setRelativeTransformation(transform);
    player->CMovement::SetDir(facing);
    player->SetPos(position);
    return 0;
}

int AddWeapon(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::string wielder(checkString(L, 2));
    const std::string weapon(checkString(L, 3));
    const bool visible = LuaGlue::checkInt(L, 4) != 0;
    if (CCharacter* character = characterOf(object)) {
        character->SetWeaponName(weapon.c_str());
        character->SetWeapon(wielder.c_str(), visible, "");
    }
    return 0;
}

int AddWeapon_PlayerType(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const std::string name(checkString(L, 2));
    if (CCharacter* character = characterOf(object)) character->SetCharWeapon(name.c_str());
    return 0;
}

int SetVisibleWeapon(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const bool visible = LuaGlue::checkInt(L, 2) != 0;
    const bool playerOrNpc = object && (object->GetObjectType() == GOBJ_PLAYER || object->GetObjectType() == GOBJ_NPC);
    if (CCharacter* character = playerOrNpc ? dynamic_cast<CCharacter*>(object) : nullptr) {
        character->SetVisibleWeapon(visible);
    }
    return 0;
}

int SetNpcTalkPos(lua_State* L) {
    IGameBase* object = LuaGlue::checkObject(L, 1).object;
    const float x = checkFloat(L, 2);
    const float y = checkFloat(L, 3);
    const float z = checkFloat(L, 4);
    const float distance = checkFloat(L, 5);
    if (CCharacter* character = anyCharacterOf(object)) {
        character->SetNpcTalkPos(x, y, z, distance, ports::get<ILevelPhysics>().Physics());
    }
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"GetPosition", GetPosition},
    {"SetPosition", SetPosition},
    {"GetDir", GetDir},
    {"MoveTo", MoveTo},
    {"MoveToEx", MoveToEx},
    {"StopMove", StopMove},
    {"DirTo", DirTo},
    {"DirToTarget", DirToTarget},
    {"SetDirTarget", SetDirTarget},
    {"PlayAni", PlayAni},
    {"SetHoldAir", SetHoldAir},
    {"GetPlayAnimationName", GetPlayAnimationName},
    {"LoadAnimation", LoadAnimation},
    {"LoadDefaultAnimation", LoadDefaultAnimation},
    {"ChangeCharacterMesh", ChangeCharacterMesh},
    {"AddWeapon", AddWeapon},
    {"AddWeapon_PlayerType", AddWeapon_PlayerType},
    {"SetVisibleWeapon", SetVisibleWeapon},
    {"SetNpcTalkPos", SetNpcTalkPos},
};

}  // namespace

namespace {

/// A weak device's version of a file name is used only when it is no longer than this.
constexpr std::size_t kLongestEditedName = 127;

/// Replaces the first `from` by `to` unless the name holds `to` already; unchanged when the result would be too long.
void edit(std::string& name, std::string_view from, std::string_view to) {
    if (name.find(to) != std::string::npos) return;
    const std::size_t at = name.find(from);
    if (at == std::string::npos) return;
    std::string edited = name;
    edited.replace(at, from.size(), to);
    if (edited.size() <= kLongestEditedName) name = std::move(edited);
}

}  // namespace

void LuaGlue::useWeakDeviceFiles(std::string& mesh, std::string& animation) {
    if (mesh.find("pc_vuvodud_cloak.zozi") != std::string::npos) return;  // the cloak has no weak version
    edit(mesh, ".zozi", "_low.zozi");
    edit(animation, "_ani.zozi", "_field_ani.zozi");
}

std::span<const luaL_Reg> LuaGlue::CharacterRows() {
    return kRows;
}
