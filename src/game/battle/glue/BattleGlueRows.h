#pragma once

// What the files of the "BL" library share: naming a combatant and reading a state code, and the rows defined outside
// BattleGlue.cpp, which its table lists in their places.

#include "game/battle/Combatants.h"
#include "game/data/LuaArguments.h"
#include "platform/Numbers.h"

#include <cstdint>
#include <string>
#include <string_view>

struct lua_State;

namespace BattleGlue {

inline TEAM_TYPE teamOf(std::int32_t value) {
    return value == 0 ? TEAM_PLAYER : TEAM_ENEMY;
}

/// The combatant of a side and index, or null; the index is bounded by the side's size and the three places of a side.
inline CCharacterLogic* combatantOf(std::int32_t team, std::int32_t index) {
    const TEAM_TYPE side = teamOf(team);
    if (index < 0 || index >= 3 || index >= battle::SideSize(side)) return nullptr;
    return battle::Manager().GetCharacterLogic(static_cast<unsigned short>(index), side);
}

/// Reads the team and index at `first` and `first + 1`.
inline CCharacterLogic* checkCombatant(lua_State* L, int first) {
    const std::int32_t team = LuaGlue::checkWhole(L, first);
    const std::int32_t index = LuaGlue::checkWhole(L, first + 1);
    return combatantOf(team, index);
}

/// A state code written by a script in decimal; past 32 bits it saturates, as on a phone.
inline CHARACTER_STATE stateCode(std::string_view text) {
    return static_cast<CHARACTER_STATE>(platform::parseInt(std::string(text).c_str()));
}

// The entries that rows name (BattleGlueNames.cpp): each looked up without being added, and one that the tables lack
// logged once for the row, which then does nothing with it.

/// The character record of a name, or null.
CCharacterInfo* knownCharacter(const char* row, std::string_view name);
/// The skill record of an id that the skill table holds, or null.
SSkillInfo* knownSkill(const char* row, std::int32_t id);
/// What a query of a skill's record reads for an id that the table lacks: the default record, left out of the table.
const SSkillInfo& skillOrDefault(const char* row, std::int32_t id);

// The camera and the fog (BattleGlueCamera.cpp).
int SetCameraAngle(lua_State* L);
int AddCameraAngle(lua_State* L);
int ClearCameraAngle(lua_State* L);
int RandCameraAngle(lua_State* L);
int SelectNearestCameraAngle(lua_State* L);
int SetCameraLocatioOffset(lua_State* L);
int SetCameraTargetOffset(lua_State* L);
int SetPlayerAttackCameraPosBack(lua_State* L);
int SetPlayerHittedCameraPosBack(lua_State* L);
int SetCommonAttackCameraPosSide(lua_State* L);
int SetCommonAttackCameraPosHeight(lua_State* L);
int SetAttackCameraRotateSpeed(lua_State* L);
int SetIdleCameraLRRotateSpeed(lua_State* L);
int SetIdleCameraUDRotateSpeed(lua_State* L);
int SetCameraInterPolatePosSpeed(lua_State* L);
int SetCameraInterPolateTargetPosSpeed(lua_State* L);
int SetCinematicCamera(lua_State* L);
int EnableBattleFog(lua_State* L);
int SetBattleFogColor(lua_State* L);
int SetBattleFogStartEnd(lua_State* L);
int SetBattleFogDensity(lua_State* L);
int DisableBattleFog(lua_State* L);
int SetCameraMargin(lua_State* L);
int SetCameraInitialPos(lua_State* L);
/// Not in the table: scripts cannot reach it.
int SetBattleFog(lua_State* L);

// The models, the stage and the battle's end (BattleGlueStage.cpp).
int GetHighestHeight(lua_State* L);
int BattleEnd(lua_State* L);
int PlaySound(lua_State* L);
int HideCharacter(lua_State* L);
int ShowCharacter(lua_State* L);
int HideAllCharacter(lua_State* L);
int ShowAllCharacter(lua_State* L);
int ChangeCharacter(lua_State* L);
int ShowMessage(lua_State* L);
int GetMovedDistance(lua_State* L);
int GetIsPerfectMove(lua_State* L);
int TryToLoadEffects(lua_State* L);

// Skills and the AI (BattleGlueSkills.cpp).
int GetAIType(lua_State* L);
int SetNextSkill(lua_State* L);
int GetNextSkill(lua_State* L);
int SetNextAIAction(lua_State* L);
int GetGreatestDamageSkill(lua_State* L);
int GetBuffSkill(lua_State* L);
int GetKillImmediatlySkill(lua_State* L);
int GetSkillAttack(lua_State* L);
int GetSkillDamage(lua_State* L);
int GetSkillMagicAttack(lua_State* L);
int GetSkillMagicDamage(lua_State* L);
int GetSkillElementType(lua_State* L);
int GetSkillElementValue(lua_State* L);
int GetSkillTargetType(lua_State* L);
int GetCharSkillType(lua_State* L);
int GetIsBuffExist(lua_State* L);
int GetSkillMPConsume(lua_State* L);
int PushBuffCandidate(lua_State* L);
int ClearBuffCandidate(lua_State* L);
int GetInBuffCandidate(lua_State* L);
int GetRandomSkill(lua_State* L);
int GetQueueChainBonus(lua_State* L);
int SelectBuffSkill(lua_State* L);

// The battle's data set-up and the animation events (BattleGlueRecords.cpp).
int SetBasicAttack(lua_State* L);
int SetBasicAttackByCharacterID(lua_State* L);
int AddCharSkill(lua_State* L);
int AddLimitBreakSkill(lua_State* L);
int AddXMLLimitBreakName(lua_State* L);
int AddCharStateToSkillInfo(lua_State* L);
int SetTotalDamageShowSkill(lua_State* L);
int SetBuffEffect(lua_State* L);
int SetStateTypeAnimation(lua_State* L);
int AddAnimationEventTrans(lua_State* L);
int AddAnimationEventTransWithName(lua_State* L);
int SetEventEffectInfo(lua_State* L);
int SetEffectPosName(lua_State* L);

// Stats (BattleGlueStats.cpp).
int GetStat(lua_State* L);
int SetStat(lua_State* L);
int GetMovementStat(lua_State* L);

}  // namespace BattleGlue
