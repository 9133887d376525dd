// The "BL" rows of the battle camera and the battle fog. Every row reads all its arguments first; without a battle it
// then does nothing.

#include "game/battle/CBattleManager.h"
#include "game/battle/glue/BattleGlueRows.h"
#include "game/data/Lua.h"

namespace BattleGlue {

namespace {

using LuaGlue::checkColor;
using LuaGlue::checkFloat;
using LuaGlue::checkInt;

// Asked anew on each call, so no row keeps a battle pointer between two script calls, and null
// just means that there is no battle to change.
CBattleManager* Battle() {
    return runningBattle();
}

/// A row that sets one float of the battle.
template <void (CBattleManager::*Set)(float)>
int SetFloat(lua_State* L) {
    const float value = checkFloat(L, 1);
    if (CBattleManager* battle = Battle()) (battle->*Set)(value);
    return 0;
}

}  // namespace

// Pitch comes first, then yaw; both are handed over together, so a script that turns one has to
// give the other again.
int SetCameraAngle(lua_State* L) {
    // Kept in 16 bits: past them an angle saturates, as every script's number does.
    const auto pitch = platform::toInt<std::int16_t>(luaL_checknumber(L, 1));
    // Yaw saturates as pitch does: 40000 ends as 32767 and does not wrap round to -25536.
    const auto yaw = platform::toInt<std::int16_t>(luaL_checknumber(L, 2));
    if (CBattleManager* battle = Battle()) battle->SetCameraAngle(pitch, yaw);
    return 0;
}

// The two ends go on in the script's order, neither sorted nor compared here, and are not narrowed
// to 16 bits as the angles of SetCameraAngle are.
int AddCameraAngle(lua_State* L) {
    const std::int32_t from = checkInt(L, 1);
    const std::int32_t to = checkInt(L, 2);
    if (CBattleManager* battle = Battle()) battle->AddCameraAngleRange(from, to);
    return 0;
}

int ClearCameraAngle(lua_State*) {
    if (CBattleManager* battle = Battle()) battle->ClearCameraAngleRange();
    return 0;
}

// The row returns no result, so a script cannot learn from it what the battle picked.
int RandCameraAngle(lua_State*) {
    if (CBattleManager* battle = Battle()) battle->RandCameraAngleRange();
    return 0;
}

int SelectNearestCameraAngle(lua_State*) {
    if (CBattleManager* battle = Battle()) battle->SelectNearestCameraAngle();
    return 0;
}

int SetCameraLocatioOffset(lua_State* L) {
    // The three are read in order, x first, so the first bad argument is the one a script hears
    // of.
    const float x = checkFloat(L, 1), y = checkFloat(L, 2), z = checkFloat(L, 3);
    if (CBattleManager* battle = Battle()) battle->SetCameraLocationOffset(x, y, z);
    return 0;
}

int SetCameraTargetOffset(lua_State* L) {
    const float x = checkFloat(L, 1), y = checkFloat(L, 2), z = checkFloat(L, 3);
    if (CBattleManager* battle = Battle()) battle->SetCameraTargetPosOffset(x, y, z);
    return 0;
}

// Lua calls a row with nothing but its state, so the setter cannot be passed at run time and is
// fixed as a template argument. Another row of one float needs just such a line, its declaration
// in BattleGlueRows.h and its place in the table.
int SetPlayerAttackCameraPosBack(lua_State* L) {
    return SetFloat<&CBattleManager::SetAttackCameraBack>(L);
}
int SetPlayerHittedCameraPosBack(lua_State* L) {
    return SetFloat<&CBattleManager::SetHittedCameraBack>(L);
}
// The "Common" rows reach the same attack camera setters as the row above does for the distance
// back; no side is passed on.
int SetCommonAttackCameraPosSide(lua_State* L) {
    return SetFloat<&CBattleManager::SetAttackCameraSide>(L);
}
int SetCommonAttackCameraPosHeight(lua_State* L) {
    return SetFloat<&CBattleManager::SetAttackCameraHeight>(L);
}
int SetAttackCameraRotateSpeed(lua_State* L) {
    return SetFloat<&CBattleManager::SetAttackRotateSpeed>(L);
}
// The LR row sets the yaw step and the UD row the pitch step.
int SetIdleCameraLRRotateSpeed(lua_State* L) {
    return SetFloat<&CBattleManager::SetIdleYawStep>(L);
}
int SetIdleCameraUDRotateSpeed(lua_State* L) {
    return SetFloat<&CBattleManager::SetIdlePitchStep>(L);
}

// The speed goes to the camera that is current at this moment and is not stored here. With no
// battle, or a battle without a current camera, it is dropped, so a script has to set it again
// later.
int SetCameraInterPolatePosSpeed(lua_State* L) {
    const float speed = checkFloat(L, 1);
    CBattleManager* battle = Battle();
    if (CBattleCamera* camera = battle ? battle->CurrentBattleCamera() : nullptr) camera->SetPositionEasing(speed);
    return 0;
}

int SetCameraInterPolateTargetPosSpeed(lua_State* L) {
    const float speed = checkFloat(L, 1);
    CBattleManager* battle = Battle();
    if (CBattleCamera* camera = battle ? battle->CurrentBattleCamera() : nullptr) camera->SetLookEasing(speed);
    return 0;
}

// Team 0 is the player's side and any other number the enemy's, by teamOf. The flag counts as set
// only above 0, so -1 is the same as 0.
int SetCinematicCamera(lua_State* L) {
    const std::int32_t team = LuaGlue::checkWhole(L, 1);
    const std::int32_t index = LuaGlue::checkWhole(L, 2);
    const std::string clip(LuaGlue::checkString(L, 3));
    const std::int32_t flag = checkInt(L, 4);
    if (CBattleManager* battle = Battle()) battle->PlayCinematicCamera(teamOf(team), index, clip, flag > 0);
    return 0;
}

// Takes no settings: colour, range and density have rows of their own.
int EnableBattleFog(lua_State*) {
    if (CBattleManager* battle = Battle()) battle->EnableFog();
    return 0;
}

int SetBattleFogColor(lua_State* L) {
    const kelvor::video::SColor color = checkColor(L, 1);
    if (CBattleManager* battle = Battle()) battle->SetFogColor(color);
    return 0;
}

// Start and end are passed on as given; the row does not swap them when start is the larger.
int SetBattleFogStartEnd(lua_State* L) {
    const float start = checkFloat(L, 1);
    const float end = checkFloat(L, 2);
    if (CBattleManager* battle = Battle()) battle->SetFogStartEnd(start, end);
    return 0;
}

int SetBattleFogDensity(lua_State* L) {
    const float density = checkFloat(L, 1);
    if (CBattleManager* battle = Battle()) battle->SetFogDensity(density);
    return 0;
}

int DisableBattleFog(lua_State*) {
    if (CBattleManager* battle = Battle()) battle->DisableFog();
    return 0;
}

int SetBattleFog(lua_State* L) {
    const kelvor::video::SColor color = checkColor(L, 1);
    // The colour takes up arguments 1 to 3, so the plain numbers begin at 4.
    const float start = checkFloat(L, 4);
    const float end = checkFloat(L, 5);
    const float density = checkFloat(L, 6);
    // The one colour goes in twice, as the first and the last argument.
    if (CBattleManager* battle = Battle()) battle->SetFog(color, start, end, density, color);
    return 0;
}

// The order is left, right, top, bottom. The margins are read as whole numbers and only then made
// floats, which is exact up to 16777216.
int SetCameraMargin(lua_State* L) {
    const std::int32_t left = checkInt(L, 1);
    const std::int32_t right = checkInt(L, 2);
    const std::int32_t top = checkInt(L, 3);
    const std::int32_t bottom = checkInt(L, 4);
    if (CBattleManager* battle = Battle()) {
        battle->SetCameraMargin(static_cast<float>(left), static_cast<float>(right), static_cast<float>(top),
                                static_cast<float>(bottom));
    }
    return 0;
}

// The position stays in whole numbers all the way, unlike the offsets above, which are floats.
int SetCameraInitialPos(lua_State* L) {
    const std::int32_t x = checkInt(L, 1);
    const std::int32_t y = checkInt(L, 2);
    const std::int32_t z = checkInt(L, 3);
    if (CBattleManager* battle = Battle()) {
        battle->SetCameraInitialPos(x, y, z);
    }
    return 0;
}

}  // namespace BattleGlue
