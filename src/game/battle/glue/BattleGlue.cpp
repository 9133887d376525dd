// The battle script library "BL": the rows through which the battle scripts reach the combatants and the battle.
// Every argument is read with Lua's checking readers before anything is done, so that a missing or mistyped one raises
// a Lua error and changes nothing. A combatant is named by its side (0 the heroes, any other value the enemies) and
// its index on that side; an index outside the side names nobody. Here are the rows of the combatants, the flow and
// the effects, and the table; the other rows are in the BattleGlue files beside this one.

#include "game/battle/glue/BattleGlue.h"

#include "game/battle/glue/BattleGlueRows.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/Combatants.h"
#include "game/data/Lua.h"
#include "game/data/LuaArguments.h"
#include "game/effects/CEffect.h"

#include <cstdio>
#include <string>

namespace {

using BattleGlue::checkCombatant;
using BattleGlue::combatantOf;
using BattleGlue::stateCode;
using BattleGlue::teamOf;
using LuaGlue::checkInt;
using LuaGlue::checkString;

// Combatants.

int GetTotalNum(lua_State* L) {
    // Both sides together; GetTeamNum answers for one.
    lua_pushinteger(L, battle::Manager().GetTotalNum());
    return 1;
}

// Answers the same bound that ForTeam walks to, so it counts places on the side. Fallen members
// hold theirs; the living are counted by GetAliveTeamNum.
int GetTeamNum(lua_State* L) {
    const std::int32_t team = checkInt(L, 1);
    lua_pushinteger(L, battle::SideSize(teamOf(team)));
    return 1;
}

int GetAliveTeamNum(lua_State* L) {
    const std::int32_t team = checkInt(L, 1);
    int alive = 0;
    // ForTeam has already skipped places without a combatant, so only the fallen are left to
    // filter out. A side with three places, one empty and one held by a fallen member, answers 1.
    battle::ForTeam(teamOf(team), [&alive](CCharacterLogic& member) {
        if (member.IsLiving()) ++alive;
    });
    lua_pushinteger(L, alive);
    return 1;
}

int GetPlayerID(lua_State* L) {
    lua_pushinteger(L, battle::Manager().ControlIndex());
    return 1;
}

// Answers m_strName, not the m_strDisplayName that battle::ShownName puts on the screens, so
// scripts should not compare it with shown text. An index that names nobody gives an empty string
// rather than nil.
int GetCharName(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::string name = combatant ? combatant->Info().m_strName : std::string();
    // Lua makes its own copy of the bytes, so the local string may go out of scope on return.
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

// Answers the state code as decimal text, not as a number; nobody reads as "0". In Lua "0" == 0 is
// false, so a script has to compare the answer with a string.
int GetCharState(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t code = combatant ? static_cast<std::int32_t>(combatant->State()) : 0;
    const std::string text = std::to_string(code);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// The side and index take arguments 1 and 2, so the state is argument 3. It is read as text, and
// before the null test, so that a mistyped state raises its error even when the index names
// nobody.
int ChangeState(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const CHARACTER_STATE code = stateCode(checkString(L, 3));
    if (combatant) combatant->CharStateStart(code);
    return 0;
}

// Sets the hit points to 0 directly instead of dealing damage, then brings the panel up to date,
// then starts the dying state.
int KillCharacter(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    if (!combatant) return 0;
    combatant->SetHP(0);
    // The party's panel shows what the battle holds: a hero's line and the commands it lights follow his hit points.
    combatant->UpdateStatusUI();
    // Started last, so that whatever the state reads finds the hit points already at 0.
    combatant->CharStateStart(CharState::Dying);
    return 0;
}

// Sets the hit points to a share of the maximum and puts the combatant back on his feet. Nothing
// here asks whether he had fallen: a living one also has his hit points replaced, not added to.
int ReviveCharacter(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t percent = checkInt(L, 3);
    if (!combatant) return 0;
    // Dividing by 100.0 keeps the fraction; a whole-number division would turn every percentage
    // from 0 to 99 into 0. With a maximum of 250 and 50 per cent, 250 * 0.5 gives 125.
    combatant->SetHP(static_cast<float>(combatant->Info().m_Stat.maxHP * (percent / 100.0)));
    combatant->UpdateStatusUI();
    combatant->CharStateStart(CharState::Standing);
    return 0;
}

int SetImmortal(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t flag = checkInt(L, 3);
    // Only 1 switches it on; any other whole number, 2 or -1 included, switches it off.
    if (combatant) combatant->SetImmortal(flag == 1);
    return 0;
}

// The counterpart of ResumeAttack, which passes false to the same setter. If the index names
// nobody, both do nothing.
int StopAttack(lua_State* L) {
    if (CCharacterLogic* combatant = checkCombatant(L, 1)) combatant->SetStopAttack(true);
    return 0;
}

int ResumeAttack(lua_State* L) {
    if (CCharacterLogic* combatant = checkCombatant(L, 1)) combatant->SetStopAttack(false);
    return 0;
}

// Decides by the character id alone: 30, or 81 to 109 with both ends included, so 81 and 109
// answer 1 while 80 and 110 answer 0. Lua takes the number 0 as true, so a script must compare the
// answer with 1 instead of testing it bare.
int IsBossMonster(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::int32_t row = combatant ? combatant->Info().m_nCharID : 0;
    lua_pushinteger(L, combatant && (row == 30 || (row >= 81 && row <= 109)) ? 1 : 0);
    return 1;
}

// Asks about the battle as a whole, where IsBossMonster asks about one combatant. Without a
// running battle the answer is 0.
int GetIsBossStage(lua_State* L) {
    const CBattleManager* manager = runningBattle();
    lua_pushnumber(L, manager && manager->BossBattle() ? 1.0 : 0.0);
    return 1;
}

// Brings a named character into the running battle, at a given place or, with index -1, at the
// next one. An unknown name, no running battle, a full side or a place outside 0 to 2 ends the
// call quietly; only a bad argument raises an error.
int SummonCharacter(lua_State* L) {
    const std::int32_t team = LuaGlue::checkWhole(L, 1);
    std::int32_t index = LuaGlue::checkWhole(L, 2);
    const std::string name(checkString(L, 3));
    // A combatant that the tables lack would come in as an empty record.
    if (!BattleGlue::knownCharacter("SummonCharacter", name)) return 0;
    CBattleManager* manager = runningBattle();
    if (!manager) return 0;
    const TEAM_TYPE side = teamOf(team);
    // Places count from 0, so the side's size is also the index just past its last member: a side
    // of two gets index 2. The size is tested first, because a side of three has no place left.
    if (index == -1) {
        if (battle::SideSize(side) >= 3) return 0;
        index = battle::SideSize(side);
    }
    // A side has three places.
    if (index < 0 || index >= 3) return 0;
    manager->CreatePlayer(side, index, name);
    return 0;
}

// The number belongs to the combatant, not to the battle, so two combatants may answer
// differently. Nobody answers 0.
int GetRound(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    lua_pushnumber(L, combatant ? combatant->NextRound() : 0);
    return 1;
}

// Flow and switches.

int BattlePause(lua_State*) {
    // BattlePause and BattleResume differ only in the first flag. Without a running battle both do
    // nothing.
    if (CBattleManager* manager = runningBattle()) manager->SetPause(true, false);
    return 0;
}

int BattleResume(lua_State*) {
    if (CBattleManager* manager = runningBattle()) manager->SetPause(false, false);
    return 0;
}

// Stores true for the value 1 and false for any other. Switching off is not the same as removing:
// a switch set to 0 is still known, and GetSwitch answers 0 for it, not -1.
int SetSwitch(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t value = checkInt(L, 2);
    if (CBattleManager* manager = runningBattle()) manager->SetScriptSwitch(std::string(name), value == 1);
    return 0;
}

// Has three answers: 1 for on, 0 for off and -1 for a switch that has not been set. Scripts can
// thus tell "off" from "never touched", but must compare numbers, since Lua takes all three as
// true.
int GetSwitch(lua_State* L) {
    const std::string name(checkString(L, 1));
    // Stands unless the switch is found, so having no running battle also reads as -1.
    double answer = -1.0;
    if (const CBattleManager* manager = runningBattle()) {
        // Looks up with find, so that asking about an unknown switch does not create it.
        const auto found = manager->ScriptSwitches().find(name);
        if (found != manager->ScriptSwitches().end()) answer = found->second ? 1.0 : 0.0;
    }
    lua_pushnumber(L, answer);
    return 1;
}

// Reads no name and so cannot clear a single switch; SetSwitch with 0 turns one off.
int ClearSwitch(lua_State*) {
    if (CBattleManager* manager = runningBattle()) manager->ClearScriptSwitches();
    return 0;
}

// Unlike SetSwitch, hands the number on as it is, without reducing it to on or off.
int SetScriptTimer(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::int32_t value = checkInt(L, 2);
    if (CBattleManager* manager = runningBattle()) manager->SetScriptTimer(std::string(name), value);
    return 0;
}

int trace(lua_State* L) {
    const std::string_view text = checkString(L, 1);
    // Written by length and not as a format, so a "%" in the script's text is printed as it
    // stands. The line end has to be added separately.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// Effects and statuses.

int ScriptPlayEffect(lua_State* L) {
    // The combatant takes arguments 2 and 3, which is why the effect follows at 4. The texts are
    // copied into strings because PlayEffect is given C strings, and a string_view does not
    // promise the closing zero.
    const std::string key(checkString(L, 1));
    CCharacterLogic* combatant = checkCombatant(L, 2);
    const std::string effect(checkString(L, 4));
    const std::string bone(checkString(L, 5));
    const std::int32_t loops = checkInt(L, 6);
    if (combatant) combatant->PlayEffect(key.c_str(), effect.c_str(), bone.c_str(), loops);
    return 0;
}

// Needs no combatant: the key alone goes to the battle manager, not to whoever the effect was
// played on.
int ScriptStopEffect(lua_State* L) {
    const std::string key(checkString(L, 1));
    if (CBattleManager* manager = runningBattle()) manager->StopNamedEffect(key);
    return 0;
}

// Tests for whatever status name the script passes as argument 3; nothing here checks that it is a
// harmful one. Nobody answers 0, the same as a combatant without the status.
int GetIsDebuff(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::string name(checkString(L, 3));
    lua_pushnumber(L, combatant && combatant->HasStatusNamed(name) ? 1.0 : 0.0);
    return 1;
}

/// The table's entries that do nothing: they take any arguments and answer nothing.
int Ignored(lua_State*) {
    // Answering no values means that a script using the result gets nil. The entries still matter:
    // a name missing from the library would itself be nil, and calling it would raise an error and
    // break off the script.
    return 0;
}

// The library's registration table, in its order (107 rows).
constexpr luaL_Reg regBattleGlue[] = {
    {"GetAIType", BattleGlue::GetAIType},
    {"GetTeamNum", GetTeamNum},
    {"GetTotalNum", GetTotalNum},
    {"GetHighestHeight", BattleGlue::GetHighestHeight},
    {"SetCameraAngle", BattleGlue::SetCameraAngle},
    {"AddCameraAngle", BattleGlue::AddCameraAngle},
    {"ClearCameraAngle", BattleGlue::ClearCameraAngle},
    {"RandCameraAngle", BattleGlue::RandCameraAngle},
    {"SelectNearestCameraAngle", BattleGlue::SelectNearestCameraAngle},
    {"SetCameraLocatioOffset", BattleGlue::SetCameraLocatioOffset},
    {"SetCameraTargetOffset", BattleGlue::SetCameraTargetOffset},
    {"SetStateTypeAnimation", BattleGlue::SetStateTypeAnimation},
    {"SetPlayerAttackCameraPosBack", BattleGlue::SetPlayerAttackCameraPosBack},
    {"SetPlayerHittedCameraPosBack", BattleGlue::SetPlayerHittedCameraPosBack},
    {"SetCommonAttackCameraPosSide", BattleGlue::SetCommonAttackCameraPosSide},
    {"SetCommonAttackCameraPosHeight", BattleGlue::SetCommonAttackCameraPosHeight},
    {"SetAttackCameraRotateSpeed", BattleGlue::SetAttackCameraRotateSpeed},
    {"SetIdleCameraLRRotateSpeed", BattleGlue::SetIdleCameraLRRotateSpeed},
    {"SetIdleCameraUDRotateSpeed", BattleGlue::SetIdleCameraUDRotateSpeed},
    {"SetCameraInterPolatePosSpeed", BattleGlue::SetCameraInterPolatePosSpeed},
    {"SetCameraInterPolateTargetPosSpeed", BattleGlue::SetCameraInterPolateTargetPosSpeed},
    {"SetEffectPosName", BattleGlue::SetEffectPosName},
    {"SetEventEffectInfo", BattleGlue::SetEventEffectInfo},
    {"SetSkillInfo", Ignored},
    {"AddCharStateToSkillInfo", BattleGlue::AddCharStateToSkillInfo},
    {"SetCharacterInfo", Ignored},
    {"AddCharSkill", BattleGlue::AddCharSkill},
    {"SetBasicAttack", BattleGlue::SetBasicAttack},
    {"SetBasicAttackByCharacterID", BattleGlue::SetBasicAttackByCharacterID},
    {"GetStat", BattleGlue::GetStat},
    {"SetStat", BattleGlue::SetStat},
    {"BattlePause", BattlePause},
    {"BattleResume", BattleResume},
    {"BattleEnd", BattleGlue::BattleEnd},
    {"PlayCutscene", Ignored},
    {"KillCharacter", KillCharacter},
    {"ReviveCharacter", ReviveCharacter},
    {"StopAttack", StopAttack},
    {"ResumeAttack", ResumeAttack},
    {"ChangeState", ChangeState},
    {"PlaySound", BattleGlue::PlaySound},
    {"ChangeTargetCharacter", Ignored},
    {"HideCharacter", BattleGlue::HideCharacter},
    {"ShowCharacter", BattleGlue::ShowCharacter},
    {"HideAllCharacter", BattleGlue::HideAllCharacter},
    {"ShowAllCharacter", BattleGlue::ShowAllCharacter},
    {"SetSwitch", SetSwitch},
    {"GetSwitch", GetSwitch},
    {"ClearSwitch", ClearSwitch},
    {"GetCharName", GetCharName},
    {"GetCharState", GetCharState},
    {"ScriptPlayEffect", ScriptPlayEffect},
    {"ScriptStopEffect", ScriptStopEffect},
    {"SetScriptTimer", SetScriptTimer},
    {"ChangeCharacter", BattleGlue::ChangeCharacter},
    {"SetImmortal", SetImmortal},
    {"trace", trace},
    {"AddCooperationSkillInfo", Ignored},
    {"SetNextSkill", BattleGlue::SetNextSkill},
    {"GetNextSkill", BattleGlue::GetNextSkill},
    {"GetAliveTeamNum", GetAliveTeamNum},
    {"SetCinematicCamera", BattleGlue::SetCinematicCamera},
    {"SummonCharacter", SummonCharacter},
    {"ShowMessage", BattleGlue::ShowMessage},
    {"SetAmbientColor", Ignored},
    {"EnableBattleFog", BattleGlue::EnableBattleFog},
    {"SetBattleFogColor", BattleGlue::SetBattleFogColor},
    {"SetBattleFogStartEnd", BattleGlue::SetBattleFogStartEnd},
    {"SetBattleFogDensity", BattleGlue::SetBattleFogDensity},
    {"DisableBattleFog", BattleGlue::DisableBattleFog},
    {"AddLimitBreakSkill", BattleGlue::AddLimitBreakSkill},
    {"AddAnimationEventTrans", BattleGlue::AddAnimationEventTrans},
    {"SetCameraMargin", BattleGlue::SetCameraMargin},
    {"SetCameraInitialPos", BattleGlue::SetCameraInitialPos},
    {"AddXMLLimitBreakName", BattleGlue::AddXMLLimitBreakName},
    {"SetNextAIAction", BattleGlue::SetNextAIAction},
    {"GetGreatestDamageSkill", BattleGlue::GetGreatestDamageSkill},
    {"GetBuffSkill", BattleGlue::GetBuffSkill},
    {"GetKillImmediatlySkill", BattleGlue::GetKillImmediatlySkill},
    {"SetTotalDamageShowSkill", BattleGlue::SetTotalDamageShowSkill},
    {"GetSkillAttack", BattleGlue::GetSkillAttack},
    {"GetSkillDamage", BattleGlue::GetSkillDamage},
    {"GetSkillMagicAttack", BattleGlue::GetSkillMagicAttack},
    {"GetSkillMagicDamage", BattleGlue::GetSkillMagicDamage},
    {"GetSkillElementType", BattleGlue::GetSkillElementType},
    {"GetSkillElementValue", BattleGlue::GetSkillElementValue},
    {"GetMovementStat", BattleGlue::GetMovementStat},
    {"GetMovedDistance", BattleGlue::GetMovedDistance},
    {"GetIsDebuff", GetIsDebuff},
    {"SetBuffEffect", BattleGlue::SetBuffEffect},
    {"GetCharSkillType", BattleGlue::GetCharSkillType},
    {"GetPlayerID", GetPlayerID},
    {"GetIsBuffExist", BattleGlue::GetIsBuffExist},
    {"GetSkillMPConsume", BattleGlue::GetSkillMPConsume},
    {"PushBuffCandidate", BattleGlue::PushBuffCandidate},
    {"ClearBuffCandidate", BattleGlue::ClearBuffCandidate},
    {"GetInBuffCandidate", BattleGlue::GetInBuffCandidate},
    {"GetIsPerfectMove", BattleGlue::GetIsPerfectMove},
    {"GetIsBossStage", GetIsBossStage},
    {"GetRandomSkill", BattleGlue::GetRandomSkill},
    {"GetRound", GetRound},
    {"GetSkillTargetType", BattleGlue::GetSkillTargetType},
    {"AddAnimationEventTransWithName", BattleGlue::AddAnimationEventTransWithName},
    {"GetQueueChainBonus", BattleGlue::GetQueueChainBonus},
    {"SelectBuffSkill", BattleGlue::SelectBuffSkill},
    {"IsBossMonster", IsBossMonster},
    {"TryToLoadEffects", BattleGlue::TryToLoadEffects},
    {nullptr, nullptr},
};

}  // namespace

// The array has static storage, so the pointer stays good for the whole run. Its closing pair of
// nulls is how Lua's registration finds the end, so new rows go before it. The strings are the
// names that scripts call, and changing the spelling of one, even an odd one such as
// "SetCameraLocatioOffset", breaks the scripts that use it.
const luaL_Reg* BattleGlue::Library() {
    return regBattleGlue;
}
