// The rows of the cameras and of effects played at points of the world.

#include "game/camera/CCinematicCamera.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CCharacter.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptPorts.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/CSceneManager.h"

#include <string>

namespace {

using LuaGlue::checkFloat;
using LuaGlue::checkInt;
using LuaGlue::checkString;
using LuaGlue::pushVector;
using vector3df = kelvor::core::vector3df;

/// Degrees to radians with π to nine places, in double precision: the cut-scene orbits and turns of the level scripts
/// end where that value takes them, and the cut scenes' framing depends on it.
constexpr double kPi = 3.141592654;
/// How far ahead "SetCameraDir" puts the look target.
constexpr float kLookDistance = 100000;

// The port may give no cinematic camera, so the rows test the pointer before they use it and
// otherwise change nothing. They ask for it anew on each call, after reading their arguments, and
// keep no pointer between calls.
CCinematicCamera* cinematic() {
    return ports::get<ISceneControl>().CinematicCamera();
}
// This comes from another port than cinematic(), so the two need not be the same object.
// GetCameraPos reads this camera while SetCameraPos writes the cinematic one, so a script reads
// back its own value only while both ports give the same camera. This pointer may be null too.
CCustomCamera* current() {
    return ports::get<ICurrentCamera>().CurrentCamera();
}

// Takes three neighbouring arguments starting at `first`, so the caller's next argument is at
// first + 3: with a vector at 1, the next one starts at 4.
vector3df checkVector(lua_State* L, int first) {
    const float x = checkFloat(L, first);
    const float y = checkFloat(L, first + 1);
    const float z = checkFloat(L, first + 2);
    return {x, y, z};
}

int SetCurrentCamera(lua_State* L) {
    const vector3df position = checkVector(L, 1);
    const vector3df direction = checkVector(L, 4);
    if (CCustomCamera* camera = current()) {
        camera->SetPos(position);
        camera->SetDir(direction);
    }
    return 0;
}

int GetCameraPos(lua_State* L) {
    const CCustomCamera* camera = current();
    // Without a camera the script gets the zero vector, which it cannot tell from a camera that
    // stands at the origin.
    return pushVector(L, camera ? camera->GetPos() : vector3df());
}

int GetCameraDir(lua_State* L) {
    const CCustomCamera* camera = current();
    return pushVector(L, camera ? camera->GetFrontVec() : vector3df());
}

int SetCameraPos(lua_State* L) {
    const vector3df position = checkVector(L, 1);
    if (CCinematicCamera* camera = cinematic()) camera->SetPos(position);
    return 0;
}

int SetCameraTarget(lua_State* L) {
    const vector3df target = checkVector(L, 1);
    if (CCinematicCamera* camera = cinematic()) camera->SetTargetPos(target);
    return 0;
}

int SetCameraDir(lua_State* L) {
    const vector3df direction = checkVector(L, 1);
    // The camera is given a point to look at, not a direction: from (0, 0, 10) with direction (1,
    // 0, 0) the target is (100000, 0, 10). The point is worked out from the position at this
    // moment, so a script that sets both calls SetCameraPos first. The direction is not
    // normalized, and a zero one puts the target on the camera itself.
    if (CCinematicCamera* camera = cinematic()) camera->SetTargetPos(camera->GetPos() + direction * kLookDistance);
    return 0;
}

int SetCameraSpeed(lua_State* L) {
    const float eyeSpeed = checkFloat(L, 1);
    const float lookEasing = checkFloat(L, 2);
    if (CCinematicCamera* camera = cinematic()) {
        camera->SetMoveSpeed(eyeSpeed);
        camera->SetLookEasing(lookEasing);
    }
    return 0;
}

int SetCameraFollow(lua_State* L) {
    // The id goes to the camera as it is; no object is looked up here, unlike in DoCameraAni.
    const std::uint32_t id = LuaGlue::checkWholeUInt(L, 1);
    if (CCinematicCamera* camera = cinematic()) camera->SetFollowed(id);
    return 0;
}

int SetCameraFollowOffset(lua_State* L) {
    const vector3df offset = checkVector(L, 1);
    if (CCinematicCamera* camera = cinematic()) camera->SetFollowOffset(offset);
    return 0;
}

int SetCameraFollowTargetOffset(lua_State* L) {
    const vector3df offset = checkVector(L, 1);
    if (CCinematicCamera* camera = cinematic()) camera->SetFollowTargetOffset(offset);
    return 0;
}

int DoCameraRotate(lua_State* L) {
    // The degrees are cut to whole ones first.
    const std::int32_t degrees = checkInt(L, 1);
    const std::int32_t duration = checkInt(L, 2);
    if (CCinematicCamera* camera = cinematic()) {
        // kPi makes the whole expression double, so the division by 180 drops no fraction, and
        // only the result is narrowed to float: 45 degrees become about 0.7854 radians.
        camera->DoRotation(static_cast<float>(degrees * kPi / 180), static_cast<unsigned>(duration));
    }
    return 0;
}

int LoadCameraAni(lua_State* L) {
    const std::string file(checkString(L, 1));
    const IEngine& app = ports::get<IEngine>();
    if (CCinematicCamera* camera = cinematic()) {
        // This row names a file and starts nothing; DoCameraAni and DoCameraAniWorld start a clip
        // by its name.
        camera->LoadCameraAnim(file.c_str(), app.getSceneMgr(), app.getDriver(), app.getColladaFactory());
    }
    return 0;
}

int DoCameraAni(lua_State* L) {
    const std::string clip(checkString(L, 1));
    const std::uint32_t id = LuaGlue::checkWholeUInt(L, 2);
    const float eyeHeight = checkFloat(L, 3);
    CCinematicCamera* camera = cinematic();
    if (!camera) return 0;
    // Only this row and "DoCameraAniWorld" write the clip's eye offset, and they keep its first two components at 0.
    camera->SetAnimationOffset({0, 0, eyeHeight});
    IGameBase* object = LuaGlue::GetBaseObject(id);
    CCharacter* character = LuaGlue::characterOf(object);
    if (character) {
        // The character's mesh node is handed over with the clip, where DoCameraAniWorld passes
        // none and writes an anchor itself.
        camera->DoAnimation(clip.c_str(), character->GetMeshNode(), 1.0f);
    } else {
        // With no character behind the id DoAnimation is not called; only the anchor moves, to the
        // camera's present look target.
        camera->Animation().m_anchorPosition = camera->GetLookTarget();
    }
    return 0;
}

int DoCameraAniWorld(lua_State* L) {
    const std::string clip(checkString(L, 1));
    const vector3df position = checkVector(L, 2);
    const float angle = checkFloat(L, 5);
    CCinematicCamera* camera = cinematic();
    if (!camera) return 0;
    kelvor::core::quaternion rotation;
    // The angle is in degrees and, unlike in DoCameraRotate, keeps its fraction: 22.5 gives about
    // 0.3927 radians, turned about the z axis.
    rotation.fromAngleAxis(static_cast<float>(angle / 180 * kPi), vector3df(0, 0, 1));
    // Clears the eye height that an earlier DoCameraAni may have left, so that it does not carry
    // over to this clip.
    camera->SetAnimationOffset({0, 0, 0});
    camera->DoAnimation(clip.c_str(), nullptr, 1.0f);
    camera->Animation().m_anchorPosition = position;
    camera->Animation().m_anchorRotation = rotation;
    return 0;
}

int StopCameraAni(lua_State*) {
    if (CCinematicCamera* camera = cinematic()) camera->StopAnimation();
    return 0;
}

int PlayEffect(lua_State* L) {
    const std::string name(checkString(L, 1));
    const vector3df position = checkVector(L, 2);
    const std::int32_t loops = checkInt(L, 5);
    const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(name);
    kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    // Both pointers are used in the PlayEffect call below, so both are tested first. An unknown
    // name gives the script 0, as does an effect that could not be made.
    if (!resource || !scene) {
        lua_pushinteger(L, 0);
        return 1;
    }
    CEffect* effect =
        CEffectManager::GetInstance()->PlayEffect(resource->file.c_str(), scene->getRootSceneNode(), nullptr, 1, false);
    if (!effect) {
        lua_pushinteger(L, 0);
        return 1;
    }
    // The effect hangs on the root scene node, not on a character, so it stays at this point when
    // characters move.
    effect->SetPosition(position);
    effect->SetAnim("idle", true);
    effect->m_loops = loops;
    // The index is the script's handle for the effect: StopEffect takes it back as its argument.
    lua_pushinteger(L, effect->m_index);
    return 1;
}

int StopEffect(lua_State* L) {
    const std::uint32_t index = LuaGlue::checkWholeUInt(L, 1);
    // The lookup may find nothing for the index, and then the row does nothing.
    if (CEffect* effect = CEffectManager::GetInstance()->GetExistEffect(index)) effect->Stop();
    return 0;
}

// A script reaches a function by the name in its row, so a new function needs an entry here. There
// is no closing null entry as luaL_Reg lists often have: the span returned by CameraRows carries
// the length, and a reader must stop by it.
constexpr luaL_Reg kRows[] = {
    {"SetCurrentCamera", SetCurrentCamera},
    {"GetCameraPos", GetCameraPos},
    {"GetCameraDir", GetCameraDir},
    {"SetCameraPos", SetCameraPos},
    {"SetCameraTarget", SetCameraTarget},
    {"SetCameraDir", SetCameraDir},
    {"SetCameraFollow", SetCameraFollow},
    {"SetCameraFollowOffset", SetCameraFollowOffset},
    {"SetCameraFollowTargetOffset", SetCameraFollowTargetOffset},
    {"SetCameraSpeed", SetCameraSpeed},
    {"DoCameraRotate", DoCameraRotate},
    {"LoadCameraAni", LoadCameraAni},
    {"DoCameraAni", DoCameraAni},
    {"DoCameraAniWorld", DoCameraAniWorld},
    {"StopCameraAni", StopCameraAni},
    {"PlayEffect", PlayEffect},
    {"StopEffect", StopEffect},
};

}  // namespace

// The span only points at kRows, which lives as long as the program, so the caller may keep it and
// frees nothing.
std::span<const luaL_Reg> LuaGlue::CameraRows() {
    return kRows;
}
