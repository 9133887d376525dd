// The rows of the level's look: fog, ambient colour, post effect, environment effects and the follow camera's
// defaults.

#include "game/data/ApplicationPorts.h"
#include "game/data/GameState.h"
#include "game/data/IGameCalls.h"
#include "game/data/Lua.h"
#include "game/data/Ports.h"
#include "game/script/CScriptManager.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptPorts.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <cmath>

namespace {

using LuaGlue::checkColor;
using LuaGlue::checkFloat;
using LuaGlue::checkInt;

GameState& game() {
    return *GameState::GetInstance();
}

ILevelLook& look() {
    return ports::get<ILevelLook>();
}

int SetFogEnable(lua_State* L) {
    look().SetFogEnable(checkInt(L, 1) != 0);
    return 0;
}

// Both distances are read first and passed on in one call, so a new start is never set without its
// end.
int SetFogDistance(lua_State* L) {
    const float start = checkFloat(L, 1);
    const float end = checkFloat(L, 2);
    look().SetFogRange(start, end);
    return 0;
}

int SetFogColor(lua_State* L) {
    const kelvor::video::SColor color = checkColor(L, 1);
    look().SetFogColor(color);
    // The screen is cleared to it from the next frame on, whether fog is on or not; the fog takes it when switched on.
    if (kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver()) driver->setClearColor(color);
    return 0;
}

int SetBGAmbientColor(lua_State* L) {
    look().SetBGAmbientColor(checkColor(L, 1));
    return 0;
}

int SetPostEffect(lua_State* L) {
    // The name is copied because checkString gives a view, which need not end in a null character
    // as c_str() does.
    const std::string name(LuaGlue::checkString(L, 1));
    ports::get<ILevelLook>().SetPostEffect(name.c_str());
    return 0;
}

int AddEnvEffect(lua_State* L) {
    const std::string name(LuaGlue::checkString(L, 1));
    const std::uint32_t shortest = LuaGlue::checkUInt(L, 2);
    const std::uint32_t longest = LuaGlue::checkUInt(L, 3);
    ports::get<ILevelLook>().AddRandomEnvEffect(name.c_str(), shortest, longest);
    return 0;
}

// All three arguments are read before the test for a skipped cut scene, so a call is checked the
// same way whether or not its transition is shown.
int SetFade(lua_State* L) {
    const bool show = checkInt(L, 1) != 0;
    const std::int32_t mode = checkInt(L, 2);
    const bool force = checkInt(L, 3) != 0;
    if (CScriptManager::GetInstance()->IsSkippingCutScene()) return 0;
    ports::get<IGameCalls>().ShowTransition(show, mode, force);
    return 0;
}

// The distance is measured against the near plane of the active camera before anything is changed.
// With a near value of 1, a distance of 1 is refused and 1.5 passes. Without a scene or an active
// camera the near value counts as 0, so any finite distance above 0 passes.
int SetCameraFarClip(lua_State* L) {
    const float distance = checkFloat(L, 1);
    const kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    kelvor::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
    // A far plane at or before the near one draws nothing and makes the projection degenerate.
    const float nearest = camera ? camera->getNearValue() : 0.0f;
    // The negated comparison also catches NaN, and isfinite turns away positive infinity, which
    // would pass the comparison. luaL_argerror raises a Lua error and does not return, so a
    // refused distance reaches none of the setters below.
    if (!std::isfinite(distance) || !(distance > nearest))
        return luaL_argerror(L, 1,
                             lua_pushfstring(L, "a distance beyond the near plane (%f) expected, got %f",
                                             static_cast<double>(nearest), static_cast<double>(distance)));
    // The look, the world map and the camera must be given the same distance, or they would
    // disagree on how far the view reaches. The map and the camera may be absent, and then just
    // their own step is left out.
    look().SetFarClip(distance);
    if (CWorldMapManager* world = ports::get<ILevelObjects>().WorldMap()) world->UpdateCameraClip(distance);
    if (camera) camera->setFarValue(distance);
    return 0;
}

int SetCamDefaultDist(lua_State* L) {
    game().setFollowCameraDistance(checkFloat(L, 1));
    return 0;
}

// The script gives two numbers for an offset of three parts, and the middle part stays 0: (3, 5)
// becomes {3, 0, 5}.
int SetCamDefaultOffset(lua_State* L) {
    const float along = checkFloat(L, 1);
    const float up = checkFloat(L, 2);
    game().setFollowCameraOffset({along, 0, up});
    return 0;
}

constexpr luaL_Reg kRows[] = {
    {"SetFogEnable", SetFogEnable},
    {"SetFogDistance", SetFogDistance},
    {"SetFogColor", SetFogColor},
    {"SetCameraFarClip", SetCameraFarClip},
    {"SetBGAmbientColor", SetBGAmbientColor},
    {"SetPostEffect", SetPostEffect},
    {"AddEnvEffect", AddEnvEffect},
    {"SetFade", SetFade},
    {"SetCamDefaultDist", SetCamDefaultDist},
    {"SetCamDefaultOffset", SetCamDefaultOffset},
};

}  // namespace

// The span carries its own length, so the table has no closing pair of nulls; code that walks it
// until a null name would run past the end. The array has static storage, so the span stays valid
// after the return.
std::span<const luaL_Reg> LuaGlue::EnvironmentRows() {
    return kRows;
}
